#pragma once
// The station: the one assembly of every subsystem, for any shell (the
// desktop's main window, the listening post). It owns all station state for
// the whole run (settings, flags, the control model, the capture), wires the
// subsystems to each other (station_wiring.cpp) and carries out the
// lifecycle: creation, first activation, suspend and restore, close. The
// front end's menu options are `options()`. A shell forwards the operator's
// actions here and draws `controls()`.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/front_end_options.h"
#include "app/live_feed.h"
#include "capture/block_processor.h"
#include "capture/capture_engine.h"
#include "capture/front_end.h"
#include "capture/recording_file.h"
#include "convert/jp2_converter.h"
#include "convert/scanner_capture.h"
#include "convert/webcam_capture.h"
#include "imaging/image_plugins.h"
#include "imaging/picture_files.h"
#include "imaging/picture_viewer.h"
#include "keying/keyer.h"
#include "model/controls.h"
#include "model/linux_settings.h"
#include "model/settings.h"
#include "model/station_state.h"
#include "model/window_model.h"
#include "platform/camera.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/launcher.h"
#include "platform/machine_info.h"
#include "platform/operator.h"
#include "platform/ptt_guard.h"
#include "platform/rig_control.h"
#include "platform/scanner.h"
#include "platform/serial_lines.h"
#include "platform/sound_input.h"
#include "platform/sound_output.h"
#include "platform/text_renderer.h"
#include "repair/bad_block_report.h"
#include "repair/map_maker.h"
#include "repair/split_sender.h"
#include "repair/split_status.h"
#include "rx/help_viewer.h"
#include "rx/receive_chain.h"
#include "rx/received_files.h"
#include "setup/com_port_setup.h"
#include "setup/cpu_speed_info.h"
#include "setup/program_launchers.h"
#include "setup/sound_devices.h"
#include "text/text_editor.h"
#include "text/text_viewer.h"
#include "thumbnails/thumbnail_browser.h"
#include "thumbnails/thumbnail_cache.h"
#include "tx/transmit_chain.h"
#include "waterfall/waterfall_id_window.h"
#include "waterfall/waterfall_message_window.h"
#include "waterfall/waterfall_picture_window.h"

namespace tavolk {

struct Platform {
    Operator& op;
    SoundInput& soundIn;
    SoundOutput& soundOut;
    SerialLines& serial;
    Launcher& launcher;
    Clipboard& clipboard;
    Clock* clock = nullptr;          // the system clock when none is given
    TextRenderer* text = nullptr;    // the shell's font engine; no text drawn without it
    MachineInfo* machine = nullptr;  // processor clock and memory; unknown without it
    RigControl* rig = nullptr;       // CAT through hamlib; no CAT PTT without it
    Scanner* scanner = nullptr;      // SANE; "Twain is not installed." without it
    Camera* camera = nullptr;        // V4L2 through Qt Multimedia; "Failed to capture!" without it
    PttGuard* guard = nullptr;       // the process that unkeys a dead station's transmitter; none without it
};

enum class Shortcut { F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, CtrlS, CtrlB, CtrlC };

class Station {
public:
    Station(Platform platform, std::filesystem::path installFolder);
    ~Station();

    // Lifecycle
    void FormCreate();
    void FormActivate();
    void clickSuspend();  // SpeedButton2Click: Suspend / Restore; the button's down state is already toggled
    void suspend();
    void FormClose();
    void FormDestroy();

    // Operator actions of the main window
    void shortcut(Shortcut key);
    // A click on a main-window button; a toggle button's down state is already set.
    void buttonClick(Button b);
    void tabChanged(Tab tab);  // TabControl1Change
    void deleteAllFilesClick(Menu item);
    // The options of the receive front end's menus.
    FrontEndOptions& options() { return m_options; }

    // "Open with Jp2conv." of the waterfall and of the RX picture: the picture
    // goes to the clipboard, then into the converter as a pasted picture.
    void waterfallToConverter();
    void rxPictureToConverter();  // owjp2Click

    // Drains the captured blocks into the per-block processing.
    std::size_t pumpCapture() { return m_capture.pump(); }
    // Timer2: the decode monitor, then what the listening page shows.
    void decodeMonitorTick();
    // The station as the listening page shows it, kept as it runs.
    const web::LiveState& liveState() const { return m_live.state(); }

