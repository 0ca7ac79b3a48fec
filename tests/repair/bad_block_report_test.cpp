/*
 * Tests the Bad Block Report exchange: the block-file name format, reading a report, a sender
 * cutting requested blocks out of a file in its TX history and coding them, and a requester
 * patching its stored damaged copy from a received block file. It also covers the report chooser,
 * the two exclusive options and the TX chain when a request is coded. Most tests build a fresh
 * station through BbrFixture, whose hooks record tab changes, viewer closes and shows instead of
 * driving windows. Files live in a temporary folder: "last-tx" holds sent files, "corrupt-#1"
 * holds stored damaged copies and their reports, and the folder itself receives arriving requests
 * and block files.
 */
#include "repair/bad_block_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "tools/file_ops.h"
#include "tools/reception_log.h"
#include "tx/tx_fixture.h"

namespace tavolk::test {
namespace {

namespace fs = std::filesystem;

// A file whose every byte tells where it came from.
std::string pattern(std::size_t size, int seed = 3) {
    std::string s(size, '\0');
    // i*7 alone repeats every 256 bytes; the i/251 term adds 1 or 2 across any 256-byte step, so
    // bytes 256 apart always differ and a block cut at a wrong offset gives other bytes. The seed
    // shifts every byte, so seeds 3 and 11 give two different files.
    for (std::size_t i = 0; i < size; ++i) s[i] = char((i * 7 + std::size_t(seed) + i / 251) & 0xFF);
    return s;
}

void put(const fs::path& file, const std::string& bytes) {
    // The parent is created so a write into "last-tx" or "corrupt-#1" works before that folder
    // exists; trunc replaces an older file of the same name whole, as when bbreport.rpt is
    // rewritten.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string contents(const fs::path& file) {
    // Reads the whole file in binary; a file that does not exist yields an empty string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string reportText(const std::string& call, const std::string& name, int size, int blockSize, int total,
                       const std::vector<int>& blocks, int count = -1) {
    // Builds a report in the layout the reader expects, each line ended by CRLF: call, file name,
    // file size, block size, total blocks, count, then one line per block. A negative count, the
    // default, writes the list's length, so a case can pass a count that disagrees with the list,
    // e.g. count 2 with only block 3.
    std::string t = call + "\r\n" + name + "\r\n" + std::to_string(size) + "\r\n" + std::to_string(blockSize) + "\r\n" +
                    std::to_string(total) + "\r\n" + std::to_string(count < 0 ? int(blocks.size()) : count) + "\r\n";
    for (int b : blocks) t += std::to_string(b) + "\r\n";
    return t;
}

bool hasText(const std::vector<PictureText>& texts, int x, int y, const std::string& text) {
    // Matches position and text exactly, so the same text drawn at another x or y does not count.
    return std::find(texts.begin(), texts.end(), PictureText{x, y, text}) != texts.end();
}

// A started station with the Bad Block Report wired to its TX chain and RX
// picture the way the main window wires it.
struct BbrFixture : TxFixture {
    // Built in the constructor from the station's live parts, so serving and repairing act on the
    // same state the tests inspect.
    std::unique_ptr<BadBlockReport> bbr;
    std::vector<std::string> previews;  // files the picture viewer was asked to show
    // Incremented only by the hooks below; shows counts showReceivedFile calls.
    int viewerCloses = 0, splitCloses = 0, shows = 0;
    // Every tab selectTab was asked for, in order.
    std::vector<Tab> tabs;

    BbrFixture() {
        Station& s = st();
        // The temporary folder is passed as the install folder, so every file the report reads or
        // writes lands under dir.
        bbr = std::make_unique<BadBlockReport>(
            BadBlockReportParts{s.controls(), s.settings(), s.flags(), s.scratch(), s.rx().state(), s.tx().state(),
                                s.receivedFiles().picture(), op},
            dir.path());
        BadBlockReportHooks& h = bbr->hooks;
        // The tab is recorded and then forwarded, so the station reacts as it does on a real tab
        // change.
        h.selectTab = [this](Tab t) {
            tabs.push_back(t);
            st().tabChanged(t);
        };
        h.prepareTxFile = [this] { tx().prepareTxFile(); };
        h.showTxPreview = [this] { tx().showTxPreview(); };
        h.closePictureViewer = [this] { ++viewerCloses; };
        h.closeSplitWindow = [this] { ++splitCloses; };
        h.deleteAllCorrupt1 = [this] { st().deleteAllFilesClick(Menu::DeleteCorrupt1); };
        h.autosave = [this] { st().receivedFiles().autosave(); };
        h.showReceivedFile = [this] { ++shows; };
        // Preview requests from the TX side are only recorded, which lets tests check that no
        // viewer was opened.
        tx().neighbours.showPicture = [this](const std::string& f) { previews.push_back(f); };
        tx().neighbours.closePictureViewer = [this] { ++viewerCloses; };
        // Created up front so tests that iterate the folder find it even when nothing was written
        // there.
        fs::create_directories(dir / "corrupt-#1");
    }
    Settings& settings() { return st().settings(); }
    fs::path corrupt(const std::string& name) { return dir / "corrupt-#1" / name; }
    const std::vector<PictureText>& rxTexts() { return st().receivedFiles().picture().texts; }

