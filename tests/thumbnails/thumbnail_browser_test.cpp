// The three thumbnail windows driven as the operator drives them, on a whole
// station on fakes: pages and their order, the slots and their menus, and
// what each menu item leaves behind in the station.
#include <gtest/gtest.h>

#include <functional>

#include <chrono>
#include <ctime>
#include <deque>
#include <fstream>

#include "imaging/picture_files.h"
#include "rx/decoder_log.h"
#include "support/station_fixture.h"
#include "tools/rdft_files.h"

using namespace tavolk;
using namespace tavolk::test;
namespace fs = std::filesystem;
using Item = ThumbnailBrowser::Item;
using State = ThumbnailBrowser::Slot::State;

namespace {

// A small picture file of `w` x `h`, written `ageSeconds` before now.
void writePicture(const fs::path& file, int w = 40, int h = 30, int ageSeconds = 0) {
    // The pixel bytes follow i * 7 wrapped to a byte, so the picture is not blank. Only its size
    // and its file time matter to the tests.
    Bitmap b = Bitmap::rgb(w, h);
    for (std::size_t i = 0; i < b.pixels.size(); ++i) b.pixels[i] = std::uint8_t(i * 7);
    PictureFiles{}.save(b, file);
    // The modification time is set back by ageSeconds so tests fix the newest-first order without
    // waiting between writes. For example, 1000 - i * 10 makes p40 ten seconds newer than p39.
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
}

// Walks every Item from 0 up to Item::Count and keeps the ones the popup menu enables. The result
// is in enum order, so tests compare it with lists written in that same order.
std::vector<Item> enabledItems(const ThumbnailBrowser& t) {
    std::vector<Item> on;
    for (int i = 0; i < int(Item::Count); ++i)
        if (t.popupMenu().isEnabled(Item(i))) on.push_back(Item(i));
    return on;
}

std::string picName(int i) {
    char name[16];
    // The two-digit zero padding makes name order match number order (p02 before p10), which the
    // any-folder tests rely on.
    std::snprintf(name, sizeof name, "p%02d.bmp", i);
    return name;
}

struct Thumbs : StationFixture {
    // FormCreate runs before any window is reached, so each test starts from a created station.
    Thumbs() { station->FormCreate(); }
    fs::path autosave() const { return dir / "autosave"; }
    fs::path lastTx() const { return dir / "last-tx"; }
    ThumbnailBrowser& rx() { return station->rxThumbnails(); }
    ThumbnailBrowser& any() { return station->anyThumbnails(); }
    ThumbnailBrowser& tx() { return station->txThumbnails(); }
    // An any-folder window showing `folder` (made when missing).
    ThumbnailBrowser& anyOn(const fs::path& folder) {
        fs::create_directories(folder);
        // The folder setting is written before open(), so the window lists the new folder. The
        // same window is returned so the test can use it at once.
        station->settings().ThumbnailFolder = folder.string();
        any().open();
        return any();
    }
};

}  // namespace

TEST(RxHistoryThumbnails, FortyOneFilesMakeThreePagesNewestFirst) {
    Thumbs f;
    // p00 is the oldest, p40 the newest.
    for (int i = 0; i < 41; ++i) writePicture(f.autosave() / picName(i), 40, 30, 1000 - i * 10);
    // With 20 slots per page, 41 files make pages of 20, 20 and 1, so page 1 runs from p40, the
    // newest, down to p21.
    f.rx().open();
    ThumbnailBrowser& t = f.rx();
    EXPECT_TRUE(t.visible());
    EXPECT_EQ(t.caption(), "Thumbnails of autosave folder   ( RX history )");
    EXPECT_EQ(t.paging().countText, "41 pictures");
    EXPECT_EQ(t.paging().pageText, "Page 1 of 3");
    // The page box counts as the text beside it does.
    EXPECT_EQ(t.paging().minimum, 1);
    EXPECT_EQ(t.paging().position, 1);
    EXPECT_EQ(t.paging().maximum, 3);
    // On page 1 the First button is off and Last is on. On the middle page both are on, and on the
    // last page Last goes off.
    EXPECT_FALSE(t.paging().firstEnabled);
    EXPECT_TRUE(t.paging().lastEnabled);
    ASSERT_EQ(t.pageSlots().size(), 20u);
    EXPECT_EQ(t.pageSlots()[0].name, "p40.bmp");
    EXPECT_EQ(t.pageSlots()[19].name, "p21.bmp");
    EXPECT_EQ(t.pageSlots()[0].state, State::Ready);
    EXPECT_EQ(t.pageSlots()[0].picture->width, 40);

    t.upDownClick(2);
    EXPECT_EQ(t.paging().pageText, "Page 2 of 3");
    EXPECT_EQ(t.paging().position, 2);
    EXPECT_EQ(t.pageSlots()[0].name, "p20.bmp");
    EXPECT_TRUE(t.paging().firstEnabled);
    EXPECT_TRUE(t.paging().lastEnabled);

    t.lastPage();
    EXPECT_EQ(t.paging().pageText, "Page 3 of 3");
    EXPECT_EQ(t.paging().position, 3);
    EXPECT_FALSE(t.paging().lastEnabled);
    // Page 3 holds only p00, the oldest file. The other 19 slots show "-" with no caption and stay
    // Empty.
    EXPECT_EQ(t.pageSlots()[0].name, "p00.bmp");
    for (std::size_t i = 1; i < 20; ++i) {
        EXPECT_EQ(t.pageSlots()[i].name, "-");
        EXPECT_TRUE(t.pageSlots()[i].caption().empty());
        EXPECT_EQ(t.pageSlots()[i].state, State::Empty);
    }
    t.firstPage();
    EXPECT_EQ(t.paging().pageText, "Page 1 of 3");
    EXPECT_EQ(t.paging().position, 1);
}

