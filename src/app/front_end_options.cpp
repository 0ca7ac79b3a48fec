/*
 * Keeps the settings, the front-end displays and the menu ticks in step for each option the menus
 * change. applySettings pushes a whole settings file through the same handlers the menus call, so
 * a shell without menus ends in the same state. Plain boolean options are table-driven: kOptions
 * ties each menu item to a bool member of Settings, toggleOption flips it and syncOptionMenus
 * re-reads every tick from the settings. Radio groups such as the recording limit, sound device,
 * AUTO mode and squelch select one item with selectRadio and write the matching setting.
 */
#include "app/front_end_options.h"

#include "display/frequency_readout.h"

namespace tavolk {

namespace fs = std::filesystem;

namespace {

// A member pointer lets one loop read or flip any plain option without a case per option.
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

// The first is what a count or an item of no limit comes to.
constexpr RecordingLimit kLimits[] = {
    {Menu::Limit10, 6460, 10}, {Menu::Limit5, 3230, 5}, {Menu::Limit3, 1938, 3}, {Menu::Limit1, 646, 1}};

// The menu items of each radio group, handed to selectRadio with the chosen one. Limits run at 646
// blocks per minute: 3 minutes is 1938 blocks.
constexpr std::initializer_list<Menu> kLimitItems = {Menu::Limit10, Menu::Limit5, Menu::Limit3, Menu::Limit1};
constexpr std::initializer_list<Menu> kDeviceItems = {Menu::DeviceDefault, Menu::DeviceFirst, Menu::DeviceSecond};
constexpr std::initializer_list<Menu> kAutoItems = {Menu::AutoRx, Menu::RecordOnly, Menu::DecodeOnly};
constexpr std::initializer_list<Menu> kSquelchItems = {Menu::Squelch20, Menu::Squelch30, Menu::Squelch40};

}  // namespace

// An unlisted count such as 1000 falls back to the 10-minute entry; the reference points into the
// static table and stays valid.
const RecordingLimit& recordingLimitFor(int blocks) {
    for (const RecordingLimit& l : kLimits)
        if (l.blocks == blocks) return l;
    return kLimits[0];
}

// An item of no limit, such as Menu::Squelch20, also gives the 10-minute entry.
const RecordingLimit& recordingLimitOf(Menu item) {
    for (const RecordingLimit& l : kLimits)
        if (l.item == item) return l;
    return kLimits[0];
}

FrontEndOptions::FrontEndOptions(FrontEndOptionParts parts, fs::path installFolder)
    : m_p(parts), m_install(std::move(installFolder)) {}

void FrontEndOptions::applySettings() {
    Settings& s = m_p.settings;
    Controls& c = m_p.controls;
    // Steps applied after the whole file (or on the defaults).
    c.button(Button::Bbr).enabled = s.OpenMapMakerOrBbr;
    c.menu(Menu::CodifyBbr).enabled = s.OpenMapMakerOrBbr;
    // applyRecordingLimit writes the limit's block count back, so an unlisted count read from the
    // file becomes 6460.
    applyRecordingLimit(recordingLimitFor(s.RecordTimeLimit));
    // Any other text, the empty one included, counts as -40 dB, and squelchClick stores "-40dB"
    // back into the settings.
    squelchClick(s.SquelchLevel == "-20dB"   ? Menu::Squelch20
                 : s.SquelchLevel == "-30dB" ? Menu::Squelch30
                                             : Menu::Squelch40);
    m_p.frontEnd.oscilloscope.setColours(std::uint32_t(s.ScopeTrace), std::uint32_t(s.ScopeBackground));
    // launchers
    const Menu programs[] = {Menu::Program1, Menu::Program2, Menu::Program3, Menu::Program4};
    // A launcher with an empty caption keeps its present caption; it is enabled only when its path
    // is longer than three characters.
    for (std::size_t i = 0; i < 4; ++i) {
        MenuState& m = c.menu(programs[i]);
        if (!s.ProgramCaption[i].empty()) m.caption = s.ProgramCaption[i];
        m.enabled = s.ProgramPath[i].size() > 3;
    }
    // sound device, call sign, AUTO mode, RX file options
    c.selectRadio(kDeviceItems, s.SoundDevice == 0   ? Menu::DeviceFirst
                                : s.SoundDevice == 1 ? Menu::DeviceSecond
                                                     : Menu::DeviceDefault);
    // The waterfall ID needs a call sign of at least two characters.
    c.menu(Menu::UseWaterfallId).enabled = s.CallSign.size() > 1;
    applyAutoMode(s.autoMode);
    // The timestamp option is greyed while RX files are not saved; the stored timestamp setting
    // itself is left as read.
    c.menu(Menu::SaveWithTimeStamp).enabled = s.SaveRxFile;
    c.menu(Menu::SaveRxFile).checked = s.SaveRxFile;
    // Runs after the steps above, so every plain tick matches the settings as they now stand.
    syncOptionMenus();
    // waterfall
    setSmoothing(s.WaterfallSmoothing);
    setWaterfallPalette(s.WaterfallColour);
    pictureModeClick(s.TessaroMode ? Menu::Tessaro : Menu::ChirpPix);
}

// Ticks are set from the settings whether or not an item is enabled.
void FrontEndOptions::syncOptionMenus() {
    Controls& c = m_p.controls;
    const Settings& s = m_p.settings;
    for (const auto& o : kOptions) c.menu(o.menu).checked = s.*(o.flag);
    // The auto RX of the loop-back test only counts while the test is on.
    c.menu(Menu::LoopbackWithAutoRx).enabled = s.LoopbackTest;
    c.menu(Menu::OpenMapMaker).checked = s.OpenMapMaker;
    c.menu(Menu::OpenMapMakerOrBbr).checked = s.OpenMapMakerOrBbr;
}

void FrontEndOptions::toggleOption(Menu item) {
    Settings& s = m_p.settings;
    Controls& c = m_p.controls;
    // SaveRxFile is not in kOptions; turning it off also clears SaveWithTimeStamp, so the
    // timestamp option is not left on while greyed.
    if (item == Menu::SaveRxFile) {
        s.SaveRxFile = !s.SaveRxFile;
        if (!s.SaveRxFile) s.SaveWithTimeStamp = false;
        c.menu(Menu::SaveRxFile).checked = s.SaveRxFile;
        c.menu(Menu::SaveWithTimeStamp).enabled = s.SaveRxFile;
        syncOptionMenus();
        return;
    }
    for (const auto& o : kOptions) {
        // A greyed item is ignored, so LoopbackWithAutoRx cannot flip while the loop-back test is
        // off; an item in neither list does nothing.
        if (o.menu == item && c.menu(item).enabled) {
            s.*(o.flag) = !(s.*(o.flag));
            syncOptionMenus();
            return;
        }
    }
}

// The radio item, status text and label colour all come from autoModeInfo; whatever the mode, the
// Decode button is greyed.
void FrontEndOptions::applyAutoMode(AutoMode mode) {
    const AutoModeInfo& info = autoModeInfo(mode);
    m_p.settings.autoMode = mode;
    m_p.controls.selectRadio(kAutoItems, info.item);
    m_p.controls.label(Label::AutoMode).show(info.statusText, info.background);
    m_p.controls.button(Button::Decode).enabled = false;
}

// Choosing the current mode again applies it once more; it does not turn it off.
void FrontEndOptions::toggleAutoRx() { applyAutoMode(AutoMode::AutoRx); }
void FrontEndOptions::toggleRecordOnly() { applyAutoMode(AutoMode::RecordOnly); }
void FrontEndOptions::toggleDecodeOnly() { applyAutoMode(AutoMode::DecodeOnly); }

// Stores the table's count for the item in the detection state; an item not in the table unticks
// all four and leaves the range as it was.
void FrontEndOptions::captureRangeClick(Menu item) {
    static const std::pair<Menu, int> ranges[] = {{Menu::CaptureRange10Hz, 1},
                                                  {Menu::CaptureRange50Hz, 5},
                                                  {Menu::CaptureRange100Hz, 10},
                                                  {Menu::CaptureRange150Hz, 14}};
    for (const auto& [m, bins] : ranges) {
        m_p.controls.menu(m).checked = m == item;
        if (m == item) m_p.frontEnd.detection.state().captureRange = bins;
    }
}

void FrontEndOptions::setWaterfallPalette(bool colour) {
    m_p.settings.WaterfallColour = colour;
    m_p.frontEnd.waterfall.setColour(colour);
    m_p.controls.menu(Menu::Colour).checked = colour;
    m_p.controls.menu(Menu::BlackAndWhite).checked = !colour;
}

void FrontEndOptions::setSmoothing(bool on) {
    m_p.settings.WaterfallSmoothing = on;
    m_p.frontEnd.waterfall.setSmoothing(on);
    m_p.controls.menu(Menu::Smoothing).checked = on;
}

// Any item other than Squelch20 or Squelch30 stores "-40dB". The threshold is derived from the
// stored text, so the text and the threshold always agree.
void FrontEndOptions::squelchClick(Menu item) {
    m_p.controls.selectRadio(kSquelchItems, item);
    m_p.settings.SquelchLevel = item == Menu::Squelch20 ? "-20dB" : item == Menu::Squelch30 ? "-30dB" : "-40dB";
    m_p.frontEnd.squelchThreshold = display::squelchThresholdFor(m_p.settings.SquelchLevel);
}

// An item not in the table unticks every window and leaves the analyser's window as it was.
void FrontEndOptions::fftWindowClick(Menu item) {
    static const std::pair<Menu, dsp::FftWindow> windows[] = {{Menu::FftRectangle, dsp::FftWindow::Rectangle},
                                                              {Menu::FftTriangle, dsp::FftWindow::Triangle},
                                                              {Menu::FftRaisedCosine, dsp::FftWindow::RaisedCosine},
                                                              {Menu::FftHamming, dsp::FftWindow::Hamming},
                                                              {Menu::FftBlackman, dsp::FftWindow::Blackman}};
    for (const auto& [m, w] : windows) {
        m_p.controls.menu(m).checked = m == item;
        if (m == item) m_p.frontEnd.analyser.setWindowIndex(w);
    }
}

void FrontEndOptions::verticalScaleClick(Menu item) {
    m_p.controls.selectRadio({Menu::ScaleLinear, Menu::ScaleLog60, Menu::ScaleLog100}, item);
    // Any item other than the two logarithmic scales gives the linear scale.
    m_p.frontEnd.trace.setVerticalScale(item == Menu::ScaleLog60    ? display::VerticalScale::Log60dB
                                        : item == Menu::ScaleLog100 ? display::VerticalScale::Log100dB
                                                                    : display::VerticalScale::Linear);
}

void FrontEndOptions::averageClick() {
    // The new state comes from the trace itself, not from the settings, so averaging is not kept
    // in the settings.
    const bool on = !m_p.frontEnd.trace.average();
    m_p.frontEnd.trace.setAverage(on);
    m_p.controls.menu(Menu::SpectrumAverage).checked = on;
}

void FrontEndOptions::sweepClick(Menu item) {
    m_p.controls.selectRadio({Menu::SweepX1, Menu::SweepX2, Menu::SweepX4}, item);
    // SweepX2 and any unknown item give a factor of 2.
    m_p.frontEnd.oscilloscope.setSweepFactor(item == Menu::SweepX1 ? 1 : item == Menu::SweepX4 ? 4 : 2);
}

void FrontEndOptions::scopeColourClick(Menu item) {
    display::Oscilloscope& scope = m_p.frontEnd.oscilloscope;
    // Any item other than the trace colour edits the background.
    const bool trace = item == Menu::ScopeTraceColour;
    const auto chosen = m_p.op.chooseColour(trace ? scope.traceColour() : scope.backgroundColour());
    // A cancelled colour dialog changes nothing.
    if (!chosen) return;
    // A trace the colour of the background (or the reverse) is refused.
    if (trace ? scope.setTraceColour(*chosen) : scope.setBackgroundColour(*chosen)) {
        // Both colours are copied from the scope, and only after it accepts the new one.
        m_p.settings.ScopeTrace = scope.traceColour();
        m_p.settings.ScopeBackground = scope.backgroundColour();
    }
}

void FrontEndOptions::pictureBackgroundClick() {
    // Only the setting changes here; nothing on screen is updated by this call.
    const auto chosen = m_p.op.chooseColour(std::uint32_t(m_p.settings.PictureBackground));
    if (chosen) m_p.settings.PictureBackground = *chosen;
}

void FrontEndOptions::pictureModeClick(Menu item) {
    const bool tessaro = item == Menu::Tessaro;
    m_p.settings.TessaroMode = tessaro;
    m_p.controls.menu(Menu::Tessaro).checked = tessaro;
    m_p.controls.menu(Menu::ChirpPix).checked = !tessaro;
    // Any item other than Tessaro selects ChirpPix.
    m_p.frontEnd.waterfall.setPictureMode(tessaro ? display::WaterfallPictureMode::Tessaro
                                                  : display::WaterfallPictureMode::ChirpPix);
}

void FrontEndOptions::waterfallAgcClick() {
    m_p.frontEnd.agc.toggle();
    // The tick is read back after the toggle, so it shows the actual state rather than a guess.
    m_p.controls.menu(Menu::WaterfallAgc).checked = m_p.frontEnd.agc.enabled();
}

void FrontEndOptions::waterfallOnClick() {
    m_p.frontEnd.waterfall.toggleOn();
    m_p.controls.menu(Menu::WaterfallOn).checked = m_p.frontEnd.waterfall.on();
}

void FrontEndOptions::waterfallCopyClick() {
    const display::PixelBuffer& picture = m_p.frontEnd.waterfall.picture();
    m_p.clipboard.putBitmap(picture.width(), picture.height(), picture.pixels());
}

void FrontEndOptions::mixerClick(Menu item) {
    // The desktop's mixer in place of the system's recording and playback mixer.
    const auto mixer = m_p.launcher.find({"pavucontrol", "pavucontrol-qt"});
    if (!mixer) {
        m_p.op.warn("No sound mixer is installed.\r\rInstall pavucontrol to set the sound card's "
                    "input and output levels.");
        return;
    }
    // pavucontrol's tabs: 3 output devices, 4 input devices.
    const std::string tab = item == Menu::MixerRx ? "--tab=4" : "--tab=3";
    if (!m_p.launcher.start(*mixer, {tab}, m_install.string()))
        m_p.op.warn("The sound mixer " + *mixer + " could not be started.");
}

void FrontEndOptions::cursorOverDisplay(int x) {
    // Positions outside 0 to 232 count as leaving the display and show the idle text.
    if (x < 0 || x > 232) return cursorElsewhere();
    m_p.controls.label(Label::CursorFreq).text = display::cursorFrequencyText(x);
}

void FrontEndOptions::cursorElsewhere() {
    m_p.controls.label(Label::CursorFreq).text = std::string(display::kCursorFrequencyIdleText);
}

void FrontEndOptions::applyRecordingLimit(const RecordingLimit& limit) {
    m_p.settings.RecordTimeLimit = limit.blocks;
    m_p.controls.selectRadio(kLimitItems, limit.item);
    m_p.controls.label(Label::RecTimeLimit).text = " Rec.time limit: " + std::to_string(limit.minutes) + " mn";
    // The recording bar's maximum is the block count, so the bar is full when the limit is
    // reached.
    m_p.controls.progress(ProgressBar::Recording).maximum = limit.blocks;
}

void FrontEndOptions::recordingTimeLimitClick(Menu item) { applyRecordingLimit(recordingLimitOf(item)); }

void FrontEndOptions::soundDeviceClick(Menu item) {
    m_p.controls.selectRadio(kDeviceItems, item);
    // Any item other than the two numbered devices stores -1, which applySettings reads back as
    // the default device.
    m_p.settings.SoundDevice = item == Menu::DeviceFirst ? 0 : item == Menu::DeviceSecond ? 1 : -1;
    m_p.soundDevices.numberedInputChosen();  // and the station switches to it
}

}  // namespace tavolk
