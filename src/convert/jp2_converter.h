#pragma once
// The JP2 converter window (`TForm2`): a picture from a file, the clipboard,
// a thumbnail or a capture is shrunk to the resize limit, encoded as a JPEG
// 2000 file of the size the slider gives, decoded again and shown beside the
// working picture; the picture editor, the text overlay and the image adjust
// work on it, and the JPEG 2000 file or the source file goes to the coder or
// the splitter. Owns the working picture, the JP2 preview, the backup, the
// floating layer, the names and numbers, and the overlay and adjust windows.
// The shell draws the views from it and forwards the mouse in window
// coordinates, in which the working picture's top-left corner is `origin`.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "convert/converter_rules.h"
#include "convert/jp2_conversion.h"
#include "convert/picture_adjust.h"
#include "convert/picture_editor.h"
#include "convert/picture_history.h"
#include "convert/text_stamp.h"
#include "imaging/bitmap.h"
#include "imaging/picture_files.h"
#include "model/settings.h"
#include "model/station_state.h"
#include "model/window_model.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/operator.h"
#include "platform/text_renderer.h"

namespace tavolk::convert {

class Jp2Converter;

// "Add text to picture" (`TForm8`): the text stamp in one of five styles,
// stamped into the converter's working picture where the operator clicks.
class TextOverlayWindow : public WindowModel {
public:
    static constexpr const char* kCaption = "Add text to picture";
    static constexpr const char* kHint = "Click on picture to add this text";
    static constexpr const char* kTooLong =
        "This text is too long to stamp, even at the smallest size.\r\rShorten it, or split it in two stamps.";

    explicit TextOverlayWindow(Jp2Converter& converter);

    // The overlay is on: the window is shown and enabled, and a mouse-down
    // on the picture stamps.
    bool active() const { return visible() && m_enabled; }
    bool enabled() const { return m_enabled; }

    void FormActivate();                       // style from OverlayMode, size from the slider, render
    void textChange(const std::string& text);  // Edit1Change
    void styleClick(StampStyle style);         // the "Style" group
    void sizeSliderMove(int textHeight);       // the size slider; the stamp follows after 300 ms
    void sizeSettled();                        // the shell's 300 ms timer after the last move
    // The font dialog's answer ("Font" button): name and colour (low byte red).
    void fontChosen(const std::string& font, std::uint32_t colour);
    void colourClick();  // the colour button: the operator's colour dialog
    void applyClick();   // "Apply"
    void undoClick();    // "Undo"
    void FormClose();    // also the converter closing it

    const std::string& text() const { return m_request.text; }
    const StampRequest& request() const { return m_request; }
    int sizeSlider() const { return m_request.textHeight; }
    const TextStamp& stamp() const { return m_stamp; }
    bool applyEnabled() const { return m_apply; }
    bool undoEnabled() const { return m_undo; }
    // What the preview shows: the stamp's cells 0..W+1 x 0..H+1.
    Size previewSize() const { return {m_stamp.usedWidth(), m_stamp.usedHeight()}; }

    static constexpr int kSizeSettleMs = 300;

private:
    friend class Jp2Converter;
    void open();                 // the converter's "Add text  "
    void render();               // the stamp from the text, font, colour, style and size
    void stampAt(int x, int y);  // the converter's picture mouse-down, picture pixels at any zoom
    Jp2Converter& m_c;
    StampRequest m_request;
    TextStamp m_stamp;
    bool m_enabled = false;
    bool m_apply = false;
    bool m_undo = false;
};

// "Image adjust" (`TForm11`): contrast, brightness and saturation from the
// backup, and the two filters on the working picture.
class ImageAdjustWindow : public WindowModel {
public:
    static constexpr const char* kCaption = "Image adjust";
    explicit ImageAdjustWindow(Jp2Converter& converter);

    // The sliders: contrast 20..184, brightness 15..240, saturation 0..200.
    void slidersChange(int contrast, int brightness, int saturation);
    void softenClick();   // "Soften"
    void sharpenClick();  // "Sharpen"
    void undoClick();     // "Undo"
    void okClick();       // "OK"
    // Closed by the operator: the picture stays as adjusted, a change kept.
    void FormClose();