TEST(RxHistoryThumbnails, KeepsItsPageAndDrawsAgainOnlyAfterAChange) {
    Thumbs f;
    for (int i = 0; i < 25; ++i) writePicture(f.autosave() / picName(i), 40, 30, 1000 - i * 10);
    ThumbnailBrowser& t = f.rx();
    t.open();
    t.lastPage();
    t.close();
    // Closing and opening again keeps the last page chosen. With no file change, the page counts
    // as already drawn.
    t.open();
    EXPECT_EQ(t.paging().pageText, "Page 2 of 2");
    EXPECT_TRUE(t.drawn());
    // A file arrives: the count changed, the page is drawn again.
    writePicture(f.autosave() / "new.bmp");
    // 26 files newest first are new.bmp, p24 … p00. The kept page 2 starts at index 20, which is
    // p05.
    t.open();
    EXPECT_EQ(t.paging().countText, "26 pictures");
    EXPECT_EQ(t.pageSlots()[0].name, "p05.bmp");  // new.bmp came first
}

TEST(RxHistoryThumbnails, NoFilesDisablesThePaging) {
    Thumbs f;
    f.rx().open();
    const auto& p = f.rx().paging();
    EXPECT_EQ(p.countText, "0 pictures");
    // With no files, the up-down box and both jump buttons are disabled and every slot is empty.
    EXPECT_FALSE(p.upDownEnabled);
    EXPECT_FALSE(p.firstEnabled);
    EXPECT_FALSE(p.lastEnabled);
    for (const auto& s : f.rx().pageSlots()) EXPECT_TRUE(s.empty());
}

TEST(RxHistoryThumbnails, MoreThanAThousandFilesAreWarnedAboutAndTheNewestKept) {
    Thumbs f;
    for (int i = 0; i < 1002; ++i) touch(f.autosave() / ("f" + std::to_string(i) + ".gif"));
    // f7.gif is dated an hour ahead, so it is surely the newest of the 1002 files and must survive
    // the cut to 1000.
    fs::last_write_time(f.autosave() / "f7.gif", fs::file_time_type::clock::now() + std::chrono::hours(1));
    f.rx().open();
    ASSERT_FALSE(f.op.boxes.empty());
    EXPECT_EQ(f.op.boxes[0].kind, "warn");
    EXPECT_EQ(f.op.boxes[0].text,
              "The Autosave folder contains\r\rmore than 1000 pictures !\r\rHistory can handle up to 1000 only.");
    // Only 1000 files are kept, and at 20 per page that makes 50 pages.
    EXPECT_EQ(f.rx().files().size(), 1000u);
    EXPECT_EQ(f.rx().pageSlots()[0].name, "f7.gif");
    EXPECT_EQ(f.rx().paging().pageText, "Page 1 of 50");
}

