// "Setup", "Listening page in a browser": the desktop station offers the same
// page as a listening post, at the address kept in tavolk-linux.cfg
// (listening_page_address, 127.0.0.1:8073 unless set there). It is served on
// threads of the page's own and reads only the station folder's receptions
// and the live state the station fills; nothing on it changes the station.
#include <QAction>
#include <QMenu>

#include "ui/main_window.h"
#include "web/listening_page.h"

namespace tavolk {

void MainWindow::buildListeningPage(QMenu* setup) {
    const LinuxSettings& ls = m_station.linuxSettings();
    m_pageAction = setup->addAction(QStringLiteral("Listening page in a browser  (http://%1/)")
                                        .arg(QString::fromStdString(ls.listeningPageAddress)));
    m_pageAction->setCheckable(true);
    connect(m_pageAction, &QAction::triggered, this, [this](bool on) { offerListeningPage(on); });
    // Offered at start as it was at the last close.
    if (ls.listeningPage) offerListeningPage(true);
}

void MainWindow::offerListeningPage(bool on) {
    LinuxSettings& ls = m_station.linuxSettings();
    m_page.reset();
    ls.listeningPage = false;
    if (on) {
        std::string address, why;
        int port = 0;
        auto page = std::make_unique<web::ListeningPage>(m_station.installFolder(), m_station.liveState(),
                                                         &m_station.pictureFiles());
        if (web::ListeningPage::parseListenAddress(ls.listeningPageAddress, address, port, why) &&
            page->start(address, port, why)) {
            m_page = std::move(page);
            ls.listeningPage = true;
        } else {
            m_station.op().error("The listening page cannot be offered at " + ls.listeningPageAddress + ":\r\r" + why +
                                 "\r\r(listening_page_address in " + kLinuxSettingsFileName + ")");
        }
    }
    m_pageAction->setChecked(ls.listeningPage);
}

}  // namespace tavolk
