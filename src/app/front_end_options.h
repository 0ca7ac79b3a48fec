#pragma once
// The receive front end's options as the menus set them: the displays
// (squelch, FFT window, scale, averaging, sweep, colours, waterfall), the
// recording time limit, the sound card, the AUTO mode, the capture range and
// the plain ticked options kept in the settings. Each operation keeps the
// setting, the displays and the menu's tick in step. A shell with no menus
// (the listening post) applies the settings file through it all the same.
#include <filesystem>

#include "capture/auto_record.h"
#include "capture/front_end.h"
#include "model/controls.h"
#include "model/settings.h"
#include "platform/clipboard.h"
#include "platform/launcher.h"
#include "platform/operator.h"
#include "setup/sound_devices.h"

namespace tavolk {

struct FrontEndOptionParts {
    Controls& controls;
    Settings& settings;
    FrontEnd& frontEnd;
    SoundDeviceSetup& soundDevices;
    Operator& op;
    Clipboard& clipboard;
    Launcher& launcher;
};

// The recording time limit of a menu item, in blocks and in minutes.
struct RecordingLimit {
    Menu item;
    int blocks;
    int minutes;
};
const RecordingLimit& recordingLimitFor(int blocks);  // 10 minutes for any other count
const RecordingLimit& recordingLimitOf(Menu item);    // 10 minutes for any other item

class FrontEndOptions {
public:
    FrontEndOptions(FrontEndOptionParts parts, std::filesystem::path installFolder);

    // The settings just read, onto the menus and the displays.
    void applySettings();

    void recordingTimeLimitClick(Menu item);
    void soundDeviceClick(Menu item);
    void applyAutoMode(AutoMode mode);
    void toggleAutoRx();                // autrxClick
    void toggleRecordOnly();            // ReconlyClick
    void toggleDecodeOnly();            // DeconlyClick
    void captureRangeClick(Menu item);  // "Auto Rx capture range"
    void toggleOption(Menu item);       // a plain ticked option kept in the settings
    void setWaterfallPalette(bool colour);
    void setSmoothing(bool on);

    // The menus of the spectrum, waterfall and oscilloscope.
    void squelchClick(Menu item);
    void fftWindowClick(Menu item);
    void verticalScaleClick(Menu item);
    void averageClick();
    void sweepClick(Menu item);
    void scopeColourClick(Menu item);  // "Trace color" / "Background color"
    // "Background color" of the RX and TX picture popups: the colour of both picture panels.
    void pictureBackgroundClick();
    void pictureModeClick(Menu item);  // "Tessaro" / "ChirpPix"
    void waterfallAgcClick();
    void waterfallOnClick();  // also a left click on the waterfall
    void waterfallCopyClick();
    void mixerClick(Menu item);     // also a left click on the oscilloscope or level bar
    void cursorOverDisplay(int x);  // mouse over the spectrum or waterfall
    void cursorElsewhere();

private:
    void applyRecordingLimit(const RecordingLimit& limit);
    void syncOptionMenus();

    FrontEndOptionParts m_p;
    std::filesystem::path m_install;
};

}  // namespace tavolk
