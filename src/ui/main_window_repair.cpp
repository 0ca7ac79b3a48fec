// The main window's part of repair: the MapMaker window, the report chooser
// of the Bad Block Report, and the two split windows.
#include "ui/main_window.h"
#include "ui/map_maker_window.h"
#include "ui/report_chooser_window.h"
#include "ui/split_windows.h"

namespace tavolk {

void MainWindow::buildRepair() {
    addWindow(new MapMakerWindow(m_station.mapMaker(), this));
    addWindow(new ReportChooserWindow(m_station.badBlockReport(), this));
    addWindow(new SplitSenderWindow(m_station.splitSender(), this));
    addWindow(new SplitStatusWindow(m_station.splitStatus(), this));
}

}  // namespace tavolk
