// Received-file handling driven directly: the autosave rules, the RX picture,
// the outside renderer's clipboard hand-over, opening, saving and the
// viewers, on fakes in an empty install folder.
#include "rx/received_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <thread>

#include "imaging/test_pictures.h"
#include "support/fakes.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "tools/file_ops.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Gives a ReceivedFiles real settings, controls, flags, state and viewers, with a fake operator,
// launcher, clipboard and clock, over an empty temporary install folder. files is declared last,
// so every member it is given already exists when it is constructed.
struct Rx {
    TempDir dir;
    Controls controls;
    Settings settings;
    StationFlags flags;
    RxState rx;
    test::FakeOperator op;
    test::FakeLauncher launcher;
    test::FakeClipboard clipboard;
    test::FakeClock clock;
    PictureFiles pictures;
    PictureViewer viewer;
    TextViewer textViewer;
    ReceivedFiles files{{controls, settings, flags, rx, op, launcher, clipboard, clock, pictures, viewer, textViewer},
                        dir.path()};

    Rx() {
        // The autosave folder exists from the start. decodeFinished set to true means no decode is
        // running, which rxPictureClick checks before choosing between the received file and its
        // autosaved copy.
        fs::create_directories(dir / "autosave");
        flags.decodeFinished = true;
    }
    // A decode that left `name` in the install folder with `status`.
    void received(const std::string& name, const std::string& content = "received bytes",
                  const std::string& status = "  0 bad") {
        // Writes the bytes where the decoder would leave them, then records the content length as
        // the received size.
        test::touch(dir / name, content);
        setRx(name, status, std::int64_t(content.size()));
    }
    void receivedPicture(const std::string& name, int w, int h, const std::string& status = "  0 bad") {
        // Saves a real picture so display and the viewers can decode it; the size is read back
        // from disk.
        pictures.save(test::rampPicture(w, h), dir / name);
        setRx(name, status, std::int64_t(fs::file_size(dir / name)));
    }
    void setRx(const std::string& name, const std::string& status, std::int64_t size) {
        rx.rxFile = name;
        rx.rxType = upperExtension(name);
        rx.receptionStatus = status;
        rx.rxFileSize = size;
        // Mirrors the station's rule: a GIF whose status is anything but a clean one is a fatal
        // picture, which autosave and display refuse.
        rx.fatalPicture = rx.rxType == "GIF" && status != "  0 bad";
        // Cleared so each reception starts unsaved; autosave sets it only when a copy is written.
        rx.autosaved = false;
    }
    std::string autosaved(const std::string& name) {
        std::ifstream in(dir / "autosave" / name);
        std::string s;
        std::getline(in, s);
        // A missing or unreadable file gives "(none)", so a comparison fails visibly instead of
        // matching an empty first line.
        return in ? s : "(none)";
    }
    std::vector<std::string> autosaveFolder() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir / "autosave")) names.push_back(e.path().filename().string());
        // Directory order is unspecified, so the names are sorted before comparing them with a
        // case's expected folder.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// ---------------------------------------------------------------- autosave

struct AutosaveCase {
    const char* what;
    std::string name = "pic.jp2";
    std::string status = "  0 bad";
    // The defaults are saving on, no stamp, bad blocks not kept and overwrite on, so each case
    // names only what differs.
    bool save = true, stamp = false, badBlocks = false, overwrite = true;
    // Created with the content "old", so the copy holding the new bytes can be told apart.
    std::string existing{};             // a file already in "autosave": name
    std::vector<std::string> folder{};  // "autosave" afterwards
    std::string savedAs{};              // the copy holding the new bytes; empty: none
    // The untouched sentinel means autosave did not write the label at all.
    std::string label{};                // Label12 afterwards
    bool warned = false;
};

