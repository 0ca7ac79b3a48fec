// The main window's share of the transmit chain: the file menu's transmit
// items, the timers Timer1, Timer3 and Timer5, the TX level track bar, the TX
// picture and the mode and waterfall ID windows.
#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include "ui/display_view.h"
#include "ui/main_window.h"
#include "ui/mode_window.h"
#include "ui/qt_text_renderer.h"
#include "ui/waterfall_id_dialog.h"
#include "ui/waterfall_message_dialog.h"

namespace tavolk {

void MainWindow::buildTransmitChain() {
    Station& s = m_station;
    TransmitChain& tx = s.tx();
    QMenu* file = menuNamed(QStringLiteral("File"));
    makeAction(
        Menu::LoadAnyFile, file, [&tx] { tx.loadAnyFile(); }, false);
    makeAction(
        Menu::LoadImageWithPreview, file, [&tx] { tx.loadPictureWithPreview(); }, false);
    makeAction(
        Menu::LoadImageJp2, file, [&tx] { tx.loadPictureIntoConverter(); }, false);
    file->addSeparator();
    makeAction(
        Menu::QuickLoadImage, file, [&tx] { tx.loadPrecodedWav(); }, false);
    makeAction(
        Menu::QuickLoadAny, file, [&tx] { tx.quickLoadPrecoded(); }, false);
    makeAction(
        Menu::QuickLoadWfMessage, file, [&tx] { tx.quickLoadWaterfallMessage(); }, false);
    makeAction(
        Menu::CreateWfMessage, file, [&s] { s.msgWindow().show(); }, false);
    makeAction(
        Menu::QuickLoadWfPicture, file, [&tx] { tx.quickLoadWaterfallPicture(); }, false);
    makeAction(
        Menu::SaveTxFileAsPrecoded, file, [&tx] { tx.saveAsPrecoded(); }, false);
    file->addSeparator();
    makeAction(
        Menu::LoadAudioForTx, file, [&tx] { tx.loadTxAudio(); }, false);

    QMenu* setup = menuNamed(QStringLiteral("Setup"));
    QMenu* id = setup->addMenu(QStringLiteral("CALL - Waterfall  ID"));
    makeAction(
        Menu::CreateNewId, id, [&s] { s.idWindow().show(); }, false);
    makeAction(
        Menu::WaveOutLevelPreset, setup, [&tx] { tx.showLevelPreset(); }, false);
    for (Menu m : {Menu::AddIdToFileName, Menu::LoopbackTest, Menu::SendBbr})
        makeAction(m, setup, [&s, m] { s.toggleOption(m); });

    // The TX picture's popup menu; a left click opens the file.
    auto* popup = new QMenu(this);
    makeAction(Menu::StretchTxPicture, popup, [&tx] { tx.toggleStretchSmallTx(); });
    makeAction(
        Menu::SaveAsPrecoded, popup, [&tx] { tx.saveAsPrecoded(); }, false);
    connect(m_txPage, &DisplayView::clicked, this, [this, popup, &tx](Qt::MouseButton b, QPoint) {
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
    m_timer5 = timer(200, [&tx] { tx.delayedTransmitTick(); });

    connect(m_track, &QSlider::valueChanged, this, [this, &tx](int v) { run([&tx, v] { tx.levelChanged(v); }); });

    addWindow(new ModeWindow(tx, this));
    static QtTextRenderer previewText;
    addWindow(new WaterfallIdDialog(s.idWindow(), previewText, this));
    addWindow(new WaterfallMessageDialog(s.msgWindow(), this));

    m_labels[Label::TxInfo]->installEventFilter(this);
    m_labels[Label::TxFile]->installEventFilter(this);
    m_buttons[Button::Call]->installEventFilter(this);
}

bool MainWindow::transmitEvent(QObject* watched, QEvent* e) {
    TransmitChain& tx = m_station.tx();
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
    if (e->type() == QEvent::Enter && watched == m_buttons[Button::Call]) {
        tx.callButtonHover();
        m_buttons[Button::Call]->setToolTip(QString::fromStdString(m_station.controls().button(Button::Call).hint));
    }
    return false;
}

void MainWindow::syncTransmit() {
    if (!m_timer1) return;
    const TxState& s = m_station.tx().state();
    auto follow = [](QTimer* t, bool on) {
        if (on && !t->isActive()) t->start();
        if (!on && t->isActive()) t->stop();
    };
    follow(m_timer1, s.timer1);
    follow(m_timer3, s.timer3);
    follow(m_timer5, s.timer5);
    {
        const QSignalBlocker block(m_track);
        m_track->setValue(s.trackBar.position);
        m_track->setEnabled(s.trackBar.enabled);
    }
    setCursor(m_station.controls().busyCursor ? Qt::BusyCursor : Qt::ArrowCursor);

    // The TX picture: a picture file (stretched or at its own size), text on it.
    std::string key = s.picture.file + (s.picture.stretch ? "|s" : "|n");
    for (const auto& t : s.picture.texts)
        key += "|" + std::to_string(t.x) + "," + std::to_string(t.y) +
               (t.onYellow  ? "y"
                : t.onWhite ? "w"
                            : "") +
               t.text;
    if (key != m_txPictureKey) {
        m_txPictureKey = key;
        const QSize size = m_txPage->size();
        QImage page(size, QImage::Format_RGB32);
        page.fill(s.picture.file.empty() ? Qt::white : QColor(128, 128, 128));
        QPainter p(&page);
        if (!s.picture.file.empty()) {
            const QImage picture(QString::fromStdString(s.picture.file));
            if (!picture.isNull()) {
                const QImage shown =
                    s.picture.stretch ? picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation) : picture;
                p.drawImage((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2, shown);
            }
        }
        for (const auto& t : s.picture.texts) {
            const QString text = QString::fromStdString(t.text);
            if (t.onWhite || t.onYellow)
                p.fillRect(QRect(QPoint(t.x, t.y), p.fontMetrics().size(0, text)), t.onYellow ? Qt::yellow : Qt::white);
            p.setPen(Qt::black);
            p.drawText(t.x, t.y + p.fontMetrics().ascent(), text);
        }
        p.end();
        m_txPage->setImage(page);
    }
}

}  // namespace tavolk
