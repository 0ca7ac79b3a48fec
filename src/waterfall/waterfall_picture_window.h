#pragma once
// The window "From picture to waterfall..." (`TForm10`): a picture from a
// file, the clipboard, the RX picture or a thumbnail is made grey, set to the
// operator's contrast and brightness, and turned into sound that paints it
// into a receiving waterfall: Tessaro, synthesised here a few rows at a time,
// or ChirpPix, made by the outside tool behind "chirppix.bat". The result goes
// to "precoded" (".wfp" or ".wfc") with a JPEG preview of its own
// (waterfall/waterfall_preview.h). Owns the
// loaded pictures, the grid, the tone table, S_max, vel and the running
// synthesis or tool wait.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/picture_files.h"
#include "model/colour.h"
#include "model/settings.h"
#include "model/window_model.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/launcher.h"
#include "platform/operator.h"
#include "tools/tool_runner.h"
#include "waterfall/picture_synthesis.h"

namespace tavolk::waterfall {

// What the window asks of the rest of the station; each is skipped while unset.
struct WaterfallPictureHooks {
    // The main window's "Tessaro" / "ChirpPix" items (and `TessaroMode`).
    std::function<void(bool tessaro)> setPictureMode;
    // "tessaro.txt" in the help viewer.
    std::function<void()> showHelp;
};

struct WaterfallPictureParts {
    Settings& settings;  // TessaroMode at show, ShowDosWindows for the tool
    Operator& op;
    Clipboard& clipboard;
    Clock& clock;
    Launcher& launcher;
    const PictureFiles& pictures;
};

class WaterfallPictureWindow : public WindowModel {
public:
    static constexpr const char* kCaption = "From picture to waterfall...";
    static constexpr const char* kOpenTitle = "Open";
    static constexpr const char* kOpenFilter =
        "All (*.jpg;*.jpeg;*.bmp;*jp2)|*.jpg;*.jpeg;*.bmp;*.ico;*.jp2|JPEG Image File (*.jpg)|*.jpg|JPEG Image File "
        "(*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Jpeg2000(*.jp2)|*.jp2";
    static constexpr const char* kPasteTitle = "TAVOLK  Picture from clipboard...";
    static constexpr const char* kPastePrompt = "Type a name for this picture, or click OK.";
    static constexpr const char* kTessaroGrey = "tmpwfkqv.bmp";
    static constexpr const char* kChirpGrey = "tmpwfchp.bmp";
    static constexpr const char* kChirpInput = "tmpchpin.bmp";
    static constexpr const char* kChirpOutput = "chirpout.wav";
    static constexpr const char* kTessaroScratch = "tessaroz.wav";
    static constexpr const char* kChirpBatch = "chirppix.bat";
    static constexpr int kPollMs = 200;         // Timer2
    static constexpr int kAdjustDelayMs = 100;  // Timer1: ajusta after a load or a show
    static constexpr int kViewWidth = 197;      // Panel1 and PaintBox1
    static constexpr int kLevelHeight = 87;     // PaintBox1
    static constexpr ColourValue kFirstPen = 15732976;
    static constexpr ColourValue kSynthesisPen = Colour::Aqua;

    struct View {
        std::string name;      // Label1
        std::string nameHint;  // its bit depth: "24 bits", ...
        Levels levels;         // TrackBar1, TrackBar2
        bool slidersEnabled = false;
        std::string contrastText = "Contrast = 100";  // Label3
        ColourValue contrastColour = Colour::Red;
        std::string brightnessText = "Brightness = 127";  // Label4
        ColourValue brightnessColour = Colour::Red;
        bool referenceLines = true;  // CheckBox1 "AGC reference lines"
        bool referenceLinesEnabled = false;
        bool tessaro = false;  // the " WF picture mode " group
        bool modeEnabled = false;
        bool createEnabled = false;  // SpeedButton2 "If OK,  create !"
        bool createVisible = true;
        bool pleaseWait = false;  // Label5 on yellow, the hourglass
        bool progressVisible = false;
        int progressMax = 100;
        int progress = 0;
        std::string closeHint = "vel=0";  // SpeedButton5
        bool pasteEnabled = false;        // SpeedButton3
        // What the last creation made: the file, its folder and its air time.
        std::string made;
    };
    // One row of the level display, in the display's pixels.
    struct LevelLine {
        ColourValue pen = kFirstPen;
        std::vector<std::pair<int, int>> points;
    };

    WaterfallPictureWindow(WaterfallPictureParts parts, std::filesystem::path installFolder,
                           std::function<double()> uniform);

