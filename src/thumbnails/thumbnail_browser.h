#pragma once
// The thumbnail windows: pages of small pictures of the received files kept
// in "autosave" (RX history, TForm9), of any folder the operator picks (Tth),
// and of the last ten transmitted files in "last-tx" (TX history, TForm13).
// The three share one design and differ in the points of `Kind`. Owns the
// window's folder, its listing, the slots of the page shown, the current slot
// with its popup menu, and the drawn flag; thumbnails come from the shared
// ThumbnailCache and are made aside (`runAside`) while the slot shows a
// placeholder. What a menu item does beyond this window goes through
// ThumbnailHooks.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/picture_files.h"
#include "imaging/picture_viewer.h"
#include "model/settings.h"
#include "model/station_state.h"
#include "model/window_model.h"
#include "platform/clipboard.h"
#include "platform/operator.h"
#include "thumbnails/thumbnail_cache.h"

namespace tavolk {

struct ThumbnailParts {
    Settings& settings;   // ThumbnailFolder, TxHistory, TxMode
    StationFlags& flags;  // coding in progress
    Operator& op;
    Clipboard& clipboard;
    const PictureFiles& pictures;
    PictureViewer& viewer;  // TViewform
    ThumbnailCache& cache;
};

// What the menu items hand to other windows; each is skipped while unset.
struct ThumbnailHooks {
    // The converter loads the file (its thumbnail source).
    std::function<void(const std::string& file)> openInConverter;
    // The converter is marked handed over, its JPEG 2000 size and the coded
    // file flag cleared, the TX file set and checked (testarqtx), the converter closed.
    std::function<void(const std::string& file)> codifyForTx;
    // The split window takes the file, in two pieces, with "Open New file" disabled.
    std::function<void(const std::string& file)> splitAndCodify;
    // The picture-to-waterfall window with the file; its item stays disabled while unset.
    std::function<void(const std::string& file)> createWaterfallPicture;
    // The picture's precoded transmission into "woutkqv.wav", ready to send.
    std::function<void(const std::string& picture)> quickLoadPrecoded;
    // TX history's "View": the main window's display of a transmitted file (showfiletx).
    std::function<void(const std::string& file)> viewTransmittedFile;
    // Runs `work` away from the main thread, then `done` back on it. `work`
    // touches nothing of the window. Unset, both run at once.
    std::function<void(std::function<void()> work, std::function<void()> done)> runAside;
};

class ThumbnailBrowser : public WindowModel {
public:
    enum class Kind { RxHistory, AnyFolder, TxHistory };  // TForm9, Tth, TForm13
    // The popup menu's items, in their order.
    enum class Item { Copy, View, OpenWithJp2, CreateWaterfall, Codify, Split, QuickLoad, Delete, Count };

    static constexpr const char* kRxCaption = "Thumbnails of autosave folder   ( RX history )";
    static constexpr const char* kAnyCaption =
        "Thumbnails of any file folder.       Left click: view.  Right click: options.  ";
    static constexpr const char* kTxCaption = "Thumbnails of 10 last TX files    ( TX history )";
    static constexpr const char* kTooManyWarning =
        "The Autosave folder contains\r\rmore than 1000 pictures !\r\rHistory can handle up to 1000 only.";
    static constexpr const char* kBusyWarning = "Please WAIT ...\r\rAnother file is still being codified!";
    static constexpr const char* kErrorText = "Error!";
    static constexpr const char* kPieceText = " > Piece of splitted file!";
    static constexpr std::size_t kMaxRxFiles = 1000;
    // The size a thumbnail is shrunk to; the shell's slots hold it.
    static constexpr int kThumbWidth = 128, kThumbHeight = 96;

    static const char* itemCaption(Item item);

    struct Text {
        int x = 0, y = 0;
        std::string text;
    };
    struct Slot {
        enum class State { Empty, Loading, Ready, Failed };
        std::string name = "-";      // the file's name; shorter than 3 characters: an empty slot
        std::filesystem::path file;  // whose picture it shows (a split piece: the whole file)
        State state = State::Empty;  // Loading: the placeholder until the picture is made
        ThumbnailPicture picture;    // when Ready
        std::vector<Text> texts;     // written over the slot
        bool empty() const { return name.size() < 3; }
        std::string caption() const { return empty() ? std::string() : name; }
    };
    // The popup menu of the current slot.
    struct PopupMenu {
        std::string fileLine = "Cancel";  // "File: " + name; "Cancel" does nothing
        std::string infoLine;
        std::array<bool, std::size_t(Item::Count)> enabled{};
        bool isEnabled(Item i) const { return enabled[std::size_t(i)]; }
    };
    // The paging controls.
    struct Paging {
        int position = 0;  // the up-down control: RX from 0, any folder from 1
        int minimum = 0, maximum = 0;
        bool upDownEnabled = false;
        bool firstEnabled = false, lastEnabled = false;  // RX history's first and last page buttons
        std::string pageText;                            // RX "Page 2 of 3"; any folder: the page number
        std::string pageCountText;                       // any folder: the page count
        std::string countText;                           // "41 pictures"; "17 files", "1 file"
    };

