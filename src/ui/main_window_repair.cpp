// The main window's part of repair: the MapMaker and Bad Block Report menu
// items and options, the MapMaker window and the report chooser.
#include <QAction>
#include <QMenu>

#include "ui/main_window.h"
#include "ui/map_maker_window.h"
#include "ui/report_chooser_window.h"

namespace tavolk {

void MainWindow::buildRepair() {
    Station& s = m_station;
    MapMaker& mmk = s.mapMaker();
    BadBlockReport& bbr = s.badBlockReport();
    makeAction(
        Menu::MapMakerItem, m_actions[Menu::Tools]->menu(), [&mmk] { mmk.clickMmk(); }, false);
    makeAction(
        Menu::CodifyBbr, m_actions[Menu::File]->menu(), [&bbr] { bbr.clickBbr(); }, false);
    makeAction(
        Menu::MapMakerLogFiles, menuNamed(QStringLiteral("View")), [&mmk] { mmk.showLogFiles(); }, false);
    // The options go in the "AUTO ..." submenu, beside "Accept bad blocks !".
    QMenu* autoMenu = nullptr;
    for (QObject* o : m_actions[Menu::AcceptBadBlocks]->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(o)) autoMenu = m;
    if (autoMenu) {
        autoMenu->addSeparator();
        makeAction(Menu::OpenMapMaker, autoMenu, [&bbr] { bbr.toggleOpenMapMaker(); });
        makeAction(Menu::OpenMapMakerOrBbr, autoMenu, [&bbr] { bbr.toggleOpenMapMakerAndReport(); });
        makeAction(Menu::CodifyBlocksForRepair, autoMenu, [&s] { s.toggleOption(Menu::CodifyBlocksForRepair); });
    }
    addWindow(new MapMakerWindow(mmk, this));
    addWindow(new ReportChooserWindow(bbr, this));
}

}  // namespace tavolk
