#pragma once
// The transmit chain: choosing and checking a file, coding it through
// "txkqv.bat" and watching the coder (`testarqtx`, `processaarqtx`,
// `Timer3Timer`), the mode window, the Transmit button with PTT, the
// waterfall ID and the output level (`SpeedButton4Click`, `Timer1Timer`), the
// tones and the call, audio files, precoded files and the TX history. Owns the
// transmission's state; everything else it acts on belongs to the station.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "capture/capture_engine.h"
#include "keying/keyer.h"
#include "model/controls.h"
#include "model/settings.h"
#include "model/station_state.h"
#include "platform/clock.h"
#include "platform/launcher.h"
#include "platform/operator.h"
#include "platform/sound_output.h"
#include "tools/tool_runner.h"
#include "tx/tx_mode_window.h"

namespace tavolk {

// The TX picture (`Image3`): a picture file, or text written on a cleared
// picture at pixel positions.
struct TxPicture {
    struct Text {
        int x = 0, y = 0;
        std::string text;
        bool onWhite = false;
        bool onYellow = false;
    };
    std::string file;
    bool stretch = true;
    std::vector<Text> texts;
    void clear() {
        file.clear();
        texts.clear();
        stretch = true;
    }
    bool empty() const { return file.empty() && texts.empty(); }
};

// What the split issue drives: the coding of every piece and the sending of
// one or all of them.
struct SplitTx {
    bool coding = false;   // split coding flag
    bool sending = false;  // split-send flag
    bool sendAll = false;  // send-all flag
    std::string baseName;
    int count = 0;  // M
    int piece = 0;  // n, counting down while coding
};

struct TxState {
    std::string txFile;  // full path of the file to send
    std::string txFolder;
    std::string previousTxFile;
    std::string codedName;
    std::string txType;  // extension upper-cased, no dot
    int modeNumber = 12;
    std::int64_t fileSize = 0;
    int codingSeconds = 0;
    int txSeconds = 0;
    int savedTxSeconds = 0;
    std::uint64_t txEndTick = 0;
    std::string audioTxPath;
    std::string audioFolder = "\\";
    std::string savedTxStatus;  // Label14 kept by the tones and the call
    std::string previewPath;    // TX preview path
    bool timer1 = false, timer3 = false, timer5 = false;
    // The waterfall ID sounds on its own; its end is watched every 10 ms and
    // then the transmission goes on (the file, or the end of a call).
    enum class AfterId { Nothing, CodedFile, EndOfCall };
    AfterId afterId = AfterId::Nothing;
    struct TrackBar {
        int position = 50;
        bool enabled = false;
    } trackBar;  // TrackBar1
    TxPicture picture;
    SplitTx split;
    bool keyed = false;       // PTT is on
    std::string playFailure;  // why the sound of this transmission failed, for the status line
    std::string catTrouble;   // the CAT link died while keyed, for the status line
    bool codingBlink = false;
    // The redundancy the coder gave "woutkqv.wav" from the TX file; empty when
    // the coded WAV came from elsewhere (a precoded file, an audio file, a piece).
    std::string codedRedundancy;
    std::string codingRedundancy;  // of the coder run under way
    bool recodeForMode = false;    // the mode changed while coding or sending
};

// Windows of other subsystems the chain shows, closes or refreshes; each is
// optional and skipped while nobody provides it.
struct TxNeighbours {
    std::function<void(Tab)> selectTab;
    std::function<std::optional<std::pair<int, int>>(const std::filesystem::path&)> pictureSize;
    std::function<std::string()> pictureFilter;  // open-picture dialog filter
    std::function<void()> openConverter;         // "Load image with Jp2 converter"
    std::function<void()> showConverter;         // "Jp2 picture format converter"
    std::function<void()> closeConverter;
    std::function<void(const std::string&)> showPicture;  // picture viewer
    std::function<void()> closePictureViewer;
    std::function<void(const std::string& caption, const std::string& file)> showText;  // text viewer
    std::function<void(bool)> enableCodify;                                             // the text editor's "Codify"
    std::function<void()> refreshThumbnails;   // the any-folder thumbnails, when shown
    std::function<void()> txHistoryChanged;    // the TX history thumbnails draw again
    std::function<void()> createId;            // the waterfall ID window
    std::function<void()> resetTuning;         // `TuningOffset` := 0
    std::function<void()> splitCodingPolled;   // each coder poll while pieces are coded
    std::function<void()> splitCodingDone;     // split window back to piece choice
    std::function<void()> splitNextPiece;      // after a piece was sent
    std::function<void()> transmissionTicked;  // each second of a transmission, a tone or a call
};

struct TransmitChainParts {
    Controls& controls;
    Settings& settings;
    StationFlags& flags;
    ScratchFiles& scratch;
    CaptureEngine& capture;
    Keyer& keyer;
    Operator& op;
    SoundOutput& sound;
    Launcher& launcher;
    Clock& clock;
};

class TransmitChain {
public:
    TransmitChain(TransmitChainParts parts, std::filesystem::path installFolder);

