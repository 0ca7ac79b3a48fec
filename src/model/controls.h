#pragma once
// The visible state of every main-window control the core changes. The shell
// binds each entry to its widget once and repaints from these tables; tests read
// them the way the operator would. Comments keep the component names the
// station's documents use.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/colour.h"

namespace tavolk {

enum class Button : std::uint8_t {
    Record,    // SpeedButton1 "Record" / "Stop rec." / "Wait..."
    Decode,    // SpeedButton8
    Suspend,   // SpeedButton2 "Suspend" / "Restore"
    TxMode,    // SpeedButton11, "Z11".."Z15"
    Mmk,       // SpeedButton9, MapMaker
    Bbr,       // SpeedButton10, Bad Block Report
    Transmit,  // SpeedButton4
    Tuning,    // SpeedButton5
    Tone1750,  // SpeedButton3 "1750 Hz"
    Call,      // SpeedButton6 call-sign button
    LevelOk,   // "OK" of the level preset in Panel10
    Count
};

enum class Label : std::uint8_t {
    RxStatus,         // Label13
    RxFile,           // Label12
    TxStatus,         // Label14
    TxFile,           // Label6
    TxInfo,           // Label7
    RecordCaption,    // texto1 " Recorded:"
    RecordedSeconds,  // Label5, before "sec."
    RecordedKbytes,   // HzLabel, before "Kbytes."
    RecTimeLimit,     // Label25 " Rec.time limit: 10 mn"
    AutoMode,         // Label19
    TxLevel,          // Label3 " TX wave out level "
    TuningError,      // Label9
    FreqShift,        // Label11
    Imd,              // under "I M D :"
    SignalStatus,     // "RX signal OK" / "Low RX signal" / ...
    CursorFreq,       // under "Cursor Freq.:"
    RxLevelDb,        // readout after "RX: "
    RigFrequency,     // the rig's dial frequency read through CAT; empty while CAT is off
    Count
};

enum class Menu : std::uint8_t {
    // top-level menus
    File,
    Replay,
    ComPort,
    Tools,
    Thumbnails,
    Jp2,
    // "Replay"
    ReplayLastRecorded,  // repau
    SaveLastRecorded,
    // "Recording time limit"
    Limit10,
    Limit5,
    Limit3,
    Limit1,
    // "Sound card device"
    DeviceDefault,
    DeviceFirst,
    DeviceSecond,
    // "Sound output device", before the devices by name
    OutputNumbered,  // the output of the "Sound card device" number
    // "DELETE ALL files in folder..."
    DeleteRxSplit,
    DeleteTxSplit,
    DeleteCorrupt1,
    DeleteCorrupt2,
    DeleteFixed,
    // "AUTO ..."
    AutoRx,      // autrx
    RecordOnly,  // Reconly
    DecodeOnly,  // Deconly
    RxOnWhileDecoding,
    ShowDosWindows,
    AcceptBadBlocks,
    AbortRecordOnSquelch,
    SaveTxAsPrecoded,
    OverwriteRepeatedRx,
    OpenRxFile,
    SaveRxFile,
    SaveWithTimeStamp,
    SaveWithBadBlocks,
    UseWaterfallId,  // UseID1
    CodifyBbr,       // codrpt1
    // squelch
    Squelch20,
    Squelch30,
    Squelch40,
    // waterfall popup
    WaterfallAgc,
    WaterfallOn,
    Smoothing,
    BlackAndWhite,
    Colour,
    Tessaro,
    ChirpPix,
    WaterfallCopy,
    // spectrum popup
    SpectrumAverage,
    ScaleLinear,
    ScaleLog60,
    ScaleLog100,
    // "FFT  Window :"
    FftRectangle,
    FftTriangle,
    FftRaisedCosine,
    FftHamming,
    FftBlackman,
    // oscilloscope popup
    ScopeTraceColour,
    ScopeBackgroundColour,
    SweepX1,
    SweepX2,
    SweepX4,
    // mixer
    MixerRx,
    MixerTx,
    // launchers "Program 1".."Program 4"
    Program1,
    Program2,
    Program3,
    Program4,
    ProgramSetup1,
    ProgramSetup2,
    ProgramSetup3,
    ProgramSetup4,  // "Setup": "Program 1".."Program 4"
    // "Com Port for PTT / Mute"
    ComPortItem,  // "Com Port = ..."
    PttRts,
    PttDtr,
    PttRtsDtr,
    PttNone,
    PttCat,  // "PTT = CAT (hamlib)": opens the CAT set-up
    RtsWhileAutoRecord,
    DtrWhileAutoRecord,
    BreakWhileAutoRecord,
    // "Auto Rx capture range"
    CaptureRange10Hz,
    CaptureRange50Hz,
    CaptureRange100Hz,
    CaptureRange150Hz,
    // receive chain
    OpenWebcam,      // "Open WebCam" of the main menu
    ReplayReceived,  // replay "Replay (and recodify) last received file"
    SaveReceived,    // salvarec "Save received file"
    DecodingLog,     // decodinglog1 "Decoding log"
    MapMakerItem,    // "Map_Maker"
    DecodeSelfTest,  // testd "Decode last coded  self-test"
    DecodeAnyWav,    // DecodeRDFTwavfile1 "Decode any RDFT coded wav file"
    FastDecode,      // Fastdec1 "Fast decode  (use CygWin)"
    // transmit chain
    LoadAnyFile,           // Escolherarquivoparatransmitir1 "Load  ANY  file"
    LoadImageWithPreview,  // Loadjpgorgiffilewithpreview1
    LoadImageJp2,          // LoadimageandconverttoJp21 "Load image with Jp2 converter"
    QuickLoadImage,        // Loadprecodedwavfile1
    QuickLoadAny,          // Quickloadanyprecodefilenopreview1
    QuickLoadWfMessage,    // Quickloadprecodedwaterfallmessage1
    CreateWfMessage,       // "Create waterfall message"
    CreateWfPicture,       // "Create waterfall picture"
    QuickLoadWfPicture,    // Quickloadprecodedwaterfallpicture1
    SaveTxFileAsPrecoded,  // SaveTXfileasprecoded1 (menu "File")
    SaveAsPrecoded,        // Saveasprecoded1 (TX picture popup)
    LoadAudioForTx,        // txau "Load audio file for TX"
    StretchTxPicture,      // strsmtx "Stretch small pictures"
    AddIdToFileName,       // addid "Add ID (Call) to TX file name"
    LoopbackTest,          // Extloop "Ext./Mix. loop-back test"
    LoopbackWithAutoRx,    // "Ext./Mix. loop-back with auto RX "
    SendBbr,               // autotxbbr "Send BBR"
    CreateNewId,           // CreatenewID1 "Enter CALL and Create Waterfall ID"
    WaveOutLevelPreset,    // Waveoutlevelpreset1 "Wave out level preset"
    // repair ("AUTO ...")
    OpenMapMaker,           // ommk "Open MapMaker"
    OpenMapMakerOrBbr,      // ommb "Open MapMaker / Bad Block Report"
    CodifyBlocksForRepair,  // acbbr "Codify blocks for repair"
    MapMakerLogFiles,       // "MapMaker log files"
    CpuSpeedInfo,           // "CPU cod/decod speed info"
    // the JPEG 2000 converter
    Jp2Converter,          // Convertpictureformat1 "Jp2 picture format converter"
    WaterfallOpenWithJp2,  // waterfall popup "Open with Jp2conv."
    SplitFile,             // "SPLIT file / Select piece for TX"
    SplitRxStatus,         // "Status of splitted RX files"
    // windows still to be built: the items stay disabled until they are
    ThumbnailsRxHistory,       // "Thumbnails of autosave folder  (RX history)"
    ThumbnailsAnyFolder,       // "Thumbnails of any file folder"
    ThumbnailsTxHistory,       // "Thumbnails of last TX  (TX history)"
    ThumbnailsWhileRecording,  // enath "Enable thumbnails while record"
    Count
};

enum class ProgressBar : std::uint8_t {
    Recording,  // ProgressBar2
    Transmit,   // ProgressBar1
    Coding,     // ProgressBar3
    Count
};

enum class Panel : std::uint8_t {
    SuspendAndMode,  // Panel11
    MmkAndBbr,       // Panel7
    TxLevel,         // Panel10
    Waterfall,
    Spectrum,
    Oscilloscope,
    Count
};

enum class Tab : std::uint8_t { Rx, ScopeStatus, Tx };

struct ButtonState {
    std::string caption;
    std::string hint;
    bool enabled = true;
    bool visible = true;
    bool down = false;
};

struct LabelState {
    std::string text;
    ColourValue background = Colour::MoneyGreen;
    ColourValue foreground = Colour::Black;
    bool visible = true;
    bool enabled = true;
    std::string hint;
    void show(std::string t, ColourValue bg) {
        text = std::move(t);
        background = bg;
    }
};

struct MenuState {
    std::string caption;
    bool enabled = true;
    bool checked = false;
    bool visible = true;
};

struct ProgressState {
    int position = 0;
    int maximum = 100;
    bool visible = true;
};

struct PanelState {
    bool visible = true;
    std::string caption;  // shown when the content is hidden ("SUSPENDED")
};

class Controls {
public:
    Controls();

