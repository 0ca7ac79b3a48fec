// The main window's part of the receive chain: the decode monitor's timer,
// the click on the RX status line, the help viewer window the decoding log
// and the help texts open in, and the about box.
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include "ui/help_viewer_window.h"
#include "ui/main_window.h"
#include "ui/text_editor_window.h"

namespace tavolk {

void MainWindow::buildReceiveChain() {
    Station& s = m_station;
    // Timer2: the decode monitor; idle ticks cost one flag test.
    auto* timer2 = new QTimer(this);
    timer2->setInterval(1000);
    connect(timer2, &QTimer::timeout, this, [this] {
        if (!m_station.rx().state().timer2Enabled) return;
        m_station.decodeMonitorTick();
        sync();
    });
    timer2->start();

    m_labels[Label::RxStatus]->installEventFilter(this);
    addWindow(new HelpViewerWindow(s.helpViewer(), this));
    addWindow(new AboutWindow(s, this));
}

bool MainWindow::receiveEvent(QObject* watched, QEvent* e) {
    if (watched == m_labels[Label::RxStatus] && e->type() == QEvent::MouseButtonRelease) {
        m_station.rx().rxStatusClick();
        sync();
        return true;
    }
    return false;
}

void MainWindow::syncReceive() { setCursor(m_station.controls().busyCursor ? Qt::BusyCursor : Qt::ArrowCursor); }

}  // namespace tavolk
