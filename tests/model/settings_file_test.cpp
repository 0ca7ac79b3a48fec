/*
 * Checks the station's settings file, whose 84 lines each hold one setting and are told apart by
 * position alone. formatSettings writes a Settings as those lines, and parseSettings reads them
 * back, validating each line and falling back to a default. settingsLines splits raw text at any
 * kind of line end. readSettingsFile and writeSettingsFile carry the lines to and from disk with
 * CR LF ends; a missing file gives no value, and a failed write leaves the old file as it was.
 * fileWith builds a defaults file with chosen lines replaced, so one rule can be tested at a time.
 */
#include "model/settings_file.h"

#include <gtest/gtest.h>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace tavolk {
namespace {

using test::TempDir;

// A file as the station itself writes it on defaults, with some lines changed.
std::vector<std::string> fileWith(std::initializer_list<std::pair<int, std::string>> changes) {
    std::vector<std::string> lines = formatSettings(Settings{});
    // n counts lines from 1, as the file's own numbering does, so {1, "3"} replaces lines[0]; n
    // must lie in 1..84.
    for (const auto& [n, text] : changes) lines[std::size_t(n - 1)] = text;
    return lines;
}

TEST(SettingsFile, NewStationWritesTheDocumentedDefaults) {
    const auto lines = formatSettings(Settings{});
    ASSERT_EQ(lines.size(), 84u);
    const std::vector<std::string> first11 = {"COM1", "\\", "\\", "50", "NOCALL", "1", "0", "1", "0", "RTS", "-1"};
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 11), first11);
    EXPECT_EQ(lines[18], "-40dB");
    EXPECT_EQ(lines[24], "Ver 1.57");
    EXPECT_EQ(lines[27], "bk=17408");
    EXPECT_EQ(lines[28], "tr=65280");
    EXPECT_EQ(lines[31], "20");
    EXPECT_EQ(lines[47], "bkc=8421504");
    EXPECT_EQ(lines[69], "6000");
    EXPECT_EQ(lines[71], "1");  // "Auto rename pasted pictures" validated when written
    EXPECT_EQ(lines[75], "1");  // resize choice validated when written
    EXPECT_EQ(lines[77], "6460");
    EXPECT_EQ(lines[78], "3");
}

// One line's rule. line counts from 1, and text is written there into a defaults file. writtenBack
// is what formatSettings gives for that line after parseSettings.
struct ReadRule {
    int line;
    std::string text;
    std::string writtenBack;
};

class SettingsReadRule : public ::testing::TestWithParam<ReadRule> {};