    int contrastSlider() const { return m_contrast; }
    int brightnessSlider() const { return m_brightness; }
    int saturationSlider() const { return m_saturation; }
    const ColourAdjust& adjust() const { return m_adjust; }

private:
    friend class Jp2Converter;
    void open();
    void resetSliders();
    void cancel();  // the picture as it was before, the window closed
    Jp2Converter& m_c;
    int m_contrast = 100, m_brightness = 127, m_saturation = 100;
    ColourAdjust m_adjust;
};

// What the converter hands over to other windows; each is skipped while unset.
struct ConverterHooks {
    // TX file := `file`, then the TX file check (`testarqtx`). The coder
    // closes the converter when it takes the file; a file it refuses leaves
    // the window open with its picture.
    std::function<void(const std::string& file)> codifyForTx;
    // The split window takes `file` (empty: it keeps its own), prepares it
    // (`executa`), replaces "Open New file" by "New file to split:" and is shown.
    std::function<void(const std::string& file)> splitAndCodify;
    // The help viewer with `file` under `caption` in `font`.
    std::function<void(const std::string& caption, const std::filesystem::path& file, const std::string& font)>
        showHelp;
    // Runs `work` away from the main thread, then `done` back on it, one
    // after the other in the order they came. `work` touches nothing of the
    // converter. Unset, both run at once: reading, shrinking and encoding a
    // picture then hold the caller until they are done.
    std::function<void(std::function<void()> work, std::function<void()> done)> runAside;
};

struct ConverterParts {
    Settings& settings;
    StationFlags& flags;    // coding in progress, coded file ready
    ScratchFiles& scratch;  // the capture file and the JPEG 2000 file, for the close
    Operator& op;
    Clipboard& clipboard;
    Clock& clock;
    const PictureFiles& pictures;
    TextRenderer& text;
};

class Jp2Converter : public WindowModel {
public:
    static constexpr const char* kCaption = " TAVOLK  Jp2 converter";
    static constexpr const char* kBusyWarning = "Please WAIT ...\r\rAnother file is still being codified!";
    static constexpr const char* kZoomCaption = "  Zoom:";
    static constexpr const char* kLayerZoomCaption = " Paste Resize:";
    static constexpr const char* kUnknownSize = "? bytes";
    static constexpr const char* kClipboardSize = "( clipboard )";
    static constexpr const char* kNamePromptText = "Type a name for this picture, or click OK.";
    static constexpr const char* kClipboardPromptTitle = "TAVOLK  Picture from clipboard...";
    static constexpr const char* kScannerPromptTitle = "TAVOLK  Picture from TWAIN device...";
    static constexpr const char* kWebcamPromptTitle = "TAVOLK  Picture from WebCam...";
    static constexpr const char* kSaveFilter = "JPEG 2000 (*.jp2)|*.JP2";
    static constexpr const char* kHelpFile = "jp2chelp.txt";
    static constexpr const char* kHelpCaption = "TAVOLK   JP2 converter help";
    static constexpr std::int64_t kClipboardSourceSize = 100000;
    static constexpr Point kDefaultOrigin{0, 56};  // the picture sits 56 pixels below the client area's top

    enum class View { Source, Jp2 };
    enum class CaptureDevice { Scanner, Webcam };
    enum class Cursor { Normal, Crosshair, Drag };

    // The window's menu items (enabled, or checked for the Setup items).
    struct Menus {
        bool codify = false;           // "Codify for TX  "
        bool split = false;            // "Split and codify  "
        bool saveAs = false;           // "Save as...  "
        bool addText = false;          // "Add text  "
        bool copy = false;             // "Copy"
        bool crop = false;             // "Crop"
        bool select = false;           // "Select"
        bool imageAdjust = false;      // "Image adjust"
        bool apply = false;            // "Apply !"
        bool resizeToZoomed = false;   // "Resize to zoomed"
        bool undo = false;             // "Undo"
        bool redo = false;             // "Redo"
        bool pasteAsNewImage = false;  // "Paste as new image"
        bool pasteAsNewLayer = false;  // "Paste as new layer"
        bool autoSave = false;         // "Auto save Jp2 converted pictures"
        bool autoRename = false;       // "Auto rename pasted pictures"
        int resizeLimit = -1;          // the checked "Resize to ..." item, 0..3; -1 none
        bool twainAcquire = false;     // "TWAIN Acquire": a scanner was chosen since the start
        bool openWebcam = true;        // "Open WebCam": off while recording
    };
    // The window's texts.
    struct Labels {
        std::string targetSize;              // "Jp2 file size = 5900 bytes"
        std::string estimate;                // "About 69 sec. to TX  (with 20% redund.)", or the converting text
        std::string sourceDims;              // "1000 x 1000"
        std::string sourceSize;              // "123456 bytes" or "( clipboard )"
        std::string jp2Dims;                 // "480 x 480"
        std::string jp2Size = kUnknownSize;  // "5873 bytes"
        std::string zoom = "100 %";
        std::string zoomCaption = kZoomCaption;
        std::string displayedSize;  // "288 x 288"
    };