    ButtonState& button(Button b) { return m_buttons[std::size_t(b)]; }
    LabelState& label(Label l) { return m_labels[std::size_t(l)]; }
    MenuState& menu(Menu m) { return m_menus[std::size_t(m)]; }
    ProgressState& progress(ProgressBar p) { return m_progress[std::size_t(p)]; }
    PanelState& panel(Panel p) { return m_panels[std::size_t(p)]; }
    const ButtonState& button(Button b) const { return m_buttons[std::size_t(b)]; }
    const LabelState& label(Label l) const { return m_labels[std::size_t(l)]; }
    const MenuState& menu(Menu m) const { return m_menus[std::size_t(m)]; }
    const ProgressState& progress(ProgressBar p) const { return m_progress[std::size_t(p)]; }
    const PanelState& panel(Panel p) const { return m_panels[std::size_t(p)]; }

    // Ticks one item of a radio group and unticks the others.
    void selectRadio(std::initializer_list<Menu> group, Menu chosen);

    std::string caption;         // window caption
    Tab tab = Tab::ScopeStatus;  // TabControl1
    bool busyCursor = false;     // hourglass

private:
    std::array<ButtonState, std::size_t(Button::Count)> m_buttons;
    std::array<LabelState, std::size_t(Label::Count)> m_labels;
    std::array<MenuState, std::size_t(Menu::Count)> m_menus;
    std::array<ProgressState, std::size_t(ProgressBar::Count)> m_progress;
    std::array<PanelState, std::size_t(Panel::Count)> m_panels;
};

// The main window's caption with the call sign.
std::string windowCaption(const std::string& callSign);

}  // namespace tavolk
