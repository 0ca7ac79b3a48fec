// The reception log: what it writes reads back the same, whatever the names
// from the air hold; a damaged line costs that line only.
#include "tools/reception_log.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "web/json.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;

// Each of the six records carries something a log line must survive: a comma, doubled quotes, a
// newline and a lone CR, a leading "=", markup, or bytes that are not UTF-8. Unset fields keep
// their defaults, so equality also checks that empty fields come back empty.
TEST(ReceptionLog, HostileNamesReadBackAsWritten) {
    test::TempDir dir;
    const std::vector<ReceptionRecord> written = {
        {.time = "2026-12-13 20:15:02",
         .file = "autosave/pic.jp2",
         .size = 5120,
         .mode = 20,
         .blocks = 22,
         .badBlocks = 0},
        {.time = "2026-12-13 20:16:00",
         .file = "autosave/a,b \"quoted\", c.txt",
         .size = 7,
         .badBlocks = 2,
         .repaired = true},
        {.time = "2026-12-13 20:17:00", .file = "autosave/two\nlines\r\nand a CR\r.jpg", .size = 0, .pieces = 4},
        {.time = "2026-12-13 20:18:00", .file = "autosave/=cmd|' /C calc'!A0,\"\".jpg", .mode = 70},
        {.time = "2026-12-13 20:19:00", .file = "autosave/x\"><script>alert(1)<script>.jpg", .size = 1},
        {.time = "2026-12-13 20:20:00", .file = "fixed/fixed-\xC3\xA9t\xC3\xA9 \xFF.png", .size = 9, .blocks = 3},
    };
    std::string error;
    // ASSERT stops the test at the first failed append and prints the reason that appendReception
    // put in `error`.
    for (const ReceptionRecord& r : written) ASSERT_TRUE(appendReception(dir.path(), r, error)) << error;
    // Reading back must give the very same six records in the same order, so no name may be cut,
    // split across lines or altered.
    EXPECT_EQ(readReceptionLog(dir.path()), written);
    // One header, at the top.
    const std::string text = test::bytesOf(dir / kReceptionLogName);
    // rfind from position 0 succeeds only if the text starts with the header and a newline.
    EXPECT_EQ(text.rfind(std::string(kReceptionLogHeader) + "\n", 0), 0u);
    // Searching from position 1 skips the header at the top, so any later match would mean the
    // header was written again by a later append.
    EXPECT_EQ(text.find(kReceptionLogHeader, 1), std::string::npos);
    // The expected line shows the format: a field holding a comma or quote is wrapped in quotes
    // with each inner quote doubled, unset mode, blocks and pieces are left empty, and repaired is
    // written as "yes".
    EXPECT_EQ(receptionLogLine(written[1]), "2026-12-13 20:16:00,\"autosave/a,b \"\"quoted\"\", c.txt\",7,,,2,yes,\n");
}

// Only the three copies of the good line should survive: the one after the header, the one right
// after the unclosed quote, and the last one, which has no newline.
TEST(ReceptionLog, DamagedLinesAreSkipped) {
    const ReceptionRecord good{
        .time = "2026-12-13 20:15:02", .file = "autosave/ok.jpg", .size = 10, .mode = 40, .blocks = 5, .badBlocks = 1};
    const std::string line = receptionLogLine(good);
    const std::string text =
        std::string(kReceptionLogHeader) + "\n" + line + "2026-12-13,autosave/short.jpg,10\n" +  // too few fields
        "2026-12-13,autosave/x.jpg,ten,,,,no,\n" +                                               // not a number
        "2026-12-13,autosave/x.jpg,10,,,,-1,\n" +                    // repaired neither yes nor no
        "2026-12-13,autosave/x.jpg,-5,,,,no,\n" +                    // a negative size
        ",autosave/x.jpg,10,,,,no,\n" +                              // no time
        "2026-12-13,\"autosave/open quote.jpg,10,,,,no,\n" +         // a quote never closed...
        line +                                                       // ...costs one line
        "2026-12-13,\"autosave/a\"b.jpg,10,,,,no,\n" +               // text after a closing quote
        "garbage \x01\x02\x03\n" + line.substr(0, line.size() - 1);  // the last line without its end
    const std::vector<ReceptionRecord> read = parseReceptionLog(text);
    ASSERT_EQ(read.size(), 3u);
    // Each survivor must equal the good record field by field, so no damaged neighbour leaked into
    // it.
    for (const ReceptionRecord& r : read) EXPECT_EQ(r, good);
    EXPECT_TRUE(parseReceptionLog("").empty());
    // A lone quote opens a field that never closes; the parser yields nothing rather than failing.
    EXPECT_TRUE(parseReceptionLog("\"").empty());
}

// The log name is made a symlink to another file, so any append would land in that file.
TEST(ReceptionLog, NeverWritesThroughALink) {
    test::TempDir dir;
    test::touch(dir / "elsewhere.txt", "kept");
    fs::create_symlink(dir / "elsewhere.txt", dir / kReceptionLogName);
    std::string error;
    EXPECT_FALSE(appendReception(dir.path(), {.time = "t", .file = "f"}, error));
    // The error text must name the log file.
    EXPECT_NE(error.find(kReceptionLogName), std::string::npos) << error;
    EXPECT_EQ(test::bytesOf(dir / "elsewhere.txt"), "kept");
    // A folder that does not exist reads as an empty log rather than an error.
    EXPECT_TRUE(readReceptionLog(dir / "no such folder").empty());
}

// Each case pairs an input with its exact JSON text, quotes included.
TEST(Json, StringsFromTheAirStayValidAndInert) {
    struct Case {
        std::string text, json;
    };
    for (const Case& c : std::vector<Case>{
             {"plain.jpg", "\"plain.jpg\""},
             {"a\"b\\c", "\"a\\\"b\\\\c\""},
             {"x\"><script>alert(1)</script>", "\"x\\\"\\u003e\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\""},
             {"&amp;", "\"\\u0026amp;\""},
             {std::string("nul\0tab\tnl\ncr\r\x1F\x7F", 16), "\"nul\\u0000tab\\tnl\\ncr\\r\\u001f\\u007f\""},
             {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xBB", "\"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xBB\""},
             {"\xFF\xFE", "\"\\ufffd\\ufffd\""},             // not UTF-8
             {"\xC3", "\"\\ufffd\""},                        // cut short
             {"\xC0\xAF", "\"\\ufffd\\ufffd\""},             // an overlong "/"
             {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // a surrogate
             {"\xE9t\xE9", "\"\\ufffdt\\ufffd\""},           // Windows-1252
         }) {
        // Streaming c.text names the failing input in the message.
        EXPECT_EQ(web::jsonString(c.text), c.json) << c.text;
    }
}

}  // namespace
}  // namespace tavolk