    Jp2Converter(ConverterParts parts, std::filesystem::path installFolder);

    ConverterHooks hooks;

    // ---- lifecycle
    void FormCreate();  // once, when the station creates its windows
    void show();        // FormShow: views emptied, items reset
    void FormClose();   // the JPEG 2000 file deleted unless kept or handed over

    // ---- ways in (each shows the window first)
    void openFile();         // "Open  " (Open1Click); also "Load image with Jp2 converter"
    void pasteAsNewImage();  // "Paste as new image"; "Open with Jp2conv." puts the picture on the clipboard first
    void loadThumbnail(const std::filesystem::path& file);          // a thumbnail's "Open with Jp2 converter"
    void takeCapture(const Bitmap& picture, CaptureDevice device);  // a scanner or webcam picture

    // ---- target size
    void sliderMove(int position);  // TrackBar1Change
    void sliderRelease();           // mouse up on the slider: converts a loaded picture
    void convert();                 // the conversion, synchronously
    // The conversion in two halves, for a shell that encodes off its main
    // thread: begin() does the first steps and hands out a job that runs
    // anywhere; finish() takes its outcome back on the main thread. A job
    // finished after a newer one began is dropped.
    struct ConversionJob {
        Bitmap picture;
        std::int64_t target = 0;
        std::filesystem::path file;
        const PictureFiles* pictures = nullptr;
        unsigned ticket = 0;
        struct Outcome {
            std::optional<Jp2File> file;
            std::string error;  // the picture layer's message when it failed
        };
        Outcome run() const;
    };
    std::optional<ConversionJob> beginConversion();
    void finishConversion(const ConversionJob& job, ConversionJob::Outcome outcome);
    bool converting() const { return m_converting; }
    // A picture is being read or encoded aside (`runAside`): the window
    // shows the hourglass and takes no commands until it is done.
    bool busy() const { return m_loading || m_converting; }

    // ---- views
    void sourceHeaderClick();    // the source view's header
    void jp2HeaderClick();       // the JP2 view's header
    void jp2PreviewClick();      // a click on the JP2 preview
    void workingPictureClick();  // a click on the working picture

    // ---- hand-over, files, help, setup
    void codifyClick();  // "Codify for TX  "
    // A thumbnail's "Codify for TX" sends its own file: the converter counts
    // as handed over, its JPEG 2000 size and the coded file flag are cleared,
    // and a file of the JPEG 2000 name in the install folder is deleted.
    void fileHandedOverElsewhere();
    void splitClick();   // "Split and codify  "
    void saveAsClick();  // "Save as...  "
    void helpClick();    // "Help "
    void toggleAutoSave();
    void toggleAutoRename();
    void chooseResizeLimit(int item);  // 0..3

    // ---- picture editor ("Edit  " menu, zoom buttons, the mouse)
    void editMenuOpen();
    void zoomInClick();
    void zoom100Click();
    void zoomOutClick();
    void resizeToZoomedClick();
    void selectClick();
    void pictureMouseDown(Point at);
    void pictureMouseMove(Point at);
    void pictureMouseUp(Point at);
    void copyClick();
    void cropClick();
    void pasteAsNewLayerClick();
    void layerMouseDown(Point at);
    void layerMouseMove(Point at);
    void layerMouseUp(Point at);
    void applyClick();  // "Apply !"
    // Undo: a change still under way (a floating layer, a stamp or an
    // adjustment not yet kept) is dropped; otherwise the picture before the
    // last kept change comes back. Redo brings back what Undo took.
    void undoClick();
    void redoClick();         // "Redo"
    void addTextClick();      // "Add text  ": the overlay window
    void imageAdjustClick();  // "Image adjust": the adjust window

    // ---- what the window shows
    const Bitmap& workingPicture() const { return m_working; }
    const Bitmap& jp2Preview() const { return m_preview; }
    const Bitmap& backupPicture() const { return m_backup; }
    const PictureHistory& history() const { return m_history; }
    View selectedView() const { return m_view; }
    const Menus& menus() const { return m_menus; }
    // "TWAIN Acquire" follows the scanner chosen with "Select TWAIN source".
    void enableTwainAcquire(bool on);
    void enableOpenWebcam(bool on);
    const Labels& labels() const { return m_labels; }
    double viewZoom() const { return m_zoom; }
    Size displayedSize() const;  // both views at the view zoom
    Rect pictureRect() const;    // the working picture as displayed, window coordinates
    const Selection& selection() const { return m_selection; }
    bool selectMode() const { return m_selectMode; }
    bool layerActive() const { return m_layerActive; }
    const FloatingLayer& layer() const { return m_layer; }
    Cursor pictureCursor() const { return m_cursor; }
    int sliderPosition() const { return m_slider; }
    bool pictureLoaded() const { return m_loaded; }
    bool handedOver() const { return m_handedOver; }
    bool clipboardSource() const { return m_clipboardSource; }