    // The sender's TX history holding `name` as its newest entry.
    void sent(const std::string& name, const std::string& bytes) {
        put(dir / "last-tx" / name, bytes);
        // Only slot 9 is written; the other history entries stay as the fixture left them.
        settings().TxHistory[9] = name;
    }
    // A request arriving: "bbreport.rpt" in the install folder.
    void requestArrives(const std::string& text) { put(dir / "bbreport.rpt", text); }
    // A block file arriving clean, as the decode monitor leaves it.
    void blockFileArrives(const std::string& name, const std::string& bytes) {
        put(dir / name, bytes);
        RxState& rx = st().rx().state();
        rx.rxFile = name;
        rx.rxType = upperExtension(name);
        // The status says no bad blocks, as after a clean decode.
        rx.receptionStatus = "  0 bad";
        st().scratch().rxFile = name;
    }
};

// T = ceil((10000 + 7 + 5) / 274) = ceil(10012 / 274) = 37: the name and 5 more bytes go ahead of
// the data, so block k starts at k·274 − 12, and the last, block 36, holds 10012 − 36·274 = 148
// bytes.
constexpr int S = 10000, B = 274, T = 37;  // "pic.jp2": L = 7
const std::string kName = "pic.jp2";

// ---------------------------------------------------------------- names and report files

TEST(BlockFileName, BuildsAndParsesTheNameFormat) {
    BbrRequest r;
    r.fileName = "pic.jp2";
    r.totalBlocks = 25;
    r.count = 2;
    r.blocks = {3, 17};
    // Format: "BBR-", name, "-#-", total, count, then each block, every number followed by '-',
    // then ".rpt".
    EXPECT_EQ(blockFileName(r), "BBR-pic.jp2-#-25-2-3-17-.rpt");

    // The dashes inside "a-b.jpg" do not break the parse; the name still runs up to the marker.
    const BlockFileName p = parseBlockFileName("BBR-a-b.jpg-#-40-2-5-39-.rpt");
    EXPECT_TRUE(p.complete);
    EXPECT_EQ(p.fileName, "a-b.jpg");
    EXPECT_EQ(p.totalBlocks, 40);
    EXPECT_EQ(p.count, 2);
    EXPECT_EQ(p.blocks, (std::vector<std::uint16_t>{5, 39}));
    // The separator follows every block, the last one included.
    EXPECT_EQ(blockListText(p.blocks, ";"), "5;39;");
    EXPECT_EQ(blockListText(p.blocks, "  "), "5  39  ");

    // A received file name may itself hold "-#-": the request still reads back.
    r.fileName = "p@--#-f";
    // The built name holds "-#-" twice; splitting at the first would leave the name "p@-", so the
    // name must run to the last marker.
    const BlockFileName back = parseBlockFileName(blockFileName(r));
    EXPECT_TRUE(back.complete);
    EXPECT_EQ(back.fileName, "p@--#-f");
    EXPECT_EQ(back.blocks, (std::vector<std::uint16_t>{3, 17}));

    // Names that do not follow the format never parse as complete.
    for (const char* bad : {"BBR-x.jpg.rpt", "BBR-x-#-40-2-5-.rpt", "BBR-x-#-4a-1-5-.rpt", "BBR-x-#-40-1-0-.rpt",
                            "BBR-x-#-40-1-65536-.rpt", "BBR-x-#-40-1-5.rpt", "BBR-x-#--1-5-.rpt", "BBR",
                            "BBR-x-#-99-51-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-21-22-23-24-25-26-27-"
                            "28-29-30-31-32-33-34-35-36-37-38-39-40-41-42-43-44-45-46-47-48-49-50-51-.rpt"}) {
        EXPECT_FALSE(parseBlockFileName(bad).complete) << bad;
    }
}

TEST(BadBlockReportFile, ReadsTheRequestAndRefusesWhatCannotBeCut) {
    TempDir dir;
    std::vector<int> fifty, fiftyOne;
    // Blocks 1 to 50 are the most a report may carry; adding 36 makes 51.
    for (int i = 1; i <= 50; ++i) fifty.push_back(i);
    fiftyOne = fifty;
    fiftyOne.push_back(36);
    // 200000 bytes with total 731 is accepted, while 200001 is refused; 274 is an accepted block
    // size and 300 is not. Block 37 is past the last index 36. With total 30, block 29 starts at
    // 29·274 − 12 = 7934 and would hold 2066 bytes, longer than a block; with total 60, block 50
    // starts at 13688, past the 10000 bytes.
    struct Case {
        std::string text;
        std::string problem;
    } cases[] = {
        {reportText("G0ABC", kName, S, B, T, {3, 36}), ""},
        {reportText("G0ABC", kName, 200000, 274, 731, fifty), ""},
        {reportText("G0ABC", kName, S, B, T, fiftyOne), "more than 50 blocks"},
        {reportText("G0ABC", kName, S, B, T, {}), "no blocks"},
        {reportText("G0ABC", kName, S, B, T, {0}), "a block number is out of range"},
        {reportText("G0ABC", kName, S, B, T, {65536}), "a block number is out of range"},
        {reportText("G0ABC", kName, S, B, T, {37}), "a block lies outside the file"},
        {reportText("G0ABC", kName, S, B, T, {3}, 2), "the report cannot be read"},
        // a total too small makes the "last" block longer than a block
        {reportText("G0ABC", kName, S, B, 30, {29}), "a block lies outside the file"},
        {reportText("G0ABC", kName, S, B, 60, {50}), "a block lies outside the file"},
        {reportText("G0ABC", kName, S, 300, T, {3}), "the block size is not valid"},
        {reportText("G0ABC", kName, 200001, B, 731, {3}), "the file size is not valid"},
        {reportText("G0ABC", "", S, B, T, {3}), "the file name is not valid"},
        {reportText("G0ABC", std::string(256, 'a'), S, B, T, {3}), "the file name is not valid"},
        {"G0ABC\r\npic.jp2\r\n10000\r\n274\r\n-37\r\n1\r\n3\r\n", "the report cannot be read"},
        {"G0ABC\r\npic.jp2\r\n", "the report cannot be read"},
    };
    // Each case rewrites the same file; only the problem text is checked, not the returned
    // request.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text.substr(0, 60));
        put(dir / "r.bbr", k.text);
        std::string problem;
        readReport(dir / "r.bbr", problem);
        EXPECT_EQ(problem, k.problem);
    }