TEST(Autosave, FollowsTheOptions) {
    const std::string untouched = "untouched";
    // A name as long as a transmission carries: the stamp in front would not
    // fit the file system, so the name is cut, keeping its extension.
    const std::string longName = std::string(251, 'n') + ".jpg";
    // With the clock at 2027-03-03 14:07:31, the stamp is "03031407-": month, day, hour and
    // minute, with no seconds, 9 characters. The 251-letter stem is cut to 242 so that 9 + 242 + 4
    // = 255 characters, the same length as the unstamped name.
    const std::string longStamped = "03031407-" + std::string(242, 'n') + ".jpg";
    // The plain label is " Saved: name  N bytes", where 14 is the length of "received bytes". A
    // stamped save uses two leading spaces and the size in parentheses, and it replaces an
    // existing stamped file even with overwrite off. Repeated-name checks ignore letter case: with
    // overwrite on, the old PIC.JP2 gives way to pic.jp2; with it off, the old name stays and a
    // warning box is raised. Report and block-file names are never autosaved.
    const AutosaveCase cases[] = {
        {.what = "clean", .folder = {"pic.jp2"}, .savedAs = "pic.jp2", .label = " Saved: pic.jp2  14 bytes"},
        {.what = "time stamp",
         .stamp = true,
         .folder = {"03031407-pic.jp2"},
         .savedAs = "03031407-pic.jp2",
         .label = "  Saved: 03031407-pic.jp2  (14 bytes)"},
        {.what = "stamp replaces",
         .stamp = true,
         .overwrite = false,
         .existing = "03031407-pic.jp2",
         .folder = {"03031407-pic.jp2"},
         .savedAs = "03031407-pic.jp2",
         .label = "  Saved: 03031407-pic.jp2  (14 bytes)"},
        {.what = "overwrite on",
         .existing = "pic.jp2",
         .folder = {"pic.jp2"},
         .savedAs = "pic.jp2",
         .label = " Saved: pic.jp2  14 bytes"},
        {.what = "overwrite on, other case",
         .existing = "PIC.JP2",
         .folder = {"pic.jp2"},
         .savedAs = "pic.jp2",
         .label = " Saved: pic.jp2  14 bytes"},
        {.what = "overwrite off",
         .overwrite = false,
         .existing = "pic.jp2",
         .folder = {"pic.jp2"},
         .label = untouched,
         .warned = true},
        {.what = "overwrite off, other case",
         .overwrite = false,
         .existing = "Pic.JP2",
         .folder = {"Pic.JP2"},
         .label = untouched,
         .warned = true},
        {.what = "overwrite off, new name",
         .overwrite = false,
         .folder = {"pic.jp2"},
         .savedAs = "pic.jp2",
         .label = " Saved: pic.jp2  14 bytes"},
        {.what = "bad blocks not saved", .status = "  3 bad", .label = untouched},
        {.what = "bad blocks saved",
         .status = "  3 bad",
         .badBlocks = true,
         .folder = {"pic.jp2"},
         .savedAs = "pic.jp2",
         .label = " Saved: pic.jp2  14 bytes"},
        {.what = "fatal GIF never", .name = "pic.gif", .status = "  3 bad", .badBlocks = true, .label = untouched},
        {.what = "report never", .name = "bbreport.rpt", .label = untouched},
        {.what = "block file never", .name = "BBR-pic.jp2.rpt", .label = untouched},
        {.what = "saving off", .save = false, .label = untouched},
        {.what = "longest name with a stamp",
         .name = longName,
         .stamp = true,
         .folder = {longStamped},
         .savedAs = longStamped,
         .label = "  Saved: " + longStamped + "  (14 bytes)"},
        {.what = "longest name",
         .name = longName,
         .folder = {longName},
         .savedAs = longName,
         .label = " Saved: " + longName + "  14 bytes"},
    };
    for (const AutosaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rx t;
        // A fixed local time makes the stamp known in advance.
        t.clock.local = {2027, 3, 3, 14, 7, 31};
        t.settings.SaveRxFile = c.save;
        t.settings.SaveWithTimeStamp = c.stamp;
        t.settings.SaveWithBadBlocks = c.badBlocks;
        t.settings.OverwriteRepeatedRx = c.overwrite;
        // Seeded with the sentinel so a case expecting no save can prove the label was left alone.
        t.controls.label(Label::RxFile).text = untouched;
        if (!c.existing.empty()) test::touch(t.dir / "autosave" / c.existing, "old");
        t.received(c.name, "received bytes", c.status);
        t.files.autosave();
        EXPECT_EQ(t.autosaveFolder(), c.folder);
        if (!c.savedAs.empty()) {
            EXPECT_EQ(t.autosaved(c.savedAs), "received bytes");
        }
        // The autosaved flag is set exactly when the expected copy holds the new bytes.
        EXPECT_EQ(t.rx.autosaved, !c.savedAs.empty());
        EXPECT_EQ(t.controls.label(Label::RxFile).text, c.label);
        // Only a repeated name with overwrite off raises a box; every other case must raise none,
        // refusals included.
        if (c.warned) {
            ASSERT_EQ(t.op.boxes.size(), 1u);
            EXPECT_EQ(t.op.boxes[0].kind, "warn");
            EXPECT_EQ(t.op.boxes[0].text, "Cannot auto save this file !\r\rRepeated file name !\r\rUse \" File, Save "
                                          "received file \" to change name or folder");
        } else {
            EXPECT_TRUE(t.op.boxes.empty());
        }
    }
}

// ---------------------------------------------------------------- display

