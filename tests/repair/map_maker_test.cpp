#include "repair/map_maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "names/station_names.h"
#include "support/decoder_log_fixture.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "tools/reception_log.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;
using test::decoderLog;
using test::FakeOperator;
using test::LogShape;
using test::TempDir;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// A file of `size` bytes that differs everywhere from its damaged copies.
std::string original(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = char('a' + (i * 7 + i / 26) % 26);
    return s;
}

// The original with the file bytes of the bad blocks spoilt, by the block
// geometry of a 7-character name at 10 %: block 0 holds 262 bytes, then 274.
std::string damaged(const std::string& good, const std::string& marks, char fill = '#') {
    std::string s = good;
    for (std::size_t k = 0; k < marks.size(); ++k) {
        if (marks[k] == '+') continue;
        const std::size_t from = k == 0 ? 0 : 274 * k - 12;
        const std::size_t to = std::min(s.size(), 274 * (k + 1) - 12);
        for (std::size_t i = from; i < to; ++i) s[i] = fill;
    }
    return s;
}

class MapMakerTest : public ::testing::Test {
protected:
    MapMakerTest() {
        settings.CallSign = "PY2XYZ";
        settings.OpenMapMaker = false;
        settings.OpenMapMakerOrBbr = false;
        controls.menu(Menu::CodifyBbr).enabled = false;
        controls.button(Button::Bbr).enabled = false;
        mm.hooks.viewFile = [this](const std::string& f) { calls.push_back("showfilerx " + f); };
        mm.hooks.showReceivedFile = [this] { calls.push_back("mostraetum"); };
        mm.hooks.clearRxPicture = [this] { calls.push_back("clearRxPicture"); };
        mm.hooks.terminate = [this] { calls.push_back("terminate"); };
        mm.hooks.showText = [this](const std::string& caption, const std::string& file) {
            calls.push_back("showText " + caption + "|" + file);
        };
        mm.createFolders();
    }

    // A reception as the decode monitor leaves it: the file in the install
    // folder, its log, the RX file set.
    void receive(const std::string& bytes, const LogShape& log) {
        writeFile(dir / log.name, bytes);
        test::writeLines(dir / "wkqv.txt", decoderLog(log));
        rx.rxFile = log.name;
    }
    fs::path c1(const std::string& f) const { return dir.path() / "corrupt-#1" / f; }
    fs::path c2(const std::string& f) const { return dir.path() / "corrupt-#2" / f; }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& b : op.boxes) t.push_back(b.text);
        return t;
    }
    bool pageHas(int p, const std::string& line) const {
        const auto& lines = mm.view().pages[std::size_t(p)];
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    TempDir dir;
    Controls controls;
    Settings settings;
    RxState rx;
    FakeOperator op;
    std::vector<std::string> calls;
    MapMaker mm{{controls, settings, rx, op}, dir.path()};
};