TEST(AnyFolderThumbnails, SeventeenFilesMakeTwoPagesInNameOrder) {
    Thumbs f;
    const fs::path folder = f.dir / "photos";
    fs::create_directories(folder);
    for (int i = 16; i >= 0; --i) writePicture(folder / picName(i));
    touch(folder / "notes.txt");                     // not a picture
    writePicture(folder / ".p07.3fa9c1d2.tmp.bmp");  // a hidden file: a picture being written
    // Only the 17 pNN.bmp files are counted. The text file and the hidden temporary are left out.
    ThumbnailBrowser& t = f.anyOn(folder);
    EXPECT_EQ(t.caption(), "Thumbnails of any file folder.       Left click: view.  Right click: options.  ");
    EXPECT_EQ(t.paging().countText, "17 files");
    // The any-folder window uses 16 slots per page, and its page text is the bare number, unlike
    // the RX history.
    EXPECT_EQ(t.paging().pageCountText, "2");
    EXPECT_TRUE(t.paging().upDownEnabled);
    EXPECT_EQ(t.paging().minimum, 1);
    EXPECT_EQ(t.paging().maximum, 2);
    ASSERT_EQ(t.pageSlots().size(), 16u);
    EXPECT_EQ(t.pageSlots()[0].name, "p00.bmp");
    EXPECT_EQ(t.pageSlots()[15].name, "p15.bmp");
    t.upDownClick(2);
    EXPECT_EQ(t.paging().pageText, "2");
    EXPECT_EQ(t.pageSlots()[0].name, "p16.bmp");
    EXPECT_EQ(t.pageSlots()[1].name, "-");

    // A name in the list: the viewer shows it, and its page comes up.
    f.station->pictureViewer().hideWindow();
    // List index 3 is p03.bmp in name order. Clicking it while page 2 is shown brings the paging
    // back to page 1, where p03.bmp sits in slot 3.
    t.fileListClick(3);
    EXPECT_TRUE(f.station->pictureViewer().visible());
    EXPECT_EQ(f.station->pictureViewer().title, "p03.bmp");
    ASSERT_TRUE(f.station->pictureViewer().view.picture);
    EXPECT_EQ(t.paging().pageText, "1");
    EXPECT_EQ(t.pageSlots()[3].name, "p03.bmp");
}

TEST(AnyFolderThumbnails, OneFileAndTheFolderIsKept) {
    Thumbs f;
    const fs::path folder = f.dir / "one";
    fs::create_directories(folder);
    writePicture(folder / "a.png");
    ThumbnailBrowser& t = f.anyOn(f.dir / "elsewhere");
    // chooseFolder lists the new folder and stores it in the settings with a trailing slash added.
    t.chooseFolder(folder);
    EXPECT_EQ(t.paging().countText, "1 file");
    // A single file makes a single page, so the up-down box is off. The count text uses the
    // singular "file".
    EXPECT_FALSE(t.paging().upDownEnabled);
    EXPECT_EQ(f.station->settings().ThumbnailFolder, folder.string() + "/");
    // Listed again only when the number of files changed.
    writePicture(folder / "b.png");
    // The folder now holds 2 files instead of 1, so activate() lists it again.
    t.activate();
    EXPECT_EQ(t.paging().countText, "2 files");
}

TEST(AnyFolderThumbnails, TheInstallFolderShowsTwoWarningLinesAndNoThumbnails) {
    Thumbs f;
    // station.bmp sits in the fixture's own folder, which is the install folder here. It must not
    // be listed even though it is a picture.
    writePicture(f.dir / "station.bmp");
    ThumbnailBrowser& t = f.anyOn(f.dir / "photos");
    t.chooseFolder(f.dir.path());
    EXPECT_TRUE(t.files().empty());
    for (const auto& s : t.pageSlots()) {
        EXPECT_EQ(s.name, "-");
        EXPECT_EQ(s.state, State::Empty);
    }
    ASSERT_EQ(t.pageSlots()[0].texts.size(), 2u);
    EXPECT_EQ(t.pageSlots()[0].texts[0].text, "Do not send files");
    // Slot 0 of the empty page carries the two warning lines at (10,20) and (10,40). No slot gets
    // a picture.
    EXPECT_EQ(t.pageSlots()[0].texts[0].x, 10);
    EXPECT_EQ(t.pageSlots()[0].texts[0].y, 20);
    EXPECT_EQ(t.pageSlots()[0].texts[1].text, "from this folder !");
    EXPECT_EQ(t.pageSlots()[0].texts[1].y, 40);
    // The same folder written another way is still the install folder.
    t.chooseFolder(f.dir / "photos" / "..");
    EXPECT_EQ(t.pageSlots()[0].texts.size(), 2u);
}

