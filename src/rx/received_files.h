#pragma once
// What happens to a received file after a good decode: the copy in
// "autosave" (`autosalva`), the RX picture (`mostraetum`) with its popup menu,
// the outside renderer for pictures with bad blocks and its clipboard wait
// (`Timer4Timer`), opening the file in its viewer (`showfilerx`), saving it
// elsewhere, and viewing other pictures and texts. Owns the RX picture and
// the renderer wait; acts on the station's controls, settings and RX state.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "imaging/picture_files.h"
#include "imaging/picture_view.h"
#include "imaging/picture_viewer.h"
#include "model/controls.h"
#include "model/settings.h"
#include "model/station_state.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/launcher.h"
#include "platform/operator.h"
#include "rx/receive_chain.h"
#include "text/text_viewer.h"

namespace tavolk {

struct ReceivedFileParts {
    Controls& controls;
    Settings& settings;
    StationFlags& flags;
    RxState& rx;
    Operator& op;
    Launcher& launcher;
    Clipboard& clipboard;
    Clock& clock;
    const PictureFiles& pictures;
    PictureViewer& viewer;
    TextViewer& textViewer;
};

// What received files ask of other windows; skipped while unset.
struct ReceivedFileHooks {
    // A file was autosaved and shown: the RX history thumbnails, when shown, list and draw again.
    std::function<void()> refreshRxHistory;
    // Runs `work` away from the main thread and then `done` back on it; the
    // shell hands both to a worker. Unset (core tests), both run at once.
    std::function<void(std::function<void()> work, std::function<void()> done)> runAside;
};

class ReceivedFiles {
public:
    ReceivedFiles(ReceivedFileParts parts, std::filesystem::path installFolder);

    ReceivedFileHooks hooks;

    void autosave();  // autosalva
    // mostraetum. A picture is decoded aside (`ReceivedFileHooks::runAside`):
    // the RX tab and the viewer follow once it is there.
    void showReceivedFile();
    void viewFile(const std::string& file);  // showfilerx: a name in the install folder, or "autosave/" + name
    void clipboardWatchTick();               // Timer4Timer: every 50 ms while watchingClipboard()
    void rxPictureClick();                   // Image2Click: also a click on `Label12`
    void saveReceivedFile();                 // salvarecClick: "Save received file", and "Save" of the popup
    void saveFolderChanged(const std::string& folder);  // SaveDialog1FolderChange
    void toggleIrfanView();                             // uirv1Click: "Use IrfanView"
    void copyPicture();                                 // Copy1Click: popup "Copy"
    void viewerCopyClick();                             // the picture viewer's "Copy"
    void toggleStretchSmall();                          // strsmallClick: popup "Stretch small pictures"
    void viewPictures();                                // Pictures1Click: "View": pictures
    void viewTextFiles();                               // extfilestxt1Click: "View": text and html files

    PictureView& picture() { return m_picture; }  // Image2
    const PictureView& picture() const { return m_picture; }
    // Copy, Save, Open with Jp2conv., Codify for TX, Create waterfall picture.
    bool pictureCommandsEnabled() const { return m_pictureCommands; }
    bool watchingClipboard() const { return m_timer4; }  // timer4Enabled: Timer4 runs
    // The renderer as the station runs it: `IrfanViewFolder` + "i_view32.exe".
    std::filesystem::path rendererProgram() const;

    static bool isPictureType(const std::string& type);
    static bool isTextType(const std::string& type);
    // "mmddhhnn-" of a local time.
    static std::string timeStampPrefix(const LocalTime& t);
    // The first `count` lines of a text, each cut to `columns` characters, in
    // UTF-8 and without control characters: what the RX tab shows of a text.
    static std::vector<std::string> firstLines(const std::filesystem::path& file, std::size_t count,
                                               std::size_t columns);

    static constexpr const char* kRenderer = "i_view32.exe";
    static constexpr const char* kFatalText = "Fatal error in received picture file !";
    static constexpr const char* kTryingRendererText =
        "  Error !  Please wait: trying to open corrupt image with Irfanview...";
    static constexpr const char* kRepeatedNameText =
        "Cannot auto save this file !\r\rRepeated file name !\r\rUse \" File, Save received file \" to change name "
        "or folder";
    static constexpr const char* kNotSavedText = "This file was not saved !";
    static constexpr const char* kIncorrectPathText = "Incorrect path !\r\rPlease verify and enter again.";
    static constexpr const char* kClipboardFiller = "nada";
    static constexpr int kTimer4Interval = 50;  // ms
    static constexpr int kTimer4Ticks = 80;     // about 4 s
    static constexpr int kSmallWidth = 384, kSmallHeight = 288;
    static constexpr std::size_t kPreviewLines = 8, kPreviewColumns = 60;  // of a received text on the RX tab

private:
    std::filesystem::path inInstall(const std::string& name) const;
    void startRenderer(bool clipCopy);
    void openWithDesktop(const std::filesystem::path& file);
    void openViewerIfAsked();
    void showPicture(Bitmap b);
    void loadPictureAside();

    ReceivedFileParts m_p;
    std::filesystem::path m_install;
    PictureView m_picture;
    bool m_pictureCommands = false;
    unsigned m_pictureTicket = 0;  // the latest showReceivedFile; older pictures decoded aside are dropped
    bool m_timer4 = false;
    int m_timer4Count = 0;
    std::string m_keptStatus;
};

}  // namespace tavolk