    // The first case read whole; a name with folders is cut to its file name.
    put(dir / "r.bbr", reportText("G0ABC", "..\\..\\up/pic.jp2", S, B, T, {3, 36}));
    std::string problem;
    const BbrRequest r = readReport(dir / "r.bbr", problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(r.caller, "G0ABC");
    EXPECT_EQ(r.fileName, "pic.jp2");
    EXPECT_EQ(r.fileSize, S);
    EXPECT_EQ(r.blockSize, B);
    EXPECT_EQ(r.totalBlocks, T);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.blocks, (std::vector<std::uint16_t>{3, 36}));
    // The full block 3 plus the short last block 36: 274 + 148 = 422 bytes.
    EXPECT_EQ(r.blockFileSize(), 274 + 148);

    // problem still holds "" from the read above, so this checks that a missing file overwrites it
    // with the same text as an unreadable report.
    readReport(dir / "missing.bbr", problem);
    EXPECT_EQ(problem, "the report cannot be read");
}

// ---------------------------------------------------------------- serving a request

TEST(BadBlockReportServe, FindsTheFileInTheTxHistory) {
    // A history name with a space and '&' matches the request with '_' in their places. A leading
    // own-call prefix is dropped before comparing only when the upper-cased request starts with
    // the call sign as set: "nocall" never matches "NOCALL-", and another station's prefix leaves
    // a name that is not in the history.
    struct Case {
        const char* history;
        const char* requested;
        const char* call;
        bool found;
    } cases[] = {
        {"pic.jp2", "PIC.JP2", "NOCALL", true},
        {"my pic&1.jpg", "my_pic_1.jpg", "NOCALL", true},
        {"pic.jp2", "NOCALL-pic.jp2", "NOCALL", true},
        {"pic.jp2", "nocall-pic.jp2", "NOCALL", true},   // the requested name is compared upper-cased
        {"pic.jp2", "nocall-pic.jp2", "nocall", false},  // the call sign itself is not
        {"pic.jp2", "G0ABC-pic.jp2", "NOCALL", false},   // another station's file
        {"pic.jp2", "pic.jpg", "NOCALL", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.history) + " / " + k.requested + " / " + k.call);
        // A fresh fixture per case keeps files, boxes and counters from carrying over.
        BbrFixture f;
        f.settings().CallSign = k.call;
        const std::string requested = k.requested;
        // The request's geometry follows the name as it went on air.
        const int total = (S + int(requested.size()) + 5 + B - 1) / B;
        f.sent(k.history, pattern(S));
        f.requestArrives(reportText("G0ABC", requested, S, B, total, {3}));
        f.bbr->serveReportRequest();
        // The split window is closed once whether the file is found or not.
        EXPECT_EQ(f.splitCloses, 1);
        if (k.found) {
            EXPECT_EQ(f.bbr->foundPath(), (f.dir / "last-tx" / k.history).string());
            EXPECT_TRUE(f.previews.empty());  // coded by itself: no viewer over the main window
            EXPECT_TRUE(fs::exists(f.corrupt(f.st().scratch().bbrBlockFile)));
            EXPECT_TRUE(f.rxTexts().empty());
        } else {
            EXPECT_EQ(f.bbr->foundPath(), "-");
            std::string shown = upperCase(requested);
            // The refusal shows the name upper-cased with the own-call prefix and its '-' removed;
            // with call "nocall" the prefix stays, since "NOCALL-PIC.JP2" does not start with
            // "nocall".
            if (shown.rfind(k.call, 0) == 0) shown = shown.substr(std::string(k.call).size() + 1);
            const auto& t = f.rxTexts();
            EXPECT_TRUE(hasText(t, 10, 75, "This is a request to send blocks from  G0ABC"));
            EXPECT_TRUE(hasText(t, 10, 95, "for file : " + shown));
            EXPECT_TRUE(hasText(t, 10, 115, std::string("File not found, or this request is not for  ") + k.call));
            EXPECT_FALSE(f.launcher.coderStarted());
        }
    }
}