    WaterfallPictureHooks hooks;

    void FormCreate();
    // "Create waterfall picture" of the main window: the window, empty or
    // with what it held.
    void show();  // FormShow
    // A file handed over: the RX picture's "Create waterfall picture", and the
    // seam for the thumbnail browsers' item (grey panel, sliders reset, the
    // file loaded and prepared). False when it cannot be read (reported).
    bool openWith(const std::filesystem::path& file);  // crewfpClick
    void openClick();                                  // SpeedButton1Click "Open"
    void pasteClick();                                 // SpeedButton3Click "Paste"
    void helpClick();                                  // SpeedButton4Click " Help"
    void contrastChange(int contrast);                 // TrackBar1Change
    void brightnessChange(int brightness);             // TrackBar2Change
    void referenceLinesClick(bool on);                 // CheckBox1Click
    void modeClick(bool tessaro);                      // the two mode buttons
    void adjustTimer();                                // Timer1Timer: ajusta after the delay
    void createClick();                                // SpeedButton2Click
    void FormClose();                                  // also "Close": ends a wait for the tool

    // Tessaro runs in slices while synthesising(): the shell calls
    // synthesiseSlice() from an idle timer, tests in a loop.
    bool synthesising() const { return m_synthesis != nullptr; }
    void synthesiseSlice(int rows = 2);
    // ChirpPix waits for the tool while polling(): Timer2 every 200 ms.
    bool polling() const { return m_polling; }
    void Timer2Timer();
    // ajusta is due kAdjustDelayMs after a load or a show.
    bool adjustPending() const { return m_adjustPending; }

    const View& view() const { return m_view; }
    bool pictureLoaded() const { return m_loaded; }
    // The adjusted Tessaro picture; the view shows it at 185/130.
    const Bitmap& adjustedPicture() const { return m_adjusted.picture; }
    PictureSize tessaroSize() const { return {m_prepared.tessaro.width, m_prepared.tessaro.height}; }
    PictureSize chirpSize() const {
        return {m_prepared.chirp.width, m_prepared.chirp.height / kChirpRowsPerPictureRow};
    }
    // The picture view's rectangle inside the 197-pixel panel.
    int viewLeft() const;
    int viewWidth() const;
    const std::vector<LevelLine>& levelLines() const { return m_levelLines; }
    int vel() const { return m_vel; }
    int polls() const { return m_polls; }
    const std::array<float, kTessaroTones>& tones() const { return m_tones; }
    std::filesystem::path precodedFile(const std::string& extension) const;

private:
    void resetSliders();
    void stopWork();  // ends a synthesis or a wait for the tool
    void load(const Bitmap& picture, const std::string& name);
    void segue(const Bitmap& source);
    void ajusta();
    void levelLine(const std::vector<std::uint8_t>& row, ColourValue pen);
    void startTessaro();
    void finishTessaro();
    void startChirp();
    void restoreAfterCreate();
    std::string soundExtension() const;  // of the mode chosen
    // Whether the picture's files may be written in "precoded": nothing there
    // of that name, this picture's files of the other mode, or the
    // operator's word to replace what is there. Makes the preview.
    bool mayWriteTheSet();
    // `sound` and the preview as the picture's files, written together
    // (salvajpg and the copies of the sound); a failure leaves the old ones.
    // Says what was made.
    bool writeTheSet(const std::filesystem::path& sound);
    // Nothing loaded: nothing offered to create, as after a failed load.
    void showNoPicture();

    Settings& m_settings;
    Operator& m_op;
    Clipboard& m_clipboard;
    Clock& m_clock;
    const PictureFiles& m_pictures;
    ToolRunner m_runner;
    std::filesystem::path m_install;
    std::function<double()> m_uniform;

    View m_view;
    bool m_loaded = false;
    bool m_adjustPending = false;
    std::string m_pictureName;  // the source's name without its folder
    PreparedPicture m_prepared;
    AdjustedPicture m_adjusted;
    std::array<float, kTessaroTones> m_tones{};
    std::vector<LevelLine> m_levelLines;
    std::unique_ptr<TessaroSynthesis> m_synthesis;
    std::vector<std::uint8_t> m_preview;  // the ".wfi" of the picture being made
    bool m_removeOther = false;           // the other mode's sound belongs to another picture
    bool m_removeShared = false;          // the older preview of both sounds serves none after this one
    bool m_polling = false;
    int m_polls = 0;
    int m_vel = 0;
};

}  // namespace tavolk::waterfall
