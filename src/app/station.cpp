#include "app/station.h"

#include <system_error>

#include "app/working_folders.h"
#include "model/settings_file.h"
#include "names/station_names.h"

namespace tavolk {

namespace fs = std::filesystem;

Station::Station(Platform platform, fs::path installFolder)
    : m_platform(platform), m_install(std::move(installFolder)),
      m_clock(m_platform.clock ? *m_platform.clock : m_systemClock),
      m_text(m_platform.text ? *m_platform.text : m_blankText), m_rig(m_platform.rig ? *m_platform.rig : m_noRig),
      m_keyer(m_platform.serial, m_rig, m_platform.op, m_platform.guard ? *m_platform.guard : m_noGuard),
      m_comPort(m_controls, m_settings, m_linuxSettings, m_keyer, m_platform.serial, m_rig),
      m_soundDevices(m_controls, m_settings, m_linuxSettings, m_platform.soundIn, m_platform.soundOut, m_platform.op),
      m_options({m_controls, m_settings, m_frontEnd, m_soundDevices, m_platform.op, m_platform.clipboard,
                 m_platform.launcher},
                m_install),
      m_processor(m_controls, m_settings, m_flags, m_recording, m_frontEnd, m_platform.op, m_keyer),
      m_live(m_controls, m_flags, m_frontEnd), m_capture(m_platform.soundIn, m_platform.op, m_processor, m_flags),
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
    wire();
}

bool Station::showHelp(const HelpText& text) {
    std::error_code ec;
    fs::current_path(m_install, ec);
    return m_helpViewer.show(m_install / text.file, text.caption, help::kFont, m_platform.op);
}

void Station::showTextFile(const std::string& caption, const std::string& file) {
    m_textViewer.show(file, caption, m_settings, m_platform.op);
}

Station::~Station() { FormDestroy(); }