TEST(RxPicture, PicturesAreShownStretchedUnlessSmall) {
    struct Case {
        int w, h;
        bool stretchSmall, stretched;
    };
    // A picture is stretched unless it is both at most 383 wide and at most 287 high: 383x300 and
    // 400x287 stretch, but 383x287 does not. Turning StretchRxPicture on stretches the small ones
    // too.
    for (const Case& c : {Case{640, 480, false, true}, Case{200, 150, false, false}, Case{200, 150, true, true},
                          Case{383, 300, false, true}, Case{400, 287, false, true}, Case{383, 287, false, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Rx t;
        t.settings.StretchRxPicture = c.stretchSmall;
        t.receivedPicture("pic.jpg", c.w, c.h);
        t.files.showReceivedFile();
        ASSERT_TRUE(t.files.picture().hasPicture());
        EXPECT_EQ(t.files.picture().picture->width, c.w);
        EXPECT_EQ(t.files.picture().stretch, c.stretched);
        EXPECT_TRUE(t.files.pictureCommandsEnabled());
        EXPECT_EQ(t.controls.tab, Tab::Rx);
        // OpenRxFile is left at its default, so showing on the RX tab never opens the viewer.
        EXPECT_EQ(t.viewer.showRequests(), 0u);
    }
    // The popup's "Stretch small pictures" switches the shown picture at once.
    Rx t;
    t.receivedPicture("pic.bmp", 200, 150);
    t.files.showReceivedFile();
    // Toggling flips the setting and applies it to the picture already shown, without a new
    // display.
    t.files.toggleStretchSmall();
    EXPECT_TRUE(t.settings.StretchRxPicture);
    EXPECT_TRUE(t.files.picture().stretch);
}

TEST(RxPicture, OtherFilesAreNamedOnTheCanvas) {
    using Texts = std::vector<PictureText>;
    Rx text;
    text.received("note.txt");
    text.files.showReceivedFile();
    EXPECT_FALSE(text.files.picture().hasPicture());
    // Texts start at x 10 and step 20 pixels down, with an extra 10 before the file's own content
    // at 85.
    EXPECT_EQ(
        text.files.picture().texts,
        (Texts{
            {10, 15, "Received file:"}, {10, 35, "note.txt"}, {10, 55, "Click to open."}, {10, 85, "received bytes"}}));
    // Picture commands stay off for anything that is not a decoded picture.
    EXPECT_FALSE(text.files.pictureCommandsEnabled());

    Rx other;
    other.receivedPicture("pic.jpg", 64, 48);
    other.files.showReceivedFile();
    // A second reception replaces the earlier picture entirely. A file that is neither a picture
    // nor a text gets no click hint and no content.
    other.received("data.zip");
    other.files.showReceivedFile();
    EXPECT_EQ(other.files.picture().texts, (Texts{{10, 15, "Received file:"}, {10, 35, "data.zip"}}));
    EXPECT_FALSE(other.files.pictureCommandsEnabled());
    EXPECT_EQ(other.controls.tab, Tab::Rx);
}

// A received text shows its first lines under "Click to open.": eight at
// most, each cut to 60 characters, accents of either encoding kept, nothing
// from the air drawn as a control character.
TEST(RxPicture, ATextShowsItsFirstLines) {
    using Texts = std::vector<PictureText>;
    std::string body = "CQ de PY2ABC\r\nName:\tJos\xE9\r\nbell\x07 here\r\n\r\n";
    body += std::string(70, 'x') + "\r\n";
    for (int i = 6; i <= 12; ++i) body += "line " + std::to_string(i) + "\r\n";
    Rx t;
    t.received("log.txt", body);
    t.files.showReceivedFile();
    const Texts& shown = t.files.picture().texts;
    // Three header texts (label, name, click hint) plus eight content lines.
    ASSERT_EQ(shown.size(), 3u + 8u);
    EXPECT_EQ(shown[2], (PictureText{10, 55, "Click to open."}));
    const Texts lines(shown.begin() + 3, shown.end());
    EXPECT_EQ(lines, (Texts{{10, 85, "CQ de PY2ABC"},
                            {10, 105, "Name: Jos\u00E9"},
                            {10, 125, "bell here"},
                            {10, 145, ""},
                            {10, 165, std::string(60, 'x')},
                            {10, 185, "line 6"},
                            {10, 205, "line 7"},
                            {10, 225, "line 8"}}));

    // UTF-8 is kept as it is, and cut between characters; a long text is read only as far as shown.
    Rx u;
    // The first line holds 61 characters in 63 bytes. The cut at 60 characters falls after the
    // first two-byte letter, never inside one. The next line of 60000 b's is cut to 60.
    u.received("big.txt", std::string(59, 'a') + "\xC3\xA9\xC3\xA9\n" + std::string(60000, 'b'));
    u.files.showReceivedFile();
    ASSERT_GE(u.files.picture().texts.size(), 5u);
    EXPECT_EQ(u.files.picture().texts[3].text, std::string(59, 'a') + "\u00E9");
    EXPECT_EQ(u.files.picture().texts[4].text, std::string(60, 'b'));

    // An html page is not shown as text.
    Rx page;
    page.received("page.htm", "<html>");
    page.files.showReceivedFile();
    // Only the three header texts appear: no content lines for an html page.
    EXPECT_EQ(page.files.picture().texts.size(), 3u);
}

TEST(RxPicture, FatalGifAndUnreadablePicturesSayFatalError) {
    using Texts = std::vector<PictureText>;
    const Texts fatal{{10, 15, "Fatal error in received picture file !"}};
    Rx gif;
    gif.settings.OpenRxFile = true;
    gif.pictures.save(test::indexedPicture(32, 32), gif.dir / "photo.gif");
    gif.setRx("photo.gif", "  2 bad", 100);
    // A fatal GIF shows only the fatal text, and neither the OpenRxFile setting nor a click opens
    // a viewer on it.
    gif.files.showReceivedFile();
    EXPECT_EQ(gif.files.picture().texts, fatal);
    EXPECT_EQ(gif.viewer.showRequests(), 0u);  // not opened even with "Open RX file"
    gif.files.rxPictureClick();
    EXPECT_EQ(gif.viewer.showRequests(), 0u);

    Rx junk;
    junk.received("broken.jpg", "not a picture at all");
    junk.files.showReceivedFile();
    // An unreadable picture shows the fatal text plus one more line below it.
    ASSERT_EQ(junk.files.picture().texts.size(), 2u);
    EXPECT_EQ(junk.files.picture().texts[0], fatal[0]);
    EXPECT_FALSE(junk.files.pictureCommandsEnabled());
}

// A PNG of a few hundred bytes whose header says 8192 x 8192: before, it was
// decoded whole (hundreds of megabytes, seconds on the main thread); now the
// header alone refuses it and the RX picture says why.
TEST(RxPicture, APictureTooLargeIsRefusedFromItsHeaderAndSaysWhy) {
    Rx rx;
    rx.pictures.save(test::indexedPicture(32, 32), rx.dir / "huge.png");
    const auto bytes = readWholeFile(rx.dir / "huge.png");
    std::string png(bytes.begin(), bytes.end());
    // After the 8-byte signature and the 4-byte length, the chunk type sits at byte 12. Width and
    // height follow as big-endian 32-bit values at 16 and 20.
    ASSERT_EQ(png.substr(12, 4), "IHDR");
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        // Writes v big-endian, most significant byte first, as PNG stores its integers.
        for (int i = 0; i < 4; ++i) png[at + std::size_t(i)] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    put32(16, 8192);
    put32(20, 8192);
    // The chunk's CRC over its type and data, as a reader checks it.
    std::uint32_t crc = 0xFFFFFFFF;
    // The IHDR type and its 13 data bytes span bytes 12 to 28, and its CRC follows at 29.
    // Recomputing it means a reader accepts the chunk, so the refusal can come only from the
    // dimensions.
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= std::uint8_t(png[i]);
        // Bitwise reflected CRC-32, as PNG uses: 0u - (crc & 1u) is all ones when the low bit is
        // set and zero otherwise, so the polynomial is XORed in without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // CRC-32 ends with an inversion of the register.
    put32(29, ~crc);
    rx.received("huge.png", png);
    rx.files.showReceivedFile();
    const auto& texts = rx.files.picture().texts;
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Fatal error in received picture file !");
    // rfind at position 0 only matches at the start, so this checks a prefix; the reason may carry
    // more text after it.
    EXPECT_EQ(texts[1].text.rfind("Picture too large: 8192 x 8192 pixels", 0), 0u) << texts[1].text;
    EXPECT_FALSE(rx.files.picture().hasPicture());
    EXPECT_FALSE(rx.files.pictureCommandsEnabled());
}

// With a worker at hand (the shell's), a received picture is decoded there:
// nothing of it happens on the caller's thread, the RX tab and the viewer
// follow when it is done, and a picture overtaken by a newer reception is
// dropped rather than shown over it.
TEST(RxPicture, PicturesAreDecodedAsideAndTheLatestWins) {
    Rx rx;
    rx.settings.OpenRxFile = true;
    std::vector<std::pair<std::function<void()>, std::function<void()>>> aside;
    // The hook only queues each work and done pair, so the test decides when and on which thread
    // each part runs.
    rx.files.hooks.runAside = [&](std::function<void()> work, std::function<void()> done) {
        aside.emplace_back(std::move(work), std::move(done));
    };
    rx.controls.tab = Tab::ScopeStatus;
    rx.receivedPicture("first.png", 64, 48);
    rx.files.showReceivedFile();
    rx.receivedPicture("second.png", 40, 30);
    rx.files.showReceivedFile();
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_FALSE(rx.files.picture().hasPicture());
    EXPECT_FALSE(rx.files.pictureCommandsEnabled());
    // Nothing runs until the queued work does: no picture, no commands, no tab switch and no
    // viewer yet.
    EXPECT_EQ(rx.controls.tab, Tab::ScopeStatus);
    EXPECT_EQ(rx.viewer.showRequests(), 0u);

    // Only the newer reception's work runs, on another thread, and its completion runs back here.
    std::thread worker(aside[1].first);
    worker.join();
    aside[1].second();
    ASSERT_TRUE(rx.files.picture().hasPicture());
    EXPECT_EQ(rx.files.picture().picture->width, 40);
    EXPECT_TRUE(rx.files.pictureCommandsEnabled());
    EXPECT_EQ(rx.controls.tab, Tab::Rx);
    // "Open RX file": the viewer shows the picture just decoded, not a second decoding.
    EXPECT_EQ(rx.viewer.showRequests(), 1u);
    EXPECT_EQ(rx.viewer.view.picture, rx.files.picture().picture);
    EXPECT_EQ(rx.viewer.caption(), "second.png  40x30");

    // The older reception completes last. Its picture is dropped, so the 40-wide one stays and the
    // viewer is not shown a second time.
    std::thread late(aside[0].first);
    late.join();
    aside[0].second();
    EXPECT_EQ(rx.files.picture().picture->width, 40);
    EXPECT_EQ(rx.viewer.showRequests(), 1u);
}

TEST(RxPicture, OpenRxFileShowsTheFileInItsViewer) {
    Rx pic;
    pic.settings.OpenRxFile = true;
    // The viewer was left sizeable, but a received picture is still opened at true size.
    pic.viewer.showSizeable();
    pic.receivedPicture("pic.png", 64, 48);
    pic.files.showReceivedFile();
    EXPECT_EQ(pic.viewer.showRequests(), 1u);
    EXPECT_EQ(pic.viewer.mode, PictureViewer::Mode::TrueSize);
    EXPECT_EQ(pic.viewer.caption(), "pic.png  64x48");

    Rx text;
    text.settings.OpenRxFile = true;
    text.settings.ViewerFontName = "Courier New";
    text.settings.ViewerFontSize = 12;
    text.received("note.txt", "first line\r\nsecond line\r\n");
    text.files.showReceivedFile();
    EXPECT_EQ(text.textViewer.showRequests(), 1u);
    EXPECT_EQ(text.textViewer.caption(), " TAVOLK  Decoded file : note.txt");
    // The text viewer splits on CRLF and takes its font from the settings.
    EXPECT_EQ(text.textViewer.lines(), (std::vector<std::string>{"first line", "second line"}));
    EXPECT_EQ(text.textViewer.fontName(), "Courier New");
    EXPECT_EQ(text.textViewer.fontSize(), 12);

    Rx report;
    report.received("bbreport.rpt", "blocks 3 4");
    // viewFile opens a named file directly, with the same caption form as a received text.
    report.files.viewFile("bbreport.rpt");
    EXPECT_EQ(report.textViewer.caption(), " TAVOLK  Decoded file : bbreport.rpt");

    Rx page;
    page.settings.OpenRxFile = true;
    page.launcher.installed = {"xdg-open"};
    page.received("page.HTML");
    page.files.showReceivedFile();
    ASSERT_EQ(page.launcher.started.size(), 1u);
    // An html page with any letter case in its extension goes to the installed opener, resolved to
    // its full path, with the file's full path as the only argument.
    EXPECT_EQ(page.launcher.started[0].program, "/usr/bin/xdg-open");
    EXPECT_EQ(page.launcher.started[0].args, std::vector<std::string>{(page.dir / "page.HTML").string()});

    // A picture that fails in the viewer: the viewer says so on its canvas.
    Rx bad;
    bad.received("bad.jpg", "junk");
    bad.files.viewFile("bad.jpg");
    EXPECT_EQ(bad.viewer.showRequests(), 1u);
    // The failure is drawn on the viewer's own canvas instead of raising a message box.
    EXPECT_EQ(bad.viewer.view.texts, (std::vector<PictureText>{{10, 15, "Fatal error in received picture file !"}}));
    EXPECT_TRUE(bad.op.boxes.empty());
}

// ---------------------------------------------------------------- the outside renderer

TEST(RxPicture, DamagedPictureGoesThroughTheRendererAndTheClipboard) {
    Rx t;
    t.settings.UseIrfanView = true;
    t.controls.label(Label::RxStatus).text = "  2 bad blocks, total of blocks: 40   Decoded in 9 sec.";
    t.receivedPicture("pic.jpg", 64, 48, "  2 bad");
    // A stale bitmap must not be mistaken for the renderer's drawing, so showing the file clears
    // it and puts the marker text "nada" on the clipboard.
    t.clipboard.putBitmap(1, 1, std::vector<std::uint32_t>{0});  // something old on the clipboard
    t.files.showReceivedFile();
    EXPECT_EQ(t.clipboard.text, "nada");
    EXPECT_FALSE(t.clipboard.hasBitmap());
    EXPECT_EQ(t.controls.label(Label::RxStatus).text,
              "  Error !  Please wait: trying to open corrupt image with Irfanview...");
    // While waiting, the status label carries a warning on light red; its old text comes back once
    // the drawing arrives.
    EXPECT_EQ(t.controls.label(Label::RxStatus).background, Colour::LightRed);
    ASSERT_EQ(t.launcher.started.size(), 1u);
    EXPECT_EQ(t.launcher.started[0].program, (t.dir / "i_view32.exe").string());
    EXPECT_EQ(t.launcher.started[0].args,
              (std::vector<std::string>{(t.dir / "pic.jpg").string(), "/clipcopy", "/silent", "/killmesoftly"}));
    EXPECT_TRUE(t.files.watchingClipboard());

    // Ten ticks with only the marker on the clipboard keep the watch running.
    for (int i = 0; i < 10; ++i) t.files.clipboardWatchTick();
    EXPECT_TRUE(t.files.watchingClipboard());
    // The renderer's drawing arrives.
    const Bitmap drawn = test::rampPicture(64, 48);
    t.clipboard.putBitmap(64, 48, drawn.toRgb32());
    t.files.clipboardWatchTick();
    EXPECT_FALSE(t.files.watchingClipboard());
    ASSERT_TRUE(t.files.picture().hasPicture());
    EXPECT_EQ(t.files.picture().picture->toRgb32(), drawn.toRgb32());
    // The drawing is shown, but Copy and Save stay off because the pixels are the renderer's, not
    // the file's.
    EXPECT_FALSE(t.files.pictureCommandsEnabled());  // Copy and Save stay off: it is not the file
    EXPECT_EQ(t.clipboard.text, "nada");             // the renderer may go now
    EXPECT_FALSE(t.clipboard.hasBitmap());
    EXPECT_EQ(t.controls.label(Label::RxStatus).text, "  2 bad blocks, total of blocks: 40   Decoded in 9 sec.");
    EXPECT_EQ(t.controls.tab, Tab::Rx);
    t.files.copyPicture();
    // With picture commands off, copyPicture puts nothing on the clipboard.
    EXPECT_FALSE(t.clipboard.hasBitmap());
}

// A repair (MapMaker's merge, a Bad Block Report) mends the file while the
// renderer still draws the damaged copy: the RX tab shows the mended file, and
// the late drawing of the damaged one is not shown over it.
TEST(RxPicture, AMendedFileIsNotReplacedByTheDrawingOfItsDamagedCopy) {
    Rx t;
    t.settings.UseIrfanView = true;
    t.receivedPicture("pic.png", 64, 48, "  2 bad");
    t.files.showReceivedFile();
    ASSERT_TRUE(t.files.watchingClipboard());

    // The mended, clean file is shown at once, replacing the wait for the damaged copy's drawing.
    t.receivedPicture("pic.png", 40, 30);  // mended: whole, and clean
    t.controls.label(Label::RxStatus).text = " File repaired !";
    t.files.showReceivedFile();
    ASSERT_TRUE(t.files.picture().hasPicture());
    EXPECT_EQ(t.files.picture().picture->width, 40);

    t.clipboard.putBitmap(64, 48, test::rampPicture(64, 48).toRgb32());  // the damaged copy's drawing, late
    // 90 ticks take the watch past its 81-tick limit, yet neither the late drawing nor the timeout
    // fallback touches the mended picture.
    for (int i = 0; i < 90; ++i) t.files.clipboardWatchTick();
    EXPECT_EQ(t.files.picture().picture->width, 40);
    EXPECT_TRUE(t.files.pictureCommandsEnabled());
    EXPECT_EQ(t.controls.label(Label::RxStatus).text, " File repaired !");
    EXPECT_EQ(t.launcher.started.size(), 1u) << "no second renderer on the mended file";
}

TEST(RxPicture, SilentRendererIsShownTheFileAfterFourSeconds) {
    Rx t;
    t.settings.UseIrfanView = true;
    t.settings.IrfanViewFolder = "/opt/viewer/";
    t.controls.label(Label::RxStatus).text = "kept";
    t.receivedPicture("pic.jpg", 32, 32, "  1 bad");
    t.files.showReceivedFile();
    // After 80 ticks the watch is still running. The 81st, about 4 s at roughly 50 ms a tick, ends
    // it.
    for (int i = 0; i < 80; ++i) t.files.clipboardWatchTick();
    EXPECT_TRUE(t.files.watchingClipboard());
    EXPECT_EQ(t.launcher.started.size(), 1u);
    t.files.clipboardWatchTick();  // the 81st tick: about 4 s
    EXPECT_FALSE(t.files.watchingClipboard());
    ASSERT_EQ(t.launcher.started.size(), 2u);
    EXPECT_EQ(t.launcher.started[1].program, "/opt/viewer/i_view32.exe");
    // The fallback starts the renderer again from the configured folder, this time with only the
    // file path, to show the file itself. The RX picture stays empty and the label keeps its text.
    EXPECT_EQ(t.launcher.started[1].args, std::vector<std::string>{(t.dir / "pic.jpg").string()});
    EXPECT_FALSE(t.files.picture().hasPicture());
    EXPECT_EQ(t.controls.label(Label::RxStatus).text, "kept");
    t.files.clipboardWatchTick();
    // Once the watch has ended, further ticks launch nothing more.
    EXPECT_EQ(t.launcher.started.size(), 2u);
}

TEST(RxPicture, CleanPicturesNeverGoToTheRendererAndCopyToTheClipboard) {
    Rx t;
    t.settings.UseIrfanView = true;
    t.receivedPicture("pic.bmp", 20, 10);
    t.files.showReceivedFile();
    // Only a damaged picture goes to the renderer; a clean one is decoded and shown directly.
    EXPECT_TRUE(t.launcher.started.empty());
    t.files.copyPicture();
    ASSERT_TRUE(t.clipboard.hasBitmap());
    EXPECT_EQ(t.clipboard.width, 20);
    // The clipboard gets the decoded pixels at their true size.
    EXPECT_EQ(t.clipboard.bitmap, test::rampPicture(20, 10).toRgb32());
}

TEST(UseIrfanView, AsksForTheFolderAndChecksTheProgramIsThere) {
    Rx t;
    t.settings.IrfanViewFolder = "old/";
    t.files.toggleIrfanView();  // cancelled
    EXPECT_FALSE(t.settings.UseIrfanView);
    ASSERT_EQ(t.op.boxes.size(), 1u);
    // The prompt shows an example folder and the current one. A cancel leaves the option off.
    EXPECT_EQ(t.op.boxes[0].text, "Enter the path for Irfanview:|Example:  /usr/lib/tavolk/|old/");

    t.op.typed = {(t.dir / "nowhere").string() + "/"};
    t.files.toggleIrfanView();
    EXPECT_FALSE(t.settings.UseIrfanView);
    // A folder without the program leaves the option off and raises an error.
    EXPECT_EQ(t.op.boxes.back().text, "Incorrect path !\r\rPlease verify and enter again.");

    fs::create_directories(t.dir / "tools");
    test::touch(t.dir / "tools" / "i_view32.exe");
    t.op.typed = {(t.dir / "tools").string() + "/"};
    t.files.toggleIrfanView();
    EXPECT_TRUE(t.settings.UseIrfanView);
    // The chosen folder is stored as typed, with its trailing separator, and turning the option
    // off again asks nothing.
    EXPECT_EQ(t.settings.IrfanViewFolder, (t.dir / "tools").string() + "/");
    t.files.toggleIrfanView();
    EXPECT_FALSE(t.settings.UseIrfanView);

    // Empty: the renderer in the station folder.
    test::touch(t.dir / "i_view32.exe");
    // An empty answer means the station folder, which holds the program here.
    t.op.typed = {""};
    t.files.toggleIrfanView();
    EXPECT_TRUE(t.settings.UseIrfanView);
}

// ---------------------------------------------------------------- clicks, saving, viewing

TEST(RxPicture, ClickOpensTheFileOrItsAutosavedCopy) {
    Rx t;
    t.receivedPicture("pic.png", 40, 30);
    t.files.autosave();
    t.files.rxPictureClick();
    EXPECT_EQ(t.viewer.showRequests(), 1u);
    // With the received file present and a decode finished, a click opens the received file.
    EXPECT_EQ(t.viewer.title, "pic.png");

    // A new decode is running: it deleted the file, the copy in "autosave" opens.
    fs::remove(t.dir / "pic.png");
    t.flags.decodeFinished = false;
    // While a decode runs, the received file is gone, so the click opens the autosaved copy.
    t.files.rxPictureClick();
    EXPECT_EQ(t.viewer.showRequests(), 2u);
    ASSERT_TRUE(t.viewer.view.hasPicture());

    t.flags.decodeFinished = true;
    // With the received file removed, a finished decode also falls back to the autosaved copy.
    // Once that copy is gone too, the click only reports that nothing was saved.
    t.files.rxPictureClick();
    EXPECT_EQ(t.viewer.showRequests(), 3u);
    fs::remove(t.dir / "autosave" / "pic.png");
    t.files.rxPictureClick();
    EXPECT_EQ(t.viewer.showRequests(), 3u);
    ASSERT_EQ(t.op.boxes.size(), 1u);
    EXPECT_EQ(t.op.boxes[0].text, "This file was not saved !");
}

TEST(SaveReceivedFile, CopiesWhereTheOperatorChoosesAndRemembersTheFolder) {
    Rx t;
    t.settings.LastSaveFolder = "/home/op/pictures";
    t.received("pic.jp2", "0123456789");
    fs::create_directories(t.dir / "mine");
    test::touch(t.dir / "mine" / "copy.jp2", "older");
    // The operator's answers are queued in order: the first cancels, the second picks an existing
    // file to replace.
    t.op.files = {std::nullopt, (t.dir / "mine" / "copy.jp2").string()};
    t.files.saveReceivedFile();
    // The cancelled dialog copies nothing.
    EXPECT_FALSE(fs::exists(t.dir / "mine" / "pic.jp2"));
    ASSERT_EQ(t.op.dialogs.size(), 1u);
    EXPECT_EQ(t.op.dialogs[0].title, " TAVOLK  Save the last received file");
    EXPECT_EQ(t.op.dialogs[0].filter, "");
    EXPECT_EQ(t.op.dialogs[0].fileName, "pic.jp2");
    EXPECT_EQ(t.op.dialogs[0].initialFolder, "/home/op/pictures");
    t.files.saveReceivedFile();
    // The chosen file is overwritten with the received bytes, and the label gives its full path
    // and size, 10 bytes.
    EXPECT_EQ(test::readLines(t.dir / "mine" / "copy.jp2"), std::vector<std::string>{"0123456789"});
    EXPECT_EQ(t.controls.label(Label::RxFile).text,
              "  Saved: " + (t.dir / "mine" / "copy.jp2").string() + "  (10 bytes)");
    // The remembered folder becomes the chosen file's folder, and saveFolderChanged sets it
    // directly.
    EXPECT_EQ(t.settings.LastSaveFolder, (t.dir / "mine").string());
    t.files.saveFolderChanged("/media/stick");
    EXPECT_EQ(t.settings.LastSaveFolder, "/media/stick");
}

// The old file used to be deleted before the copy: a copy that failed (a
// full disk; here a file size limit) lost it.
TEST(SaveReceivedFile, AFailedSaveKeepsTheFileItWasToReplace) {
    Rx t;
    t.received("pic.jp2", std::string(5000, 'n'));
    test::touch(t.dir / "kept.jp2", "the operator's own picture");
    t.op.files = {(t.dir / "kept.jp2").string()};
    {
        // The size limit lets only 1000 of the 5000 bytes be written, and it is lifted when the
        // scope ends, before the checks.
        test::FileSizeLimit limit(1000);
        t.files.saveReceivedFile();
    }
    ASSERT_EQ(t.op.texts("error").size(), 1u);
    EXPECT_NE(t.op.texts("error")[0].find("File too large"), std::string::npos) << t.op.texts("error")[0];
    // The target keeps its content after a failed copy, so the save must not remove or truncate it
    // before the copy succeeds.
    EXPECT_EQ(test::bytesOf(t.dir / "kept.jp2"), "the operator's own picture");
}

TEST(ViewingOtherFiles, PicturesAndTextsFromTheOperatorsFolder) {
    Rx t;
    t.settings.LastOpenFolder = t.dir.path().string();
    fs::create_directories(t.dir / "album");
    t.pictures.save(test::rampPicture(30, 20), t.dir / "album" / "x.pcx");
    // Three queued answers serve the picture dialog and the two text dialogs in turn.
    t.op.files = {(t.dir / "album" / "x.pcx").string(), (t.dir / "album" / "notes.txt").string(),
                  (t.dir / "album" / "page.htm").string()};
    t.files.viewPictures();
    EXPECT_EQ(t.op.dialogs[0].title, "TAVOLK picture viewer");
    EXPECT_EQ(t.op.dialogs[0].filter.substr(0, 4), "All ");
    EXPECT_EQ(t.viewer.showRequests(), 1u);
    EXPECT_EQ(t.viewer.caption(), "x.pcx  30x20");
    // Opening a picture remembers its folder for the next dialog.
    EXPECT_EQ(t.settings.LastOpenFolder, (t.dir / "album").string());

    test::touch(t.dir / "album" / "notes.txt", "hello");
    t.files.viewTextFiles();
    EXPECT_EQ(t.op.dialogs[1].title, "TAVOLK text file viewer");
    EXPECT_EQ(t.op.dialogs[1].filter, "Text files, html files (*.txt *.html *.htm)|*.TXT;*.HTM;*.HTML");
    EXPECT_EQ(t.textViewer.caption(), "TAVOLK Text file : " + (t.dir / "album" / "notes.txt").string());
    EXPECT_EQ(t.textViewer.lines(), std::vector<std::string>{"hello"});

    t.launcher.installed = {"xdg-open"};
    t.files.viewTextFiles();
    // With an opener installed, the html page goes to it instead of the text viewer, whose count
    // stays at one.
    EXPECT_EQ(t.textViewer.showRequests(), 1u);
    ASSERT_EQ(t.launcher.started.size(), 1u);
    EXPECT_EQ(t.launcher.started[0].args, std::vector<std::string>{(t.dir / "album" / "page.htm").string()});
}

TEST(PictureViewer, TrueSizeAndSizeableCaptionsHintsAndCopy) {
    PictureViewer v;
    v.title = " ";
    v.view.show(test::rampPicture(300, 200));
    v.showWindow();
    // The caption is the title followed by two spaces and the picture's size, so the single-space
    // title gives three spaces before 300x200.
    EXPECT_EQ(v.caption(), "   300x200");
    EXPECT_EQ(v.hint(), "Click to resize.");
    EXPECT_TRUE(v.handCursor());
    EXPECT_FALSE(v.view.stretch);
    v.toggleTrueSize();
    EXPECT_EQ(v.mode, PictureViewer::Mode::Sizeable);
    EXPECT_EQ(v.caption(), "   (Resized)");
    EXPECT_EQ(v.hint(), "Resize or click for true size.");
    EXPECT_TRUE(v.view.stretch);
    // Switching to sizeable stretches the picture into a 320x240 client area.
    EXPECT_EQ(v.clientWidth, 320);
    EXPECT_EQ(v.clientHeight, 240);
    v.resized(100, 20);
    // A resize below the minimum is clamped to it.
    EXPECT_EQ(v.clientWidth, PictureViewer::kMinWidth);
    EXPECT_EQ(v.clientHeight, PictureViewer::kMinHeight);
    v.toggleTrueSize();
    EXPECT_EQ(v.caption(), "   300x200");
    test::FakeClipboard clip;
    // The copy is the picture at its true size, whichever mode is showing.
    v.copyToClipboard(clip);
    EXPECT_EQ(clip.width, 300);
    EXPECT_EQ(clip.bitmap, test::rampPicture(300, 200).toRgb32());
}

TEST(TextViewer, FontChoiceBecomesTheSettingsAndMissingFilesAreReported) {
    Settings s;
    TextViewer v;
    // A chosen font is written to the settings and applied to the viewer at once.
    v.fontChosen("DejaVu Sans Mono", 14, s);
    EXPECT_EQ(s.ViewerFontName, "DejaVu Sans Mono");
    EXPECT_EQ(s.ViewerFontSize, 14);
    EXPECT_EQ(v.fontName(), "DejaVu Sans Mono");
    test::FakeOperator op;
    // A missing file returns false, opens nothing and raises one error box.
    EXPECT_FALSE(v.show("/nonexistent/file.txt", "x", s, op));
    EXPECT_EQ(v.showRequests(), 0u);
    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0].kind, "error");
}

}  // namespace
}  // namespace tavolk
