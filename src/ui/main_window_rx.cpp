// The main window's part of the receive chain: the decode monitor's timer,
// the menu items of recording and decoding, the click on the RX status line
// and the help viewer window the decoding log opens in.
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "ui/help_viewer_window.h"
#include "ui/main_window.h"

namespace tavolk {

namespace {

QMenu* menuOf(QAction* item) {
    for (QObject* o : item->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(o)) return m;
    return nullptr;
}

}  // namespace

void MainWindow::buildReceiveChain() {
    Station& s = m_station;
    // Timer2: the decode monitor; idle ticks cost one flag test.
    auto* timer2 = new QTimer(this);
    timer2->setInterval(1000);
    connect(timer2, &QTimer::timeout, this, [this] {
        if (!m_station.rx().state().timer2Enabled) return;
        m_station.rx().decodeMonitorTick();
        sync();
    });
    timer2->start();

    connect(m_actions[Menu::SaveLastRecorded], &QAction::triggered, this, [this] {
        m_station.rx().saveRecordedAudio();
        sync();
    });
    QMenu* tools = m_actions[Menu::Tools]->menu();
    tools->addSeparator();
    makeAction(
        Menu::DecodeSelfTest, tools, [&s] { s.rx().decodeSelfTest(); }, false);
    makeAction(
        Menu::DecodeAnyWav, tools, [&s] { s.rx().decodeWavFile(); }, false);
    QMenu* view = menuNamed(QStringLiteral("View"));
    makeAction(
        Menu::DecodingLog, view, [&s] { s.rx().showDecodingLog(); }, false);
    if (QMenu* autoMenu = menuOf(m_actions[Menu::RxOnWhileDecoding]))
        makeAction(Menu::FastDecode, autoMenu, [&s] { s.toggleOption(Menu::FastDecode); });

    m_labels[Label::RxStatus]->installEventFilter(this);
    addWindow(new HelpViewerWindow(s.helpViewer(), this));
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