TEST(BadBlockReportServe, CutsTheRequestedBlocksAndCodesThemUnderTheirOwnName) {
    BbrFixture f;
    const std::string original = pattern(S);
    f.sent(kName, original);
    // An older block file goes when a new one is built.
    put(f.corrupt("BBR-old.jpg-#-9-1-2-.rpt"), "old");
    // The block file named in scratch is the one removed when the new one is built.
    f.st().scratch().bbrBlockFile = "BBR-old.jpg-#-9-1-2-.rpt";
    // A split transmission in progress must be reset by serving.
    f.tx().state().split.sending = true;
    f.tx().state().split.piece = 3;
    // Switched on so the test can see serving turn it off.
    f.c().menu(Menu::DecodeSelfTest).enabled = true;
    f.requestArrives(reportText("G0ABC", kName, S, B, T, {3, 36}));

    f.bbr->serveReportRequest();

    EXPECT_EQ(f.bbr->neededList(), "3  36  ");
    const std::string name = "BBR-pic.jp2-#-37-2-3-36-.rpt";
    // Block 3 starts at 3·274 - 7 - 5 = 810; the last block is 10000 + 12 - 36·274 = 148 bytes.
    EXPECT_EQ(contents(f.corrupt(name)), original.substr(810, 274) + original.substr(9852, 148));
    EXPECT_FALSE(fs::exists(f.corrupt("BBR-old.jpg-#-9-1-2-.rpt")));
    EXPECT_EQ(f.st().scratch().bbrBlockFile, name);

    const TxState& tx = f.tx().state();
    // TX now points at the block file inside corrupt-#1, not at the sender's copy in last-tx.
    EXPECT_EQ(tx.txFile, f.corrupt(name).string());
    EXPECT_EQ(tx.txFolder, (f.dir / "corrupt-#1").string());
    EXPECT_FALSE(tx.split.sending);
    EXPECT_EQ(tx.split.piece, 0);
    std::string args;
    ASSERT_TRUE(f.launcher.coderStarted(&args));
    EXPECT_EQ(args, name + " 20");  // no call sign in front, though "Add ID" is on
    EXPECT_FALSE(f.c().menu(Menu::DecodeSelfTest).enabled);

    ASSERT_FALSE(f.tabs.empty());
    EXPECT_EQ(f.tabs.front(), Tab::Tx);
    // Working by itself, the station opens no picture viewer over its main window.
    EXPECT_TRUE(f.previews.empty());
    std::vector<std::pair<int, std::string>> lines;
    // Collected as (y, text) pairs so both the order and the rows of the lines are checked.
    for (const auto& t : tx.picture.texts) lines.emplace_back(t.y, t.text);
    EXPECT_EQ(lines, (std::vector<std::pair<int, std::string>>{{160, "BBR for repairing the file : "},
                                                               {180, "pic.jp2"},
                                                               {200, "No preview !"},
                                                               {220, "Contains only  2  out of  37  total blocks."}}));
}

TEST(BadBlockReportServe, AsksBeforeCodingWhenCodifyIsOff) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        BbrFixture f;
        f.settings().CodifyBlocksForRepair = false;
        f.sent(kName, pattern(S));
        f.requestArrives(reportText("G0ABC", kName, S, B, T, {3, 17}));
        // The queued answer is what the confirm box receives.
        f.op.answers.push_back(yes);
        f.bbr->serveReportRequest();
        ASSERT_EQ(f.op.boxes.size(), 1u);
        EXPECT_EQ(f.op.boxes[0].kind, "confirm");
        // Paragraphs are joined by "\r\r"; the block list puts two spaces after each number, as
        // neededList does.
        EXPECT_EQ(f.op.boxes[0].text, "Received request to send blocks from  G0ABC\r\r"
                                      "File is pic.jp2  (10000 bytes).\r\r"
                                      "Found: " +
                                          (f.dir / "last-tx" / kName).string() +
                                          "\r\r"
                                          "Send only 2 blocks out of 37 total blocks.\r\r"
                                          "Blocks # : 3  17  \r\r"
                                          "Do you want to codify a file with these blocks ?");
        // With No, no block file is written and the coder does not start.
        EXPECT_EQ(fs::exists(f.corrupt("BBR-pic.jp2-#-37-2-3-17-.rpt")), yes);
        EXPECT_EQ(f.launcher.coderStarted(), yes);
        // Asked, the operator sees the file asked for; No closes it, Yes closes it before coding.
        EXPECT_EQ(f.previews, std::vector<std::string>{(f.dir / "last-tx" / kName).string()});
        EXPECT_GE(f.viewerCloses, 1);
    }
}

TEST(BadBlockReportServe, ServesNothingWithTheOptionOff) {
    BbrFixture f;
    f.settings().OpenMapMakerOrBbr = false;
    f.sent(kName, pattern(S));
    f.requestArrives(reportText("G0ABC", kName, S, B, T, {3}));
    // Serving with the option off still closes the split window once, but draws nothing and codes
    // nothing.
    f.bbr->serveReportRequest();
    EXPECT_EQ(f.splitCloses, 1);
    EXPECT_EQ(f.bbr->request().caller, "G0ABC");  // held in memory all the same
    EXPECT_TRUE(f.rxTexts().empty());
    EXPECT_TRUE(f.previews.empty());
    EXPECT_FALSE(f.launcher.coderStarted());
}

