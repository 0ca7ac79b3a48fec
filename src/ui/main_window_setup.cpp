// The main window's part of the setup windows: "Select Com Port:", the CAT
// set-up and the rig's dial frequency, the CPU speed info and the set-up of
// the outside programs the station can start.
#include <QTimer>

#include "ui/com_port_dialog.h"
#include "ui/cpu_speed_window.h"
#include "ui/main_window.h"
#include "ui/program_setup_dialog.h"
#include "ui/rig_dialog.h"

namespace tavolk {

void MainWindow::buildSetup() {
    addWindow(new ComPortDialog(m_station.comPort(), this));
    addWindow(new RigDialog(m_station.comPort(), this));
    // The rig is read in the background; this only shows what it last said.
    auto* rigTimer = new QTimer(this);
    rigTimer->setInterval(1000);
    connect(rigTimer, &QTimer::timeout, this, [this] {
        if (m_station.comPort().rigTick()) sync();
    });
    rigTimer->start();
    addWindow(new CpuSpeedWindow(m_station.cpuSpeedInfo(), this));
    addWindow(new ProgramSetupDialog(m_station.launchers(), this));
}

}  // namespace tavolk
