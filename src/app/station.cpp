/*
 * Builds the station and runs its life cycle. The constructor builds the receive, transmit,
 * conversion, repair and thumbnail parts around shared Controls, Settings, flags and front end;
 * optional platform services fall back to the station's own members. wire() then connects the
 * parts through hook tables of lambdas. FormCreate reads the settings files and applies them, the
 * first FormActivate starts capture, and the menu and button handlers keep Settings, menu ticks
 * and front-end state in step. FormClose deletes scratch files, saves settings and releases the
 * port, and FormDestroy stops capture only once.
 */
#include "app/station.h"

#include <system_error>

#include "app/working_folders.h"
#include "display/frequency_readout.h"
#include "model/settings_file.h"
#include "model/tx_modes.h"
#include "names/station_names.h"

namespace tavolk {

namespace fs = std::filesystem;

namespace {

// Pairs a menu item with a bool member of Settings, so toggleOption and syncOptionMenus handle
// every plain option through the one table.
struct OptionBinding {
    Menu menu;
    bool Settings::*flag;
};

// Ticked options that are nothing but a setting.
constexpr OptionBinding kOptions[] = {
    {Menu::RxOnWhileDecoding, &Settings::RxOnWhileDecoding},
    {Menu::ShowDosWindows, &Settings::ShowDosWindows},
    {Menu::AcceptBadBlocks, &Settings::AcceptBadBlocks},
    {Menu::AbortRecordOnSquelch, &Settings::AbortRecordOnSquelch},
    {Menu::SaveTxAsPrecoded, &Settings::SaveTxAsPrecoded},
    {Menu::OverwriteRepeatedRx, &Settings::OverwriteRepeatedRx},
    {Menu::OpenRxFile, &Settings::OpenRxFile},
    {Menu::SaveWithTimeStamp, &Settings::SaveWithTimeStamp},
    {Menu::SaveWithBadBlocks, &Settings::SaveWithBadBlocks},
    {Menu::UseWaterfallId, &Settings::UseWaterfallId},
    {Menu::FastDecode, &Settings::FastDecode},
    {Menu::AddIdToFileName, &Settings::AddIdToFileName},
    {Menu::LoopbackTest, &Settings::LoopbackTest},
    {Menu::LoopbackWithAutoRx, &Settings::LoopbackWithAutoRx},
    {Menu::ThumbnailsWhileRecording, &Settings::ThumbnailsWhileRecording},
    {Menu::SendBbr, &Settings::SendBbr},
    {Menu::CodifyBlocksForRepair, &Settings::CodifyBlocksForRepair},
    {Menu::StretchTxPicture, &Settings::StretchTxPicture},
};

// Radio groups, each passed to selectRadio together with the item chosen within it.
constexpr std::initializer_list<Menu> kLimitItems = {Menu::Limit10, Menu::Limit5, Menu::Limit3, Menu::Limit1};
constexpr std::initializer_list<Menu> kDeviceItems = {Menu::DeviceDefault, Menu::DeviceFirst, Menu::DeviceSecond};
constexpr std::initializer_list<Menu> kAutoItems = {Menu::AutoRx, Menu::RecordOnly, Menu::DecodeOnly};
constexpr std::initializer_list<Menu> kSquelchItems = {Menu::Squelch20, Menu::Squelch30, Menu::Squelch40};

// Maps a record limit in blocks to its menu item: 646, 1938 and 3230 are the 1, 3 and 5 minute
// items. Any other count, 6460 included, ticks the 10 minute item.
Menu limitItem(int blocks) {
    switch (blocks) {
    case 646: return Menu::Limit1;
    case 1938: return Menu::Limit3;
    case 3230: return Menu::Limit5;
    default: return Menu::Limit10;
    }
}

}  // namespace

// Members are initialised in their declaration order, not in the order written here, so a part
// whose constructor uses another part must be declared after it. The clock, text, rig, guard,
// scanner and camera fall back to the station's own members when the platform gives none.
// m_cpuInfo's function reports 0 memory when there is no machine interface.
Station::Station(Platform platform, fs::path installFolder)
    : m_platform(platform), m_install(std::move(installFolder)),
      m_clock(m_platform.clock ? *m_platform.clock : m_systemClock),
      m_text(m_platform.text ? *m_platform.text : m_blankText), m_rig(m_platform.rig ? *m_platform.rig : m_noRig),
      m_keyer(m_platform.serial, m_rig, m_platform.op, m_platform.guard ? *m_platform.guard : m_noGuard),
      m_comPort(m_controls, m_settings, m_linuxSettings, m_keyer, m_platform.serial, m_rig),
      m_soundDevices(m_controls, m_settings, m_linuxSettings, m_platform.soundIn, m_platform.soundOut, m_platform.op),
      m_processor(m_controls, m_settings, m_flags, m_recording, m_frontEnd, m_platform.op, m_keyer),
      m_capture(m_platform.soundIn, m_platform.op, m_processor, m_flags),
      m_rx({m_controls, m_settings, m_flags, m_scratch, m_recording, m_capture, m_keyer,
            m_frontEnd.detection.state().trailerSeen, m_platform.op, m_platform.launcher, m_clock, m_helpViewer},
           m_install),
      m_received({m_controls, m_settings, m_flags, m_rx.state(), m_platform.op, m_platform.launcher,
                  m_platform.clipboard, m_clock, m_pictures, m_viewer, m_textViewer},
                 m_install),
      m_idWindow(m_controls, m_settings, m_text, m_install), m_msgWindow(m_platform.op, m_text, m_install),
      m_wfPicture({m_settings, m_platform.op, m_platform.clipboard, m_clock, m_platform.launcher, m_pictures},
                  m_install, waterfall::clockSeededUniform()),
      m_textEditor({m_settings, m_scratch, m_platform.op, m_clock}, m_install),
      m_tx({m_controls, m_settings, m_flags, m_scratch, m_capture, m_keyer, m_platform.op, m_platform.soundOut,
            m_platform.launcher, m_clock},
           m_install),
      m_converter({m_settings, m_flags, m_scratch, m_platform.op, m_platform.clipboard, m_clock, m_pictures, m_text},
                  m_install),
      m_scannerCapture(m_platform.scanner ? *m_platform.scanner : m_noScanner, m_platform.op, m_linuxSettings,
                       m_converter),
      m_webcamCapture(m_platform.camera ? *m_platform.camera : m_noCamera, m_platform.op, m_linuxSettings, m_pictures,
                      m_converter, m_install),
      m_mapMaker({m_controls, m_settings, m_rx.state(), m_platform.op}, m_install),
      m_bbr(
          {m_controls, m_settings, m_flags, m_scratch, m_rx.state(), m_tx.state(), m_received.picture(), m_platform.op},
          m_install),
      m_splitSender({m_controls, m_settings, m_flags, m_scratch, m_tx.state(), m_platform.op}, m_install),
      m_splitStatus({m_controls, m_rx.state(), m_scratch, m_platform.op}, m_install),
      m_rxThumbnails(ThumbnailBrowser::Kind::RxHistory, thumbnailParts(), m_install),
      m_anyThumbnails(ThumbnailBrowser::Kind::AnyFolder, thumbnailParts(), m_install),
      m_txThumbnails(ThumbnailBrowser::Kind::TxHistory, thumbnailParts(), m_install),
      m_launchers({m_controls, m_settings, m_platform.op, m_platform.launcher}, {}),
      m_cpuInfo(m_flags, m_settings, [this] { return m_platform.machine ? m_platform.machine->totalMemory() : 0; }) {
    // The hooks are set only in the body, once every part exists, because their lambdas call into
    // parts built anywhere in the list.
    wire();
}

// Fills each part's hook table with lambdas that capture this, so the parts reach one another
// through the station. A hook left unset here stays empty.
void Station::wire() {
    // The per-block processing and the automatic recording reach the receive chain.
    RecorderHooks& r = m_processor.recorder;
    r.clickRecord = [this] { m_rx.clickRecord(); };
    r.startRecording = [this] { m_rx.startRecording(); };
    r.releaseAfterRecording = [this] { m_rx.releaseAfterRecording(); };
    r.startDecoder = [this] { m_rx.startDecoder(); };

    // The decode monitor hands the received file on.
    ReceptionHooks& h = m_rx.handOver;
    h.autosave = [this] { m_received.autosave(); };
    h.showReceivedFile = [this] { m_received.showReceivedFile(); };
    h.loadReception = [this] { m_mapMaker.loadReception(); };
    h.serveReportRequest = [this] { m_bbr.serveReportRequest(); };
    // applyBlockFile is the one handover hook that returns its result to the decode monitor.
    h.applyBlockFile = [this] { return m_bbr.applyBlockFile(); };
    h.showSplitPiece = [this](const std::string& kk) { m_splitStatus.pieceReceived(kk); };
    h.refreshSplitFileList = [this] { m_splitStatus.refreshList(); };
    h.updateSplitStatus = [this] { m_splitStatus.update(); };
    h.closeSplitWindow = [this] { m_splitStatus.close(); };
    h.enableConverterWebcam = [this](bool on) { m_converter.enableOpenWebcam(on); };

    // The transmit chain's neighbours.
    TxNeighbours& n = m_tx.neighbours;
    n.selectTab = [this](Tab t) { tabChanged(t); };
    // A transmit tuning reset clears the detector's tuning offset directly.
    n.resetTuning = [this] { m_frontEnd.detection.state().tuningOffset = 0; };
    n.createId = [this] { m_idWindow.show(); };
    n.pictureFilter = [this] { return m_pictures.dialogFilter(); };
    // The picture is loaded only to learn its size; any exception while loading gives no size.
    n.pictureSize = [this](const fs::path& file) -> std::optional<std::pair<int, int>> {
        try {
            const Bitmap b = m_pictures.loadPicture(file);
            return std::pair{b.width, b.height};
        } catch (...) {
            return std::nullopt;  // the TX picture is simply stretched
        }
    };
    n.showPicture = [this](const std::string& file) {
        m_viewer.title = fs::path(file).filename().string();
        // The viewer window is shown only when the file loaded.
        if (m_viewer.loadFile(file, m_pictures, m_platform.op, true)) m_viewer.showWindow();
    };
    n.showText = [this](const std::string& caption, const std::string& file) { showTextFile(caption, file); };
    n.closePictureViewer = [this] { m_viewer.hideWindow(); };
    n.openConverter = [this] { m_converter.openFile(); };
    n.showConverter = [this] { m_converter.show(); };
    n.closeConverter = [this] {
        if (m_converter.visible()) m_converter.FormClose();
    };

    // The converter hands its file to the coder or to the split window.
    convert::ConverterHooks& c = m_converter.hooks;
    // Makes the converted file the TX file, keeps the old one in previousTxFile, takes the folder
    // from the file's path and clears fileSize before prepareTxFile runs.
    c.codifyForTx = [this](const std::string& file) {
        TxState& tx = m_tx.state();
        tx.previousTxFile = tx.txFile;
        tx.txFile = file;
        tx.txFolder = fs::path(file).parent_path().string();
        tx.fileSize = 0;
        m_tx.prepareTxFile();
    };
    c.splitAndCodify = [this](const std::string& file) { m_splitSender.openWithFile(file); };
    c.showHelp = [this](const std::string& caption, const fs::path& file, const std::string& font) {
        m_helpViewer.show(file, caption, font, m_platform.op);
    };

    // The waterfall picture window sets the main window's picture mode and shows its help.
    waterfall::WaterfallPictureHooks& wp = m_wfPicture.hooks;
    // The window's bool goes through pictureModeClick, so the setting, both menu ticks and the
    // waterfall mode all follow.
    wp.setPictureMode = [this](bool tessaro) { pictureModeClick(tessaro ? Menu::Tessaro : Menu::ChirpPix); };
    wp.showHelp = [this] { showHelp(help::kPictureToWaterfall); };

    // Splitting: the sender codes through the transmit chain and follows its
    // transmissions; the status window takes the pieces the decoder hands on.
    n.splitCodingPolled = [this] { m_splitSender.codingPolled(); };
    n.splitCodingDone = [this] { m_splitSender.codingDone(); };
    n.splitNextPiece = [this] { m_splitSender.pieceSent(); };
    n.transmissionTicked = [this] { m_splitSender.transmissionTicked(); };
    SplitSenderHooks& ss = m_splitSender.hooks;
    ss.prepareTxFile = [this] { m_tx.prepareTxFile(); };
    ss.pressTransmit = [this] {
        // Sets Transmit down before clickTransmit, the same order toggleButtonAndClick uses for
        // F12.
        m_controls.button(Button::Transmit).down = true;
        m_tx.clickTransmit();
    };
    // Copies the converter's help hook, which is set above; a copy taken before that assignment
    // would stay empty.
    ss.showHelp = c.showHelp;
    SplitStatusHooks& st = m_splitStatus.hooks;
    st.autosave = [this] { m_received.autosave(); };
    st.showReceivedFile = [this] { m_received.showReceivedFile(); };
    st.showHelp = c.showHelp;

    // The text editor codes its message; the chain turns its "Codify" off while coding.
    TextEditorHooks& te = m_textEditor.hooks;
    te.codifyForTx = [this](const std::string& file) {
        TxState& tx = m_tx.state();
        tx.previousTxFile = tx.txFile;
        tx.txFile = file;
        tx.txFolder = fs::path(file).parent_path().string();
        tx.fileSize = 0;
        // Unlike the converter's hook, this one also clears codedFileReady before preparing the
        // file.
        m_flags.codedFileReady = false;
        m_tx.prepareTxFile();
    };
    te.createId = [this] { m_idWindow.show(); };
    n.enableCodify = [this](bool on) { m_textEditor.enableCodify(on); };

    // Repair.
    MapMakerHooks& m = m_mapMaker.hooks;
    m.viewFile = [this](const std::string& file) { m_received.viewFile(file); };
    m.showReceivedFile = [this] { m_received.showReceivedFile(); };
    m.clearRxPicture = [this] { m_received.picture().clear(); };
    // The log is beyond anything our decoder writes: close as the operator would.
    m.terminate = [this] { requestClose(); };
    // Its logs quote the decoder's columns: the help viewer's fixed font lines them up.
    m.showText = [this](const std::string& caption, const std::string& file) {
        m_helpViewer.show(file, caption, "Courier", m_platform.op);
    };
    BadBlockReportHooks& b = m_bbr.hooks;
    b.selectTab = [this](Tab t) { tabChanged(t); };
    b.prepareTxFile = [this] { m_tx.prepareTxFile(); };
    b.showTxPreview = [this] { m_tx.showTxPreview(); };
    b.closePictureViewer = [this] { m_viewer.hideWindow(); };
    b.closeSplitWindow = [this] { m_splitSender.close(); };
    // The repair side empties corrupt-#1 through the same confirming action as the menu item.
    b.deleteAllCorrupt1 = [this] { deleteAllFilesClick(Menu::DeleteCorrupt1); };
    b.autosave = [this] { m_received.autosave(); };
    b.showReceivedFile = [this] { m_received.showReceivedFile(); };

    // The thumbnails hand their file to the converter, the coder, the splitter
    // and the precoded quick load; the receive and transmit sides refresh them.
    for (ThumbnailBrowser* t : {&m_rxThumbnails, &m_anyThumbnails, &m_txThumbnails}) {
        ThumbnailHooks& th = t->hooks;
        th.openInConverter = [this](const std::string& file) { m_converter.loadThumbnail(file); };
        // LastOpenFolder is saved and restored around the handover, so coding a thumbnail leaves
        // the folder the operator last opened unchanged. The converter's hook is called only when
        // it is set.
        th.codifyForTx = [this](const std::string& file) {
            m_converter.fileHandedOverElsewhere();
            const std::string folder = m_settings.LastOpenFolder;
            if (m_converter.hooks.codifyForTx) m_converter.hooks.codifyForTx(file);
            m_settings.LastOpenFolder = folder;
            if (m_converter.visible()) m_converter.FormClose();
        };
        th.splitAndCodify = [this](const std::string& file) { m_splitSender.openWithFile(file); };
        th.quickLoadPrecoded = [this](const std::string& picture) { m_tx.quickLoadPicture(picture); };
        th.viewTransmittedFile = [this](const std::string& file) {
            m_tx.state().previewPath = file;
            m_tx.showTxPreview();
        };
        th.createWaterfallPicture = [this](const std::string& file) { m_wfPicture.openWith(file); };
    }
    // The RX history is cleared and redrawn only while its browser is visible.
    m_received.hooks.refreshRxHistory = [this] {
        if (!m_rxThumbnails.visible()) return;
        m_rxThumbnails.clearDrawn();
        m_rxThumbnails.open();
    };
    // The any-folder browser reopens only when visible, while a TX history change only drops the
    // TX browser's drawn thumbnails.
    n.refreshThumbnails = [this] {
        if (m_anyThumbnails.visible()) m_anyThumbnails.open();
    };
    n.txHistoryChanged = [this] { m_txThumbnails.clearDrawn(); };

    // A launcher that needs the sound card and the port suspends the station
    // first, as the Suspend button does.
    m_launchers.hooks.suspend = [this] {
        // clickSuspend reads the button's down state to choose between suspending and restoring,
        // so it is set down first. An already suspended station is left as it is.
        ButtonState& button = m_controls.button(Button::Suspend);
        if (button.down) return;
        button.down = true;
        clickSuspend();
    };
}

// Help files are named relative to the install folder, which also becomes the current directory; a
// failure to change it is ignored through ec.
bool Station::showHelp(const HelpText& text) {
    std::error_code ec;
    fs::current_path(m_install, ec);
    return m_helpViewer.show(m_install / text.file, text.caption, help::kFont, m_platform.op);
}

void Station::showTextFile(const std::string& caption, const std::string& file) {
    m_textViewer.show(file, caption, m_settings, m_platform.op);
}

// FormDestroy checks m_destroyed, so destruction after FormClose does nothing more.
Station::~Station() { FormDestroy(); }

// Runs the start-up in order. Capture is stopped and the folders exist before the settings files
// are read, and both files are read before applySettings, which depends on them. Capture itself
// starts only on the first FormActivate.
void Station::FormCreate() {
    // 1-2
    m_flags.FirstActivationDone = false;
    m_plugins.discover(ImagePlugins::pluginFolder());
    m_capture.stop();
    // 3
    const int outputs = m_platform.soundOut.outputDeviceCount();
    // One output enables only DeviceFirst; two or more enable both items; none disables both.
    m_controls.menu(Menu::DeviceFirst).enabled = outputs >= 1;
    m_controls.menu(Menu::DeviceSecond).enabled = outputs > 1;
    // 4
    m_frontEnd.agc.setEnabled(true);
    m_frontEnd.waterfall.setOn(true);
    m_controls.menu(Menu::WaterfallAgc).checked = true;
    m_controls.menu(Menu::WaterfallOn).checked = true;
    m_flags.decodePending = false;
    m_flags.decodeFinished = false;
    m_flags.captureStopped = false;
    m_controls.label(Label::TuningError).text = "---";
    cursorElsewhere();  // the mouse is over neither display yet
    // 5
    std::error_code ec;
    fs::current_path(m_install, ec);
    // Removes a leftover xkqv.txt from an earlier run; FormClose removes it again on exit.
    deleteIfExists(m_install / "xkqv.txt");
    // 6
    createWorkingFolders(m_install);
    m_mapMaker.createFolders();
    // 7
    m_flags.recording = false;
    m_flags.decoding = false;
    m_frontEnd.detection.clearFlags();
    m_frontEnd.oscilloscope.setSweepFactor(2);
    m_frontEnd.waterfall.setColour(true);
    // 8
    m_settings = Settings{};
    // The defaults come first and are replaced only when the file opens. Only the first problem in
    // the Linux file reaches the status line, and its settings are still used.
    if (auto read = readSettingsFile(m_install / kSettingsFileName)) m_settings = *read;
    m_linuxSettings = LinuxSettings{};
    if (auto read = readLinuxSettingsFile(m_install / kLinuxSettingsFileName)) {
        m_linuxSettings = read->settings;
        if (!read->problems.empty())
            m_controls.label(Label::RxStatus).text =
                std::string(" ") + kLinuxSettingsFileName + " " + read->problems.front() + " (skipped)";
    }
    // 9
    m_frontEnd.detection.loadTemplates(m_install);
    // 10-11
    applySettings();
    // The devices by name of "tavolk-linux.cfg", once the numbered choice is ticked.
    m_soundDevices.applyAtStart();
    m_converter.FormCreate();
    m_wfPicture.FormCreate();
    // "Add text to picture" is up from its creation, disabled, until the first activation.
    m_converter.overlay().showWindow();
    // The output volume at start is kept so that FormClose can restore it.
    m_flags.normalOutputVolume = m_platform.soundOut.volume(m_settings.SoundDevice);
    // 12
    m_flags.codedFileReady = false;
    m_recording.stopRequested = false;
    m_flags.processingPaused = false;
    m_flags.captureStopped = false;
    // Start-up always selects the raised cosine window and the 150 Hz range, whatever was used
    // before.
    fftWindowClick(Menu::FftRaisedCosine);
    captureRangeClick(Menu::CaptureRange150Hz);
    m_frontEnd.waterfall.clear();
    // 13
    m_controls.button(Button::Call).caption = m_settings.CallSign;
    tabChanged(Tab::ScopeStatus);
    m_controls.caption = windowCaption(m_settings.CallSign);
    // 14
    m_controls.menu(Menu::ReplayLastRecorded).enabled = false;
    m_controls.menu(Menu::SaveLastRecorded).enabled = false;
    // 15
    m_flags.CpuMhz = m_platform.machine ? m_platform.machine->measureCpuMhz() : 0.0;
    // 16: never leave the transmitter keyed from an earlier run
    if (m_platform.serial.isOpen()) {
        m_keyer.setRts(false);
        m_keyer.setDtr(false);
    }
}

// Pushes m_settings onto the controls, the front end, the launchers, the transmit chain and the
// port, whether the values came from the file or the defaults.
void Station::applySettings() {
    Settings& s = m_settings;
    // Steps applied after the whole file (or on the defaults).
    m_controls.button(Button::Bbr).enabled = s.OpenMapMakerOrBbr;
    m_controls.menu(Menu::CodifyBbr).enabled = s.OpenMapMakerOrBbr;
    m_controls.selectRadio(kLimitItems, limitItem(s.RecordTimeLimit));
    // Here 646 blocks make a minute, so 6460 shows 10 mn and 1938 shows 3 mn; integer division
    // drops any remainder.
    m_controls.label(Label::RecTimeLimit).text = " Rec.time limit: " + std::to_string(s.RecordTimeLimit / 646) + " mn";
    m_controls.progress(ProgressBar::Recording).maximum = s.RecordTimeLimit;
    // Any level other than "-20dB" or "-30dB" ticks -40dB, and squelchClick then rewrites
    // SquelchLevel to match the tick.
    squelchClick(s.SquelchLevel == "-20dB"   ? Menu::Squelch20
                 : s.SquelchLevel == "-30dB" ? Menu::Squelch30
                                             : Menu::Squelch40);
    // The stored colours are narrowed to 32 bits for the scope.
    m_frontEnd.oscilloscope.setColours(std::uint32_t(s.ScopeTrace), std::uint32_t(s.ScopeBackground));
    // launchers
    const Menu programs[] = {Menu::Program1, Menu::Program2, Menu::Program3, Menu::Program4};
    for (std::size_t i = 0; i < 4; ++i) {
        MenuState& m = m_controls.menu(programs[i]);
        // An empty caption keeps the menu's current caption, and a launcher is enabled only for a
        // path longer than 3 characters.
        if (!s.ProgramCaption[i].empty()) m.caption = s.ProgramCaption[i];
        m.enabled = s.ProgramPath[i].size() > 3;
    }
    // sound device, call sign, AUTO mode, RX file options
    m_controls.selectRadio(kDeviceItems, s.SoundDevice == 0   ? Menu::DeviceFirst
                                         : s.SoundDevice == 1 ? Menu::DeviceSecond
                                                              : Menu::DeviceDefault);
    m_controls.menu(Menu::UseWaterfallId).enabled = s.CallSign.size() > 1;
    applyAutoMode(s.autoMode);
    m_controls.menu(Menu::SaveWithTimeStamp).enabled = s.SaveRxFile;
    m_controls.menu(Menu::SaveRxFile).checked = s.SaveRxFile;
    syncOptionMenus();
    // waterfall
    setSmoothing(s.WaterfallSmoothing);
    setWaterfallPalette(s.WaterfallColour);
    pictureModeClick(s.TessaroMode ? Menu::Tessaro : Menu::ChirpPix);
    m_controls.button(Button::TxMode).caption = txModeCaption(s.TxMode);
    // A TX mode code that txModeOfCode does not know falls back to the number of the default mode.
    m_tx.setMode(txModeOfCode(s.TxMode).value_or(txModeOfNumber(kDefaultTxModeNumber)).number);
    // PTT line and the serial port
    m_comPort.applyAtStart();
}

void Station::syncOptionMenus() {
    // Check marks are copied from the Settings flags listed in kOptions; LoopbackWithAutoRx keeps
    // its tick but is enabled only while LoopbackTest is set.
    for (const auto& o : kOptions) m_controls.menu(o.menu).checked = m_settings.*(o.flag);
    // The auto RX of the loop-back test only counts while the test is on.
    m_controls.menu(Menu::LoopbackWithAutoRx).enabled = m_settings.LoopbackTest;
    m_controls.menu(Menu::OpenMapMaker).checked = m_settings.OpenMapMaker;
    m_controls.menu(Menu::OpenMapMakerOrBbr).checked = m_settings.OpenMapMakerOrBbr;
}

void Station::toggleOption(Menu item) {
    // SaveRxFile is handled apart from the table: turning it off also clears SaveWithTimeStamp and
    // disables that item, as parseSettings does when reading.
    if (item == Menu::SaveRxFile) {
        m_settings.SaveRxFile = !m_settings.SaveRxFile;
        if (!m_settings.SaveRxFile) m_settings.SaveWithTimeStamp = false;
        m_controls.menu(Menu::SaveRxFile).checked = m_settings.SaveRxFile;
        m_controls.menu(Menu::SaveWithTimeStamp).enabled = m_settings.SaveRxFile;
        syncOptionMenus();
        return;
    }
    for (const auto& o : kOptions) {
        // A disabled menu item is not toggled, and an item not in kOptions is ignored.
        if (o.menu == item && m_controls.menu(item).enabled) {
            m_settings.*(o.flag) = !(m_settings.*(o.flag));
            syncOptionMenus();
            return;
        }
    }
}

// Sets the mode outright rather than toggling it: the setting, the radio tick and the AUTO label
// all change together, and Decode is disabled on every call.
void Station::applyAutoMode(AutoMode mode) {
    const AutoModeInfo& info = autoModeInfo(mode);
    m_settings.autoMode = mode;
    m_controls.selectRadio(kAutoItems, info.item);
    m_controls.label(Label::AutoMode).show(info.statusText, info.background);
    m_controls.button(Button::Decode).enabled = false;
}

void Station::captureRangeClick(Menu item) {
    // Maps each range item to a detector bin count. The chosen item is ticked and the rest
    // unticked; an item not in the table unticks all four and leaves the range unchanged.
    static const std::pair<Menu, int> ranges[] = {{Menu::CaptureRange10Hz, 1},
                                                  {Menu::CaptureRange50Hz, 5},
                                                  {Menu::CaptureRange100Hz, 10},
                                                  {Menu::CaptureRange150Hz, 14}};
    for (const auto& [m, bins] : ranges) {
        m_controls.menu(m).checked = m == item;
        if (m == item) m_frontEnd.detection.state().captureRange = bins;
    }
}

// Each of the three selects its mode outright; choosing the current mode again leaves it selected.
void Station::toggleAutoRx() { applyAutoMode(AutoMode::AutoRx); }
void Station::toggleRecordOnly() { applyAutoMode(AutoMode::RecordOnly); }
void Station::toggleDecodeOnly() { applyAutoMode(AutoMode::DecodeOnly); }

// Keeps the setting, the waterfall and both menu ticks in step; it is used at start-up and from
// the Ctrl shortcuts.
void Station::setWaterfallPalette(bool colour) {
    m_settings.WaterfallColour = colour;
    m_frontEnd.waterfall.setColour(colour);
    m_controls.menu(Menu::Colour).checked = colour;
    m_controls.menu(Menu::BlackAndWhite).checked = !colour;
}

void Station::setSmoothing(bool on) {
    m_settings.WaterfallSmoothing = on;
    m_frontEnd.waterfall.setSmoothing(on);
    m_controls.menu(Menu::Smoothing).checked = on;
}

bool Station::startCapture() {
    // A named device that will not open leaves the numbered one to try: the
    // station starts, and the status line says why it hears what it hears.
    if (const std::string& named = m_soundDevices.inputToOpen(); !named.empty()) {
        const int code = m_capture.startNamed(named);
        if (code == 0) return true;
        m_soundDevices.inputFailed(code);
    }
    if (m_capture.start(m_settings.SoundDevice)) return true;
    requestClose();
    return false;
}

void Station::requestClose() {
    // Records the request and calls onCloseRequested when one is set.
    m_closeRequested = true;
    if (onCloseRequested) onCloseRequested();
}

void Station::FormActivate() {
    m_aboutWindow.hideWindow();
    // Only the first activation hides the start-up windows and starts capture. Processing is
    // paused while capture starts, and afterwards captureStopped shows whether it started; later
    // activations only hide the about window.
    if (!m_flags.FirstActivationDone) {
        m_idWindow.hideWindow();
        m_converter.overlay().FormClose();
        // The viewer stays open only when it holds a picture at least 2 pixels high.
        if (!m_viewer.view.picture || m_viewer.view.picture->height < 2) m_viewer.hideWindow();
        m_flags.processingPaused = true;
        m_flags.captureStopped = true;
        const bool started = startCapture();
        m_flags.processingPaused = false;
        m_flags.captureStopped = !started;
    }
    m_flags.FirstActivationDone = true;
}

void Station::clickSuspend() {
    // The caller sets the Suspend button's down state first (toggleButtonAndClick or the launcher
    // hook): down means suspend and up means restore.
    if (m_controls.button(Button::Suspend).down) {
        ButtonState& record = m_controls.button(Button::Record);
        // A running recording is stopped by calling clickRecord with the Record button up, and the
        // button is cleared again afterwards so it stays up whatever clickRecord set.
        if (record.down) {
            record.down = false;
            m_rx.clickRecord();
            record.down = false;
        }
        suspend();
        return;
    }
    // Restore
    m_flags.processingPaused = true;
    m_flags.captureStopped = true;
    for (Panel p : {Panel::Waterfall, Panel::Spectrum, Panel::Oscilloscope}) {
        m_controls.panel(p).visible = true;
        m_controls.panel(p).caption.clear();
    }
    const bool started = startCapture();
    m_controls.button(Button::Suspend).caption = "Suspend";
    m_flags.processingPaused = false;
    m_flags.captureStopped = !started;
    // If capture fails, the buttons, menus and port stay as suspend left them, and startCapture
    // has already requested a close.
    if (!started) return;
    m_comPort.reopenIfEnabled();
    // Record is enabled again unless a decode is running while RX-while-decoding is off.
    m_controls.button(Button::Record).enabled = !(m_flags.decoding && !m_settings.RxOnWhileDecoding);
    for (Button b : {Button::Tuning, Button::Call, Button::Tone1750}) m_controls.button(b).enabled = true;
    for (Menu m : {Menu::File, Menu::Replay, Menu::ComPort}) m_controls.menu(m).enabled = true;
    // Transmit is enabled again only when a coded file is ready.
    m_controls.button(Button::Transmit).enabled = m_flags.codedFileReady && !m_flags.captureStopped;
}

// Stops capture, releases the port, disables the buttons and menus that need audio or the port,
// and hides the three displays with a SUSPENDED caption. It sets Suspend down itself, so calling
// it directly also leaves the button showing the suspended state.
void Station::suspend() {
    m_flags.captureStopped = true;
    m_capture.stop();
    ButtonState& button = m_controls.button(Button::Suspend);
    button.down = true;
    m_comPort.release();
    for (Button b : {Button::Record, Button::Transmit, Button::Tuning, Button::Call, Button::Tone1750})
        m_controls.button(b).enabled = false;
    for (Menu m : {Menu::File, Menu::Replay, Menu::ComPort}) m_controls.menu(m).enabled = false;
    button.caption = "Restore";
    for (Panel p : {Panel::Waterfall, Panel::Spectrum, Panel::Oscilloscope}) {
        m_controls.panel(p).visible = false;
        m_controls.panel(p).caption = "SUSPENDED";
    }
}

void Station::deleteIfExists(const fs::path& file) {
    std::error_code ec;
    // Removes regular files and symlinks; symlink_status does not follow a link, so only the link
    // itself goes. A directory of that name is left alone, and errors are swallowed in ec.
    if (fs::is_regular_file(fs::symlink_status(file, ec)) || fs::is_symlink(fs::symlink_status(file, ec)))
        fs::remove(file, ec);
}

// Runs only once, because of m_closed. It unkeys the transmitter and stops the camera, deletes
// scratch files, restores the output volume and saves both settings files. Only then does it
// release the port, dismiss the guard and destroy.
void Station::FormClose() {
    if (m_closed) return;
    m_closed = true;
    std::error_code ec;
    fs::current_path(m_install, ec);
    m_flags.captureStopped = true;
    m_tx.shutdown();                                         // never leave the transmitter keyed
    if (m_webcamCapture.visible()) m_webcamCapture.close();  // the camera stops

    // Scratch names may have come from the air: only ever a bare name here.
    auto bare = [](const std::string& name) -> std::string {
        // Example: "../x.wav" becomes "x.wav" inside the given folder, while an empty name, "." or
        // ".." deletes nothing.
        const fs::path p = fs::path(name).filename();
        const std::string n = p.string();
        return (n.empty() || n == "." || n == "..") ? std::string() : n;
    };
    // Nor is it ever one of the station's own files.
    auto deleteScratch = [&](const fs::path& folder, const std::string& name) {
        const std::string n = bare(name);
        if (!n.empty() && !names::isStationFolderName(n)) deleteIfExists(folder / n);
    };
    deleteScratch(m_install, m_scratch.rxFile);
    deleteScratch(m_install, m_scratch.capturedPicture);
    deleteScratch(m_install / "corrupt-#1", m_scratch.bbrBlockFile);
    deleteIfExists(m_install / "corrupt-#1" / "bbreport.rpt");
    deleteIfExists(m_install / "woutkqv.wav");

    m_platform.soundOut.setVolume(m_settings.SoundDevice, m_flags.normalOutputVolume);
    // A settings file that cannot be written (a full disk, a read-only
    // folder) keeps the settings of before; the operator is told.
    std::string why, whyLinux;
    // Both files are attempted even when the first one fails. The message gives the main file's
    // reason when that file failed, and otherwise the Linux file's reason.
    const bool saved = writeSettingsFile(m_install / kSettingsFileName, m_settings, &why);
    const bool savedLinux = writeLinuxSettingsFile(m_install / kLinuxSettingsFileName, m_linuxSettings, &whyLinux);
    if (!saved || !savedLinux)
        m_platform.op.error("The settings were not saved:\r\r" + (saved ? whyLinux : why) +
                            "\r\rThe settings of before are kept.");

    deleteScratch(m_install / "tavtemp", m_scratch.tavtempRxCopy);
    deleteScratch(m_install / "tavtemp", m_scratch.tavtempTextFile);
    deleteIfExists(m_install / "tmpwfkqv.bmp");
    deleteIfExists(m_install / "tmpwfchp.bmp");
    deleteIfExists(m_install / "xkqv.txt");
    // The converted picture in jp2temp is kept when AutoSaveJp2 is on.
    if (!m_settings.AutoSaveJp2) deleteScratch(m_install / "jp2temp", m_scratch.convertedPicture);
    fs::remove(m_install / "tavtemp", ec);  // only when empty

    m_comPort.release();
    m_keyer.dismissGuard();  // closed in order: nothing left for the guard to unkey
    FormDestroy();
}

// Runs only once, whether reached from FormClose or from the destructor: it shuts down the
// transmitter, stops capture and closes the recording.
void Station::FormDestroy() {
    if (m_destroyed) return;
    m_destroyed = true;
    m_tx.shutdown();
    m_flags.captureStopped = true;
    m_capture.stop();
    m_recording.close();
}

void Station::tabChanged(Tab tab) {
    m_controls.tab = tab;
    // The oscilloscope is drawn only while its tab is shown.
    m_frontEnd.scopeEnabled = tab == Tab::ScopeStatus;
}

void Station::squelchClick(Menu item) {
    m_controls.selectRadio(kSquelchItems, item);
    // Any item other than Squelch20 or Squelch30 counts as -40dB, and the threshold is derived
    // from the stored text.
    m_settings.SquelchLevel = item == Menu::Squelch20 ? "-20dB" : item == Menu::Squelch30 ? "-30dB" : "-40dB";
    m_frontEnd.squelchThreshold = display::squelchThresholdFor(m_settings.SquelchLevel);
}

void Station::fftWindowClick(Menu item) {
    // Follows the same pattern as captureRangeClick: the chosen item is ticked and its window set,
    // and an unknown item unticks them all and leaves the window unchanged.
    static const std::pair<Menu, dsp::FftWindow> windows[] = {{Menu::FftRectangle, dsp::FftWindow::Rectangle},
                                                              {Menu::FftTriangle, dsp::FftWindow::Triangle},
                                                              {Menu::FftRaisedCosine, dsp::FftWindow::RaisedCosine},
                                                              {Menu::FftHamming, dsp::FftWindow::Hamming},
                                                              {Menu::FftBlackman, dsp::FftWindow::Blackman}};
    for (const auto& [m, w] : windows) {
        m_controls.menu(m).checked = m == item;
        if (m == item) m_frontEnd.analyser.setWindowIndex(w);
    }
}

void Station::verticalScaleClick(Menu item) {
    m_controls.selectRadio({Menu::ScaleLinear, Menu::ScaleLog60, Menu::ScaleLog100}, item);
    // Any item other than the two log scales selects linear.
    m_frontEnd.trace.setVerticalScale(item == Menu::ScaleLog60    ? display::VerticalScale::Log60dB
                                      : item == Menu::ScaleLog100 ? display::VerticalScale::Log100dB
                                                                  : display::VerticalScale::Linear);
}

void Station::averageClick() {
    const bool on = !m_frontEnd.trace.average();
    m_frontEnd.trace.setAverage(on);
    m_controls.menu(Menu::SpectrumAverage).checked = on;
}

void Station::sweepClick(Menu item) {
    m_controls.selectRadio({Menu::SweepX1, Menu::SweepX2, Menu::SweepX4}, item);
    // X1 gives 1 and X4 gives 4; anything else gives 2, the factor FormCreate also sets.
    m_frontEnd.oscilloscope.setSweepFactor(item == Menu::SweepX1 ? 1 : item == Menu::SweepX4 ? 4 : 2);
}

void Station::scopeColourClick(Menu item) {
    display::Oscilloscope& scope = m_frontEnd.oscilloscope;
    const bool trace = item == Menu::ScopeTraceColour;
    // The chooser opens on the current colour of the part being changed, and a cancelled choice
    // changes nothing.
    const auto chosen = m_platform.op.chooseColour(trace ? scope.traceColour() : scope.backgroundColour());
    if (!chosen) return;
    // A trace the colour of the background (or the reverse) is refused.
    if (trace ? scope.setTraceColour(*chosen) : scope.setBackgroundColour(*chosen)) {
        // Both settings are read back from the scope after an accepted change, so they hold what
        // the scope actually took.
        m_settings.ScopeTrace = scope.traceColour();
        m_settings.ScopeBackground = scope.backgroundColour();
    }
}

void Station::pictureBackgroundClick() {
    const auto chosen = m_platform.op.chooseColour(std::uint32_t(m_settings.PictureBackground));
    // A cancelled choice leaves the stored colour unchanged.
    if (chosen) m_settings.PictureBackground = *chosen;
}

void Station::pictureModeClick(Menu item) {
    const bool tessaro = item == Menu::Tessaro;
    m_settings.TessaroMode = tessaro;
    m_controls.menu(Menu::Tessaro).checked = tessaro;
    m_controls.menu(Menu::ChirpPix).checked = !tessaro;
    // Any item other than Tessaro selects ChirpPix.
    m_frontEnd.waterfall.setPictureMode(tessaro ? display::WaterfallPictureMode::Tessaro
                                                : display::WaterfallPictureMode::ChirpPix);
}

void Station::waterfallAgcClick() {
    m_frontEnd.agc.toggle();
    // The tick is read back from the front end after toggling, so it shows the state the AGC
    // actually holds.
    m_controls.menu(Menu::WaterfallAgc).checked = m_frontEnd.agc.enabled();
}

void Station::waterfallOnClick() {
    m_frontEnd.waterfall.toggleOn();
    m_controls.menu(Menu::WaterfallOn).checked = m_frontEnd.waterfall.on();
}

void Station::waterfallCopyClick() {
    const display::PixelBuffer& picture = m_frontEnd.waterfall.picture();
    // The waterfall's pixel buffer goes to the clipboard at its own width and height.
    m_platform.clipboard.putBitmap(picture.width(), picture.height(), picture.pixels());
}

void Station::waterfallToConverter() {
    // The copy runs first and the converter's paste second, in this order.
    waterfallCopyClick();
    m_converter.pasteAsNewImage();
}

void Station::rxPictureToConverter() {
    if (!m_received.pictureCommandsEnabled()) return;
    m_received.copyPicture();
    m_converter.pasteAsNewImage();
}

void Station::rxPictureToWaterfall() {
    // Both the picture commands and a received file name are needed; the file is looked for in the
    // install folder.
    if (!m_received.pictureCommandsEnabled() || m_rx.state().rxFile.empty()) return;
    m_wfPicture.openWith(m_install / m_rx.state().rxFile);
}

void Station::mixerClick(Menu item) {
    // The desktop's mixer in place of the system's recording and playback mixer.
    const auto mixer = m_platform.launcher.find({"pavucontrol", "pavucontrol-qt"});
    if (!mixer) {
        m_platform.op.warn("No sound mixer is installed.\r\rInstall pavucontrol to set the sound card's "
                           "input and output levels.");
        return;
    }
    // pavucontrol's tabs: 3 output devices, 4 input devices.
    const std::string tab = item == Menu::MixerRx ? "--tab=4" : "--tab=3";
    if (!m_platform.launcher.start(*mixer, {tab}, m_install.string()))
        m_platform.op.warn("The sound mixer " + *mixer + " could not be started.");
}

void Station::cursorOverDisplay(int x) {
    // An x outside 0..232 is treated as the cursor leaving the display.
    if (x < 0 || x > 232) return cursorElsewhere();
    m_controls.label(Label::CursorFreq).text = display::cursorFrequencyText(x);
}

void Station::cursorElsewhere() {
    m_controls.label(Label::CursorFreq).text = std::string(display::kCursorFrequencyIdleText);
}

void Station::recordingTimeLimitClick(Menu item) {
    // Any item other than Limit5, Limit3 or Limit1 gives 10 minutes (6460 blocks). The label is
    // written from the minutes here, while applySettings derives it by dividing the blocks by 646.
    int blocks = 6460;
    int minutes = 10;
    switch (item) {
    case Menu::Limit5:
        blocks = 3230;
        minutes = 5;
        break;
    case Menu::Limit3:
        blocks = 1938;
        minutes = 3;
        break;
    case Menu::Limit1:
        blocks = 646;
        minutes = 1;
        break;
    default: break;
    }
    m_settings.RecordTimeLimit = blocks;
    m_controls.selectRadio(kLimitItems, limitItem(blocks));
    m_controls.label(Label::RecTimeLimit).text = " Rec.time limit: " + std::to_string(minutes) + " mn";
    m_controls.progress(ProgressBar::Recording).maximum = blocks;
}

void Station::soundDeviceClick(Menu item) {
    m_controls.selectRadio(kDeviceItems, item);
    m_settings.SoundDevice = item == Menu::DeviceFirst ? 0 : item == Menu::DeviceSecond ? 1 : -1;
    // The new number is stored and m_soundDevices is told, but the running capture is not touched,
    // which is why the warning asks for a restart.
    m_soundDevices.numberedInputChosen();
    m_platform.op.warn(" To accept this new setting, \r\r please close and restart TAVOLK !");
}

void Station::deleteAllFilesClick(Menu item) {
    // Chooses a folder inside the install folder, with any item not listed meaning "fixed". On
    // confirmation the folder is emptied; on refusal it is only created if it is missing.
    const char* name = item == Menu::DeleteRxSplit    ? "rx-split"
                       : item == Menu::DeleteTxSplit  ? "tx-split"
                       : item == Menu::DeleteCorrupt1 ? "corrupt-#1"
                       : item == Menu::DeleteCorrupt2 ? "corrupt-#2"
                                                      : "fixed";
    const fs::path folder = m_install / name;
    const std::string text = "DELETE ALL the files in the folder:\r\r" + folder.string() + "\r\rAre you sure ?";
    if (m_platform.op.confirm(text)) {
        emptyFolder(folder);
    } else {
        std::error_code ec;
        fs::create_directory(folder, ec);
    }
}

// Flips the button's down state before calling the handler, which reads it. With onlyWhenEnabled,
// a disabled button neither flips nor runs.
void Station::toggleButtonAndClick(Button b, bool onlyWhenEnabled, void (Station::*click)()) {
    ButtonState& button = m_controls.button(b);
    if (onlyWhenEnabled && !button.enabled) return;
    button.down = !button.down;
    (this->*click)();
}

// Calls the handler without changing the button's down state; Count does nothing.
void Station::buttonClick(Button b) {
    switch (b) {
    case Button::Record: clickRecord(); break;
    case Button::Decode: clickDecode(); break;
    case Button::Suspend: clickSuspend(); break;
    case Button::TxMode: m_tx.clickMode(); break;
    case Button::Mmk: clickMmk(); break;
    case Button::Bbr: clickBbr(); break;
    case Button::Transmit: clickTransmit(); break;
    case Button::Tuning: clickTuning(); break;
    case Button::Tone1750: click1750(); break;
    case Button::Call: m_tx.clickCall(); break;
    case Button::LevelOk: m_tx.levelPresetOk(); break;
    case Button::Count: break;
    }
}

// F10 and F11 act even on a disabled button, while the other toggling keys are ignored when their
// button is disabled. F7, F8, F9 and the Ctrl keys act directly; Ctrl+B and Ctrl+C set a palette
// rather than toggling one.
void Station::shortcut(Shortcut key) {
    switch (key) {
    case Shortcut::F2: toggleButtonAndClick(Button::Record, true, &Station::clickRecord); break;
    case Shortcut::F3: toggleButtonAndClick(Button::Decode, true, &Station::clickDecode); break;
    case Shortcut::F4: toggleButtonAndClick(Button::Suspend, true, &Station::clickSuspend); break;
    case Shortcut::F5: toggleButtonAndClick(Button::Mmk, true, &Station::clickMmk); break;
    case Shortcut::F6: toggleButtonAndClick(Button::Bbr, true, &Station::clickBbr); break;
    case Shortcut::F7: waterfallAgcClick(); break;
    case Shortcut::F8: waterfallOnClick(); break;
    case Shortcut::F9: m_tx.clickCall(); break;
    case Shortcut::F10: toggleButtonAndClick(Button::Tone1750, false, &Station::click1750); break;
    case Shortcut::F11: toggleButtonAndClick(Button::Tuning, false, &Station::clickTuning); break;
    case Shortcut::F12: toggleButtonAndClick(Button::Transmit, true, &Station::clickTransmit); break;
    case Shortcut::CtrlS: setSmoothing(!m_settings.WaterfallSmoothing); break;
    case Shortcut::CtrlB: setWaterfallPalette(false); break;
    case Shortcut::CtrlC: setWaterfallPalette(true); break;
    }
}

}  // namespace tavolk
