// The main window's part of the setup windows: "Select Com Port:", the CPU
// speed info and the set-up of the outside programs the station can start.
#include "ui/com_port_dialog.h"
#include "ui/cpu_speed_window.h"
#include "ui/main_window.h"
#include "ui/program_setup_dialog.h"

namespace tavolk {

void MainWindow::buildSetup() {
    addWindow(new ComPortDialog(m_station.comPort(), this));
    addWindow(new CpuSpeedWindow(m_station.cpuSpeedInfo(), this));
    addWindow(new ProgramSetupDialog(m_station.launchers(), this));
}

}  // namespace tavolk