void Station::FormCreate() {
    // 1-2
    m_flags.FirstActivationDone = false;
    m_plugins.discover(ImagePlugins::pluginFolder());
    m_capture.stop();
    // 3
    const int outputs = m_platform.soundOut.outputDeviceCount();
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
    m_options.cursorElsewhere();  // the mouse is over neither display yet
    // 5
    std::error_code ec;
    fs::current_path(m_install, ec);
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
    m_flags.normalOutputVolume = m_platform.soundOut.volume(m_settings.SoundDevice);
    // 12
    m_flags.codedFileReady = false;
    m_recording.stopRequested = false;
    m_flags.processingPaused = false;
    m_flags.captureStopped = false;
    m_options.fftWindowClick(Menu::FftRaisedCosine);
    m_options.captureRangeClick(Menu::CaptureRange150Hz);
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

void Station::applySettings() {
    m_options.applySettings();
    m_tx.setMode(txModeOf(m_settings.TxMode));
    // PTT line and the serial port
    m_comPort.applyAtStart();
}

bool Station::startCapture(bool closeOnFailure) {
    // A named device that will not open leaves the numbered one to try: the
    // station starts, and the status line says why it hears what it hears.
    if (const std::string& named = m_soundDevices.inputToOpen(); !named.empty()) {
        const int code = m_capture.startNamed(named);
        if (code == 0) return true;
        m_soundDevices.inputFailed(code);
    }
    if (m_capture.start(m_settings.SoundDevice)) return true;
    if (closeOnFailure) requestClose();
    return false;
}

void Station::captureDeviceChosen() {
    // Suspended or not started yet: Restore or the first activation opens it.
    if (!m_flags.FirstActivationDone || m_closed || m_controls.button(Button::Suspend).down) return;
    if (!m_capture.switchDevice([this] { reopenCapture(); }))
        m_controls.label(Label::RxStatus).text =
            " The new sound input is used when the recording or transmission ends.";
}

void Station::reopenCapture() {
    m_flags.processingPaused = true;
    m_capture.stop();
    m_controls.label(Label::RxStatus).text = " Sound input: " + m_soundDevices.inputInUse();
    // A device that will not open leaves the station without sound, not closed:
    // another choice opens again.
    const bool started = startCapture(false);
    if (!started) m_controls.label(Label::RxStatus).text = " No sound input: choose another Sound card device.";
    m_flags.processingPaused = false;
    m_flags.captureStopped = !started;
}

void Station::requestClose() {
    m_closeRequested = true;
    if (onCloseRequested) onCloseRequested();
}

void Station::FormActivate() {
    m_aboutWindow.hideWindow();
    if (!m_flags.FirstActivationDone) {
        m_idWindow.hideWindow();
        m_converter.overlay().FormClose();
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
    if (m_controls.button(Button::Suspend).down) {
        ButtonState& record = m_controls.button(Button::Record);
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
    if (!started) return;
    m_comPort.reopenIfEnabled();
    m_controls.button(Button::Record).enabled = !(m_flags.decoding && !m_settings.RxOnWhileDecoding);
    for (Button b : {Button::Tuning, Button::Call, Button::Tone1750}) m_controls.button(b).enabled = true;
    for (Menu m : {Menu::File, Menu::Replay, Menu::ComPort}) m_controls.menu(m).enabled = true;
    m_controls.button(Button::Transmit).enabled = m_flags.codedFileReady && !m_flags.captureStopped;
}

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
    if (fs::is_regular_file(fs::symlink_status(file, ec)) || fs::is_symlink(fs::symlink_status(file, ec)))
        fs::remove(file, ec);
}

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
    if (!m_settings.AutoSaveJp2) deleteScratch(m_install / "jp2temp", m_scratch.convertedPicture);
    fs::remove(m_install / "tavtemp", ec);  // only when empty

    m_comPort.release();
    m_keyer.dismissGuard();  // closed in order: nothing left for the guard to unkey
    FormDestroy();
}

void Station::FormDestroy() {
    if (m_destroyed) return;
    m_destroyed = true;
    m_tx.shutdown();
    m_flags.captureStopped = true;
    m_capture.stop();
    m_recording.close();
}

void Station::decodeMonitorTick() {
    m_rx.decodeMonitorTick();
    m_live.refresh();
}

void Station::tabChanged(Tab tab) {
    m_controls.tab = tab;
    // The oscilloscope is drawn only while its tab is shown.
    m_frontEnd.scopeEnabled = tab == Tab::ScopeStatus;
}

void Station::waterfallToConverter() {
    m_options.waterfallCopyClick();
    m_converter.pasteAsNewImage();
}

void Station::rxPictureToConverter() {
    if (!m_received.pictureCommandsEnabled()) return;
    m_received.copyPicture();
    m_converter.pasteAsNewImage();
}

void Station::rxPictureToWaterfall() {
    if (!m_received.pictureCommandsEnabled() || m_rx.state().rxFile.empty()) return;
    m_wfPicture.openWith(m_install / m_rx.state().rxFile);
}

void Station::deleteAllFilesClick(Menu item) {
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

void Station::toggleButtonAndClick(Button b, bool onlyWhenEnabled, void (Station::*click)()) {
    ButtonState& button = m_controls.button(b);
    if (onlyWhenEnabled && !button.enabled) return;
    button.down = !button.down;
    (this->*click)();
}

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

void Station::shortcut(Shortcut key) {
    switch (key) {
    case Shortcut::F2: toggleButtonAndClick(Button::Record, true, &Station::clickRecord); break;
    case Shortcut::F3: toggleButtonAndClick(Button::Decode, true, &Station::clickDecode); break;
    case Shortcut::F4: toggleButtonAndClick(Button::Suspend, true, &Station::clickSuspend); break;
    case Shortcut::F5: toggleButtonAndClick(Button::Mmk, true, &Station::clickMmk); break;
    case Shortcut::F6: toggleButtonAndClick(Button::Bbr, true, &Station::clickBbr); break;
    case Shortcut::F7: m_options.waterfallAgcClick(); break;
    case Shortcut::F8: m_options.waterfallOnClick(); break;
    case Shortcut::F9: m_tx.clickCall(); break;
    case Shortcut::F10: toggleButtonAndClick(Button::Tone1750, false, &Station::click1750); break;
    case Shortcut::F11: toggleButtonAndClick(Button::Tuning, false, &Station::clickTuning); break;
    case Shortcut::F12: toggleButtonAndClick(Button::Transmit, true, &Station::clickTransmit); break;
    case Shortcut::CtrlS: m_options.setSmoothing(!m_settings.WaterfallSmoothing); break;
    case Shortcut::CtrlB: m_options.setWaterfallPalette(false); break;
    case Shortcut::CtrlC: m_options.setWaterfallPalette(true); break;
    }
}

}  // namespace tavolk