TEST(BadBlockReportServe, RefusesRequestsThatWouldReadOutsideTheFile) {
    // The first three rows are refused from the report alone and written on the RX picture at y
    // 115: 51 copies of block 5, block 40 past index 36, and block 60000 lying far beyond 10000
    // bytes under a total of 65535. The last two pass the report check and fail only on the
    // sender's copy: 9000 bytes against the 10000 asked for, and 200001 bytes, over the buffer.
    struct Case {
        const char* what;
        std::string report;
        std::size_t fileSize;  // the sender's copy
        std::string box;       // "" when the refusal is written on the RX picture
        std::string rxLine;
    } cases[] = {
        {"51 blocks", reportText("G0ABC", kName, S, B, T, std::vector<int>(51, 5)), S, "",
         "Cannot serve this request: more than 50 blocks."},
        {"block beyond the file", reportText("G0ABC", kName, S, B, T, {3, 40}), S, "",
         "Cannot serve this request: a block lies outside the file."},
        {"hostile total", reportText("G0ABC", kName, S, B, 65535, {60000}), S, "",
         "Cannot serve this request: a block lies outside the file."},
        {"another file of that name", reportText("G0ABC", kName, S, B, T, {3}), 9000, BadBlockReport::kOtherFileText,
         ""},
        {"file over the buffer", reportText("G0ABC", kName, 200000, B, 731, {3}), 200001, BadBlockReport::kTooLargeText,
         ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        BbrFixture f;
        f.sent(kName, pattern(k.fileSize));
        f.requestArrives(k.report);
        f.bbr->serveReportRequest();
        if (k.box.empty()) {
            EXPECT_TRUE(f.op.boxes.empty());
            EXPECT_TRUE(hasText(f.rxTexts(), 10, 115, k.rxLine));
        } else {
            ASSERT_EQ(f.op.boxes.size(), 1u);
            EXPECT_EQ(f.op.boxes[0].text, k.box);
        }
        EXPECT_TRUE(f.st().scratch().bbrBlockFile.empty());
        EXPECT_FALSE(f.launcher.coderStarted());
        // Any file left in corrupt-#1 fails the case, so a refusal must leave no partial block
        // file there.
        for (const auto& e : fs::directory_iterator(f.dir / "corrupt-#1")) ADD_FAILURE() << "left behind: " << e.path();
    }
}

// ---------------------------------------------------------------- applying a block file

// The requester's "corrupt-#1" after MapMaker stored a reception of pic.jp2
// with blocks 3 and 36 bad, and the request for them was chosen.
struct Requester : BbrFixture {
    // Seed 11 makes this original differ from the pattern(S) files used elsewhere.
    std::string original = pattern(S, 11);
    std::vector<int> needed{3, 36};
    Requester() {
        std::string damaged = original;
        // Zeroes exactly the bytes of block 3, 810 to 1083, and of block 36, 9852 to 9999.
        std::fill_n(damaged.begin() + 810, 274, '\0');
        std::fill_n(damaged.begin() + 9852, 148, '\0');
        put(corrupt(kName), damaged);
        put(corrupt(kName + ".log"), "log");
        put(corrupt(kName + ".map"), "map");
        // The copy's own report; another file's report and the request as sent sit beside it.
        put(corrupt(kName + ".bbr"), reportText("G0ABC", kName, S, B, T, needed));
        put(corrupt("other.jpg.bbr"), reportText("G0ABC", "other.jpg", S, B, T, {4}));
        put(corrupt("bbreport.rpt"), reportText("G0ABC", kName, S, B, T, needed));
    }
    std::string blocks(const std::vector<int>& which) const {
        std::string b;
        // Block k is cut at k·274 − 12, and the last index, T − 1 = 36, gives 148 bytes, so
        // blocks({3, 36}) is 422 bytes, the same as the file the sender serves.
        for (int k : which) b += original.substr(std::size_t(k * B - 12), k == T - 1 ? 148 : B);
        return b;
    }
};

TEST(BadBlockReportRepair, PatchesTheStoredCopyWithTheServedBlocks) {
    // The sender's side builds the block file from its own copy ...
    BbrFixture sender;
    Requester r;
    // The sender holds the requester's original and serves the request the requester stored, so
    // the block file reaches the requester by its bytes alone.
    sender.sent(kName, r.original);
    sender.requestArrives(contents(r.corrupt("bbreport.rpt")));
    sender.bbr->serveReportRequest();
    const std::string name = sender.st().scratch().bbrBlockFile;
    ASSERT_EQ(name, "BBR-pic.jp2-#-37-2-3-36-.rpt");

    // ... and the requester receives it clean.
    r.blockFileArrives(name, contents(sender.corrupt(name)));
    EXPECT_TRUE(r.bbr->applyBlockFile());

    // The repaired file is written to the install folder, not back into corrupt-#1.
    EXPECT_EQ(contents(r.dir / kName), r.original);
    EXPECT_FALSE(fs::exists(r.dir / name));
    for (const std::string& gone : {kName, kName + ".log", kName + ".map", kName + ".bbr", std::string("bbreport.rpt")})
        EXPECT_FALSE(fs::exists(r.corrupt(gone))) << gone;
    // Only the files of the repaired name go; another file's report stays.
    EXPECT_TRUE(fs::exists(r.corrupt("other.jpg.bbr")));

    const RxState& rx = r.st().rx().state();
    EXPECT_EQ(rx.rxFile, kName);
    EXPECT_EQ(rx.rxType, "JP2");
    EXPECT_EQ(rx.rxFileSize, S);
    EXPECT_EQ(r.st().scratch().rxFile, kName);
    EXPECT_EQ(contents(r.dir / "autosave" / kName), r.original);  // saved as any received file
    const std::vector<ReceptionRecord> log = readReceptionLog(r.dir.path());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].file, "autosave/" + kName);
    EXPECT_EQ(log[0].size, S);
    EXPECT_TRUE(log[0].repaired);
    EXPECT_EQ(log[0].mode, 10);  // blocks of 274 bytes
    EXPECT_EQ(log[0].blocks, T);
    EXPECT_EQ(log[0].badBlocks, 0);
    EXPECT_EQ(r.shows, 1);
    EXPECT_EQ(r.c().label(Label::RxStatus).text, " File repaired !");
    // On the RX side the lists use ';' where the TX side uses two spaces.
    EXPECT_EQ(r.bbr->neededList(), "3;36;");
    EXPECT_EQ(r.bbr->receivedList(), "3;36;");
    const auto& t = r.rxTexts();
    EXPECT_TRUE(hasText(t, 10, 55, "This file contains only the 2 blocks to be repaired:"));
    EXPECT_TRUE(hasText(t, 10, 75, "Received block # : 3;36;"));
    EXPECT_TRUE(hasText(t, 10, 95, "Needed  block  # : 3;36;"));
}