    ThumbnailBrowser(Kind kind, ThumbnailParts parts, std::filesystem::path installFolder);

    ThumbnailHooks hooks;

    // ---- opening
    void open();      // the "Thumbn." menu item: shown, then FormActivate
    void activate();  // FormActivate: the listing, drawing the page when needed
    void close();     // the operator closed it
    // The receive side (a new autosaved file) and the transmit side (the history changed).
    void clearDrawn() { m_drawn = false; }

    // ---- paging
    void firstPage();                // RX history
    void lastPage();                 // RX history
    void upDownClick(int position);  // RX from 0, any folder from 1

    // ---- any folder
    void chooseFolder(const std::filesystem::path& folder);  // the folder list
    void fileListClick(std::size_t index);                   // a name in the file list

    // ---- the mouse over the thumbnails
    void hoverSlot(std::size_t slot);  // the current slot and its menu
    void hoverOutside();               // the window outside the thumbnails
    void clickSlot(std::size_t slot);  // a left click: "View"

    // ---- the popup menu
    void menuClick(Item item);
    void copyClick();
    void viewClick();
    void openWithJp2Click();
    void createWaterfallClick();
    void codifyClick();
    void splitClick();
    void quickLoadClick();
    void deleteClick();

    // ---- what the window shows
    Kind kind() const { return m_kind; }
    std::size_t slotsPerPage() const;
    const std::vector<Slot>& pageSlots() const { return m_slots; }
    const PopupMenu& popupMenu() const { return m_menu; }
    std::vector<Item> items() const;  // the items this window's menu has
    const Paging& paging() const { return m_paging; }
    const std::vector<std::string>& files() const { return m_files; }  // the listing, in its order
    const std::filesystem::path& folder() const { return m_folder; }
    std::string folderText() const;      // the folder with its trailing "/"
    int page() const { return m_page; }  // from 0
    int pageCount() const;
    bool drawn() const { return m_drawn; }
    std::size_t currentSlot() const { return m_current; }
    // Thumbnails still being made.
    std::size_t loading() const;

    static bool isPictureFile(const std::string& name);
    // "pic.jpg.02of03": a piece of a split file.
    static bool isSplitPiece(const std::string& name);
    // "dd/mm/yyyy hh:mm:ss" of a file's modification time, local time.
    static std::string fileTimeText(const std::filesystem::path& file);

private:
    void showInViewer(const std::filesystem::path& file);  // under its name; nothing when it cannot be read
    void listRxHistory();
    void listAnyFolder();
    void listTxHistory();
    void drawPage();  // the slots of the page shown
    void fillSlots(const std::vector<std::string>& names);
    void requestPicture(std::size_t slot);
    void pictureMade(const ThumbnailKey& key, ThumbnailPicture picture);
    void updatePaging();
    void takeAnyFolder(const std::filesystem::path& folder, bool resetPage);
    bool isInstallFolder(const std::filesystem::path& folder) const;
    std::filesystem::path currentPath() const;                                      // folder + name of the current slot
    std::filesystem::path currentPicture() const;                                   // the file its picture comes from
    std::filesystem::path precodedFor(const std::filesystem::path& picture) const;  // empty when none
    bool offers(Item item) const;
    void setEnabled(Item item, bool on) { m_menu.enabled[std::size_t(item)] = on; }
    std::string infoLineFor(const std::filesystem::path& file, const std::string& name) const;

    Kind m_kind;
    ThumbnailParts m_p;
    std::filesystem::path m_install;
    std::filesystem::path m_folder;
    std::vector<std::string> m_files;
    std::vector<Slot> m_slots;
    PopupMenu m_menu;
    Paging m_paging;
    std::size_t m_current = 0;
    int m_page = 0;
    bool m_drawn = false;
    bool m_activated = false;  // any folder: its first activation takes ThumbnailFolder
    std::size_t m_lastCount = std::size_t(-1);
    bool m_warningShown = false;  // any folder: the install folder was chosen
    // Moves on with every page drawn: a thumbnail of an older page not yet
    // started is not made at all.
    std::shared_ptr<std::atomic<unsigned>> m_generation = std::make_shared<std::atomic<unsigned>>(0);
};

}  // namespace tavolk
