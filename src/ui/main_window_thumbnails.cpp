// The main window's part of the thumbnails: the RX history, any folder and
// TX history windows.
#include "ui/main_window.h"
#include "ui/thumbnail_window.h"

namespace tavolk {

void MainWindow::buildThumbnails() {
    addWindow(new ThumbnailWindow(m_station.rxThumbnails(), this));
    addWindow(new ThumbnailWindow(m_station.anyThumbnails(), this));
    addWindow(new ThumbnailWindow(m_station.txThumbnails(), this));
}

}  // namespace tavolk