TEST_P(SettingsReadRule, IsValidatedAndWrittenBack) {
    const ReadRule& c = GetParam();
    const auto out = formatSettings(parseSettings(fileWith({{c.line, c.text}})));
    EXPECT_EQ(out[std::size_t(c.line - 1)], c.writtenBack) << "line " << c.line << " read from \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsReadRule,
    ::testing::Values(
        ReadRule{1, "3", "COM3"}, ReadRule{1, "255", "COM255"}, ReadRule{1, "256", "256"}, ReadRule{1, "COM7", "COM7"},
        ReadRule{1, "/dev/ttyUSB0", "/dev/ttyUSB0"}, ReadRule{4, "4", "50"}, ReadRule{4, "5", "5"},
        ReadRule{4, "80", "80"}, ReadRule{4, "loud", "50"}, ReadRule{4, "250", "100"}, ReadRule{5, "X", "NOCALL"},
        ReadRule{5, "", "NOCALL"}, ReadRule{5, "F4ABC", "F4ABC"}, ReadRule{10, "DTR", "DTR"},
        ReadRule{10, "RTS+DTR", "RTS+DTR"}, ReadRule{10, "NONE", "NONE"}, ReadRule{10, "rts", "RTS"},
        ReadRule{10, "", "RTS"}, ReadRule{11, "0", "0"}, ReadRule{11, "1", "1"}, ReadRule{11, "7", "-1"},
        ReadRule{11, "x", "-1"}, ReadRule{15, "1", "1"}, ReadRule{15, "yes", "0"}, ReadRule{19, "-20dB", "-20dB"},
        ReadRule{19, "-25dB", "-30dB"}, ReadRule{19, "", "-30dB"}, ReadRule{20, "2", "50"}, ReadRule{20, "60", "60"},
        ReadRule{21, "Ar", "Arial"}, ReadRule{21, "Courier New", "Courier New"}, ReadRule{22, "1", "10"},
        ReadRule{22, "12", "12"}, ReadRule{22, "big", "10"}, ReadRule{23, "A", "Arial"}, ReadRule{23, "Co", "Co"},
        ReadRule{24, "255", "255"}, ReadRule{24, "red", "0"}, ReadRule{28, "bk=123", "bk=123"},
        ReadRule{28, "123", "bk=17408"}, ReadRule{28, "bk=x", "bk=17408"}, ReadRule{29, "tr=9", "tr=9"},
        ReadRule{29, "", "tr=65280"}, ReadRule{32, "10", "10"}, ReadRule{32, "70", "70"}, ReadRule{32, "30", "20"},
        ReadRule{32, "100", "100"}, ReadRule{32, "1000", "20"}, ReadRule{44, "-", "0"}, ReadRule{44, "", "0"},
        ReadRule{44, "812", "812"}, ReadRule{45, "/", "\\"}, ReadRule{45, "/home/op", "/home/op"},
        ReadRule{46, "", "1"}, ReadRule{46, "0", "0"}, ReadRule{46, "x", "1"}, ReadRule{48, "bkc=0", "bkc=0"},
        ReadRule{48, "bk=0", "bkc=8421504"}, ReadRule{65, "", "1"}, ReadRule{65, "0", "0"}, ReadRule{67, "0", "0"},
        ReadRule{67, "", "0"}, ReadRule{70, "99", "6000"}, ReadRule{70, "12000", "12000"}, ReadRule{70, "abc", "6000"},
        ReadRule{71, "", "1"}, ReadRule{71, "0", "0"}, ReadRule{72, "0", "0"}, ReadRule{72, "2", "1"},
        ReadRule{72, "", "1"}, ReadRule{76, "3", "3"}, ReadRule{76, "4", "1"}, ReadRule{76, "", "1"},
        ReadRule{77, "", "1"}, ReadRule{77, "0", "0"}, ReadRule{78, "646", "646"}, ReadRule{78, "1938", "1938"},
        ReadRule{78, "3230", "3230"}, ReadRule{78, "1000", "6460"}, ReadRule{78, "", "6460"}, ReadRule{79, "5", "5"},
        ReadRule{79, "0", "3"}, ReadRule{79, "6", "3"}, ReadRule{81, "1", "0"}, ReadRule{82, "-", "0"},
        ReadRule{82, "1500", "1500"}, ReadRule{83, "0", "0"}, ReadRule{84, "1", "1"}));

TEST(SettingsFile, LineOneZeroDisablesThePort) {
    const Settings s = parseSettings(fileWith({{1, "0"}, {51, "1"}}));
    EXPECT_FALSE(s.ComPortEnabled);
    EXPECT_EQ(formatSettings(s)[50], "0");
    EXPECT_TRUE(parseSettings(fileWith({{1, "COM2"}, {51, "1"}})).ComPortEnabled);
}

TEST(SettingsFile, VersionLineGuardsTheViewerFolder) {
    EXPECT_EQ(parseSettings(fileWith({{25, "Version"}, {26, "/opt/viewer"}})).IrfanViewFolder, "/opt/viewer");
    EXPECT_EQ(parseSettings(fileWith({{25, "1.50"}, {26, "/opt/viewer"}})).IrfanViewFolder, "");
}