TEST_F(MapMakerTest, FirstCorruptCopyIsStoredWithLogMapAndReport) {
    for (const char* f : {"corrupt-#1", "corrupt-#2", "fixed"}) EXPECT_TRUE(fs::is_directory(dir / f)) << f;
    // L = 7, B = 274, S = 900: F = 262, Z = 90; block 1 is bad.
    const std::string data = damaged(original(900), "+-++");
    receive(data, {.marks = "+-++"});
    mm.clickMmk();

    EXPECT_TRUE(op.boxes.empty()) << op.boxes.front().text;
    EXPECT_EQ(readFile(c1("pic.jp2")), data);
    EXPECT_EQ(readFile(c1("pic.jp2.map")),
              std::string(262, '1') + std::string(274, '0') + std::string(274, '1') + std::string(90, '1'));
    EXPECT_EQ(readFile(c1("pic.jp2.bbr")), "PY2XYZ\r\npic.jp2\r\n900\r\n274\r\n4\r\n1\r\n1\r\n");
    EXPECT_EQ(test::readLines(c1("pic.jp2.log")), decoderLog({.marks = "+-++"}));
    EXPECT_EQ(readFile(c1("pic.jp2.log")).substr(0, 72),
              "TAVOLK modem decoder (wav2bin), DATAC1 frames with Reed-Solomon blocks\r\n");
    EXPECT_FALSE(fs::exists(c2("pic.jp2")));

    const MapMaker::View& v = mm.view();
    EXPECT_TRUE(mm.visible());
    EXPECT_EQ(v.folderLabel, " Folder: Corrupt-#1 ");
    EXPECT_FALSE(v.repairShown);  // "OK !"
    EXPECT_FALSE(controls.menu(Menu::MapMakerItem).enabled);
    EXPECT_FALSE(controls.button(Button::Mmk).enabled);
    EXPECT_TRUE(controls.menu(Menu::CodifyBbr).enabled);
    EXPECT_TRUE(controls.button(Button::Bbr).enabled);
    EXPECT_TRUE(pageHas(0, "Name of the Transmitted File is: pic.jp2"));
    EXPECT_TRUE(pageHas(0, "Redundancy = 10%"));
    EXPECT_TRUE(pageHas(0, "Length of First Block is: 262 bytes"));
    EXPECT_TRUE(pageHas(0, "The # of bytes in the last block = 90"));
    EXPECT_TRUE(pageHas(0, "Block #1 is Bad"));
    EXPECT_TRUE(pageHas(0, "The Total # of bytes written into .map file is: 900 bytes"));
    EXPECT_TRUE(pageHas(1, "File Selected is: " + (dir / "wkqv.txt").string()));
    EXPECT_TRUE(pageHas(2, "Block #1 is a Bad Block"));
    EXPECT_TRUE(pageHas(3, "Line # in Text File Containing Block Info = 22"));

    // "Switch Report Pages" steps round the four pages.
    for (int expected : {1, 2, 3, 0}) {
        mm.switchReportPage();
        EXPECT_EQ(mm.view().page, expected);
    }
}

// A fade took block 0, but the decoder had the name and size from the other
// frames: the copy is kept and reported like any other, block 0 asked for.
TEST_F(MapMakerTest, ACopyWithoutBlockZeroIsKeptWhenTheNameCameWithTheOtherFrames) {
    const std::string data = damaged(original(900), "-+++");
    receive(data, {.marks = "-+++", .blockZeroLost = true});
    mm.clickMmk();

    EXPECT_TRUE(op.boxes.empty()) << op.boxes.front().text;
    EXPECT_EQ(readFile(c1("pic.jp2")), data);
    EXPECT_EQ(readFile(c1("pic.jp2.map")), std::string(262, '0') + std::string(638, '1'));
    EXPECT_EQ(readFile(c1("pic.jp2.bbr")), "PY2XYZ\r\npic.jp2\r\n900\r\n274\r\n4\r\n1\r\n0\r\n");
    EXPECT_TRUE(controls.button(Button::Bbr).enabled);
}

TEST_F(MapMakerTest, SecondCorruptCopyGoesToCorrupt2AndOffersTheRepair) {
    const std::string good = original(900);
    receive(damaged(good, "+-++"), {.marks = "+-++"});
    mm.clickMmk();
    const std::string second = damaged(good, "++-+");
    receive(second, {.marks = "++-+"});
    mm.clickMmk();

    EXPECT_TRUE(op.boxes.empty());
    EXPECT_EQ(readFile(c2("pic.jp2")), second);
    EXPECT_EQ(readFile(c2("pic.jp2.map")), std::string(536, '1') + std::string(274, '0') + std::string(90, '1'));
    EXPECT_EQ(test::readLines(c2("pic.jp2.log")), decoderLog({.marks = "++-+"}));
    EXPECT_EQ(readFile(c1("pic.jp2")), damaged(good, "+-++"));  // the first copy stays
    // A block file patches the first copy: the report keeps asking for its
    // bad block, not for the second copy's.
    EXPECT_EQ(test::readLines(c1("pic.jp2.bbr")),
              (std::vector<std::string>{"PY2XYZ", "pic.jp2", "900", "274", "4", "1", "1"}));
    EXPECT_FALSE(fs::exists(c2("pic.jp2.bbr")));
    EXPECT_EQ(mm.view().folderLabel, " Folder: Corrupt-#2 ");
    EXPECT_TRUE(mm.view().repairShown);  // "TRY TO REPAIR !"
    EXPECT_TRUE(controls.menu(Menu::MapMakerItem).enabled);
    EXPECT_TRUE(controls.button(Button::Mmk).enabled);
}