TEST(TxHistoryThumbnails, NewestFirstAPieceShowsItsWholeFileAndMissingFilesLeaveSlotsEmpty) {
    Thumbs f;
    writePicture(f.lastTx() / "pic.jpg", 64, 48);
    touch(f.lastTx() / "pic.jpg.02of03", std::string(3000, 'p'));
    writePicture(f.lastTx() / "old.bmp", 20, 20);
    // TxHistory is filled from its end: index 9 shows in slot 0, index 8 in slot 1 and index 7 in
    // slot 2. The unset indexes leave their slots empty.
    auto& h = f.station->settings().TxHistory;
    h[7] = "old.bmp";
    h[8] = "gone.bmp";  // its copy is no longer there
    h[9] = "pic.jpg.02of03";
    ThumbnailBrowser& t = f.tx();
    t.open();
    EXPECT_EQ(t.caption(), "Thumbnails of 10 last TX files    ( TX history )");
    ASSERT_EQ(t.pageSlots().size(), 10u);
    EXPECT_EQ(t.pageSlots()[0].name, "pic.jpg.02of03");
    // The piece keeps its own name on the slot but points at the whole file pic.jpg, whose 64-wide
    // picture is the one shown.
    EXPECT_EQ(t.pageSlots()[0].file, f.lastTx() / "pic.jpg");
    ASSERT_EQ(t.pageSlots()[0].state, State::Ready);
    EXPECT_EQ(t.pageSlots()[0].picture->width, 64);
    // gone.bmp has no copy in last-tx, so its slot is empty rather than failed.
    EXPECT_TRUE(t.pageSlots()[1].empty());
    EXPECT_EQ(t.pageSlots()[2].name, "old.bmp");
    for (std::size_t i = 3; i < 10; ++i) EXPECT_TRUE(t.pageSlots()[i].empty());

    t.hoverSlot(0);
    EXPECT_EQ(t.popupMenu().fileLine, "File: pic.jpg.02of03");
    // A piece offers only View and Codify. The whole file old.bmp also offers Copy and
    // OpenWithJp2.
    EXPECT_EQ(enabledItems(t), (std::vector<Item>{Item::View, Item::Codify}));
    const std::string info = t.popupMenu().infoLine;
    // 3000 bytes at 20 %: 3000 x 11 div 1000 + 4 = 37 seconds.
    EXPECT_NE(info.find("    3000 bytes,  37 sec. > Piece of splitted file!"), std::string::npos) << info;
    t.hoverSlot(2);
    EXPECT_EQ(enabledItems(t), (std::vector<Item>{Item::Copy, Item::View, Item::OpenWithJp2, Item::Codify}));

    // View of the piece goes to the display of a transmitted file, with the whole file.
    t.hoverSlot(0);
    t.viewClick();
    // Viewing the piece sets the transmit side's preview path to the whole file, not to the piece.
    EXPECT_EQ(f.station->tx().state().previewPath, (f.lastTx() / "pic.jpg").string());
    EXPECT_TRUE(f.station->pictureViewer().visible());
}

TEST(TxHistoryThumbnails, DrawsAgainOnlyWhenTheTransmitSideSaysTheHistoryChanged) {
    Thumbs f;
    writePicture(f.lastTx() / "a.bmp");
    f.station->settings().TxHistory[9] = "a.bmp";
    ThumbnailBrowser& t = f.tx();
    t.open();
    EXPECT_EQ(t.pageSlots()[0].name, "a.bmp");
    // A transmission of b.bmp enters the history through the transmit chain.
    writePicture(f.dir / "b.bmp");
    f.station->tx().state().txFile = (f.dir / "b.bmp").string();
    // Setting txFile alone does not reach the history, so the page still shows a.bmp.
    t.open();
    EXPECT_EQ(t.pageSlots()[0].name, "a.bmp");
    // keepInLastTx adds b.bmp to the history and marks the window as not drawn. The next open()
    // then redraws with b.bmp newest and a.bmp second.
    f.station->tx().keepInLastTx();
    EXPECT_FALSE(t.drawn());
    t.open();
    EXPECT_EQ(t.pageSlots()[0].name, "b.bmp");
    EXPECT_EQ(t.pageSlots()[1].name, "a.bmp");
}