    // File choice (menu "File")
    void loadAnyFile();               // Escolherarquivoparatransmitir1Click: "Load  ANY  file"
    void loadPictureWithPreview();    // Loadjpgorgiffilewithpreview1Click: "Load image file with preview"
    void loadPictureIntoConverter();  // LoadimageandconverttoJp21Click
    void convertPictureFormat();      // Convertpictureformat1Click
    void openFolderChanged(const std::string& folder);  // OpenDialog1FolderChange
    // The last received file coded for sending on, from a copy in "tavtemp":
    // "Replay (and recodify) last received file" and the RX picture's "Codify for TX".
    void recodeReceivedFile();  // replayClick

    // Coding
    // The file to send from now on (the converter's, a thumbnail's, the text
    // editor's message): the TX check, then the coder. True when the check took
    // it; `taken` runs then, before the coding starts. Refused, the chain keeps
    // the file it had and whether it was coded.
    bool codify(const std::string& file, const std::function<void()>& taken = {});
    // The TX check of the TX file already set; true when it went on to the coder.
    bool prepareTxFile(const std::function<void()>& taken = {});  // testarqtx
    void loadTxPreview();                                         // telatx
    void startCoding();                                           // processaarqtx
    void codingMonitorTick();                                     // Timer3Timer
    void txStatusClick();                                         // Label7Click

    // Mode window TForm15
    void clickMode();  // SpeedButton11Click
    void modeWindowShow();
    void modeRowHover(int mode);  // 11..15
    void modeRowClick(int mode);
    void setMode(int mode);  // the main window's mode setters, 11..14

    // TX preview
    void showTxPreview();         // showfiletx
    void txPreviewClick();        // Image3Click
    void toggleStretchSmallTx();  // strsmtxClick

    // Transmission
    void clickTransmit();        // SpeedButton4Click: Transmit (down state already set)
    void transmissionTick();     // Timer1Timer
    void delayedTransmitTick();  // Timer5Timer
    void waterfallIdTick();      // while the ID sounds or PTT is on: unkeys a failed sound, goes on after the ID
    static constexpr int kIdPollMs = 10;
    void levelChanged(int position);  // TrackBar1Change
    void showLevelPreset();           // Waveoutlevelpreset1Click
    void levelPresetOk();             // SpeedButton6Click: "OK" of the level preset

    // Tones and calling
    void clickTuning();          // SpeedButton5Click: Tuning
    void click1750();            // SpeedButton3Click: 1750 Hz
    void clickCall();            // CallbutClick
    void callButtonHover();      // callbutmousemove
    void loadTxAudio();          // txauClick: "Load audio file for TX"
    void replayRecordedAudio();  // repauClick: "Replay last recorded audio file"

    // Precoded files and history
    void keepInLastTx();               // temptx
    void saveAsPrecoded();             // Saveasprecoded1Click
    void loadPrecodedWav();            // Loadprecodedwavfile1Click
    void quickLoadPrecoded();          // Quickloadanyprecodefilenopreview1Click
    void quickLoadWaterfallMessage();  // Quickloadprecodedwaterfallmessage1Click
    void quickLoadWaterfallPicture();  // Quickloadprecodedwaterfallpicture1Click
    // A picture's precoded transmission found beside it: the thumbnails'
    // "Quick load precoded file".
    void quickLoadPicture(const std::string& picture);

