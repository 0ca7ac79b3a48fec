/*
 * Checks how interpretDecoderLog turns a decoder's log lines and the flag for accepting bad blocks
 * into a DecoderLog. The DecoderLog holds the outcome, the received file name, the bad-block
 * status, the figures for the reception log and whether block 0 was marked bad. Each log comes
 * from the fixture's decoderLog, built from a LogShape whose designated fields (name, name line,
 * block marks, scores) change one thing in a default clean four-block log naming pic.jp2. The
 * table tests run every row through the same call and tag each failure with the row's description,
 * so a new case needs only a new row.
 */
#include "rx/decoder_log.h"

#include <gtest/gtest.h>

#include "support/decoder_log_fixture.h"
#include "tools/file_ops.h"

namespace tavolk {
namespace {

using test::decoderLog;
using test::LogShape;

// Each row pairs a log shape and the accept flag with the expected outcome, file name and status.
// The status is the leading part of the bad-count line: three bad marks give "  3 bad".
TEST(DecoderLog, OutcomeTable) {
    struct Case {
        const char* what;
        LogShape spec;
        bool accept;
        DecodeOutcome outcome;
        const char* rxFile;
        const char* status;
    };
    // Bad blocks give Accepted only when accepting; refused, they give Failed, but the name and
    // status are still filled in. The decoder's default output name fails the reception in any
    // letter case yet stays in rxFile. A missing or empty name leaves rxFile empty. The 130-block
    // row shows the status counts bad marks, not blocks.
    const Case cases[] = {
        {"clean", {}, true, DecodeOutcome::Clean, "pic.jp2", "  0 bad"},
        {"clean, accept off", {}, false, DecodeOutcome::Clean, "pic.jp2", "  0 bad"},
        {"bad blocks accepted",
         {.marks = test::blockMarks(4, {1, 2, 3})},
         true,
         DecodeOutcome::Accepted,
         "pic.jp2",
         "  3 bad"},
        {"bad blocks refused",
         {.marks = test::blockMarks(4, {1, 2, 3})},
         false,
         DecodeOutcome::Failed,
         "pic.jp2",
         "  3 bad"},
        {"decoder's default name",
         {.name = "Fenzo1x-decode-default.out"},
         true,
         DecodeOutcome::Failed,
         "Fenzo1x-decode-default.out",
         "  0 bad"},
        {"default name in other letters",
         {.name = "FENZO1X-decode-DEFAULT.out", .marks = test::blockMarks(4, {0})},
         true,
         DecodeOutcome::Failed,
         "FENZO1X-decode-DEFAULT.out",
         "  1 bad"},
        {"no name line, clean status",
         {.nameLine = "No file name was recovered"},
         true,
         DecodeOutcome::Failed,
         "",
         "  0 bad"},
        {"name line with an empty name", {.name = ""}, true, DecodeOutcome::Failed, "", "  0 bad"},
        {"many bad blocks",
         {.marks = test::blockMarks(130, {5, 9, 100})},
         true,
         DecodeOutcome::Accepted,
         "pic.jp2",
         "  3 bad"},
    };
    for (const Case& c : cases) {
        // The clean rows run with accept on and off to show the flag matters only when some block
        // is bad.
        const DecoderLog log = interpretDecoderLog(decoderLog(c.spec), c.accept);
        EXPECT_EQ(log.outcome, c.outcome) << c.what;
        EXPECT_EQ(log.rxFile, c.rxFile) << c.what;
        EXPECT_EQ(log.status, c.status) << c.what;
    }
}

TEST(DecoderLog, FiguresForTheReceptionLog) {
    struct Case {
        const char* what;
        LogShape spec;
        int redundancy, blocks, bad;
    };
    // The position of the single highest of the four scores picks the redundancy: highest third
    // gives 40 and highest fourth gives 70. A tie at the top gives 0. Blocks counts every mark and
    // bad counts the marked ones, so blockMarks(6, {1, 4}) gives 6 and 2.
    const Case cases[] = {
        {"clean, 10 %", {.marks = "++++"}, 10, 4, 0},
        {"two bad of six, 40 %", {.marks = test::blockMarks(6, {1, 4}), .scores = {0.1, 0.2, 0.6, 0.1}}, 40, 6, 2},
        {"a tie tells no mode", {.scores = {0.4, 0.4, 0.1, 0.1}}, 0, 4, 0},
        {"121 blocks", {.marks = std::string(121, '+'), .scores = {0, 0, 0, 1}}, 70, 121, 0},
    };
    for (const Case& c : cases) {
        const DecoderLog log = interpretDecoderLog(decoderLog(c.spec), true);
        EXPECT_EQ(log.redundancy, c.redundancy) << c.what;
        EXPECT_EQ(log.blocks, c.blocks) << c.what;
        EXPECT_EQ(log.badBlocks, c.bad) << c.what;
    }
    // A log that does not hold them tells nothing.
    const DecoderLog bare = interpretDecoderLog({"Decoded output is file: a.txt", "x", "decoder gave up"}, true);
    // -1 marks a count the log never gave, so it stays apart from a real zero. Redundancy has no
    // such marker and stays 0.
    EXPECT_EQ(bare.redundancy, 0);
    EXPECT_EQ(bare.blocks, -1);
    EXPECT_EQ(bare.badBlocks, -1);
}

TEST(DecoderLog, StatusWithoutBadIsFailedEvenWhenAccepting) {
    auto lines = decoderLog({});
    // Overwriting the last line removes the bad-count line, so the log still names a file but
    // reports no status. Accepting bad blocks cannot rescue that, and the replaced text is still
    // kept as lastLine.
    lines.back() = "decoder gave up";
    const DecoderLog log = interpretDecoderLog(lines, true);
    EXPECT_EQ(log.outcome, DecodeOutcome::Failed);
    EXPECT_FALSE(log.badBlocksReported());
    EXPECT_EQ(log.lastLine, "decoder gave up");
}

TEST(DecoderLog, ShortLogsAreFailedReceptions) {
    // Logs of zero, one and two lines all fail, with no name and no block-0 flag. This holds even
    // for the two-line log whose first line names a file and whose last line is a status.
    for (const std::vector<std::string>& lines : std::vector<std::vector<std::string>>{
             {}, {"  0 bad blocks, total of blocks: 1"}, {"Decoded output is file: a.txt", "  0 bad blocks"}}) {
        const DecoderLog log = interpretDecoderLog(lines, true);
        EXPECT_EQ(log.outcome, DecodeOutcome::Failed) << lines.size();
        EXPECT_TRUE(log.rxFile.empty());
        EXPECT_FALSE(log.blockZeroBad);
    }
    // The shortest log that names a file is read.
    const DecoderLog three = interpretDecoderLog({"Decoded output is file: a.txt", "x", "  0 bad"}, true);
    EXPECT_EQ(three.outcome, DecodeOutcome::Clean);
    EXPECT_EQ(three.rxFile, "a.txt");
}

TEST(DecoderLog, BlockZeroBadOnlyFromBlockLinesWithABadMark) {
    // A block-0 line counts with either bad mark, '*' or '-'. A bad block elsewhere leaves the
    // flag off.
    EXPECT_TRUE(interpretDecoderLog(decoderLog({.marks = test::blockMarks(4, {0}, '*')}), true).blockZeroBad);
    EXPECT_TRUE(interpretDecoderLog(decoderLog({.marks = test::blockMarks(4, {0}, '-')}), true).blockZeroBad);
    EXPECT_FALSE(interpretDecoderLog(decoderLog({.marks = test::blockMarks(4, {1})}), true).blockZeroBad);
    // A line of block 0 among the first 20 lines is the decoder's own business.
    auto lines = decoderLog({});
    // Index 3 lies inside the first 20 lines, which are not searched for block lines, so this bad
    // block-0 line is ignored.
    lines[3] = test::blockLine(0, '*');
    EXPECT_FALSE(interpretDecoderLog(lines, true).blockZeroBad);
    // Block 10's line begins with " 10  ", not "  0  ".
    EXPECT_FALSE(interpretDecoderLog(decoderLog({.marks = test::blockMarks(12, {10})}), true).blockZeroBad);
}

TEST(DecoderLog, LongNamesAreTakenWhole) {
    // The file the decoder wrote carries the whole name: a block file asking
    // for 28 blocks has a name of over 100 characters.
    const std::string blockFile = "BBR-PY2ABC-report.txt-#-55-28-27-28-29-30-31-32-33-34-35-36-37-38-39-40-41-42-43-44-"
                                  "45-46-47-48-49-50-51-52-53-54-.rpt";
    EXPECT_EQ(interpretDecoderLog(decoderLog({.name = blockFile}), true).rxFile, blockFile);
    // 255 characters pass whole; a longer name is cut back to its first 255, so the three extra
    // letters are dropped.
    const std::string longest(255, 'n');
    EXPECT_EQ(interpretDecoderLog(decoderLog({.name = longest}), true).rxFile, longest);
    EXPECT_EQ(interpretDecoderLog(decoderLog({.name = longest + "xyz"}), true).rxFile, longest);
}

TEST(DecoderLog, HostileNamesAreReducedToABareNameOrRefused) {
    struct Case {
        const char* sent;
        const char* used;  // "" = failed reception
    };
    // Directory parts are stripped on either separator, leaving the last component. A trailing
    // separator, a bare "." or "..", or a path ending in ".." is refused. The three fixed names
    // below are refused in any letter case, even after stripping. Dots inside a name or leading a
    // longer name are kept.
    const Case cases[] = {
        {"../../etc/passwd", "passwd"},
        {"..\\..\\windows\\win.ini", "win.ini"},
        {"/tmp/abs.jpg", "abs.jpg"},
        {"C:\\My pictures\\a.jp2", "a.jp2"},
        {"sub/dir/", ""},
        {"..", ""},
        {".", ""},
        {"x/..", ""},
        {"rxkqv.bat", ""},
        {"WKQV.TXT", ""},
        {"../tavolkcf.cfg", ""},
        {"a..b.txt", "a..b.txt"},
        {"..hidden", "..hidden"},
    };
    for (const Case& c : cases) {
        const DecoderLog log = interpretDecoderLog(decoderLog({.name = c.sent}), true);
        EXPECT_EQ(log.rxFile, c.used) << c.sent;
        // The log is otherwise clean, so an accepted name gives Clean and a refused one gives
        // Failed.
        EXPECT_EQ(log.outcome, *c.used ? DecodeOutcome::Clean : DecodeOutcome::Failed) << c.sent;
    }
}

TEST(FileNames, ExtensionsAndCase) {
    // upperExtension upper-cases what follows the last dot, so a split piece's suffix is its
    // extension, and a name without a dot gives "". equalsNoCase needs equal length as well as
    // equal letters.
    EXPECT_EQ(upperExtension("pic.jp2"), "JP2");
    EXPECT_EQ(upperExtension("a.b.01of05"), "01OF05");
    EXPECT_EQ(upperExtension("noext"), "");
    EXPECT_TRUE(equalsNoCase("BBReport.RPT", "bbreport.rpt"));
    EXPECT_FALSE(equalsNoCase("bbreport.rp", "bbreport.rpt"));
}

}  // namespace
}  // namespace tavolk
