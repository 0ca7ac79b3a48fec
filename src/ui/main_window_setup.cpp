// The main window's part of the setup windows: the CPU speed info and the
// outside programs the station can start.
#include <QAction>
#include <QMenu>

#include "setup/cpu_speed_info.h"
#include "ui/cpu_speed_window.h"
#include "ui/main_window.h"
#include "ui/program_setup_dialog.h"

namespace tavolk {

void MainWindow::buildSetup() {
    Station& s = m_station;
    addWindow(new CpuSpeedWindow(s.cpuSpeedInfo(), this));
    makeAction(
        Menu::CpuSpeedInfo, m_actions[Menu::Tools]->menu(), [&s] { s.cpuSpeedInfo().show(); }, false);

    // "Program": the four launchers, and their setup.
    ProgramLaunchers& pl = s.launchers();
    QMenu* programs = menuNamed(QStringLiteral("Program"));
    for (int n = 1; n <= 4; ++n)
        makeAction(
            ProgramLaunchers::launcherItem(n), programs, [&pl, n] { pl.launch(n); }, false);
    QMenu* setup = programs->addMenu(QStringLiteral("Setup"));
    for (int n = 1; n <= 4; ++n)
        makeAction(
            ProgramLaunchers::setupItem(n), setup, [&pl, n] { pl.showSetup(n); }, false);
    addWindow(new ProgramSetupDialog(pl, this));
}

}  // namespace tavolk