    Controls& controls() { return m_controls; }
    Settings& settings() { return m_settings; }
    LinuxSettings& linuxSettings() { return m_linuxSettings; }
    StationFlags& flags() { return m_flags; }
    ScratchFiles& scratch() { return m_scratch; }
    RecordingFile& recording() { return m_recording; }
    FrontEnd& frontEnd() { return m_frontEnd; }
    CaptureEngine& capture() { return m_capture; }
    ComPortSetup& comPort() { return m_comPort; }
    Keyer& keyer() { return m_keyer; }
    SoundDeviceSetup& soundDevices() { return m_soundDevices; }
    ReceiveChain& rx() { return m_rx; }
    HelpViewer& helpViewer() { return m_helpViewer; }
    ReceivedFiles& receivedFiles() { return m_received; }
    PictureViewer& pictureViewer() { return m_viewer; }
    TextViewer& textViewer() { return m_textViewer; }
    TextEditor& textEditor() { return m_textEditor; }  // TForm6
    // One of the station's help texts in the help viewer; a missing file is reported.
    bool showHelp(const HelpText& text);
    const PictureFiles& pictureFiles() const { return m_pictures; }
    ImagePlugins& imagePlugins() { return m_plugins; }
    TransmitChain& tx() { return m_tx; }
    convert::Jp2Converter& converter() { return m_converter; }  // TForm2
    convert::ScannerCapture& scannerCapture() { return m_scannerCapture; }
    convert::WebcamCapture& webcamCapture() { return m_webcamCapture; }
    MapMaker& mapMaker() { return m_mapMaker; }
    BadBlockReport& badBlockReport() { return m_bbr; }
    SplitSender& splitSender() { return m_splitSender; }           // TForm17
    SplitStatus& splitStatus() { return m_splitStatus; }           // TForm18
    ThumbnailBrowser& rxThumbnails() { return m_rxThumbnails; }    // TForm9
    ThumbnailBrowser& anyThumbnails() { return m_anyThumbnails; }  // Tth
    ThumbnailBrowser& txThumbnails() { return m_txThumbnails; }    // TForm13
    ProgramLaunchers& launchers() { return m_launchers; }
    CpuSpeedInfo& cpuSpeedInfo() { return m_cpuInfo; }
    BlockProcessor& blockProcessor() { return m_processor; }
    waterfall::WaterfallIdWindow& idWindow() { return m_idWindow; }
    waterfall::WaterfallMessageWindow& msgWindow() { return m_msgWindow; }
    waterfall::WaterfallPictureWindow& wfPictureWindow() { return m_wfPicture; }  // TForm10
    // "Create waterfall picture" of the RX picture's popup: the RX file into the window.
    void rxPictureToWaterfall();  // crewfpClick
    // Windows still to be built; the lifecycle opens and closes them already.
    WindowModel& aboutWindow() { return m_aboutWindow; }  // TForm5, the start-up screen
    const std::filesystem::path& installFolder() const { return m_install; }
    Operator& op() { return m_platform.op; }  // the operator's boxes

    // The station asks to be closed (the shell closes the window, which runs
    // FormClose). Set after a failed capture start.
    bool closeRequested() const { return m_closeRequested; }
    std::function<void()> onCloseRequested;
    bool closed() const { return m_closed; }

private:
    void applySettings();
    bool startCapture(bool closeOnFailure = true);
    void captureDeviceChosen();  // switches the capture to the chosen device
    void reopenCapture();
    void requestClose();
    void toggleButtonAndClick(Button b, bool onlyWhenEnabled, void (Station::*click)());
    void deleteIfExists(const std::filesystem::path& file);
    void clickRecord() { m_rx.clickRecord(); }
    void clickDecode() { m_rx.clickDecode(); }
    void clickMmk() { m_mapMaker.clickMmk(); }
    void clickBbr() { m_bbr.clickBbr(); }
    void clickTransmit() { m_tx.clickTransmit(); }
    void clickTuning() { m_tx.clickTuning(); }
    void click1750() { m_tx.click1750(); }
    // Every subsystem's hooks into the others, in one place (station_wiring.cpp).
    void wire();
    void showTextFile(const std::string& caption, const std::string& file);  // the text viewer
    ThumbnailParts thumbnailParts() {
        return {m_settings, m_flags, m_platform.op, m_platform.clipboard, m_pictures, m_viewer, m_thumbnailCache};
    }

    Platform m_platform;
    std::filesystem::path m_install;
    SystemClock m_systemClock;
    Clock& m_clock;  // the platform's, or the system clock
    waterfall::BlankTextRenderer m_blankText;
    TextRenderer& m_text;  // the shell's font engine, or none
    Controls m_controls;
    Settings m_settings;
    LinuxSettings m_linuxSettings;
    NoRig m_noRig;
    RigControl& m_rig;  // the platform's, or none
    NoPttGuard m_noGuard;
    Keyer m_keyer;
    StationFlags m_flags;
    ScratchFiles m_scratch;
    RecordingFile m_recording;
    FrontEnd m_frontEnd;
    ComPortSetup m_comPort;
    SoundDeviceSetup m_soundDevices;
    FrontEndOptions m_options;
    BlockProcessor m_processor;
    LiveFeed m_live;
    CaptureEngine m_capture;
    HelpViewer m_helpViewer;
    ReceiveChain m_rx;
    ImagePlugins m_plugins;  // found at FormCreate in the plug-in folder
    PictureFiles m_pictures{&m_plugins};
    PictureViewer m_viewer;
    TextViewer m_textViewer;
    ReceivedFiles m_received;
    waterfall::WaterfallIdWindow m_idWindow;
    waterfall::WaterfallMessageWindow m_msgWindow;
    waterfall::WaterfallPictureWindow m_wfPicture;
    TextEditor m_textEditor;
    // Shown from their creation on, as the waterfall ID window, the picture
    // viewer and "Add text to picture" are; the first activation closes them.
    WindowModel m_aboutWindow{" TAVOLK   About...", true};
    TransmitChain m_tx;
    convert::Jp2Converter m_converter;
    NoScanner m_noScanner;
    convert::ScannerCapture m_scannerCapture;
    NoCamera m_noCamera;
    convert::WebcamCapture m_webcamCapture;
    MapMaker m_mapMaker;
    BadBlockReport m_bbr;
    SplitSender m_splitSender;
    SplitStatus m_splitStatus;
    ThumbnailCache m_thumbnailCache;  // shared by the three thumbnail windows
    ThumbnailBrowser m_rxThumbnails;
    ThumbnailBrowser m_anyThumbnails;
    ThumbnailBrowser m_txThumbnails;
    ProgramLaunchers m_launchers;
    CpuSpeedInfo m_cpuInfo;
    bool m_closeRequested = false;
    bool m_closed = false;
    bool m_destroyed = false;
};

}  // namespace tavolk