    // ---- its state
    std::int64_t targetSize() const { return m_target; }
    std::int64_t sourceSize() const { return m_sourceSize; }
    std::int64_t jp2Size() const { return m_jp2Size; }
    Size pictureSize() const { return {m_working.width, m_working.height}; }
    const std::string& sourceFile() const { return m_sourceFile; }
    const std::string& jp2Name() const { return m_jp2Name; }
    const std::string& captureName() const { return m_captureName; }
    std::filesystem::path jp2File() const { return m_install / "jp2temp" / m_jp2Name; }
    std::string fileToHandOver();  // resets the size shown and the coded-file flag
    // The option text the picture would be encoded with now.
    std::string optionText() const;

    Point origin = kDefaultOrigin;

    TextOverlayWindow& overlay() { return m_overlay; }
    ImageAdjustWindow& imageAdjust() { return m_adjust; }

private:
    friend class TextOverlayWindow;
    friend class ImageAdjustWindow;

    // Reads a picture; runs anywhere, so it holds everything it needs.
    using PictureReader = std::function<Bitmap()>;
    // The steps every way in shares; `obtain` asks the operator what is
    // needed (step 5) and hands back how to read the picture, or nothing
    // when the operator cancelled. Reading and shrinking run aside; the
    // rest follows in finishLoad().
    void load(PictureSource source, const std::function<std::optional<PictureReader>()>& obtain);
    struct PreparedPicture;
    // Read, made 24-bit and shrunk to `limit`; runs aside.
    static PreparedPicture preparePicture(const PictureReader& read, Size limit);
    void finishLoad(PictureSource source, PreparedPicture prepared);
    bool nameCapture(const std::string& title, const std::string& extension);
    // `name`, or the first free "<name>_<n>.jp2" when `name` would be the
    // source file itself, in "jp2temp" or in the install folder.
    std::string jp2NameBesideSource(const std::string& name) const;
    void runAside(std::function<void()> work, std::function<void()> done);
    void applySliderRule(int position);
    void showEstimate(std::int64_t size);
    void selectSource();
    void selectJp2();
    void resetViewZoom();             // the 100 % button without a layer
    void setWorking(Bitmap picture);  // with width, height and pixel count
    void showDimensions();
    void fitTheView();
    void closeOverlay();
    void refreshTargetDisplay();
    void deleteJp2File();
    void deleteCaptureFile();
    void deleteCaptureFile(const std::string& name);
    void showNoPicture();  // the window as it opens: no picture, nothing to hand over, the chosen target
    bool coderBusy();
    void emptyLayer();
    // The working picture as it is now, kept as a change in the history
    // (nothing when it is the picture the history shows already).
    void keepChange();
    // A change under way that is not in the history yet.
    bool changeUnderWay() const;
    // Out of the editing modes, dropping what was under way.
    void leaveEditing();
    void showFromHistory(const Bitmap& picture);
    // Every change of state ends here: Undo and Redo follow the history.
    void changed();

    ConverterParts m_p;
    std::filesystem::path m_install;
    Bitmap m_working;
    Bitmap m_preview;
    Bitmap m_backup;
    PictureHistory m_history;
    FloatingLayer m_layer;
    bool m_layerActive = false;
    Selection m_selection;
    bool m_selectMode = false;
    Cursor m_cursor = Cursor::Normal;
    View m_view = View::Source;
    Menus m_menus;
    Labels m_labels;
    std::string m_sourceFile;
    std::string m_jp2Name;
    std::string m_captureName;
    std::int64_t m_target = 6000;        // for the picture loaded: never more than its file
    std::int64_t m_chosenTarget = 6000;  // the operator's, kept from picture to picture
    std::int64_t m_sourceSize = 0;
    std::int64_t m_jp2Size = 0;
    double m_zoom = 1.0;
    int m_slider = kSliderMin;
    bool m_loaded = false;
    bool m_clipboardSource = false;
    bool m_handedOver = false;
    bool m_converting = false;
    unsigned m_ticket = 0;
    bool m_loading = false;
    unsigned m_loadTicket = 0;
    TextOverlayWindow m_overlay{*this};
    ImageAdjustWindow m_adjust{*this};
};

}  // namespace tavolk::convert