TEST(Thumbnails, AFileThatFailsToLoadSaysErrorInBothFolders) {
    Thumbs f;
    // good.bmp is aged 100 seconds, so broken.png is newer and takes slot 0 in the RX history.
    touch(f.autosave() / "broken.png", "not a picture");
    writePicture(f.autosave() / "good.bmp", 40, 30, 100);
    f.rx().open();
    EXPECT_EQ(f.rx().pageSlots()[0].name, "broken.png");
    EXPECT_EQ(f.rx().pageSlots()[0].state, State::Failed);
    ASSERT_EQ(f.rx().pageSlots()[0].texts.size(), 1u);
    // A failed load draws the single text "Error!" at (10,15). The next slot still loads normally.
    EXPECT_EQ(f.rx().pageSlots()[0].texts[0].text, "Error!");
    EXPECT_EQ(f.rx().pageSlots()[0].texts[0].x, 10);
    EXPECT_EQ(f.rx().pageSlots()[0].texts[0].y, 15);
    EXPECT_EQ(f.rx().pageSlots()[1].state, State::Ready);

    // In the any-folder window, name order also puts broken.png before good.bmp, so it lands in
    // slot 0 there too.
    ThumbnailBrowser& any = f.anyOn(f.autosave());
    EXPECT_EQ(any.pageSlots()[0].name, "broken.png");
    EXPECT_EQ(any.pageSlots()[0].state, State::Failed);
    ASSERT_EQ(any.pageSlots()[0].texts.size(), 1u);
    EXPECT_EQ(any.pageSlots()[0].texts[0].text, "Error!");
    EXPECT_EQ(any.pageSlots()[1].state, State::Ready);
}

// A file that cannot be read: its error, and no viewer popping up with the
// picture viewed before.
TEST(Thumbnails, ABrokenFileOpensNoViewerOnThePictureBefore) {
    Thumbs f;
    touch(f.autosave() / "broken.png", "not a picture");
    writePicture(f.autosave() / "good.bmp", 40, 30, 100);
    PictureViewer& viewer = f.station->pictureViewer();
    ThumbnailBrowser& any = f.anyOn(f.autosave());
    ThumbnailBrowser& rx = f.rx();
    rx.open();
    // These are two ways to view a file. One is the any-folder file list, where index 0 is
    // broken.png in name order. The other is the RX history's View item on the hovered slot.
    const std::function<void(const std::string&)> views[] = {
        [&](const std::string& name) { any.fileListClick(name == "broken.png" ? 0 : 1); },
        [&](const std::string& name) {
            rx.hoverSlot(rx.pageSlots()[0].name == name ? 0 : 1);
            rx.viewClick();
        },
    };
    for (std::size_t i = 0; i < std::size(views); ++i) {
        SCOPED_TRACE(i);
        views[i]("good.bmp");
        // The good file is viewed first, so the viewer already holds a picture. The broken file
        // must then leave the viewer hidden and raise exactly one error.
        ASSERT_TRUE(viewer.visible());
        EXPECT_EQ(viewer.caption(), "good.bmp  40x30");
        viewer.hideWindow();
        // Clearing the boxes makes the error count below cover only the broken file's view.
        f.op.boxes.clear();
        views[i]("broken.png");
        EXPECT_FALSE(viewer.visible());
        EXPECT_EQ(f.op.texts("error").size(), 1u);
    }
}

TEST(Thumbnails, InformationLinesAndTheEmptySlot) {
    Thumbs f;
    touch(f.autosave() / "a.jpg", std::string(1000, 'x'));
    touch(f.autosave() / "zero.gif", "");
    // 4 March 2026, 05:06:07 local time.
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 give 2026 and March. tm_isdst = -1
    // lets mktime decide on daylight saving.
    local.tm_year = 126;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 7;
    local.tm_isdst = -1;
    // mktime reads the fields as local time. Its time_t goes through the system clock into the
    // file clock, so the info line, printed day/month/year, shows the same fields back.
    const auto when = std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(std::mktime(&local)));
    fs::last_write_time(f.autosave() / "a.jpg", when);
    fs::last_write_time(f.autosave() / "zero.gif", when - std::chrono::seconds(60));
    f.station->settings().TxMode = "40";
    ThumbnailBrowser& t = f.rx();
    t.open();
    t.hoverSlot(0);
    EXPECT_EQ(t.popupMenu().fileLine, "File: a.jpg");
    // 1000 x 15 div 1000 + 4
    EXPECT_EQ(t.popupMenu().infoLine, "04/03/2026 05:06:07    1000 bytes,  19 sec.");
    t.hoverSlot(1);
    EXPECT_EQ(t.popupMenu().fileLine, "File: zero.gif");
    // A zero-byte file gives an empty information line.
    EXPECT_EQ(t.popupMenu().infoLine, "");
    t.hoverSlot(5);
    // Slot 5 has no file, so the menu's file line reads Cancel and no item is enabled.
    EXPECT_EQ(t.popupMenu().fileLine, "Cancel");
    EXPECT_TRUE(enabledItems(t).empty());

    ThumbnailBrowser& any = f.anyOn(f.autosave());
    // The station hands the file to its picture-to-waterfall window.
    EXPECT_TRUE(bool(any.hooks.createWaterfallPicture));
    // Without a window to take the file, the item is off.
    any.hooks.createWaterfallPicture = nullptr;
    any.hoverSlot(0);
    // The any-folder info line gives the size and the seconds but no date. The 19 seconds are the
    // same as in the RX history.
    EXPECT_EQ(any.popupMenu().infoLine, "Size: 1000 bytes,  19 sec.");
    EXPECT_FALSE(any.popupMenu().isEnabled(Item::CreateWaterfall));
    EXPECT_TRUE(any.popupMenu().isEnabled(Item::Delete));
    any.hoverOutside();
    // Hovering outside every slot leaves only Copy and Split enabled.
    EXPECT_EQ(enabledItems(any), (std::vector<Item>{Item::Copy, Item::Split}));
    // Once a window takes it, the item is offered.
    std::string handed;
    any.hooks.createWaterfallPicture = [&](const std::string& file) { handed = file; };
    any.hoverSlot(0);
    any.createWaterfallClick();
    EXPECT_EQ(handed, (f.autosave() / "a.jpg").string());
    // Handing the file over closes the thumbnail window.
    EXPECT_FALSE(any.visible());
}