TEST(BadBlockReportRepair, RefusesBlockFilesThatDoNotFitTheRequest) {
    // Blocks must match the request in the same order, so "36-3" is refused though it holds the
    // same blocks. The other no-match cases are total 38, count 1, the right name over only 274
    // bytes where 422 are expected, and no stored request or report to match. A missing copy, ".."
    // and a name with no format read as not found, shown as "gone.jpg", an empty name and
    // "garbage.rpt".
    struct Case {
        const char* what;
        std::string name;
        std::vector<int> content;  // blocks of the original the file holds
        bool dropStored = false;   // neither the request sent nor the copy's report is there
        std::string shownName = kName;
        std::string reason = BadBlockReport::kNoMatchText;
    } cases[] = {
        {"same blocks, another order", "BBR-pic.jp2-#-37-2-36-3-.rpt", {36, 3}},
        {"another total", "BBR-pic.jp2-#-38-2-3-36-.rpt", {3, 36}},
        {"one block short", "BBR-pic.jp2-#-37-1-3-.rpt", {3}},
        {"a file of another length", "BBR-pic.jp2-#-37-2-3-36-.rpt", {3}},
        {"no stored request or report", "BBR-pic.jp2-#-37-2-3-36-.rpt", {3, 36}, true},
        {"no stored copy", "BBR-gone.jpg-#-37-2-3-36-.rpt", {3, 36}, false, "gone.jpg", BadBlockReport::kNotFoundText},
        {"a name that is no file name", "BBR-..-#-37-2-3-36-.rpt", {3, 36}, false, "", BadBlockReport::kNotFoundText},
        {"no name format at all", "BBR-garbage.rpt", {3}, false, "garbage.rpt", BadBlockReport::kNotFoundText},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Requester r;
        if (k.dropStored) {
            fs::remove(r.corrupt("bbreport.rpt"));
            fs::remove(r.corrupt(kName + ".bbr"));
        }
        const std::string damaged = contents(r.corrupt(kName));
        r.blockFileArrives(k.name, r.blocks(k.content));
        // Each of these refusals still returns true; only the too-large cases below return false.
        EXPECT_TRUE(r.bbr->applyBlockFile());
        const auto& t = r.rxTexts();
        EXPECT_TRUE(hasText(t, 10, 115, "Cannot repair! : " + k.shownName));
        EXPECT_TRUE(hasText(t, 10, 135, k.reason));
        EXPECT_FALSE(fs::exists(r.dir / k.name));  // the block file is thrown away
        // A refusal writes no repaired file to the install folder.
        EXPECT_FALSE(fs::exists(r.dir / kName));
        // What is stored stays for a later, correct block file.
        EXPECT_EQ(contents(r.corrupt(kName)), damaged);
        EXPECT_EQ(fs::exists(r.corrupt(kName + ".bbr")), !k.dropStored);
        EXPECT_EQ(fs::exists(r.corrupt("bbreport.rpt")), !k.dropStored);
        EXPECT_NE(r.c().label(Label::RxStatus).text, " File repaired !");
        EXPECT_EQ(r.shows, 0);
    }
}