TEST(SettingsFile, AutoModeLinesResolveWithRxWinning) {
    struct Case {
        const char* l6;
        const char* l30;
        const char* l31;
        AutoMode mode;
    };
    const Case cases[] = {
        {"1", "1", "1", AutoMode::AutoRx},     {"0", "1", "0", AutoMode::RecordOnly},
        {"0", "0", "1", AutoMode::DecodeOnly}, {"0", "1", "1", AutoMode::DecodeOnly},
        {"0", "0", "0", AutoMode::AutoRx},
    };
    for (const auto& c : cases) {
        const Settings s = parseSettings(fileWith({{6, c.l6}, {30, c.l30}, {31, c.l31}}));
        EXPECT_EQ(s.autoMode, c.mode) << c.l6 << c.l30 << c.l31;
        const auto out = formatSettings(s);
        EXPECT_EQ(out[5] + out[29] + out[30], c.mode == AutoMode::AutoRx       ? "100"
                                              : c.mode == AutoMode::RecordOnly ? "010"
                                                                               : "001");
    }
}

TEST(SettingsFile, TimeStampNeedsSaveRxFile) {
    EXPECT_FALSE(parseSettings(fileWith({{8, "0"}, {12, "1"}})).SaveWithTimeStamp);
    EXPECT_TRUE(parseSettings(fileWith({{8, "1"}, {12, "1"}})).SaveWithTimeStamp);
}

// In a three-line file every later line reads as empty, and each takes what its rule makes of an
// empty value.
TEST(SettingsFile, ShortFileReadsMissingLinesAsEmpty) {
    const Settings s = parseSettings({"COM2", "/a", "/b"});
    EXPECT_EQ(s.ComPortName, "COM2");
    EXPECT_EQ(s.TxLevel, 50);
    EXPECT_EQ(s.CallSign, "NOCALL");
    EXPECT_FALSE(s.SaveRxFile);          // empty flag means off
    EXPECT_TRUE(s.OverwriteRepeatedRx);  // ... except where anything but "0" means on
    EXPECT_FALSE(s.WaterfallColour);
    EXPECT_EQ(s.SquelchLevel, "-30dB");
    EXPECT_EQ(s.RecordTimeLimit, 6460);
}

// Each changed line must come back byte for byte after a read and a write, so no rule may rewrite
// a valid non-default value.
TEST(SettingsFile, RoundTripKeepsEveryLine) {
    std::vector<std::string> lines = formatSettings(Settings{});
    // A station with every kind of line changed from its default.
    lines[0] = "/dev/ttyUSB1";
    lines[1] = "/home/op/pics";
    lines[4] = "EA4XYZ";
    lines[9] = "RTS+DTR";
    lines[10] = "1";
    lines[18] = "-20dB";
    lines[20] = "Courier New";
    lines[23] = "16711680";
    lines[25] = "/opt/view";
    lines[27] = "bk=1";
    lines[31] = "70";
    lines[33] = "pic1.jp2";
    lines[42] = "last.txt";
    lines[43] = "900";
    lines[52] = "Editor";
    lines[56] = "/usr/bin/gedit";
    lines[60] = "1";
    lines[69] = "8000";
    lines[77] = "1938";
    lines[81] = "2100";
    TempDir dir;
    const auto file = dir / "tavolkcf.cfg";
    test::writeLines(file, lines);
    auto read = readSettingsFile(file);
    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(writeSettingsFile(file, *read));
    EXPECT_EQ(test::readLines(file), lines);
}

TEST(SettingsFile, WritesCrLfLinesAndReadsBareLf) {
    TempDir dir;
    const auto file = dir / "tavolkcf.cfg";
    Settings s;
    s.CallSign = "G4ABC";
    ASSERT_TRUE(writeSettingsFile(file, s));
    std::ifstream in(file, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all.substr(0, 6), "COM1\r\n");
    // 84 LF bytes means the last line is ended too, not just separated from the one before.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 84);

    test::writeLines(file, formatSettings(s), "\n");
    EXPECT_EQ(readSettingsFile(file)->CallSign, "G4ABC");
}