TEST(Thumbnails, DeleteAsksFirstAndNamesAPrecodedFile) {
    Thumbs f;
    writePicture(f.autosave() / "a.bmp");
    ThumbnailBrowser& rx = f.rx();
    rx.open();
    rx.hoverSlot(0);
    // op.answers supplies the reply to the next confirm box. No keeps the file.
    f.op.answers = {false};
    rx.deleteClick();
    EXPECT_TRUE(fs::exists(f.autosave() / "a.bmp"));
    f.op.answers = {true};
    rx.deleteClick();
    EXPECT_EQ(f.op.boxes.back().text, "a.bmp\r\rDELETE this file from autosave folder ?");
    EXPECT_FALSE(fs::exists(f.autosave() / "a.bmp"));
    EXPECT_TRUE(rx.visible());
    // After deleting, the window stays open and relists, now with 0 pictures.
    EXPECT_EQ(rx.paging().countText, "0 pictures");

    const fs::path folder = f.dir / "photos";
    fs::create_directories(folder);
    writePicture(folder / "pic.jpg");
    // pic-jpg.pcw is pic.jpg's precoded file: its dot becomes a dash and .pcw is added. Its
    // presence changes the question, and both files are deleted together.
    touch(folder / "pic-jpg.pcw", "coded");
    writePicture(folder / "plain.bmp");
    ThumbnailBrowser& any = f.anyOn(folder);
    ASSERT_EQ(any.pageSlots()[0].name, "pic.jpg");
    any.hoverSlot(0);
    f.op.answers = {true};
    any.deleteClick();
    EXPECT_EQ(f.op.boxes.back().text, "pic.jpg\r\rDELETE this PRECODED file ?");
    EXPECT_FALSE(fs::exists(folder / "pic.jpg"));
    EXPECT_FALSE(fs::exists(folder / "pic-jpg.pcw"));
    EXPECT_EQ(any.paging().countText, "1 file");
    any.hoverSlot(0);
    f.op.answers = {true};
    any.deleteClick();
    EXPECT_EQ(f.op.boxes.back().text, "plain.bmp\r\rDELETE this file ?");
    EXPECT_FALSE(fs::exists(folder / "plain.bmp"));
    EXPECT_EQ(any.paging().countText, "0 file");  // fewer than 2
    // Every one asked with No as the answer Enter gives.
    EXPECT_EQ(f.op.noByDefault.size(), 4u);
    EXPECT_EQ(f.op.noByDefault, f.op.texts("confirm"));
}