// Another listener of the same transmission never asked: its copy is mended
// by the block file served for someone else when that file holds every block
// the copy's own report lists. A request it sent for another file stays.
TEST(BadBlockReportRepair, MendsTheCopyOfAListenerThatNeverAsked) {
    struct Case {
        const char* what;
        std::vector<int> lost;  // what the listener's copy lacks
        std::string name;       // the block file served
        std::vector<int> content;
        std::string needed;  // as the RX picture lists them
    } cases[] = {
        {"the same blocks lost", {3, 36}, "BBR-pic.jp2-#-37-2-3-36-.rpt", {3, 36}, "3;36;"},
        {"fewer blocks lost than the asker", {36}, "BBR-pic.jp2-#-37-3-3-20-36-.rpt", {3, 20, 36}, "36;"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Requester r;
        // The copy's own report comes from another caller and lists only what this copy lost.
        put(r.corrupt(kName + ".bbr"), reportText("EA4DEF", kName, S, B, T, k.lost));
        // A pending request for other.jpg must come through the repair untouched.
        const std::string pending = reportText("EA4DEF", "other.jpg", S, B, T, {4});
        put(r.corrupt("bbreport.rpt"), pending);
        r.blockFileArrives(k.name, r.blocks(k.content));
        EXPECT_TRUE(r.bbr->applyBlockFile());
        EXPECT_EQ(contents(r.dir / kName), r.original);
        EXPECT_EQ(r.c().label(Label::RxStatus).text, " File repaired !");
        EXPECT_EQ(r.st().rx().state().rxFile, kName);
        EXPECT_FALSE(fs::exists(r.dir / k.name));
        for (const std::string& gone : {kName, kName + ".log", kName + ".map", kName + ".bbr"})
            EXPECT_FALSE(fs::exists(r.corrupt(gone))) << gone;
        EXPECT_EQ(contents(r.corrupt("bbreport.rpt")), pending);
        // The Needed list comes from the copy's own report, e.g. 36 only, while the block file
        // holds 3, 20 and 36.
        EXPECT_TRUE(hasText(r.rxTexts(), 10, 95, "Needed  block  # : " + k.needed));
    }
}

TEST(BadBlockReportRepair, StopsOnFilesTooLargeForTheBuffers) {
    for (const bool copyTooLarge : {true, false}) {
        SCOPED_TRACE(copyTooLarge ? "corrupt copy of 200001 bytes" : "block file of 50001 bytes");
        Requester r;
        // One byte over 200000 for the stored copy; the other case sends a block file one byte
        // over 50000.
        if (copyTooLarge) put(r.corrupt(kName), std::string(200001, 'c'));
        const std::string name = "BBR-pic.jp2-#-37-2-3-36-.rpt";
        r.blockFileArrives(name, copyTooLarge ? r.blocks({3, 36}) : std::string(50001, 'b'));
        // Both stop before anything is deleted: false, one box, and the request and report stay
        // for another try.
        EXPECT_FALSE(r.bbr->applyBlockFile());
        ASSERT_EQ(r.op.boxes.size(), 1u);
        EXPECT_EQ(r.op.boxes[0].text, "File is too Large for Buffer");
        EXPECT_FALSE(fs::exists(r.dir / kName));
        EXPECT_TRUE(fs::exists(r.corrupt("bbreport.rpt")));
        EXPECT_TRUE(fs::exists(r.corrupt(kName + ".bbr")));
    }
}

TEST(BadBlockReportRepair, NeverWritesOverTheStationsOwnFiles) {
    Requester r;
    put(r.dir / "tavolkcf.cfg", "settings");
    put(r.corrupt("tavolkcf.cfg"), std::string(S, 'x'));
    // The stored copy and both reports name the station's settings file, which also sits in the
    // install folder.
    put(r.corrupt("bbreport.rpt"), reportText("G0ABC", "tavolkcf.cfg", S, B, 38, {3}));
    put(r.corrupt("tavolkcf.cfg.bbr"), reportText("G0ABC", "tavolkcf.cfg", S, B, 38, {3}));
    r.blockFileArrives("BBR-tavolkcf.cfg-#-38-1-3-.rpt", std::string(B, 'y'));
    EXPECT_TRUE(r.bbr->applyBlockFile());
    // The settings file keeps its text; the block file is refused as no match.
    EXPECT_EQ(contents(r.dir / "tavolkcf.cfg"), "settings");
    EXPECT_TRUE(hasText(r.rxTexts(), 10, 135, BadBlockReport::kNoMatchText));
}

// ---------------------------------------------------------------- the report chooser

TEST(BadBlockReportChooser, ListsReportsAndSendsTheChosenOneAsTheRequest) {
    BbrFixture f;
    // With no reports, the chooser opens with its empty prompt and no auto-send notice.
    f.bbr->clickBbr();
    EXPECT_TRUE(f.bbr->chooser().visible());
    EXPECT_TRUE(f.bbr->chooser().files().empty());
    EXPECT_EQ(f.bbr->chooser().prompt(), "Nothing to repair !");
    EXPECT_FALSE(f.bbr->chooser().autoSendShown());

    const std::string report = reportText("G0ABC", kName, S, B, T, {3, 36});
    // A report ending in ".BBR" in capitals is listed too; the damaged copy and the older
    // bbreport.rpt are not.
    put(f.corrupt("b.jpg.BBR"), "x");
    put(f.corrupt(kName + ".bbr"), report);
    put(f.corrupt(kName), "data");
    put(f.corrupt("bbreport.rpt"), "an older request");
    f.settings().SendBbr = true;
    // FormActivate rereads the folder, so files written after clickBbr show up.
    f.bbr->FormActivate();
    EXPECT_EQ(f.bbr->chooser().files(), (std::vector<std::string>{"b.jpg.BBR", "pic.jp2.bbr"}));
    EXPECT_EQ(f.bbr->chooser().prompt(),
              "Please select the file for which you want to send a request to repair (bbreport) :");
    EXPECT_TRUE(f.bbr->chooser().autoSendShown());

    f.c().menu(Menu::SaveAsPrecoded).enabled = true;
    f.tx().state().split.sending = true;
    // The chosen report is copied over the older bbreport.rpt byte for byte, and coding starts at
    // once.
    f.bbr->chooseReport(kName + ".bbr");
    EXPECT_FALSE(f.bbr->chooser().visible());
    EXPECT_EQ(contents(f.corrupt("bbreport.rpt")), report);
    EXPECT_EQ(f.tx().state().txFile, f.corrupt("bbreport.rpt").string());
    EXPECT_FALSE(f.tx().state().split.sending);
    EXPECT_FALSE(f.c().menu(Menu::SaveAsPrecoded).enabled);
    std::string args;
    ASSERT_TRUE(f.launcher.coderStarted(&args));
    EXPECT_EQ(args, "bbreport.rpt 40");  // a short file goes with more redundancy
    EXPECT_EQ(f.c().label(Label::TxFile).text,
              " File : bbreport.rpt    " + std::to_string(report.size()) + " bytes (for pic.jp2)");
    EXPECT_TRUE(f.c().menu(Menu::CodifyBbr).enabled);  // reports are left
}

TEST(BadBlockReportChooser, ClosingWithNoReportLeftDisablesBbr) {
    for (const bool deleteAll : {false, true}) {
        SCOPED_TRACE(deleteAll ? "Delete ALL !" : "Cancel");
        BbrFixture f;
        put(f.corrupt("a.jpg.bbr"), "x");
        f.bbr->clickBbr();
        ASSERT_TRUE(f.c().button(Button::Bbr).enabled);
        if (deleteAll) {
            f.op.answers.push_back(true);
            // The queued Yes confirms the deletion; with no report left the Bbr button and
            // CodifyBbr turn off, while Cancel leaves both on.
            f.bbr->deleteAllClick();
            ASSERT_FALSE(f.op.boxes.empty());
            EXPECT_EQ(f.op.boxes.back().kind, "confirm");
        } else {
            f.bbr->cancelClick();
        }
        EXPECT_FALSE(f.bbr->chooser().visible());
        EXPECT_EQ(f.c().button(Button::Bbr).enabled, !deleteAll);
        EXPECT_EQ(f.c().menu(Menu::CodifyBbr).enabled, !deleteAll);
    }
}

TEST(BadBlockReportChooser, RefusedHandOverLeavesTheCallSignOnTheNextFile) {
    BbrFixture f;
    put(f.corrupt("gone.jpg.bbr"), "x");
    f.bbr->clickBbr();
    // The report is gone before it is chosen, so the hand-over is refused with a box.
    fs::remove(f.corrupt("gone.jpg.bbr"));  // deleted while the chooser was open
    f.bbr->chooseReport("gone.jpg.bbr");
    ASSERT_FALSE(f.op.boxes.empty());
    EXPECT_EQ(f.op.boxes.back().text, "File not found !");
    // Coded with the "NOCALL-" prefix: a refused hand-over must not leave the next file coded
    // without the call sign, as block files are.
    f.choose(f.outside("next.jpg", 3000));
    std::string args;
    ASSERT_TRUE(f.launcher.coderStarted(&args));
    EXPECT_EQ(args, "NOCALL-next.jpg 20");
}

// ---------------------------------------------------------------- options

TEST(BadBlockReportOptions, OpenMapMakerAndBbrExcludeEachOther) {
    BbrFixture f;
    Settings& s = f.settings();
    ASSERT_TRUE(s.OpenMapMakerOrBbr);
    ASSERT_FALSE(s.OpenMapMaker);
    // Both settings, both menu checks, the Bbr button and the CodifyBbr menu; the last two follow
    // OpenMapMakerOrBbr.
    auto state = [&] {
        return std::tuple{s.OpenMapMaker,
                          s.OpenMapMakerOrBbr,
                          f.c().menu(Menu::OpenMapMaker).checked,
                          f.c().menu(Menu::OpenMapMakerOrBbr).checked,
                          f.c().button(Button::Bbr).enabled,
                          f.c().menu(Menu::CodifyBbr).enabled};
    };
    f.bbr->toggleOpenMapMaker();  // on: takes "Open MapMaker / Bad Block Report" off
    EXPECT_EQ(state(), std::tuple(true, false, true, false, false, false));
    f.bbr->toggleOpenMapMakerAndReport();  // on: takes "Open MapMaker" off
    EXPECT_EQ(state(), std::tuple(false, true, false, true, true, true));
    f.bbr->toggleOpenMapMakerAndReport();  // off
    EXPECT_EQ(state(), std::tuple(false, false, false, false, false, false));
    f.bbr->toggleOpenMapMaker();
    f.bbr->toggleOpenMapMaker();  // on, then off: the other stays off
    EXPECT_EQ(state(), std::tuple(false, false, false, false, false, false));
}

// ---------------------------------------------------------------- the TX chain with reports

TEST(BadBlockReportTx, SendBbrTransmitsTheCodedRequestAtOnce) {
    for (const bool sendBbr : {true, false}) {
        SCOPED_TRACE(sendBbr);
        BbrFixture f;
        f.settings().SendBbr = sendBbr;
        // Switched on to show that a coded request is still never saved as precoded.
        f.settings().SaveTxAsPrecoded = true;
        put(f.corrupt(kName + ".bbr"), reportText("G0ABC", kName, S, B, T, {3, 36}));
        f.bbr->clickBbr();
        f.bbr->chooseReport(kName + ".bbr");

        std::vector<std::pair<int, std::string>> lines;
        for (const auto& t : f.tx().state().picture.texts) lines.emplace_back(t.y, t.text);
        std::vector<std::pair<int, std::string>> expected{{15, "File codified for TX :"},
                                                          {35, "bbreport.rpt"},
                                                          {75, "Request to send only the bad received blocks:"},
                                                          {95, "Repeat 2 blocks,"},
                                                          {115, "out of 37 total blocks,"},
                                                          {135, "from file : pic.jp2"}};
        // The auto-send notice is drawn last, though at y 50, so the list keeps drawing order, not
        // row order.
        if (sendBbr) expected.emplace_back(50, " This BBR will be Auto Sent ! ");
        EXPECT_EQ(lines, expected);
        if (sendBbr) {
            const auto& last = f.tx().state().picture.texts.back();
            EXPECT_EQ(last.x, 130);
            EXPECT_TRUE(last.onYellow);
            EXPECT_EQ(f.viewerCloses, 1);
        }

        f.coderSucceeds(441000);
        f.clock.advance(1000);
        f.tx().codingMonitorTick();
        EXPECT_FALSE(fs::exists(f.dir / "precoded" / "bbreport-rpt.pcw"));  // never saved as precoded
        EXPECT_TRUE(f.c().menu(Menu::SaveAsPrecoded).enabled);
        // Transmit is pressed and timer1 runs only when SendBbr is on; otherwise the coded request
        // waits.
        EXPECT_EQ(f.c().button(Button::Transmit).down, sendBbr);
        EXPECT_EQ(f.tx().state().timer1, sendBbr);
        if (sendBbr) {
            f.second();
            const auto& t = f.tx().state().picture.texts.back();
            // One second later the last text reports the request sent, drawn on white.
            EXPECT_EQ(t.text, " -------- OK ----- BBR sent -------- ");
            EXPECT_TRUE(t.onWhite);
        }
    }
}

}  // namespace
}  // namespace tavolk::test
