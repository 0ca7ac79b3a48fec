/*
 * Gives the form's controls their designed starting state: each button's caption, hint and three
 * flags, the labels' texts, colours and hints, every listed menu item's caption and check mark,
 * which menu items start disabled or hidden, and the recording bar's range. The constructor does
 * all of it in one pass, first the buttons, then the labels reset and filled, then the menu table,
 * then the exceptions set after the table. selectRadio keeps a group of menu items checked one at
 * a time, and windowCaption builds the window title from a call sign.
 */
#include "model/controls.h"

namespace tavolk {

Controls::Controls() {
    // Buttons as designed on the form.
    button(Button::Record) = {"Record", "Records received signal. ( F2 ) ", true, true, false};
    // The three flags follow the button state's field order. Record, Suspend, TxMode, Tuning,
    // Tone1750 and Call start with the first flag true; Decode, Mmk, Bbr and Transmit start with
    // it false.
    button(Button::Decode) = {"Decode", "Decodes the recorded signal. ( F3 )  ", false, true, false};
    button(Button::Suspend) = {"Suspend", "Allows to use  sound card and Com port by other program. ( F4 )  ", true,
                               true, false};
    button(Button::TxMode) = {"Z12", "RDFT TX mode", true, true, false};
    button(Button::Mmk) = {"MMK", "MapMaker : Allows file repair repeating the whole file. ( F5 )  ", false, true,
                           false};
    button(Button::Bbr) = {"BBR",
                           "Bad blocks report : allows file repair. Request to send only the required blocks. ( F6 )  ",
                           false, true, false};
    button(Button::Transmit) = {"Transmit", "Transmits selected file. ( F12 ) ", false, true, false};
    button(Button::Tuning) = {"Tuning", "Transmits tuning tones. (12 sec. max)  ( F11 ) ", true, true, false};
    button(Button::Tone1750) = {"1750 Hz", "Transmits 1750 Hz tone for repeater. (6 sec. max)  ( F10 ) ", true, true,
                                false};
    button(Button::Call) = {"Call", "", true, true, false};
    // LevelOk is the only button whose second flag starts false.
    button(Button::LevelOk) = {"OK", "", true, false, false};

    // Every label is reset first, so only those set below differ from a default LabelState.
    for (auto& l : m_labels) l = LabelState{};
    label(Label::RecordCaption).text = " Recorded:";
    label(Label::TuningError).text = "---";
    label(Label::FreqShift).text = "---";
    label(Label::Imd).text = "---";
    label(Label::TxStatus).background = Colour::SkyBlue;
    // Set whole in LabelState's field order, unlike the labels around it, which change a single
    // field.
    label(Label::TxLevel) = {" TX wave out level ",      Colour::SkyBlue, Colour::Black, true, true,
                             "Adjustable only while TX "};
    label(Label::TxInfo).background = Colour::SkyBlue;
    label(Label::TxFile).background = Colour::SkyBlue;
    label(Label::RxFile).hint = "Click to view.";
    label(Label::TxFile).hint = "Click to view.";
    label(Label::RxLevelDb).hint = "0 dB = sound card input clipping level";

    // One row per menu item: the item, its caption and whether it starts checked.
    struct Item {
        Menu m;
        const char* caption;
        bool checked;
    };
    // Static, so built once. Captions repeat (Program 1 to 4 for both the run and the setup items,
    // Save TX file as precoded twice), so items must be told apart by their Menu value, never by
    // caption. Among the alternatives, one starts checked in each: 10 mn, Default (-1), RX auto,
    // -40 dB, Color, Linear, Raised Cosine, X 2, PTT = RTS and -150 to +150 Hz.
    static const Item items[] = {
        {Menu::File, "File", false},
        {Menu::Replay, "Replay", false},
        {Menu::ComPort, "Com Port for PTT / Mute", false},
        {Menu::Tools, "Tools", false},
        {Menu::Thumbnails, "Thumbn.", false},
        {Menu::Jp2, "Jp2", false},
        {Menu::ReplayLastRecorded, "Replay last recorded audio file", false},
        {Menu::SaveLastRecorded, "Save last recorded audio file", false},
        {Menu::Limit10, "10 mn", true},
        {Menu::Limit5, "5 mn", false},
        {Menu::Limit3, "3 mn", false},
        {Menu::Limit1, "1 mn", false},
        {Menu::DeviceDefault, "Default (-1)", true},
        {Menu::DeviceFirst, "First (0)", false},
        {Menu::DeviceSecond, "Second (1)", false},
        {Menu::OutputNumbered, "Same as Sound card device", true},
        {Menu::DeleteRxSplit, "rx-split", false},
        {Menu::DeleteTxSplit, "tx-split", false},
        {Menu::DeleteCorrupt1, "corrupt-#1", false},
        {Menu::DeleteCorrupt2, "corrupt-#2", false},
        {Menu::DeleteFixed, "fixed", false},
        {Menu::AutoRx, "RX (auto record and auto decod)", true},
        {Menu::RecordOnly, "Record only   ( manual decod )  ", false},
        {Menu::DecodeOnly, "Decod only   ( manual record )", false},
        {Menu::RxOnWhileDecoding, "RX ON while decod", true},
        {Menu::ShowDosWindows, "Show DOS windows", false},
        {Menu::AcceptBadBlocks, "Accept bad blocks !", true},
        {Menu::AbortRecordOnSquelch, "Abort Record on RX squelch", false},
        {Menu::SaveTxAsPrecoded, "Save TX file as precoded", false},
        {Menu::OverwriteRepeatedRx, "Overwrite repeated RX file", true},
        {Menu::OpenRxFile, "Open RX file", false},
        {Menu::SaveRxFile, "Save RX file", true},
        {Menu::SaveWithTimeStamp, "Save RX file with time stamp", false},
        {Menu::SaveWithBadBlocks, "Save RX file with bad blocks", false},
        {Menu::UseWaterfallId, "Use waterfall ID", false},
        {Menu::CodifyBbr, "Codify \"Bad Block Report\" for TX", false},
        {Menu::Squelch20, "-20 dB (high)", false},
        {Menu::Squelch30, "-30 dB (low)", false},
        {Menu::Squelch40, "-40 dB (very low)", true},
        {Menu::WaterfallAgc, "Waterfall  AGC", true},
        {Menu::WaterfallOn, "Waterfall ON", true},
        {Menu::Smoothing, "Smoothing", false},
        {Menu::BlackAndWhite, "Black and white", false},
        {Menu::Colour, "Color", true},
        {Menu::Tessaro, "Tessaro", false},
        {Menu::ChirpPix, "ChirpPix", true},
        {Menu::WaterfallCopy, "Copy", false},
        {Menu::SpectrumAverage, "Average", true},
        {Menu::ScaleLinear, "Linear", true},
        {Menu::ScaleLog60, "Log. (60dB range)", false},
        {Menu::ScaleLog100, "Log. (100dB range)", false},
        {Menu::FftRectangle, "Rectangle", false},
        {Menu::FftTriangle, "Triangle", false},
        {Menu::FftRaisedCosine, "Raised Cosine", true},
        {Menu::FftHamming, "Hamming", false},
        {Menu::FftBlackman, "Blackmann", false},
        {Menu::ScopeTraceColour, "Trace color", false},
        {Menu::ScopeBackgroundColour, "Background color", false},
        {Menu::SweepX1, "X 1", false},
        {Menu::SweepX2, "X 2", true},
        {Menu::SweepX4, "X 4", false},
        {Menu::MixerRx, "Sound card input control (RX)", false},
        {Menu::MixerTx, "Sound card output control (TX)", false},
        {Menu::Program1, "Program 1", false},
        {Menu::Program2, "Program 2", false},
        {Menu::Program3, "Program 3", false},
        {Menu::Program4, "Program 4", false},
        {Menu::ProgramSetup1, "Program 1", false},
        {Menu::ProgramSetup2, "Program 2", false},
        {Menu::ProgramSetup3, "Program 3", false},
        {Menu::ProgramSetup4, "Program 4", false},
        {Menu::ComPortItem, "Com Port = Disabled.", false},
        {Menu::PttRts, "PTT = RTS", true},
        {Menu::PttDtr, "PTT = DTR", false},
        {Menu::PttRtsDtr, "PTT = RTS+DTR", false},
        {Menu::PttNone, "NONE", false},
        {Menu::PttCat, "PTT = CAT (hamlib)", false},
        {Menu::RtsWhileAutoRecord, "RTS  ON while auto-record", false},
        {Menu::DtrWhileAutoRecord, "DTR  ON while auto-record", false},
        {Menu::BreakWhileAutoRecord, "TxD Break while auto-record", false},
        {Menu::CaptureRange10Hz, "-10 to +10 Hz", false},
        {Menu::CaptureRange50Hz, "-50 to +50 Hz", false},
        {Menu::CaptureRange100Hz, "-100 to +100 Hz", false},
        {Menu::CaptureRange150Hz, "-150 to +150 Hz", true},
        {Menu::OpenWebcam, "Open WebCam", true},
        {Menu::ReplayReceived, "Replay (and recodify) last received file", false},
        {Menu::SaveReceived, "Save received file", false},
        {Menu::DecodingLog, "Decoding log", false},
        {Menu::MapMakerItem, "Map_Maker", false},
        {Menu::DecodeSelfTest, "Decode last coded  self-test", false},
        {Menu::DecodeAnyWav, "Decode any RDFT coded wav file", false},
        {Menu::FastDecode, "Fast decode  (leader's tuning only)", false},
        {Menu::LoadAnyFile, "Load  ANY  file", false},
        {Menu::LoadImageWithPreview, "Load image file with preview", false},
        {Menu::LoadImageJp2, "Load image with Jp2 converter", false},
        {Menu::QuickLoadImage, "Quick load precoded image file with preview", false},
        {Menu::QuickLoadAny, "Quick load any precoded file. No preview !", false},
        {Menu::QuickLoadWfMessage, "Quick load precoded waterfall message", false},
        {Menu::CreateWfMessage, "Create waterfall message", false},
        {Menu::CreateWfPicture, "Create waterfall picture", false},
        {Menu::QuickLoadWfPicture, "Quick load precoded waterfall picture", false},
        {Menu::SaveTxFileAsPrecoded, "Save TX file as precoded", false},
        {Menu::SaveAsPrecoded, "Save as precoded", false},
        {Menu::LoadAudioForTx, "Load audio file for TX", false},
        {Menu::StretchTxPicture, "Stretch small pictures", false},
        {Menu::AddIdToFileName, "Add ID (Call) to TX file name", true},
        {Menu::LoopbackTest, "Ext./Mix. loop-back test", false},
        {Menu::LoopbackWithAutoRx, "Ext./Mix. loop-back with auto RX ", false},
        {Menu::SendBbr, "Send BBR", false},
        {Menu::CreateNewId, "Enter CALL and Create Waterfall ID", false},
        {Menu::WaveOutLevelPreset, "Wave out level preset", false},
        {Menu::OpenMapMaker, "Open MapMaker", false},
        {Menu::OpenMapMakerOrBbr, "Open MapMaker / Bad Block Report", true},
        {Menu::CodifyBlocksForRepair, "Codify blocks for repair", true},
        {Menu::MapMakerLogFiles, "MapMaker log files", false},
        {Menu::CpuSpeedInfo, "CPU cod/decod speed info", false},
        {Menu::SplitFile, "SPLIT file / Select piece for TX", false},
        {Menu::SplitRxStatus, "Status of splitted RX files", false},
        {Menu::Jp2Converter, "Jp2 picture format converter", false},
        {Menu::WaterfallOpenWithJp2, "Open with Jp2conv.", false},
        {Menu::ThumbnailsRxHistory, "Thumbnails of autosave folder  (RX history)", false},
        {Menu::ThumbnailsAnyFolder, "Thumbnails of any file folder", false},
        {Menu::ThumbnailsTxHistory, "Thumbnails of last TX  (TX history)", false},
        {Menu::ThumbnailsWhileRecording, "Enable thumbnails while record", false},
    };
    // The loop sets only caption and check mark; whether an item is enabled or visible is set by
    // the statements after it.
    for (const auto& it : items) {
        menu(it.m).caption = it.caption;
        menu(it.m).checked = it.checked;
    }
    // Nothing to repair yet.
    menu(Menu::CodifyBbr).enabled = false;
    // MapMaker and the Bad Block Report coding start disabled until a file needs repair.
    menu(Menu::MapMakerItem).enabled = false;
    // Nothing received or coded yet.
    for (Menu m : {Menu::ReplayReceived, Menu::SaveReceived, Menu::DecodeSelfTest}) menu(m).enabled = false;
    // Nothing coded yet to save as precoded.
    for (Menu m : {Menu::SaveTxFileAsPrecoded, Menu::SaveAsPrecoded}) menu(m).enabled = false;
    // Enabled only while the loop-back test is on.
    menu(Menu::LoopbackWithAutoRx).enabled = false;
    // PttNone is hidden, not disabled; its caption and unchecked state stay as the table set them.
    menu(Menu::PttNone).visible = false;
    // The numbered devices start disabled while Default (-1) is the one checked.
    menu(Menu::DeviceFirst).enabled = false;
    menu(Menu::DeviceSecond).enabled = false;
    // The four Program items start disabled; the ProgramSetup items with the same captions stay as
    // the table left them.
    for (Menu m : {Menu::Program1, Menu::Program2, Menu::Program3, Menu::Program4}) menu(m).enabled = false;

    // The recording bar runs up to 6460; the Coding bar and the TX level panel start hidden.
    progress(ProgressBar::Recording).maximum = 6460;
    progress(ProgressBar::Coding).visible = false;
    panel(Panel::TxLevel).visible = false;
}

void Controls::selectRadio(std::initializer_list<Menu> group, Menu chosen) {
    // Checks the chosen item and clears every other item in the group; when chosen is not in the
    // group, all of them end unchecked. Items outside the group are left alone.
    for (Menu m : group) menu(m).checked = (m == chosen);
}

// The call sign is appended as given after the fixed title; an empty one leaves the title ending
// in blanks.
std::string windowCaption(const std::string& callSign) { return " TAVOLK  Ver 1.57     " + callSign; }

}  // namespace tavolk
