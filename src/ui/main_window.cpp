/*
 * Builds the station's fixed-size main window and keeps it in step with the station model. The
 * constructor places the buttons, labels, displays, progress bars and tabs at fixed coordinates
 * and stores each in a map under its model id. The build functions add the menus, the shortcuts
 * and the other parts. Each operator action calls into the station and then calls sync, which
 * redraws every stored widget from the model's Controls state; sync refuses re-entry and loops
 * until no model asked for another pass. Captured audio wakes the window through a socket
 * notifier, after which the displays show the front end's pixel buffers.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QSlider>
#include <QSocketNotifier>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include "dsp/detection.h"
#include "model/window_model.h"
#include "ui/display_view.h"
#include "ui/marker_strip.h"
#include "ui/model_window.h"
#include "ui/qt_colour.h"
#include "ui/qt_operator.h"
#include "ui/tx_picture_widget.h"
#include "ui/webcam_window.h"
#include "web/listening_page.h"

namespace tavolk {

namespace {

QString q(const std::string& s) { return QtOperator::toQt(s); }

}  // namespace

MainWindow::MainWindow(Station& station, QWidget* parent) : QMainWindow(parent), m_station(station) {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    QFont small = font();
    // Children inherit the 8-point font, and the fixed geometries below are sized for it.
    small.setPointSize(8);
    central->setFont(small);

    // Left: spectrum above waterfall, and the RX level at the bottom.
    auto* spectrum = new DisplayView(Qt::black, central);
    // The spectrum, the 6-pixel marker strip at y 108 and the waterfall from y 114 share one
    // column 233 pixels wide, stacked with no gaps.
    spectrum->setGeometry(4, 2, 233, 106);
    auto* markers = new MarkerStrip(central);
    markers->setGeometry(4, 108, 233, 6);
    auto* waterfall = new DisplayView(Qt::black, central);
    waterfall->setGeometry(4, 114, 233, 292);
    m_displays[Panel::Spectrum] = spectrum;
    m_displays[Panel::Waterfall] = waterfall;
    auto* rx = new QLabel(QStringLiteral("RX: "), central);
    rx->setGeometry(4, 409, 22, 14);
    makeLabel(Label::RxLevelDb, central, QRect(26, 409, 40, 14));
    m_levelBar = new DisplayView(Qt::gray, central);
    m_levelBar->setGeometry(66, 410, 171, 13);
    m_levelBar->setToolTip(QStringLiteral("0 dB = sound card input clipping level"));
    // Only the x position is passed on. hover gives it to the model and copies back the resulting
    // cursor frequency text.
    connect(spectrum, &DisplayView::hovered, this, [this](QPoint at) { hover(at.x()); });
    connect(waterfall, &DisplayView::hovered, this, [this](QPoint at) { hover(at.x()); });
    connect(m_levelBar, &DisplayView::clicked, this, [this](Qt::MouseButton b, QPoint) {
        // Only the left button opens the RX mixer; the level bar ignores other buttons.
        if (b == Qt::LeftButton) run([this] { m_station.options().mixerClick(Menu::MixerRx); });
    });

    // Right: the button groups.
    makeButton(Button::Record, central, QRect(245, 4, 70, 24));
    makeButton(Button::Decode, central, QRect(318, 4, 70, 24));
    auto* panel11 = new QWidget(central);
    panel11->setGeometry(392, 4, 116, 24);
    makeButton(Button::Suspend, panel11, QRect(0, 0, 72, 24));
    makeButton(Button::TxMode, panel11, QRect(74, 0, 42, 24));
    auto* panel7 = new QWidget(central);
    panel7->setGeometry(512, 4, 114, 24);
    makeButton(Button::Mmk, panel7, QRect(0, 0, 56, 24));
    makeButton(Button::Bbr, panel7, QRect(58, 0, 56, 24));
    // panel10 covers the same span as panel11 and panel7 together, x 392 to 626. Which of them
    // shows is decided by the model's panel visibility in drawAll.
    auto* panel10 = new QWidget(central);
    panel10->setGeometry(392, 4, 234, 24);
    // " TX wave out level " whole, the track bar in what is left before "OK".
    const int levelWidth =
        QFontMetrics(small).horizontalAdvance(q(m_station.controls().label(Label::TxLevel).text)) + 4;
    makeLabel(Label::TxLevel, panel10, QRect(0, 4, levelWidth, 16));
    auto* track = new QSlider(Qt::Horizontal, panel10);
    track->setRange(0, 100);
    track->setGeometry(levelWidth + 2, 2, 194 - levelWidth - 4, 20);
    track->setEnabled(false);
    m_track = track;
    makeButton(Button::LevelOk, panel10, QRect(196, 0, 38, 24));
    m_panels[Panel::SuspendAndMode] = panel11;
    m_panels[Panel::MmkAndBbr] = panel7;
    m_panels[Panel::TxLevel] = panel10;

    makeButton(Button::Transmit, central, QRect(245, 32, 90, 24));
    makeButton(Button::Tuning, central, QRect(338, 32, 70, 24));
    makeButton(Button::Tone1750, central, QRect(411, 32, 70, 24));
    makeButton(Button::Call, central, QRect(484, 32, 142, 24));
    // Only these five buttons toggle. buttonClicked copies their checked state into the model
    // before the click, and drawAll pushes the model's down state back.
    for (Button b : {Button::Record, Button::Suspend, Button::Transmit, Button::Tuning, Button::Tone1750})
        m_buttons[b]->setCheckable(true);

    // Two status lines.
    makeLabel(Label::RxStatus, central, QRect(245, 60, 381, 17));
    makeLabel(Label::TxStatus, central, QRect(245, 79, 381, 17));

    // The tabs.
    m_tabBar = new QTabBar(central);
    m_tabBar->addTab(QStringLiteral("RX"));
    m_tabBar->addTab(QStringLiteral("Scope / Status"));
    m_tabBar->addTab(QStringLiteral("TX"));
    m_tabBar->setGeometry(245, 98, 250, 22);
    // Beside the tabs: the rig's dial frequency, while PTT goes through CAT.
    makeLabel(Label::RigFrequency, central, QRect(497, 101, 129, 17))->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pages = new QStackedWidget(central);
    m_pages->setGeometry(245, 120, 381, 240);
    auto* rxPage = new QWidget(m_pages);
    auto* scopePage = new QWidget(m_pages);
    auto* txPage = new TxPictureWidget(m_station.tx().state().picture, m_station.pictureFiles(), m_pages);
    // Pages are added in tab order (RX, scope, TX), so a tab index is also a page index; drawAll
    // sets both from c.tab.
    m_pages->addWidget(rxPage);
    m_rxPage = rxPage;
    m_pages->addWidget(scopePage);
    m_pages->addWidget(txPage);
    m_txPage = txPage;
    auto* scope = new DisplayView(toQColor(17408), scopePage);
    scope->setGeometry(0, 3, 298, 234);
    m_displays[Panel::Oscilloscope] = scope;
    QFont tiny = small;
    tiny.setPointSize(7);
    scopePage->setFont(tiny);
    // y is the top of the next item in the scope page's right column. A caption moves it down 11,
    // and a value moves it down 13 per line plus 1.
    int y = 1;
    auto caption = [&](const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), scopePage);
        l->setGeometry(302, y, 79, 11);
        y += 11;
    };
    auto value = [&](Label id, int lines = 1) {
        QLabel* l = makeLabel(id, scopePage, QRect(302, y, 79, 13 * lines));
        l->setWordWrap(lines > 1);
        y += 13 * lines + 1;
    };
    value(Label::SignalStatus);
    caption("Tuning error:");
    value(Label::TuningError);
    caption("Freq. shift :");
    value(Label::FreqShift);
    caption("I M D :");
    value(Label::Imd);
    caption("Cursor Freq.:");
    value(Label::CursorFreq);
    value(Label::RecordCaption);
    makeLabel(Label::RecordedKbytes, scopePage, QRect(302, y, 28, 13));
    new QLabel(QStringLiteral("Kbytes."), scopePage);
    // The label just created is the page's newest child and has no QLabel children, so it comes
    // last in findChildren and can be placed without keeping a pointer.
    scopePage->findChildren<QLabel*>().last()->setGeometry(331, y, 50, 13);
    y += 14;
    makeLabel(Label::RecordedSeconds, scopePage, QRect(302, y, 28, 13));
    new QLabel(QStringLiteral("sec."), scopePage);
    scopePage->findChildren<QLabel*>().last()->setGeometry(331, y, 50, 13);
    y += 14;
    // These two-line values wrap and take 27 pixels each.
    value(Label::RecTimeLimit, 2);
    value(Label::AutoMode, 2);
    // The serial lines the station holds active.
    for (int i = 0; i < 3; ++i) {
        auto* lamp = new QLabel(QStringList{"RTS", "DTR", "TxD"}[i], scopePage);
        lamp->setGeometry(302 + i * 27, y + 2, 25, 13);
        lamp->setAlignment(Qt::AlignCenter);
        lamp->setAutoFillBackground(true);
        lamp->setToolTip(QStringLiteral("Com port signals state."));
        m_lamps[i] = lamp;
    }
    // The model learns the new tab before the redraw. drawAll's own tab change is blocked, so it
    // never comes back through here.
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int i) {
        m_station.tabChanged(Tab(i));
        sync();
    });

    // File lines and progress.
    makeLabel(Label::RxFile, central, QRect(245, 362, 381, 16));
    makeLabel(Label::TxFile, central, QRect(245, 379, 381, 16));
    makeLabel(Label::TxInfo, central, QRect(245, 396, 381, 16));
    auto bar = [&](ProgressBar id, QRect where) {
        auto* p = new QProgressBar(central);
        p->setGeometry(where);
        p->setTextVisible(false);
        m_progress[id] = p;
    };
    bar(ProgressBar::Recording, QRect(245, 415, 120, 12));
    bar(ProgressBar::Transmit, QRect(370, 415, 130, 12));
    bar(ProgressBar::Coding, QRect(505, 415, 121, 12));
    // A move over the bare central widget, outside any child, reaches eventFilter, which clears
    // the cursor frequency.
    central->setMouseTracking(true);
    central->installEventFilter(this);

    buildMenus();
    buildShortcuts();
    // The height is the 433-pixel layout plus whatever the menu bar needs, so every fixed geometry
    // stays clear of the bar.
    setFixedSize(630, 433 + menuBar()->sizeHint().height());

    // Captured blocks wake the main thread through the ring's eventfd.
    const int fd = m_station.capture().ring().wakeFd();
    // A negative descriptor means the ring gives none. No notifier is made then, and nothing here
    // calls pumpCapture.
    if (fd >= 0) {
        m_wake = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(m_wake, &QSocketNotifier::activated, this, [this] { pumpCapture(); });
    }
    // The close is queued rather than made at once, so the station's request returns before the
    // window starts closing.
    m_station.onCloseRequested = [this] { QTimer::singleShot(0, this, [this] { close(); }); };
    buildReceivedFiles();
    buildReceiveChain();
    buildTransmitChain();
    buildRepair();
    buildSetup();
    buildConverter();
    buildThumbnails();
    // The first sync comes after every part has registered its widgets, so the first draw covers
    // them all.
    sync();
}

// The button reports its id to buttonClicked. A later button made with the same id replaces this
// one in the map.
QToolButton* MainWindow::makeButton(Button id, QWidget* parent, QRect where) {
    auto* b = new QToolButton(parent);
    b->setGeometry(where);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(b, &QToolButton::clicked, this, [this, id] { buttonClicked(id); });
    m_buttons[id] = b;
    return b;
}

QLabel* MainWindow::makeLabel(Label id, QWidget* parent, QRect where) {
    auto* l = new QLabel(parent);
    l->setGeometry(where);
    l->setAutoFillBackground(true);
    m_labels[id] = l;
    return l;
}

// The caption comes from the model's menu state for id. With no run, the item does nothing when
// triggered but is still drawn from the model. With a run, a full sync follows it.
QAction* MainWindow::makeAction(Menu id, QMenu* menu, std::function<void()> run, bool checkable) {
    QAction* a = menu->addAction(q(m_station.controls().menu(id).caption));
    a->setCheckable(checkable);
    if (run)
        connect(a, &QAction::triggered, this, [this, run] {
            run();
            sync();
        });
    m_actions[id] = a;
    return a;
}

QAction* MainWindow::makeCommand(Menu id, QMenu* menu, std::function<void()> run) {
    return makeAction(id, menu, std::move(run), false);
}

void MainWindow::radioGroup(std::initializer_list<Menu> items) {
    // Shown as radio items; which one is ticked is still the model's.
    auto* group = new QActionGroup(this);
    for (Menu m : items) group->addAction(m_actions.at(m));
}

// Returns the first top-level menu whose text matches exactly, or appends a new one, so callers
// asking for the same title share one menu.
QMenu* MainWindow::menuNamed(const QString& title) {
    for (QAction* a : menuBar()->actions())
        if (a->menu() && a->text() == title) return a->menu();
    return menuBar()->addMenu(title);
}

void MainWindow::buildMenus() {
    // The menu bar, in its order.
    Station& s = m_station;
    TransmitChain& tx = s.tx();
    ReceiveChain& rxChain = s.rx();
    ReceivedFiles& files = s.receivedFiles();
    MapMaker& mmk = s.mapMaker();
    BadBlockReport& bbr = s.badBlockReport();
    QMenuBar* bar = menuBar();
    // Menu::Count marks a menu with no model state. Any other id stores the menu's own action, so
    // drawAll can enable or hide the whole menu; its title stays, because drawAll sets text only
    // on actions without a submenu.
    auto topMenu = [&](Menu id, const char* title) {
        QMenu* m = bar->addMenu(QString::fromLatin1(title));
        if (id != Menu::Count) m_actions[id] = m->menuAction();
        return m;
    };

    QMenu* file = topMenu(Menu::File, "File");
    makeCommand(Menu::LoadAnyFile, file, [&tx] { tx.loadAnyFile(); });
    makeCommand(Menu::LoadImageWithPreview, file, [&tx] { tx.loadPictureWithPreview(); });
    makeCommand(Menu::LoadImageJp2, file, [&tx] { tx.loadPictureIntoConverter(); });
    makeCommand(Menu::OpenWebcam, file, [this] { m_webcam->openCamera(); });
    QAction* editText = file->addAction(QStringLiteral("Edit text for TX"));
    // Items with no model id are plain actions: run calls them and syncs, but drawAll never
    // enables, ticks or renames them.
    connect(editText, &QAction::triggered, this, [this, &s] { run([&s] { s.textEditor().open(); }); });
    file->addSeparator();
    makeCommand(Menu::QuickLoadImage, file, [&tx] { tx.loadPrecodedWav(); });
    makeCommand(Menu::QuickLoadAny, file, [&tx] { tx.quickLoadPrecoded(); });
    makeCommand(Menu::QuickLoadWfMessage, file, [&tx] { tx.quickLoadWaterfallMessage(); });
    makeCommand(Menu::QuickLoadWfPicture, file, [&tx] { tx.quickLoadWaterfallPicture(); });
    makeCommand(Menu::SaveTxFileAsPrecoded, file, [&tx] { tx.saveAsPrecoded(); });
    file->addSeparator();
    makeCommand(Menu::LoadAudioForTx, file, [&tx] { tx.loadTxAudio(); });
    makeCommand(Menu::CreateWfMessage, file, [&s] { s.msgWindow().show(); });
    makeCommand(Menu::CreateWfPicture, file, [&s] { s.wfPictureWindow().show(); });
    file->addSeparator();
    makeCommand(Menu::SaveReceived, file, [&files] { files.saveReceivedFile(); });
    makeCommand(Menu::SaveLastRecorded, file, [&rxChain] { rxChain.saveRecordedAudio(); });
    makeCommand(Menu::CodifyBbr, file, [&bbr] { bbr.clickBbr(); });

    QMenu* replay = topMenu(Menu::Replay, "Replay");
    makeCommand(Menu::ReplayLastRecorded, replay, [&tx] { tx.replayRecordedAudio(); });
    makeCommand(Menu::ReplayReceived, replay, [&tx] { tx.recodeReceivedFile(); });

    QMenu* tools = topMenu(Menu::Tools, "Tools");
    makeCommand(Menu::MapMakerItem, tools, [&mmk] { mmk.clickMmk(); });
    makeCommand(Menu::DecodeSelfTest, tools, [&rxChain] { rxChain.decodeSelfTest(); });
    makeCommand(Menu::DecodeAnyWav, tools, [&rxChain] { rxChain.decodeWavFile(); });
    tools->addSeparator();
    makeCommand(Menu::Jp2Converter, tools, [&tx] { tx.convertPictureFormat(); });
    tools->addSeparator();
    makeCommand(Menu::SplitFile, tools, [&s] { s.splitSender().open(); });
    makeCommand(Menu::SplitRxStatus, tools, [&s] { s.splitStatus().open(); });
    tools->addSeparator();
    QMenu* del = tools->addMenu(QStringLiteral("DELETE ALL files in folder..."));
    for (Menu m :
         {Menu::DeleteRxSplit, Menu::DeleteTxSplit, Menu::DeleteCorrupt1, Menu::DeleteCorrupt2, Menu::DeleteFixed})
        makeCommand(m, del, [&s, m] { s.deleteAllFilesClick(m); });
    makeCommand(Menu::CpuSpeedInfo, tools, [&s] { s.cpuSpeedInfo().show(); });

    QMenu* view = topMenu(Menu::Count, "View");
    makeCommand(Menu::DecodingLog, view, [&rxChain] { rxChain.showDecodingLog(); });
    makeCommand(Menu::MapMakerLogFiles, view, [&mmk] { mmk.showLogFiles(); });
    view->addSeparator();
    QAction* pictures = view->addAction(QStringLiteral("Pictures (*.jp2, *.jpc, *.jpg, *.gif, *.png, *.pcx, *.bmp)"));
    connect(pictures, &QAction::triggered, this, [this, &files] { run([&files] { files.viewPictures(); }); });
    QAction* texts = view->addAction(QStringLiteral("Text files (*.txt)  or  *.html  *.htm  files"));
    connect(texts, &QAction::triggered, this, [this, &files] { run([&files] { files.viewTextFiles(); }); });

    QMenu* thumbs = topMenu(Menu::Thumbnails, "Thumbn.");
    makeCommand(Menu::ThumbnailsRxHistory, thumbs, [&s] { s.rxThumbnails().open(); });
    makeCommand(Menu::ThumbnailsAnyFolder, thumbs, [&s] { s.anyThumbnails().open(); });
    makeCommand(Menu::ThumbnailsTxHistory, thumbs, [&s] { s.txThumbnails().open(); });
    thumbs->addSeparator();
    makeAction(Menu::ThumbnailsWhileRecording, thumbs,
               [&s] { s.options().toggleOption(Menu::ThumbnailsWhileRecording); });
    // "Jp2" is an item of the bar itself: it shows the converter.
    m_actions[Menu::Jp2] = bar->addAction(QStringLiteral("Jp2"));
    connect(m_actions[Menu::Jp2], &QAction::triggered, this,
            [this, &tx] { run([&tx] { tx.convertPictureFormat(); }); });

    QMenu* setup = topMenu(Menu::Count, "Setup");
    QMenu* autoMenu = setup->addMenu(QStringLiteral("AUTO ..."));
    makeAction(Menu::AutoRx, autoMenu, [&s] { s.options().toggleAutoRx(); });
    makeAction(Menu::RecordOnly, autoMenu, [&s] { s.options().toggleRecordOnly(); });
    makeAction(Menu::DecodeOnly, autoMenu, [&s] { s.options().toggleDecodeOnly(); });
    // The group makes these three exclusive as shown, while drawAll still sets each tick from the
    // model.
    radioGroup({Menu::AutoRx, Menu::RecordOnly, Menu::DecodeOnly});
    autoMenu->addSeparator();
    for (Menu m : {Menu::RxOnWhileDecoding, Menu::FastDecode, Menu::AcceptBadBlocks})
        makeAction(m, autoMenu, [&s, m] { s.options().toggleOption(m); });
    autoMenu->addSeparator();
    for (Menu m : {Menu::SaveRxFile, Menu::SaveWithTimeStamp, Menu::SaveWithBadBlocks, Menu::OverwriteRepeatedRx,
                   Menu::OpenRxFile})
        makeAction(m, autoMenu, [&s, m] { s.options().toggleOption(m); });
    autoMenu->addSeparator();
    for (Menu m : {Menu::SaveTxAsPrecoded, Menu::SendBbr})
        makeAction(m, autoMenu, [&s, m] { s.options().toggleOption(m); });
    m_actions[Menu::SaveTxAsPrecoded]->setToolTip(
        QStringLiteral("If checked, saves the coded wav file for quick load"));
    autoMenu->setToolTipsVisible(true);
    autoMenu->addSeparator();
    makeAction(Menu::OpenMapMaker, autoMenu, [&bbr] { bbr.toggleOpenMapMaker(); });
    makeAction(Menu::OpenMapMakerOrBbr, autoMenu, [&bbr] { bbr.toggleOpenMapMakerAndReport(); });
    makeAction(Menu::CodifyBlocksForRepair, autoMenu, [&s] { s.options().toggleOption(Menu::CodifyBlocksForRepair); });

    QMenu* options = setup->addMenu(QStringLiteral("Options"));
    QMenu* limit = options->addMenu(QStringLiteral("Recording time limit"));
    for (Menu m : {Menu::Limit10, Menu::Limit5, Menu::Limit3, Menu::Limit1})
        makeAction(m, limit, [&s, m] { s.options().recordingTimeLimitClick(m); });
    radioGroup({Menu::Limit10, Menu::Limit5, Menu::Limit3, Menu::Limit1});
    // Not kept in m_actions, so drawAll's menu loop leaves this item's tick alone.
    m_useRenderer = options->addAction(QStringLiteral("Use IrfanView"));
    m_useRenderer->setCheckable(true);
    connect(m_useRenderer, &QAction::triggered, this, [this, &files] { run([&files] { files.toggleIrfanView(); }); });
    makeAction(Menu::ShowDosWindows, options, [&s] { s.options().toggleOption(Menu::ShowDosWindows); });

    // The sound devices: the numbered ones, then those the sound system offers by name.
    SoundDeviceSetup& sound = s.soundDevices();
    // After a separator, adds one checkable item per device. The items join the radio group of the
    // numbered items, so a single tick covers both kinds. They are stored in list order so drawAll
    // can pair item i with action i. An empty list adds nothing, not even the separator.
    const auto namedItems = [this](QMenu* menu, QActionGroup* group, const std::vector<NamedDeviceItem>& items,
                                   std::vector<QAction*>& actions, auto click) {
        if (!items.empty()) menu->addSeparator();
        for (std::size_t i = 0; i < items.size(); ++i) {
            // A device's own "&" is no shortcut.
            QAction* a = menu->addAction(q(items[i].item.caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
            a->setCheckable(true);
            group->addAction(a);
            // click and i are copied in, so the item always calls the device at index i of the
            // list as it stood when the menu was built.
            connect(a, &QAction::triggered, this, [this, click, i] { run([click, i] { click(i); }); });
            actions.push_back(a);
        }
    };
    QMenu* device = setup->addMenu(QStringLiteral("Sound card device"));
    for (Menu m : {Menu::DeviceDefault, Menu::DeviceFirst, Menu::DeviceSecond})
        makeAction(m, device, [&s, m] { s.options().soundDeviceClick(m); });
    radioGroup({Menu::DeviceDefault, Menu::DeviceFirst, Menu::DeviceSecond});
    // The default item's group is the one radioGroup has just made for the numbered items.
    namedItems(device, m_actions.at(Menu::DeviceDefault)->actionGroup(), sound.inputItems(), m_namedInputs,
               [&sound](std::size_t i) { sound.inputClick(i); });
    QMenu* output = setup->addMenu(QStringLiteral("Sound output device"));
    makeAction(Menu::OutputNumbered, output, [&sound] { sound.outputNumberedClick(); });
    radioGroup({Menu::OutputNumbered});
    namedItems(output, m_actions.at(Menu::OutputNumbered)->actionGroup(), sound.outputItems(), m_namedOutputs,
               [&sound](std::size_t i) { sound.outputClick(i); });
    QMenu* squelch = setup->addMenu(QStringLiteral("               RX and WF squelch level :"));
    for (Menu m : {Menu::Squelch20, Menu::Squelch30, Menu::Squelch40})
        makeAction(m, squelch, [&s, m] { s.options().squelchClick(m); });
    radioGroup({Menu::Squelch20, Menu::Squelch30, Menu::Squelch40});
    squelch->addSeparator();
    makeAction(Menu::AbortRecordOnSquelch, squelch, [&s] { s.options().toggleOption(Menu::AbortRecordOnSquelch); });
    QMenu* range = setup->addMenu(
        QString::fromLatin1(dsp::kCaptureRangeMenuTitle.data(), qsizetype(dsp::kCaptureRangeMenuTitle.size())));
    for (Menu m : {Menu::CaptureRange10Hz, Menu::CaptureRange50Hz, Menu::CaptureRange100Hz, Menu::CaptureRange150Hz})
        makeAction(m, range, [&s, m] { s.options().captureRangeClick(m); });
    radioGroup({Menu::CaptureRange10Hz, Menu::CaptureRange50Hz, Menu::CaptureRange100Hz, Menu::CaptureRange150Hz});
    QMenu* id = setup->addMenu(QStringLiteral("CALL - Waterfall  ID"));
    makeCommand(Menu::CreateNewId, id, [&s] { s.idWindow().show(); });
    makeAction(Menu::UseWaterfallId, id, [&s] { s.options().toggleOption(Menu::UseWaterfallId); });
    makeAction(Menu::AddIdToFileName, setup, [&s] { s.options().toggleOption(Menu::AddIdToFileName); });
    makeCommand(Menu::WaveOutLevelPreset, setup, [&tx] { tx.showLevelPreset(); });
    setup->addSeparator();
    for (Menu m : {Menu::LoopbackTest, Menu::LoopbackWithAutoRx})
        makeAction(m, setup, [&s, m] { s.options().toggleOption(m); });
    setup->addSeparator();
    makeCommand(Menu::MixerRx, setup, [&s] { s.options().mixerClick(Menu::MixerRx); });
    makeCommand(Menu::MixerTx, setup, [&s] { s.options().mixerClick(Menu::MixerTx); });
    setup->addSeparator();
    buildListeningPage(setup);

    QMenu* com = topMenu(Menu::ComPort, "Com Port for PTT / Mute");
    ComPortSetup& port = s.comPort();
    // The model hears of the opening first, and sync then redraws the items, so the menu opens
    // with current state.
    connect(com, &QMenu::aboutToShow, this, [this, &port] {
        port.menuOpened();
        sync();
    });
    makeCommand(Menu::ComPortItem, com, [&port] { port.showDialog(); });
    com->addSeparator();
    makeAction(Menu::PttDtr, com, [&port] { port.pttChoice(PttLine::Dtr); });
    makeAction(Menu::PttRts, com, [&port] { port.pttChoice(PttLine::Rts); });
    makeAction(Menu::PttRtsDtr, com, [&port] { port.pttChoice(PttLine::RtsDtr); });
    makeAction(Menu::PttCat, com, [&port] { port.catChoice(); });
    radioGroup({Menu::PttDtr, Menu::PttRts, Menu::PttRtsDtr, Menu::PttCat});
    com->addSeparator();
    for (Menu m : {Menu::RtsWhileAutoRecord, Menu::DtrWhileAutoRecord, Menu::BreakWhileAutoRecord})
        makeAction(m, com, [&port, m] { port.toggleAutoRecordLine(m); });

    // "Program": the four launchers, and their setup.
    ProgramLaunchers& pl = s.launchers();
    QMenu* programs = topMenu(Menu::Count, "Program");
    // Launchers are numbered 1 to 4, and the model gives each number its run item and its setup
    // item.
    for (int n = 1; n <= 4; ++n) makeCommand(ProgramLaunchers::launcherItem(n), programs, [&pl, n] { pl.launch(n); });
    QMenu* programSetup = programs->addMenu(QStringLiteral("Setup"));
    for (int n = 1; n <= 4; ++n)
        makeCommand(ProgramLaunchers::setupItem(n), programSetup, [&pl, n] { pl.showSetup(n); });

    // "Help": the manual in three languages and the about box.
    QMenu* help = topMenu(Menu::Count, "Help");
    // Each language's text is captured by pointer, so the help text itself is not copied into the
    // lambda.
    for (const auto& [caption, text] :
         {std::pair{"English", &help::kEnglish}, std::pair{"Português", &help::kPortuguese},
          std::pair{"Français", &help::kFrench}}) {
        QAction* a = help->addAction(QString::fromUtf8(caption));
        connect(a, &QAction::triggered, this, [this, &s, text] { run([&s, text] { s.showHelp(*text); }); });
    }
    help->addSeparator();
    QAction* about = help->addAction(QStringLiteral("About..."));
    connect(about, &QAction::triggered, this, [this, &s] { run([&s] { s.aboutWindow().showWindow(); }); });

    buildDisplayMenus();
}

void MainWindow::buildDisplayMenus() {
    Station& s = m_station;
    // The shortcuts of the waterfall's items show on them; the invisible
    // items of the main window carry the same keys.
    auto showKey = [](QAction* a, const QKeySequence& key) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetShortcut);
    };

    // The waterfall's popup menu; a left click turns the waterfall on and off.
    QMenu* wf = new QMenu(QStringLiteral("Waterfall :"), this);
    wf->setObjectName(QStringLiteral("waterfallPopup"));
    showKey(makeAction(Menu::WaterfallAgc, wf, [&s] { s.options().waterfallAgcClick(); }), Qt::Key_F7);
    showKey(makeAction(Menu::WaterfallOn, wf, [&s] { s.options().waterfallOnClick(); }), Qt::Key_F8);
    makeCommand(Menu::WaterfallCopy, wf, [&s] { s.options().waterfallCopyClick(); });
    makeCommand(Menu::WaterfallOpenWithJp2, wf, [&s] { s.waterfallToConverter(); });
    // Toggles smoothing by writing the opposite of the current setting.
    showKey(makeAction(Menu::Smoothing, wf, [&s] { s.options().setSmoothing(!s.settings().WaterfallSmoothing); }),
            QKeySequence(Qt::CTRL | Qt::Key_S));
    wf->addSeparator();
    makeAction(Menu::Tessaro, wf, [&s] { s.options().pictureModeClick(Menu::Tessaro); });
    makeAction(Menu::ChirpPix, wf, [&s] { s.options().pictureModeClick(Menu::ChirpPix); });
    radioGroup({Menu::Tessaro, Menu::ChirpPix});
    wf->addSeparator();
    showKey(makeAction(Menu::BlackAndWhite, wf, [&s] { s.options().setWaterfallPalette(false); }),
            QKeySequence(Qt::CTRL | Qt::Key_B));
    showKey(makeAction(Menu::Colour, wf, [&s] { s.options().setWaterfallPalette(true); }),
            QKeySequence(Qt::CTRL | Qt::Key_C));
    radioGroup({Menu::BlackAndWhite, Menu::Colour});
    // The right button opens the popup at the global cursor position, since the signal's point is
    // widget-local. The left button toggles the waterfall. Other buttons do nothing.
    connect(m_displays[Panel::Waterfall], &DisplayView::clicked, this, [this, wf](Qt::MouseButton b, QPoint) {
        if (b == Qt::RightButton) wf->popup(QCursor::pos());
        if (b == Qt::LeftButton) run([this] { m_station.options().waterfallOnClick(); });
    });

    // The spectrum's popup menu.
    QMenu* sp = new QMenu(QStringLiteral("   Spectrum :"), this);
    sp->setObjectName(QStringLiteral("spectrumPopup"));
    makeAction(Menu::SpectrumAverage, sp, [&s] { s.options().averageClick(); });
    sp->addSection(QStringLiteral("   Vert. scale :"));
    for (Menu m : {Menu::ScaleLinear, Menu::ScaleLog60, Menu::ScaleLog100})
        makeAction(m, sp, [&s, m] { s.options().verticalScaleClick(m); });
    radioGroup({Menu::ScaleLinear, Menu::ScaleLog60, Menu::ScaleLog100});
    QMenu* fft = sp->addMenu(QStringLiteral("   FFT  Window :"));
    for (Menu m : {Menu::FftRectangle, Menu::FftTriangle, Menu::FftRaisedCosine, Menu::FftHamming, Menu::FftBlackman})
        makeAction(m, fft, [&s, m] { s.options().fftWindowClick(m); });
    radioGroup({Menu::FftRectangle, Menu::FftTriangle, Menu::FftRaisedCosine, Menu::FftHamming, Menu::FftBlackman});
    connect(m_displays[Panel::Spectrum], &DisplayView::clicked, this, [sp](Qt::MouseButton b, QPoint) {
        if (b == Qt::RightButton) sp->popup(QCursor::pos());
    });

    // The oscilloscope's popup menu; a left click opens the recording mixer.
    QMenu* os = new QMenu(QStringLiteral("Oscilloscope :"), this);
    os->setObjectName(QStringLiteral("oscilloscopePopup"));
    makeCommand(Menu::ScopeTraceColour, os, [&s] { s.options().scopeColourClick(Menu::ScopeTraceColour); });
    makeCommand(Menu::ScopeBackgroundColour, os, [&s] { s.options().scopeColourClick(Menu::ScopeBackgroundColour); });
    os->addSection(QStringLiteral("Sweep time :"));
    for (Menu m : {Menu::SweepX1, Menu::SweepX2, Menu::SweepX4})
        makeAction(m, os, [&s, m] { s.options().sweepClick(m); });
    radioGroup({Menu::SweepX1, Menu::SweepX2, Menu::SweepX4});
    connect(m_displays[Panel::Oscilloscope], &DisplayView::clicked, this, [this, os](Qt::MouseButton b, QPoint) {
        if (b == Qt::RightButton) os->popup(QCursor::pos());
        if (b == Qt::LeftButton) run([this] { m_station.options().mixerClick(Menu::MixerRx); });
    });
}

// A full sync follows each action routed here, so the window shows whatever the action changed.
void MainWindow::run(const std::function<void()>& action) {
    action();
    sync();
}

// Only the cursor frequency label is redrawn, not a full sync, which keeps mouse moves cheap.
void MainWindow::hover(int x) {
    m_station.options().cursorOverDisplay(x);
    m_labels[Label::CursorFreq]->setText(q(m_station.controls().label(Label::CursorFreq).text));
}

// Each part's filter sees the event first, and the first that handles it consumes it. Otherwise a
// move over the bare central widget clears the cursor frequency, and the event still goes on to
// the base filter.
bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (receivedFilesEvent(watched, e)) return true;
    if (receiveEvent(watched, e)) return true;
    if (transmitEvent(watched, e)) return true;
    if (e->type() == QEvent::MouseMove && watched == centralWidget()) {
        m_station.options().cursorElsewhere();
        m_labels[Label::CursorFreq]->setText(q(m_station.controls().label(Label::CursorFreq).text));
    }
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::showPictures() {
    FrontEnd& fe = m_station.frontEnd();
    // This QImage wraps the buffer's bytes with the buffer's stride and does not copy them. The
    // image is only valid while the pixel buffer exists, and setImage keeps the wrapper.
    auto image = [](const display::PixelBuffer& b) {
        return QImage(b.bytes(), b.width(), b.height(), b.stride(), QImage::Format_RGB32);
    };
    m_displays[Panel::Spectrum]->setImage(image(fe.trace.picture()));
    m_displays[Panel::Waterfall]->setImage(image(fe.waterfall.picture()));
    m_displays[Panel::Oscilloscope]->setImage(image(fe.oscilloscope.picture()));
    m_levelBar->setImage(image(fe.levelMeter.bar()));
}

void MainWindow::buildShortcuts() {
    // Each key maps to a station shortcut id. F7, F8, Ctrl+S, Ctrl+B and Ctrl+C also appear on the
    // waterfall popup's items.
    const std::pair<QKeySequence, Shortcut> keys[] = {
        {Qt::Key_F2, Shortcut::F2},
        {Qt::Key_F3, Shortcut::F3},
        {Qt::Key_F4, Shortcut::F4},
        {Qt::Key_F5, Shortcut::F5},
        {Qt::Key_F6, Shortcut::F6},
        {Qt::Key_F7, Shortcut::F7},
        {Qt::Key_F8, Shortcut::F8},
        {Qt::Key_F9, Shortcut::F9},
        {Qt::Key_F10, Shortcut::F10},
        {Qt::Key_F11, Shortcut::F11},
        {Qt::Key_F12, Shortcut::F12},
        {QKeySequence(Qt::CTRL | Qt::Key_S), Shortcut::CtrlS},
        {QKeySequence(Qt::CTRL | Qt::Key_B), Shortcut::CtrlB},
        {QKeySequence(Qt::CTRL | Qt::Key_C), Shortcut::CtrlC},
    };
    // Invisible items whose only purpose is their shortcut.
    for (const auto& [seq, key] : keys) {
        auto* a = new QAction(this);
        a->setShortcut(seq);
        // WindowShortcut fires while any widget in this window has focus.
        a->setShortcutContext(Qt::WindowShortcut);
        // key = key copies the structured binding, which a C++17 lambda cannot capture directly.
        connect(a, &QAction::triggered, this, [this, key = key] {
            m_station.shortcut(key);
            sync();
        });
        // Adding the action to the window makes its shortcut live even though it sits in no menu.
        addAction(a);
    }
}

void MainWindow::buttonClicked(Button id) {
    ButtonState& state = m_station.controls().button(id);
    QToolButton* b = m_buttons[id];
    // Qt has already toggled a checkable button by the time clicked arrives. Its new state goes
    // into the model before the click is handled, and drawAll sets it back if the model disagrees.
    if (b->isCheckable()) state.down = b->isChecked();
    m_station.buttonClick(id);
    sync();
}

void MainWindow::pumpCapture() {
    // Only a positive result, meaning the station took something from the ring, leads to a redraw
    // and new pictures. A wake that brought nothing redraws nothing.
    if (m_station.pumpCapture() > 0) {
        sync();
        showPictures();
    }
}

MainWindow::~MainWindow() {
    // The windows go first, each leaving its model: nothing may call back into
    // the main window now, and the CPU speed model dies with it.
    for (ModelWindow* w : m_windows) delete w;
    // Cleared so the received-files model no longer calls into this window once it is gone.
    m_station.receivedFiles().hooks.runAside = nullptr;
    // Reset explicitly, rather than left to member destruction, so the page stops before the rest
    // of the teardown.
    m_page.reset();  // stops serving before the station goes
}

// This window takes ownership and deletes the added window in its destructor. Any change of that
// window's model triggers a full sync.
void MainWindow::addWindow(ModelWindow* window) {
    m_windows.push_back(window);
    window->model().onChanged([this] { sync(); });
}

void MainWindow::sync() {
    // A model may change while the windows are drawn (a window shown runs its
    // activation): that change is drawn in one more pass, not from inside.
    if (m_syncing) {
        m_syncAgain = true;
        return;
    }
    m_syncing = true;
    // For example, a draw shows a window whose activation changes a model, and that change calls
    // sync again. The inner call only sets m_syncAgain, and this loop then runs drawAll a second
    // time.
    do {
        m_syncAgain = false;
        drawAll();
    } while (m_syncAgain);
    m_syncing = false;
}

void MainWindow::drawAll() {
    Controls& c = m_station.controls();
    const QString caption = q(c.caption);
    // Set only when it differs, so the title is not rewritten on every sync.
    if (windowTitle() != caption) setWindowTitle(caption);
    for (auto& [id, b] : m_buttons) {
        const ButtonState& s = c.button(id);
        b->setText(q(s.caption));
        b->setToolTip(q(s.hint));
        b->setEnabled(s.enabled);
        b->setVisible(s.visible);
        // setChecked does not emit clicked, so pushing the model's state here never reaches
        // buttonClicked.
        if (b->isCheckable() && b->isChecked() != s.down) b->setChecked(s.down);
    }
    for (auto& [id, l] : m_labels) {
        const LabelState& s = c.label(id);
        l->setText(q(s.text));
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, toQColor(s.background));
        pal.setColor(QPalette::WindowText, toQColor(s.foreground));
        l->setPalette(pal);
        l->setToolTip(q(s.hint));
        l->setEnabled(s.enabled);
    }
    for (auto& [id, a] : m_actions) {
        const MenuState& s = c.menu(id);
        // Menus on the bar keep their built titles; only plain items take the model's caption.
        if (!a->menu()) a->setText(q(s.caption));
        a->setEnabled(s.enabled);
        if (a->isCheckable()) a->setChecked(s.checked);
        a->setVisible(s.visible);
    }
    const auto namedItems = [](const std::vector<NamedDeviceItem>& items, const std::vector<QAction*>& actions) {
        // Only the shorter of the two lengths is drawn, so a device list that grows or shrinks
        // after the menu was built never indexes past either vector.
        for (std::size_t i = 0; i < std::min(items.size(), actions.size()); ++i) {
            actions[i]->setEnabled(items[i].item.enabled);
            actions[i]->setChecked(items[i].item.checked);
        }
    };
    namedItems(m_station.soundDevices().inputItems(), m_namedInputs);
    namedItems(m_station.soundDevices().outputItems(), m_namedOutputs);
    for (auto& [id, p] : m_progress) {
        const ProgressState& s = c.progress(id);
        // The maximum is at least 1, and the position is clamped to 0..maximum. For example,
        // maximum 0 and position 5 give maximum 1 and value 1, a full bar.
        p->setMaximum(std::max(1, s.maximum));
        p->setValue(std::clamp(s.position, 0, std::max(1, s.maximum)));
        p->setVisible(s.visible);
    }
    for (auto& [id, p] : m_panels) p->setVisible(c.panel(id).visible);
    // While its panel is hidden, a display shows the panel's caption instead of its picture. An
    // empty string brings the picture back.
    for (auto& [id, d] : m_displays) d->setHiddenCaption(c.panel(id).visible ? QString() : q(c.panel(id).caption));
    if (m_tabBar->currentIndex() != int(c.tab)) {
        // Blocked so this change does not reach the currentChanged handler, which would report
        // back to the model a tab it has already chosen.
        const QSignalBlocker block(m_tabBar);
        m_tabBar->setCurrentIndex(int(c.tab));
    }
    m_pages->setCurrentIndex(int(c.tab));
    const auto& lamps = m_station.keyer().lamps();
    const bool lit[3] = {lamps.rts, lamps.dtr, lamps.txd};
    for (int i = 0; i < 3; ++i) {
        QPalette pal = m_lamps[i]->palette();
        // Active lines show red, inactive ones dark grey.
        pal.setColor(QPalette::Window, lit[i] ? QColor(255, 0, 0) : QColor(96, 96, 96));
        m_lamps[i]->setPalette(pal);
    }
    syncReceivedFiles();
    syncTransmit();
    syncReceive();
    // The windows the station opens at creation are closed again at the
    // first activation: until then none is drawn, so none flashes up.
    if (m_station.flags().FirstActivationDone)
        for (ModelWindow* w : m_windows) w->sync();
}

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        // Every activation of the window is passed to the station, not only the first, and a full
        // sync follows.
        m_station.FormActivate();
        sync();
    }
    return QMainWindow::event(e);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // The station is closed first, and the close is always accepted.
    m_station.FormClose();
    e->accept();
}

}  // namespace tavolk