TEST(Thumbnails, QuickLoadOfAPrecodedPictureFoundAndMissing) {
    Thumbs f;
    const fs::path folder = f.dir / "precoded-pictures";
    fs::create_directories(folder);
    writePicture(folder / "pic.jpg");
    touch(folder / "pic-jpg.pcw", std::string(661500, 'w'));
    ThumbnailBrowser& any = f.anyOn(folder);
    any.hoverSlot(0);
    EXPECT_TRUE(any.popupMenu().isEnabled(Item::QuickLoad));
    EXPECT_FALSE(any.popupMenu().isEnabled(Item::Codify));
    any.quickLoadClick();
    EXPECT_FALSE(any.visible());
    Controls& c = f.station->controls();
    // Quick load copies the .pcw over the coded wav file byte for byte, so the size is unchanged.
    EXPECT_EQ(fs::file_size(f.dir / rdft::kCodedWav), 661500u);
    // 645 Kb is 661500 div 1024, that is 645.99 cut down to a whole number.
    EXPECT_EQ(c.label(Label::TxInfo).text, " Time for TX = 30 sec.     Coded Wav file = 645 Kb");
    EXPECT_EQ(c.label(Label::TxFile).text, " Precoded file : pic.jpg");
    EXPECT_EQ(f.station->tx().state().txSeconds, 31);
    EXPECT_EQ(f.station->tx().state().txFile, (folder / "pic.jpg").string());
    // Quick load also switches to the Tx tab, enables Transmit and marks a coded file ready.
    EXPECT_EQ(c.tab, Tab::Tx);
    EXPECT_TRUE(c.button(Button::Transmit).enabled);
    EXPECT_TRUE(f.station->flags().codedFileReady);

    // The precoded file goes between the menu and the choice.
    any.open();
    any.hoverSlot(0);
    // The .pcw is removed after the menu was built, so the click itself must look for the file.
    fs::remove(folder / "pic-jpg.pcw");
    any.quickLoadClick();
    // A missing .pcw clears the info label, disables Transmit and clears the ready flag.
    EXPECT_EQ(c.label(Label::TxFile).text, "  ERROR: precoded file NOT found !");
    EXPECT_EQ(c.label(Label::TxInfo).text, "");
    EXPECT_FALSE(c.button(Button::Transmit).enabled);
    EXPECT_FALSE(f.station->flags().codedFileReady);
}

TEST(Thumbnails, CodifyWaitsForTheCoderAndOtherwiseHandsTheFileOver) {
    Thumbs f;
    writePicture(f.autosave() / "a.bmp");
    ThumbnailBrowser& t = f.rx();
    t.open();
    t.hoverSlot(0);
    // While another coding runs, Codify only warns and closes the window. txFile is left as it
    // was.
    f.station->flags().codingInProgress = true;
    t.codifyClick();
    EXPECT_FALSE(t.visible());
    EXPECT_EQ(f.op.boxes.back().text, "Please WAIT ...\r\rAnother file is still being codified!");
    EXPECT_NE(f.station->tx().state().txFile, (f.autosave() / "a.bmp").string());

    f.station->flags().codingInProgress = false;
    f.station->flags().codedFileReady = true;
    // LastOpenFolder is set first to check that handing a file over does not overwrite it.
    f.station->settings().LastOpenFolder = "/kept";
    t.open();
    t.hoverSlot(0);
    t.codifyClick();
    EXPECT_EQ(f.station->tx().state().txFile, (f.autosave() / "a.bmp").string());
    // With the coder free, the file becomes txFile, the converter takes it and the coder is
    // launched.
    EXPECT_TRUE(f.station->converter().handedOver());
    EXPECT_EQ(f.station->settings().LastOpenFolder, "/kept");
    EXPECT_TRUE(f.launcher.coderStarted());
}

TEST(Thumbnails, SplitOpenWithJp2CopyAndView) {
    Thumbs f;
    writePicture(f.autosave() / "a.bmp", 50, 40);
    ThumbnailBrowser& t = f.rx();
    t.open();
    t.hoverSlot(0);
    t.copyClick();
    EXPECT_TRUE(f.clipboard.holdsBitmap);
    // Copy puts the picture on the clipboard at its full 50-pixel width.
    EXPECT_EQ(f.clipboard.width, 50);
    t.clickSlot(0);  // a left click views
    EXPECT_TRUE(f.station->pictureViewer().visible());
    EXPECT_EQ(f.station->pictureViewer().title, "a.bmp");
    EXPECT_EQ(f.station->pictureViewer().caption(), "a.bmp  50x40");
    EXPECT_EQ(f.station->pictureViewer().view.picture->width, 50);

    // Slot 0 is still hovered, so Split opens the split sender on a.bmp with Open disabled and a
    // count of 2.
    t.splitClick();
    EXPECT_FALSE(t.visible());
    SplitSender& split = f.station->splitSender();
    EXPECT_TRUE(split.visible());
    EXPECT_EQ(split.newFile().path, (f.autosave() / "a.bmp").string());
    EXPECT_FALSE(split.newFile().openEnabled);
    EXPECT_EQ(split.newFile().count, 2);

    t.open();
    t.hoverSlot(0);
    // Open with JP2 closes the window and opens the converter with a.bmp as its source.
    t.openWithJp2Click();
    EXPECT_FALSE(t.visible());
    EXPECT_TRUE(f.station->converter().visible());
    EXPECT_EQ(f.station->converter().sourceFile(), (f.autosave() / "a.bmp").string());
}