// Stored copies and maps written directly, then the repair: which byte wins.
TEST_F(MapMakerTest, RepairTakesABadByteOnlyFromAGoodOne) {
    struct Byte {
        char a, mapA;  // 0: beyond the first copy or its map
        char b, mapB;  // 0: beyond the second copy
        char want, wantMap;
    };
    struct Case {
        const char* what;
        std::vector<Byte> bytes;
    };
    const Case cases[] = {
        {"same length",
         {{'A', '0', 'a', '1', 'a', '1'},
          {'B', '1', 'b', '0', 'B', '1'},
          {'C', '0', 'c', '0', 'C', '0'},
          {'D', '1', 'd', '1', 'D', '1'}}},
        {"first map shorter than the second copy",
         {{'A', '1', 'a', '1', 'A', '1'}, {'B', 0, 'b', '0', 'b', '0'}, {'C', 0, 'c', '1', 'c', '1'}}},
        {"second copy shorter than the first",
         {{'A', '0', 'a', '1', 'a', '1'}, {'B', '1', 0, 0, 'B', '1'}, {'C', '0', 0, 0, 'C', '0'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        op.boxes.clear();
        // A load names the file and offers the repair.
        receive(original(900), {.marks = "+-++"});
        mm.loadReception();
        mm.loadReception();
        ASSERT_TRUE(mm.view().repairShown);
        std::string a, mapA, b, mapB, want, wantMap;
        int stillBad = 0, repaired = 0;
        for (const Byte& x : c.bytes) {
            if (x.a) a += x.a;
            if (x.mapA) mapA += x.mapA;
            if (x.b) b += x.b;
            if (x.mapB) mapB += x.mapB;
            want += x.want;
            wantMap += x.wantMap;
            stillBad += x.wantMap != '1';
            repaired += x.want != x.a;
        }
        writeFile(c1("pic.jp2"), a);
        writeFile(c1("pic.jp2.map"), mapA);
        writeFile(c2("pic.jp2"), b);
        writeFile(c2("pic.jp2.map"), mapB);

        mm.tryToRepair();

        EXPECT_EQ(readFile(dir / "fixed" / "Fixed-pic.jp2"), want);
        EXPECT_EQ(readFile(dir / "fixed" / "Fixed-pic.jp2.map"), wantMap);
        EXPECT_TRUE(pageHas(0, std::to_string(repaired) + " Bytes were repaired in Corrupt File #1."));
        ASSERT_EQ(op.boxes.size(), 2u);
        EXPECT_EQ(op.boxes[1].text, "The new data file still has " + std::to_string(stillBad) + " bad bytes out of " +
                                        std::to_string(want.size()) + " bytes");
        // Still bad: the improved copy is the first copy from now on.
        EXPECT_EQ(readFile(c1("pic.jp2")), want);
        EXPECT_EQ(readFile(c1("pic.jp2.map")), wantMap);
        EXPECT_FALSE(mm.view().repairShown);
        for (const auto& p : {c1("pic.jp2"), c1("pic.jp2.map"), c2("pic.jp2"), c2("pic.jp2.map")}) fs::remove(p);
    }
    EXPECT_TRUE(pageHas(1, "Byte 1 was repaired"));
}

TEST_F(MapMakerTest, FullRepairSavesTheFileAndDropsTheCopies) {
    for (bool saveRx : {true, false}) {
        SCOPED_TRACE(saveRx ? "Save RX file" : "no autosave");
        TempDir here;
        RxState state;
        Controls ctl;
        settings.SaveRxFile = saveRx;
        MapMaker m{{ctl, settings, state, op}, here.path(), mm.hooks};
        m.createFolders();
        calls.clear();
        op.boxes.clear();

        const std::string good = original(900);
        for (const std::string marks : {"+-++", "++--"}) {
            writeFile(here / "pic.jp2", damaged(good, marks));
            test::writeLines(here / "wkqv.txt", decoderLog({.marks = marks}));
            state.rxFile = "pic.jp2";
            state.receptionStatus = "  2 bad";
            m.clickMmk();
        }
        ASSERT_TRUE(m.view().repairShown);
        m.tryToRepair();

        EXPECT_TRUE(op.boxes.empty()) << op.boxes.front().text;
        const LabelState& status = ctl.label(Label::RxStatus);
        EXPECT_EQ(status.text, " The data file has been fixed and contains NO errors !");
        EXPECT_EQ(status.background, rgb(0x00, 0x80, 0x00));
        EXPECT_EQ(state.receptionStatus, "  0 bad");
        EXPECT_FALSE(m.visible());
        EXPECT_FALSE(ctl.button(Button::Mmk).enabled);
        EXPECT_FALSE(ctl.menu(Menu::MapMakerItem).enabled);
        for (const char* folder : {"corrupt-#1", "corrupt-#2"})
            for (const char* f : {"pic.jp2", "pic.jp2.map", "pic.jp2.log"})
                EXPECT_FALSE(fs::exists(here.path() / folder / f)) << folder << "/" << f;
        EXPECT_TRUE(fs::exists(here.path() / "corrupt-#1" / "pic.jp2.bbr"));
        const fs::path fixed = here.path() / "fixed" / "Fixed-pic.jp2";
        if (saveRx) {
            EXPECT_EQ(readFile(here / "autosave" / "pic.jp2"), good);
            EXPECT_EQ(readFile(here / "pic.jp2"), good);
            EXPECT_FALSE(fs::exists(fixed));
            EXPECT_FALSE(fs::exists(fixed.string() + ".map"));
            EXPECT_EQ(ctl.label(Label::RxFile).text, " Saved: pic.jp2  900 bytes");
            EXPECT_EQ(calls, std::vector<std::string>{"mostraetum"});
        } else {
            EXPECT_EQ(readFile(fixed), good);
            EXPECT_EQ(readFile(fixed.string() + ".map"), std::string(900, '1'));
            EXPECT_FALSE(fs::exists(here / "autosave"));
            EXPECT_EQ(ctl.label(Label::RxFile).text, " Saved : /fixed/Fixed-pic.jp2");
            EXPECT_EQ(calls, (std::vector<std::string>{"showfilerx fixed/Fixed-pic.jp2", "clearRxPicture"}));
        }
    }
}

// With "Open MapMaker / Bad Block Report" on, the decode monitor runs the
// load step for every corrupt reception; a third copy repairs against the
// improved first one.
TEST_F(MapMakerTest, ThirdReceptionRepairsAgainstThePartlyRepairedCopy) {
    settings.OpenMapMakerOrBbr = true;
    settings.SaveRxFile = true;
    const std::string good = original(900);

    receive(damaged(good, "+--+"), {.marks = "+--+"});
    mm.loadReception();
    EXPECT_FALSE(mm.visible());
    EXPECT_EQ(test::readLines(c1("pic.jp2.bbr")),
              (std::vector<std::string>{"PY2XYZ", "pic.jp2", "900", "274", "4", "2", "1", "2"}));
    EXPECT_EQ(controls.label(Label::RxFile).text, " Saved by MapMaker: pic.jp2");

    // Block 2 is bad in both: the repair runs by itself and stops half way.
    receive(damaged(good, "++-+", '?'), {.marks = "++-+"});
    mm.loadReception();
    ASSERT_EQ(op.boxes.size(), 2u);
    EXPECT_EQ(op.boxes[0].text, "The # of good bytes NOT requiring any repair = 626");
    EXPECT_EQ(op.boxes[1].text, "The new data file still has 274 bad bytes out of 900 bytes");
    // What the repair achieved is no fault: plain boxes, as the help is.
    EXPECT_EQ(op.boxes[0].kind, "inform");
    EXPECT_EQ(op.boxes[1].kind, "inform");
    mm.showHelp();
    ASSERT_EQ(op.boxes.size(), 3u);
    EXPECT_EQ(op.boxes[2].kind, "inform");
    EXPECT_EQ(op.boxes[2].text, MapMaker::kHelpText);
    const std::string improved = damaged(good, "++-+");
    EXPECT_EQ(readFile(c1("pic.jp2")), improved);
    EXPECT_EQ(readFile(c1("pic.jp2.map")), readFile(dir / "fixed" / "Fixed-pic.jp2.map"));
    EXPECT_EQ(readFile(dir / "fixed" / "Fixed-pic.jp2"), improved);
    EXPECT_EQ(controls.label(Label::RxFile).text, " Saved by MapMaker: pic.jp2");
    EXPECT_FALSE(mm.visible());
    // Only block 2 is still worth asking for.
    EXPECT_EQ(test::readLines(c1("pic.jp2.bbr")),
              (std::vector<std::string>{"PY2XYZ", "pic.jp2", "900", "274", "4", "1", "2"}));

    receive(damaged(good, "+-++"), {.marks = "+-++"});
    mm.loadReception();
    EXPECT_EQ(op.boxes.size(), 3u);  // a full repair says so on the status line alone
    EXPECT_EQ(readFile(dir / "autosave" / "pic.jp2"), good);
    EXPECT_EQ(controls.label(Label::RxStatus).text, MapMaker::kFixedText);
    EXPECT_FALSE(fs::exists(c1("pic.jp2")));
    EXPECT_FALSE(fs::exists(c2("pic.jp2")));
    // The mended file is a reception of its own in the station's log; the partial repairs were not.
    const std::vector<ReceptionRecord> log = readReceptionLog(dir.path());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].file, "autosave/pic.jp2");
    EXPECT_EQ(log[0].size, 900);
    EXPECT_TRUE(log[0].repaired);
    EXPECT_EQ(log[0].mode, 10);
    EXPECT_EQ(log[0].blocks, 4);
    EXPECT_EQ(log[0].badBlocks, 0);
}

TEST_F(MapMakerTest, RedundancyIsTheRowWithTheGreatestScore) {
    struct Case {
        std::vector<double> scores;
        int blockSize;
    };
    // Logs of the four ordinary modes, with and without the weak-signal
    // mode's fifth row, and of the weak-signal mode itself.
    for (const Case& c : {Case{{0.2, 0.9, 0.3, 0.1}, 242}, Case{{0.9, 0.0, 0.0, 0.1}, 274},
                          Case{{0.1, 0.2, 0.6, 0.1}, 178}, Case{{0.0, 0.25, 0.25, 0.5}, 92},
                          Case{{0.0, 1.0, 0.0, 0.0, 0.0}, 242}, Case{{0.0, 0.0, 0.0, 0.0, 1.0}, 92}}) {
        SCOPED_TRACE(c.blockSize);
        for (const char* f : {"pic.jp2", "pic.jp2.map", "pic.jp2.log"}) fs::remove(c1(f));
        // 900 bytes in blocks of B after a 12-byte header; block 1 is bad.
        const int total = (900 + 12 + c.blockSize - 1) / c.blockSize;
        std::string marks(std::size_t(total), '+');
        marks[1] = '-';
        receive(original(900), {.marks = marks, .scores = c.scores});
        mm.loadReception();
        const auto report = test::readLines(c1("pic.jp2.bbr"));
        ASSERT_GE(report.size(), 7u);
        EXPECT_EQ(report[3], std::to_string(c.blockSize));
        EXPECT_EQ(report[4], std::to_string(total));
        const std::string map = readFile(c1("pic.jp2.map"));
        ASSERT_EQ(map.size(), 900u);
        EXPECT_EQ(map.find('0'), std::size_t(c.blockSize - 12));
        EXPECT_EQ(map.rfind('0'), std::size_t(2 * c.blockSize - 13));
    }
}

TEST_F(MapMakerTest, ALoadThatCannotGoOnSaysWhyAndStoresNothing) {
    const fs::path data = dir / "pic.jp2";
    struct Case {
        const char* what;
        LogShape log;
        std::string expected;
        bool dataFile = true;
        std::size_t size = 900;
    };
    const Case cases[] = {
        {"data file missing",
         {.marks = "+-++"},
         "File name:" + data.string() +
             " could not be found.\r\n\r\nThe suspected corrupt file and (text) file Must be in the same folder.",
         false,
         900},
        {"name line elsewhere",
         {.marks = "+-++", .nameLine = "Decoded output  is file: pic.jp2"},
         "Not sure where in file we are. \r\n17",
         true,
         900},
        {"no name line", {.marks = "+-++", .nameLine = "No file name was recovered"}, MapMaker::kNoNameText, true, 900},
        {"a station file's name", {.name = "tavolkcf.cfg", .marks = "+-++"}, MapMaker::kNoNameText, true, 900},
        {"no single greatest score",
         {.marks = "+-++", .scores = {0.4, 0.4, 0.1, 0.1}},
         MapMaker::kNoRedundancyText,
         true,
         900},
        {"file too large", {.marks = "+-++"}, data.string() + " is too Large for Buffer", true, 200001},
        {"block 0 bad", {.marks = "-+++"}, MapMaker::kBlockZeroBadText, true, 900},
        {"block 0 never came", {.marks = "*+++"}, MapMaker::kBlockZeroBadText, true, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "corrupt-#1");
        fs::create_directory(dir / "corrupt-#1");
        fs::remove(data);
        op.boxes.clear();
        receive(original(c.size), c.log);
        if (!c.dataFile) fs::remove(data);
        controls.button(Button::Bbr).enabled = false;
        mm.clickMmk();
        EXPECT_EQ(texts(), std::vector<std::string>{c.expected});
        EXPECT_FALSE(fs::exists(c1("pic.jp2")));
        EXPECT_FALSE(fs::exists(c1("pic.jp2.map")));
        EXPECT_FALSE(fs::exists(c1("pic.jp2.bbr")));
        EXPECT_FALSE(controls.button(Button::Bbr).enabled);
    }
    EXPECT_FALSE(mm.visible());  // the block 0 warning closes the window
    EXPECT_TRUE(calls.empty());
}

TEST_F(MapMakerTest, ALogOfMoreThan1000LinesEndsTheProgram) {
    receive(original(900), {.marks = "+-++"});
    auto lines = decoderLog({.marks = "+-++"});
    lines.insert(lines.begin(), 1001 - lines.size(), "padding");
    test::writeLines(dir / "wkqv.txt", lines);
    mm.loadReception();
    EXPECT_EQ(texts(), std::vector<std::string>{"File too Long - Terminating Program"});
    EXPECT_EQ(calls, std::vector<std::string>{"terminate"});
    EXPECT_FALSE(fs::exists(c1("pic.jp2.log")));

    // 1000 lines are still read.
    lines.erase(lines.begin());
    test::writeLines(dir / "wkqv.txt", lines);
    op.boxes.clear();
    mm.loadReception();
    EXPECT_TRUE(op.boxes.empty());
    EXPECT_TRUE(fs::exists(c1("pic.jp2.map")));
}

TEST_F(MapMakerTest, BlocksTheLogNeverListedAreMappedBad) {
    // Four blocks announced, three listed: the map still covers all 900 bytes.
    receive(original(900), {.marks = "+-+", .total = 4});
    mm.loadReception();
    EXPECT_EQ(texts(), std::vector<std::string>{"End of File"});
    EXPECT_EQ(readFile(c1("pic.jp2.map")),
              std::string(262, '1') + std::string(274, '0') + std::string(274, '1') + std::string(90, '0'));
}

TEST_F(MapMakerTest, ANameFromTheAirStaysInsideTheFolders) {
    const std::string data = damaged(original(900), "+-++");
    writeFile(dir / "pic.jp2", data);
    // The same 7-character length as sent, with a folder in front.
    test::writeLines(dir / "wkqv.txt", decoderLog({.name = "../../pic.jp2", .marks = "+-++"}));
    mm.loadReception();
    EXPECT_EQ(readFile(c1("pic.jp2")), data);
    EXPECT_EQ(test::readLines(c1("pic.jp2.bbr"))[1], "pic.jp2");
    for (const char* f : {"pic.jp2", "pic.jp2.map", "pic.jp2.log"})
        EXPECT_FALSE(fs::exists(dir.path().parent_path() / f)) << f;
    // The block geometry counts the name as it was sent: 13 characters.
    EXPECT_EQ(readFile(c1("pic.jp2.map")).find('0'), std::size_t(274 - 13 - 5));
}

// Our decoder states the length of the name as sent; the decoder stores a
// file whose name is one of the station's own as "rx_" + name, and the map
// must still follow the blocks as they were sent. A log without that line
// (another decoder) counts the name line's name.
TEST_F(MapMakerTest, TheBlockGeometryCountsTheNameAsSent) {
    struct Case {
        const char* name;
        int sentLength;
    };
    for (const Case& c : {Case{"rx_pic.jp2", 7}, Case{"pic.jp2", 0}}) {
        SCOPED_TRACE(c.name);
        for (const char* f : {"corrupt-#1", "corrupt-#2"}) fs::remove_all(dir / f);
        mm.createFolders();
        receive(damaged(original(900), "+-++"), {.name = c.name, .marks = "+-++", .sentLength = c.sentLength});
        mm.loadReception();
        EXPECT_EQ(readFile(c1(std::string(c.name) + ".map")),
                  std::string(262, '1') + std::string(274, '0') + std::string(274, '1') + std::string(90, '1'));
    }
}

// Names as long as a transmission carries: the copy keeps the whole name,
// and its map, log and report fit the file system with their extensions.
TEST_F(MapMakerTest, ALongNameKeepsItsCopyAndItsCompanionFiles) {
    for (const std::size_t length : {std::size_t(210), std::size_t(253)}) {
        SCOPED_TRACE(length);
        for (const char* f : {"corrupt-#1", "corrupt-#2"}) fs::remove_all(dir / f);
        mm.createFolders();
        const std::string name = std::string(length - 4, 'n') + ".jp2";
        // Block 0 holds 274 - L - 5 bytes, then 274 a block: block 1 is bad.
        const std::size_t first = 274 - length - 5;
        std::string data = original(900);
        for (std::size_t i = first; i < first + 274; ++i) data[i] = '#';
        receive(data, {.name = name, .marks = "+-+++"});
        mm.loadReception();

        EXPECT_TRUE(op.boxes.empty()) << op.boxes.front().text;
        EXPECT_EQ(readFile(c1(name)), data);
        EXPECT_TRUE(pageHas(0, "Name of the Transmitted File is: " + name));
        for (const char* ext : {".map", ".log", ".bbr"}) {
            const std::string companion = names::withSuffix(name, ext);
            EXPECT_LE(companion.size(), 255u);
            EXPECT_TRUE(fs::exists(c1(companion))) << ext;
        }
        EXPECT_EQ(test::readLines(c1(names::withSuffix(name, ".bbr")))[1], name);
        EXPECT_EQ(readFile(c1(names::withSuffix(name, ".map"))).substr(first, 274), std::string(274, '0'));
    }
}

TEST_F(MapMakerTest, AStoppedLoadLeavesTheNextCopyFirst) {
    // The first load stops after the log copy; the next one is still the
    // first copy, and its log goes beside it.
    receive(original(900), {.marks = "+-++", .scores = {0.4, 0.4, 0.1, 0.1}});
    mm.loadReception();
    ASSERT_EQ(texts(), std::vector<std::string>{MapMaker::kNoRedundancyText});
    receive(original(900), {.marks = "++-+"});
    mm.loadReception();
    EXPECT_EQ(mm.view().folderLabel, " Folder: Corrupt-#1 ");
    EXPECT_EQ(test::readLines(c1("pic.jp2.log")), decoderLog({.marks = "++-+"}));
    EXPECT_TRUE(fs::is_empty(dir / "corrupt-#2"));
}

TEST_F(MapMakerTest, ARepairThatCannotWriteItsResultKeepsTheCopies) {
    settings.SaveRxFile = false;
    const std::string good = original(900);
    receive(damaged(good, "+-++"), {.marks = "+-++"});
    mm.loadReception();
    receive(damaged(good, "++-+"), {.marks = "++-+"});
    mm.loadReception();
    // "fixed" cannot be written into.
    fs::remove_all(dir / "fixed");
    writeFile(dir / "fixed", "not a folder");
    mm.tryToRepair();
    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0].kind, "error");
    for (const auto& f : {c1("pic.jp2"), c1("pic.jp2.map"), c2("pic.jp2"), c2("pic.jp2.map")})
        EXPECT_TRUE(fs::exists(f)) << f;
    EXPECT_NE(controls.label(Label::RxStatus).text, MapMaker::kFixedText);
    EXPECT_TRUE(calls.empty());
}

TEST_F(MapMakerTest, LogFilesMenuShowsTheChosenLog) {
    op.files.push_back((dir / "corrupt-#1" / "pic.jp2.log").string());
    mm.showLogFiles();
    ASSERT_EQ(op.dialogs.size(), 1u);
    EXPECT_EQ(op.dialogs[0].title, "TAVOLK text file viewer");
    EXPECT_EQ(op.dialogs[0].filter, "Log files (*.log)|*.LOG");
    EXPECT_EQ(op.dialogs[0].initialFolder, (dir / "corrupt-#1").string());
    const std::string log = (dir / "corrupt-#1" / "pic.jp2.log").string();
    EXPECT_EQ(calls, std::vector<std::string>{"showText TAVOLK Log file : " + log + "|" + log});
    // Cancel shows nothing.
    mm.showLogFiles();
    EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace tavolk