// Lines end with CR LF, LF or a lone CR, mixed within one file too.
TEST(SettingsFile, ReadsEveryKindOfLineEnd) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    // "LF CR is two ends" because the LF closes one line and the CR then closes an empty one. Text
    // after the last end still counts as a line, as in "mixed", while an empty text gives no lines
    // at all.
    const Case cases[] = {
        {"CR LF", "COM2\r\n/a\r\n\r\nF4ABC\r\n", {"COM2", "/a", "", "F4ABC"}},
        {"LF", "COM2\n/a\n\nF4ABC\n", {"COM2", "/a", "", "F4ABC"}},
        {"CR", "COM2\r/a\r\rF4ABC\r", {"COM2", "/a", "", "F4ABC"}},
        {"mixed", "COM2\r/a\n\r\nF4ABC", {"COM2", "/a", "", "F4ABC"}},
        {"LF CR is two ends", "COM2\n\r/a", {"COM2", "", "/a"}},
        {"empty", "", {}},
        {"one end", "\r", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(settingsLines(c.text), c.lines) << c.name;
    // Never more than the file's lines, whatever follows them.
    std::string longer;
    // These are 90 CR-ended numbers from 0 to 89; only the first 84 are kept, so the last one is
    // "83".
    for (int i = 0; i < 90; ++i) longer += std::to_string(i) + "\r";
    const auto lines = settingsLines(longer);
    ASSERT_EQ(lines.size(), 84u);
    EXPECT_EQ(lines.back(), "83");

    // A whole CR-only file, as written by the station but for its line ends.
    TempDir dir;
    const auto file = dir / "tavolkcf.cfg";
    Settings s;
    s.CallSign = "G4ABC";
    s.SendBbr = true;
    // The formatSettings output is joined with lone CRs, and reading it must give back the same
    // values, including SendBbr on the last line.
    test::writeLines(file, formatSettings(s), "\r");
    const auto read = readSettingsFile(file);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->CallSign, "G4ABC");
    EXPECT_TRUE(read->SendBbr);  // line 84
    EXPECT_EQ(formatSettings(*read), formatSettings(s));
}

// A line end inside a value would shift every later line when read back.
TEST(SettingsFile, WritesNoLineEndInsideALine) {
    Settings s;
    s.CallSign = "G4\rABC";
    s.LastOpenFolder = "/home/op\r\npics\n";
    s.ProgramPath[3] = "\r";
    s.ProgramSuspends[0] = true;
    s.SendBbr = true;
    TempDir dir;
    const auto file = dir / "tavolkcf.cfg";
    ASSERT_TRUE(writeSettingsFile(file, s));
    std::ifstream in(file, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), {});
    // Writing strips CR and LF from values, so the file holds exactly one CR LF per line and no CR
    // CR pair. ProgramPath[3], being all CR, becomes an empty line rather than a missing one.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\r'), 84);
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 84);
    EXPECT_EQ(all.find("\r\r"), std::string::npos);
    const auto read = readSettingsFile(file);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->CallSign, "G4ABC");
    EXPECT_EQ(read->LastOpenFolder, "/home/oppics");
    EXPECT_EQ(read->ProgramPath[3], "");
    EXPECT_EQ(read->ProgramSuspends, s.ProgramSuspends);  // the lines after it stay in place
    EXPECT_EQ(read->SendBbr, s.SendBbr);
}

TEST(SettingsFile, MissingFileIsNoError) {
    TempDir dir;
    // A missing file gives no value, not defaults.
    EXPECT_FALSE(readSettingsFile(dir / "tavolkcf.cfg").has_value());
}

TEST(SettingsFile, FailedWriteLeavesTheOldFileWhole) {
    TempDir dir;
    const auto file = dir / "tavolkcf.cfg";
    Settings old;
    old.CallSign = "OLD1";
    ASSERT_TRUE(writeSettingsFile(file, old));
    // The new file does not fit (as on a full disk): the old one stays, nothing beside it.
    Settings changed;
    changed.CallSign = "NEW2";
    {
        // Under the 100-byte limit the 84-line file cannot fit, so the write fails. The limit ends
        // with this scope, before the old file is read back.
        test::FileSizeLimit limit(100);
        EXPECT_FALSE(writeSettingsFile(file, changed));
    }
    EXPECT_EQ(readSettingsFile(file)->CallSign, "OLD1");
    EXPECT_EQ(test::readLines(file).size(), 84u);
    // Exactly one directory entry means no temporary or partial file was left beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace tavolk