TEST(Thumbnails, PicturesAreMadeAsideCachedAndMadeAgainWhenTheFileChanges) {
    Thumbs f;
    writePicture(f.autosave() / "a.bmp", 300, 150);
    ThumbnailBrowser& t = f.rx();
    std::deque<std::pair<std::function<void()>, std::function<void()>>> aside;
    // This runAside queues each job instead of running it. The test then decides when a picture is
    // made and when its done callback fires.
    t.hooks.runAside = [&](std::function<void()> work, std::function<void()> done) {
        aside.emplace_back(std::move(work), std::move(done));
    };
    // runAll runs the queued jobs in order, each work followed by its done, until the queue is
    // empty. Jobs queued along the way are run too.
    auto runAll = [&] {
        while (!aside.empty()) {
            auto [work, done] = std::move(aside.front());
            aside.pop_front();
            work();
            done();
        }
    };
    t.open();
    // The placeholder until the picture is made.
    EXPECT_EQ(t.pageSlots()[0].state, State::Loading);
    EXPECT_EQ(t.loading(), 1u);
    runAll();
    ASSERT_EQ(t.pageSlots()[0].state, State::Ready);
    // Shrunk into the slot with its aspect kept.
    EXPECT_EQ(t.pageSlots()[0].picture->width, ThumbnailBrowser::kThumbWidth);
    // The 300x150 picture is 2:1, so keeping its aspect makes the height half the slot width: 64.
    EXPECT_EQ(t.pageSlots()[0].picture->height, 64);

    // The same file again comes from the cache, at once.
    t.clearDrawn();
    t.open();
    EXPECT_EQ(t.pageSlots()[0].state, State::Ready);
    EXPECT_TRUE(aside.empty());
    // The file changed: made again.
    writePicture(f.autosave() / "a.bmp", 20, 20);
    // The file time is pushed 5 seconds ahead so it surely differs from the cached one, even if
    // both writes fall in the same second.
    fs::last_write_time(f.autosave() / "a.bmp", fs::file_time_type::clock::now() + std::chrono::seconds(5));
    t.clearDrawn();
    t.open();
    EXPECT_EQ(t.pageSlots()[0].state, State::Loading);
    // A page closed before its picture was made does not make it.
    t.close();
    runAll();
    t.open();
    EXPECT_EQ(t.pageSlots()[0].state, State::Loading);
    runAll();
    EXPECT_EQ(t.pageSlots()[0].picture->width, 20);
}

TEST(Thumbnails, ANewAutosavedFileRedrawsTheShownRxHistory) {
    Thumbs f;
    ThumbnailBrowser& t = f.rx();
    writePicture(f.autosave() / "rx.bmp");
    t.open();
    EXPECT_TRUE(t.drawn());
    // The same name saved over the old one: the count does not change.
    writePicture(f.dir / "rx.bmp", 70, 20);
    RxState& rx = f.station->rx().state();
    rx.rxFile = "rx.bmp";
    rx.rxType = "BMP";
    rx.rxFileSize = 100;
    rx.receptionStatus = DecoderLog::kCleanStatus;
    // autosave() puts rx.bmp into the autosave folder under the same name. showReceivedFile then
    // redraws the shown RX history even though the count stayed 1, giving the 70-wide picture.
    f.station->receivedFiles().autosave();
    f.station->receivedFiles().showReceivedFile();
    ASSERT_EQ(t.pageSlots()[0].state, State::Ready);
    EXPECT_EQ(t.pageSlots()[0].picture->width, 70);
}

TEST(Thumbnails, SavingAPrecodedFileListsTheShownAnyFolderAgain) {
    Thumbs f;
    const fs::path precoded = f.dir / "precoded";
    ThumbnailBrowser& any = f.anyOn(precoded);
    // An empty folder reads "0 file", singular like a single file.
    EXPECT_EQ(any.paging().countText, "0 file");
    // A picture coded and saved as precoded lands beside its ".pcw".
    writePicture(f.dir / "pic.jpg");
    touch(f.dir / rdft::kCodedWav, "coded");
    TxState& tx = f.station->tx().state();
    tx.txFile = (f.dir / "pic.jpg").string();
    tx.codedName = "pic.jpg";
    tx.txType = "JPG";
    // saveAsPrecoded stores pic.jpg and its .pcw in the precoded folder. The any window showing
    // that folder lists it again and offers Quick load, not Codify.
    f.station->tx().saveAsPrecoded();
    EXPECT_EQ(any.paging().countText, "1 file");
    any.hoverSlot(0);
    EXPECT_TRUE(any.popupMenu().isEnabled(Item::QuickLoad));
    EXPECT_FALSE(any.popupMenu().isEnabled(Item::Codify));
}
