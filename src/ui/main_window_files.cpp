// The main window's part of received-file handling: the RX picture on the
// RX tab with its popup menu, Timer4 (the outside renderer's clipboard wait),
// and the picture and text viewer windows.
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/background_queue.h"
#include "ui/main_window.h"
#include "ui/picture_view_widget.h"
#include "ui/picture_viewer_window.h"
#include "ui/qt_colour.h"
#include "ui/text_viewer_window.h"

namespace tavolk {

// Wires the received-file core to the window. The core's runAside hook goes through a background
// queue, and the RX picture fills the RX page with a click-driven popup. Timer4 polls the
// clipboard wait, and the two viewer windows join the managed windows.
void MainWindow::buildReceivedFiles() {
    Station& s = m_station;
    ReceivedFiles& files = s.receivedFiles();

    // Received pictures are decoded on a worker; the RX page is drawn when one is there.
    m_rxPictureQueue = new BackgroundQueue(this);
    // The core hands over both the work and a completion. The work runs on the queue, and done is
    // then called from the queue's completion, followed by sync, so the page and its controls show
    // the result.
    files.hooks.runAside = [this](std::function<void()> work, std::function<void()> done) {
        m_rxPictureQueue->run(std::move(work), [this, done = std::move(done)] {
            done();
            sync();
        });
    };

    // Image2 fills the RX page.
    m_rxPicture = new PictureViewWidget(files.picture(), m_rxPage);
    // Zero margins let the picture widget cover the whole RX page.
    auto* fill = new QVBoxLayout(m_rxPage);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_rxPicture);
    m_rxPicture->setToolTip(QStringLiteral("Left click to open - Right click : menu."));
    m_rxPicture->setCursor(Qt::PointingHandCursor);
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("rxPicturePopup"));
    // Adds a popup entry. An entry given an empty function is left unconnected and recorded as
    // unwired, so syncReceivedFiles keeps it disabled whatever the core allows. Each wired entry
    // runs its command and then syncs.
    auto command = [&](const char* caption, std::function<void()> run) {
        QAction* a = popup->addAction(QString::fromLatin1(caption));
        if (run)
            connect(a, &QAction::triggered, this, [this, run] {
                run();
                sync();
            });
        m_rxPictureCommands.push_back({a, bool(run)});
        return a;
    };
    command("Copy", [&files] { files.copyPicture(); });
    command("Save", [&files] { files.saveReceivedFile(); });
    command("Open with Jp2conv.", [&s] { s.rxPictureToConverter(); });
    command("Codify for TX", [&s] { s.tx().recodeReceivedFile(); });
    command("Split and codify for TX", [&s] { s.splitSender().splitReceivedFile(); });
    command("Create waterfall picture", [&s] { s.rxPictureToWaterfall(); });
    popup->addSeparator();
    // This action is kept as a member so syncReceivedFiles can set its check mark from
    // StretchRxPicture. A click only toggles the core, and the mark follows on the next sync.
    m_stretchSmall = popup->addAction(QStringLiteral("Stretch small pictures"));
    m_stretchSmall->setCheckable(true);
    connect(m_stretchSmall, &QAction::triggered, this, [this] {
        m_station.receivedFiles().toggleStretchSmall();
        sync();
    });
    QAction* background = popup->addAction(QStringLiteral("Background color"));
    connect(background, &QAction::triggered, this,
            [this] { run([this] { m_station.options().pictureBackgroundClick(); }); });
    // The right button opens the popup at the pointer. The left button asks the core to open the
    // picture, the same action a release on the RX file label gives.
    connect(m_rxPicture, &PictureViewWidget::clicked, this, [this, popup](Qt::MouseButton b) {
        if (b == Qt::RightButton) popup->popup(QCursor::pos());
        if (b == Qt::LeftButton) run([this] { m_station.receivedFiles().rxPictureClick(); });
    });
    m_labels[Label::RxFile]->setToolTip(QStringLiteral("Click to view."));
    // The filter passes the label's events to receivedFilesEvent.
    m_labels[Label::RxFile]->installEventFilter(this);

    // Timer4: the renderer's picture on the clipboard; idle ticks cost one flag test.
    auto* timer4 = new QTimer(this);
    timer4->setInterval(ReceivedFiles::kTimer4Interval);
    connect(timer4, &QTimer::timeout, this, [this] {
        if (!m_station.receivedFiles().watchingClipboard()) return;
        m_station.receivedFiles().clipboardWatchTick();
        // A sync happens only after a tick that did work.
        sync();
    });
    timer4->start();

    addWindow(new PictureViewerWindow(
        s.pictureViewer(), [&files] { files.viewerCopyClick(); }, this));
    addWindow(new TextViewerWindow(s.textViewer(), s.settings(), this));
}

// Reached from the window's event filter. It returns true to consume a button release on the RX
// file label, and false for every other object or event, so those carry on as usual.
bool MainWindow::receivedFilesEvent(QObject* watched, QEvent* e) {
    if (watched == m_labels[Label::RxFile] && e->type() == QEvent::MouseButtonRelease) {
        run([this] { m_station.receivedFiles().rxPictureClick(); });
        return true;
    }
    return false;
}

void MainWindow::syncReceivedFiles() {
    const ReceivedFiles& files = m_station.receivedFiles();
    // An early sync, made before buildReceivedFiles has created the widget, does nothing here.
    if (!m_rxPicture) return;
    m_rxPicture->refresh();
    m_rxPicture->setBackground(toQColor(ColourValue(m_station.settings().PictureBackground)));
    // An entry is enabled only if it was wired and the core allows picture commands at the moment.
    for (const auto& [action, wired] : m_rxPictureCommands) action->setEnabled(wired && files.pictureCommandsEnabled());
    m_stretchSmall->setChecked(m_station.settings().StretchRxPicture);
    m_useRenderer->setChecked(m_station.settings().UseIrfanView);
}

}  // namespace tavolk
