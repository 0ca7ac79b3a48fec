// The main window's part of repair: the MapMaker window and the report
// chooser of the Bad Block Report.
#include "ui/main_window.h"
#include "ui/map_maker_window.h"
#include "ui/report_chooser_window.h"

namespace tavolk {

void MainWindow::buildRepair() {
    addWindow(new MapMakerWindow(m_station.mapMaker(), this));
    addWindow(new ReportChooserWindow(m_station.badBlockReport(), this));
}

}  // namespace tavolk
