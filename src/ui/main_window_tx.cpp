// The main window's share of the transmit chain: the timers Timer1, Timer3
// and Timer5, the TX level track bar, the TX picture with its popup menu, and
// the mode, waterfall ID and waterfall message windows.
#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include "ui/main_window.h"
#include "ui/mode_window.h"
#include "ui/qt_colour.h"
#include "ui/qt_text_renderer.h"
#include "ui/text_editor_window.h"
#include "ui/tx_picture_widget.h"
#include "ui/waterfall_id_dialog.h"
#include "ui/waterfall_message_dialog.h"
#include "ui/waterfall_picture_window.h"

namespace tavolk {

// Wires the transmit chain to the window. It sets up the TX picture's popup and clicks, four
// timers that syncTransmit starts and stops, the level slider and the chain's windows. It also
// puts event filters on the TX labels and the Call button.
void MainWindow::buildTransmitChain() {
    Station& s = m_station;
    TransmitChain& tx = s.tx();
    // The TX picture's popup menu; a left click opens the file.
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("txPicturePopup"));
    makeCommand(Menu::SaveAsPrecoded, popup, [&tx] { tx.saveAsPrecoded(); });
    makeAction(Menu::StretchTxPicture, popup, [&tx] { tx.toggleStretchSmallTx(); });
    QAction* background = popup->addAction(QStringLiteral("Background color"));
    connect(background, &QAction::triggered, this,
            [this] { run([this] { m_station.options().pictureBackgroundClick(); }); });
    // The right button opens the popup at the pointer. The left button runs the chain's preview
    // click, which a press on the TX file label also gives.
    connect(m_txPage, &TxPictureWidget::clicked, this, [this, popup, &tx](Qt::MouseButton b) {
        if (b == Qt::RightButton) popup->popup(QCursor::pos());
        if (b == Qt::LeftButton) run([&tx] { tx.txPreviewClick(); });
    });
    m_txPage->setToolTip(QStringLiteral("Click to open picture in true size/resize..."));

    // Timers of the main window, run only while the chain has them on.
    auto timer = [this](int ms, std::function<void()> tick) {
        auto* t = new QTimer(this);
        t->setInterval(ms);
        connect(t, &QTimer::timeout, this, [this, tick] { run(tick); });
        return t;
    };
    m_timer1 = timer(1000, [&tx] { tx.transmissionTick(); });
    m_timer3 = timer(1000, [&tx] { tx.codingMonitorTick(); });
    // Timer5 ticks every 200 ms, five times as often as Timer1 and Timer3 at 1000 ms.
    m_timer5 = timer(200, [&tx] { tx.delayedTransmitTick(); });
    m_idTimer = timer(TransmitChain::kIdPollMs, [&tx] { tx.waterfallIdTick(); });

    // Only the operator's slider moves reach the chain. syncTransmit blocks the slider's signals
    // while it sets the position, so its own updates never come back as level changes.
    connect(m_track, &QSlider::valueChanged, this, [this, &tx](int v) { run([&tx, v] { tx.levelChanged(v); }); });

    addWindow(new ModeWindow(tx, this));
    // Static, so the reference handed to the dialog stays valid after this function returns. Every
    // MainWindow shares this one renderer.
    static QtTextRenderer previewText;
    addWindow(new WaterfallIdDialog(s.idWindow(), previewText, this));
    addWindow(new WaterfallMessageDialog(s.msgWindow(), this));
    addWindow(new WaterfallPictureDialog(s.wfPictureWindow(), this));
    addWindow(new TextEditorWindow(s.textEditor(), this));

    // These filters send presses and hovering to transmitEvent.
    m_labels[Label::TxInfo]->installEventFilter(this);
    m_labels[Label::TxFile]->installEventFilter(this);
    m_buttons[Button::Call]->installEventFilter(this);
}

bool MainWindow::transmitEvent(QObject* watched, QEvent* e) {
    TransmitChain& tx = m_station.tx();
    // Presses, not releases, act on the two TX labels, and they are consumed.
    if (e->type() == QEvent::MouseButtonPress) {
        if (watched == m_labels[Label::TxInfo]) {
            run([&tx] { tx.txStatusClick(); });
            return true;
        }
        if (watched == m_labels[Label::TxFile]) {
            run([&tx] { tx.txPreviewClick(); });
            return true;
        }
    }
    // Hovering the Call button asks the chain to refresh the button's hint, which then becomes its
    // tooltip. False is returned, so the enter event still gets its normal handling.
    if (e->type() == QEvent::Enter && watched == m_buttons[Button::Call]) {
        tx.callButtonHover();
        m_buttons[Button::Call]->setToolTip(QString::fromStdString(m_station.controls().button(Button::Call).hint));
    }
    return false;
}

void MainWindow::syncTransmit() {
    // There is nothing to follow before buildTransmitChain has made the timers.
    if (!m_timer1) return;
    const TxState& s = m_station.tx().state();
    // A timer is started or stopped only when its state differs. A running timer therefore keeps
    // its phase instead of restarting on every sync.
    auto follow = [](QTimer* t, bool on) {
        if (on && !t->isActive()) t->start();
        if (!on && t->isActive()) t->stop();
    };
    follow(m_timer1, s.timer1);
    follow(m_timer3, s.timer3);
    follow(m_timer5, s.timer5);
    // Also while keyed: a sound that fails unkeys within a few ticks.
    follow(m_idTimer, s.afterId != TxState::AfterId::Nothing || s.keyed);
    {
        const QSignalBlocker block(m_track);
        m_track->setValue(s.trackBar.position);
        m_track->setEnabled(s.trackBar.enabled);
    }
    setCursor(m_station.controls().busyCursor ? Qt::BusyCursor : Qt::ArrowCursor);

    // The picture is redrawn on every sync, on the background colour from the settings.
    m_txPage->refresh(toQColor(ColourValue(m_station.settings().PictureBackground)));
}

}  // namespace tavolk