    // The station closes or dies: sound off, transmitter unkeyed.
    void shutdown();

    ToolRunner& runner() { return m_runner; }
    TxState& state() { return m_s; }
    const TxState& state() const { return m_s; }
    TxModeWindow& modeWindow() { return m_modeWindow; }
    TxNeighbours neighbours;

    static constexpr const char* kAbortCodingAdvice =
        "If you want ABORT CODING:\r\rClose TAVOLK, and verify if Bin2sym.exe, \ror Modpm.exe, or Flt2wav.exe are "
        "not running,\rin task manager, pressing Ctrl+Alt+Del.\rIf one of these programs is running, close it.\r"
        "Then run TAVOLK again...";

private:
    // shared steps
    // A transmission may start: PTT can be keyed (a CAT rig answered). When
    // not, `button` is released and the TX status line says why.
    bool mayKey(Button button);
    void pttOn(int seconds);  // how long the transmission will last
    void unkeyIfSoundFailed();
    void unkeyForFailedSound();  // PTT off, and the status line says why
    void pttOff();
    void stopCapture();
    void restartCapture();
    void setVolumePercent(int percent);
    void restoreVolume();
    void enableRecordUnlessDecoding();
    void enableTransmitIfReady();
    void setQuickLoads(bool enabled);
    // The redundancy the coder is given for a file of `size` bytes.
    std::string redundancyFor(std::int64_t size) const;
    // The mode changed: a file coded at another redundancy is coded again,
    // at once or once the coder or the transmission under way is done.
    void recodeForNewMode();
    bool transmissionUnderWay() const;
    void setTxMenus(bool enabled);  // "Tools", "File", "Thumbn.", "Jp2"
    void goHome();                  // install folder current
    void selectTab(Tab t);
    bool playSync(const std::string& file);
    bool playAsync(const std::filesystem::path& file);
    void abortHold(std::uint64_t start);
    void showLevelPanel(bool show);
    void loadTxPicture(const std::filesystem::path& file);
    void requestPreview();  // the lines of a Bad Block Report request
    bool isPictureType(const std::string& type) const;
    void endTransmission();
    void startCodedFile();  // the coded file on the air, the countdown running
    bool startWaterfallId(TxState::AfterId then);
    void codingFinished(bool success);
    void toggleTone(Button self, Button other, const char* file, int length, int progressStart,
                    const char* status);  // toneClick
    bool copyIntoCodedWav(const std::filesystem::path& from, std::int64_t& size);
    // The quick loads: the chosen file becomes the TX file; its coded WAV is ready to send.
    void takeQuickLoadFile(const std::string& chosen, bool abortTone);
    void quickLoadReady(std::int64_t w, const char* what, const std::string& fileLine);

    TransmitChainParts m_p;
    std::filesystem::path m_install;
    ToolRunner m_runner;
    TxState m_s;
    TxModeWindow m_modeWindow;  // TForm15
};

// Output volume value from a level in percent: both channels p x 65535 div 100.
std::uint32_t outputVolume(int percent);
// Seconds of air time estimated before coding: size x k div 1000 + 4.
std::int64_t estimatedSeconds(std::int64_t size, const std::string& redundancy);
// The TX mode (11..14) of a redundancy kept in the settings ("10", "20", "40",
// "70"); 12 for anything else.
int txModeOf(const std::string& redundancy);
// The coded name: blanks and "&" made "_"; the call sign and "-" in front
// when `prefix`.
std::string codedNameOf(const std::string& fileName, const std::string& callSign, bool prefix);
// "pic.jp2" -> "pic-jp2.pcw"
std::string precodedName(const std::string& codedName);
// "pic-jp2.pcw" -> "pic.jp2"; "x-html.pcw" -> "x-html"
std::string precodedDisplayName(const std::string& fileName);
// The coder log's status: the first 7 characters of its second-to-last line.
std::string coderStatus(const std::filesystem::path& log);
// A whole number of seconds, rounded to the nearest, halves to even.
int roundHalfEven(double seconds);
// " TX ON ... " + "%5d" + " sec. to end..."
std::string countdownText(int secondsLeft);

}  // namespace tavolk
