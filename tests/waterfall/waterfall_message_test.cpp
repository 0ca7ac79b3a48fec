/*
 * Tests how up to four typed lines become a precoded waterfall message. Each non-empty line is
 * drawn by the glyph source into a text cell and mapped onto a tone grid. The grid becomes 16-bit
 * samples, and the lines are joined after a WAV header in a ".pmw" file named through a save
 * dialog. The grid, tone table and line synthesis are tested as free functions. The window is
 * driven through editChange, show and createClick against a fake operator that answers save
 * dialogs from a queue and records every dialog and message box.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

#include "dsp/spectrum_analyser.h"
#include "support/block_glyphs.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "waterfall/waterfall_id.h"
#include "waterfall/waterfall_message.h"
#include "waterfall/waterfall_message_window.h"

namespace tavolk::test {
namespace {

namespace fs = std::filesystem;
using namespace tavolk::waterfall;

// Every character a 5 x 14 block with a 3-pixel gap, centred, from row 2 down.
struct MessageGlyphs : BlockGlyphs {
    MessageGlyphs() : BlockGlyphs(5, 2, 16) {}
};

// A file that cannot be opened reads as no bytes, so a size check fails rather than the read.
std::vector<std::uint8_t> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Reads a little-endian 32-bit field, as the WAV header stores its sizes: offset 4 holds the RIFF
// size and offset 40 the data size.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

std::vector<std::int16_t> samplesOf(const std::vector<std::uint8_t>& b) {
    std::vector<std::int16_t> s;
    // Skips the 44-byte header and joins each byte pair low byte first; an odd trailing byte is
    // dropped by the i + 1 bound.
    for (std::size_t i = 44; i + 1 < b.size(); i += 2) s.push_back(std::int16_t(b[i] | b[i + 1] << 8));
    return s;
}

TextCell blankCell() {
    // An all-black cell, stored row by row, so a test inks only the pixels it wants.
    return {kMsgCellWidth, kMsgCellHeight, std::vector<std::uint32_t>(std::size_t(kMsgCellWidth * kMsgCellHeight), 0)};
}

// A fixed sequence of offsets, so two syntheses can be compared sample for sample.
std::function<double()> fixedUniform() {
    // The counter is shared, so every copy of the function continues one sequence of 0, 1/7 ..
    // 6/7. A fresh call starts again at 0, which lets a test rebuild the window's tone table
    // exactly.
    auto k = std::make_shared<int>(0);
    return [k] { return double((*k)++ % 7) / 7.0; };
}

struct WaterfallMessageFixture : ::testing::Test {
    TempDir dir;
    FakeOperator op;
    MessageGlyphs glyphs;
    // Built after op and glyphs because members initialise in declaration order and the window
    // holds both.
    WaterfallMessageWindow window{op, glyphs, dir.path(), fixedUniform()};

    void SetUp() override { fs::create_directories(dir / "precoded"); }
    // The path the fake dialog hands back as the operator's chosen name, before ".pmw" is added.
    std::string precoded(const std::string& name) const { return (dir.path() / "precoded" / name).string(); }
};

// ---------------------------------------------------------------- synthesis

TEST(WaterfallMessageGrid, FixedRowsEdgeBarsAndCellBottomUp) {
    TextCell cell = blankCell();
    auto ink = [&](int x, int y) { cell.pixels[std::size_t(y * kMsgCellWidth + x)] = 0x000100; };  // any non-black
    ink(0, 0);     // top-left of the cell
    ink(109, 20);  // bottom-right
    ink(50, 10);
    // Pixel (x, y) lands at column x + 3, row 21 - y, so (109, 20) goes to [112][1] and (0, 0) to
    // [3][21].
    const MessageGrid a = messageGrid(cell);

    EXPECT_EQ(a[3][21], 100);   // top row of the cell goes last
    EXPECT_EQ(a[112][1], 100);  // bottom row first
    EXPECT_EQ(a[53][11], 100);
    EXPECT_EQ(a[3][1], 0);
    EXPECT_EQ(a[112][21], 0);
    int inked = 0;
    for (int c = 0; c < kMsgColumns; ++c)
        for (int r = 0; r < kMsgRows; ++r) {
            // The edge bars sit in columns that the silence rule below also covers, so they are
            // checked first and skipped.
            const bool bar = (c == 0 || c == kMsgColumns - 1) && r >= 1 && r <= 22;
            if (bar) {
                EXPECT_EQ(a[std::size_t(c)][std::size_t(r)], 70) << c << "," << r;
                continue;
            }
            // Rows 0, 22 and 23 and the columns outside 3..112 carry nothing but the bars.
            if (r == 0 || r == 22 || r == 23 || c < 3 || c > 112) {
                EXPECT_EQ(a[std::size_t(c)][std::size_t(r)], 0) << c << "," << r;
            }
            inked += a[std::size_t(c)][std::size_t(r)] == 100;
        }
    // Only the three inked pixels reach level 100; any stray ink would raise the count.
    EXPECT_EQ(inked, 3);
}

TEST(WaterfallMessageSynthesis, ToneTableRunsFrom510HzIn15HzSteps) {
    const auto zero = messageToneTable([] { return 0.0; });
    const auto half = messageToneTable([] { return 0.5; });
    // Tones are held as radians per sample at 11025 samples per second.
    const double perHz = 2.0 * std::numbers::pi / 11025.0;
    EXPECT_FLOAT_EQ(zero[0], float(510.0 * perHz));
    EXPECT_FLOAT_EQ(zero[115], float((510.0 + 15.0 * 115) * perHz));
    // The random value shifts each tone; at 0.5 the shift is 1 Hz, so tone 115 is 510 + 1725 + 1 =
    // 2236 Hz.
    EXPECT_FLOAT_EQ(half[0], float(511.0 * perHz));
    EXPECT_FLOAT_EQ(half[115], float(2236.0 * perHz));
}

TEST(WaterfallMessageSynthesis, LineFadesInFromSilenceAndStaysInRange) {
    TextCell cell = blankCell();
    std::fill(cell.pixels.begin(), cell.pixels.end(), 0xFFFF00u);  // all ink: the loudest line
    std::vector<std::int16_t> s;
    appendLineSamples(messageGrid(cell), messageToneTable([] { return 0.25; }), s);
    ASSERT_EQ(s.size(), std::size_t(kMsgLineSamples));
    // The first 15 samples of a segment lie on the ramp's zero; row 0 is silent.
    for (int n = 0; n < 15; ++n) EXPECT_EQ(s[std::size_t(n)], 0) << n;
    // The line must not be silent overall, and every sample stays within plus or minus 32700.
    EXPECT_NE(*std::max_element(s.begin(), s.end()), 0);
    EXPECT_LE(*std::max_element(s.begin(), s.end()), 32700);
    EXPECT_GE(*std::min_element(s.begin(), s.end()), -32700);
    // Full ink sums 110 tones of 100 at gain 30: it must hit the limits.
    EXPECT_EQ(*std::max_element(s.begin(), s.end()), 32700);
}

TEST(WaterfallMessageSynthesis, LineCarriesItsInkInTheStationsSpectrum) {
    // A stroke 8 pixels wide (tones of about 855..960 Hz): few enough tones
    // that the sum stays inside the sample range.
    TextCell cell = blankCell();
    for (int y = 0; y < kMsgCellHeight; ++y)
        for (int x = 20; x < 28; ++x) cell.pixels[std::size_t(y * kMsgCellWidth + x)] = 0xFFFF00u;
    std::vector<std::int16_t> s;
    // Columns 20..27 land on grid columns 23..30; at offset 0.5 these are 510 + 15 * 23 + 1 = 856
    // Hz up to 961 Hz.
    appendLineSamples(messageGrid(cell), messageToneTable([] { return 0.5; }), s);
    // A block well inside the text rows, away from the fades.
    dsp::SpectrumAnalyser analyser;
    analyser.process(std::span<const std::int16_t>(s.data() + 10 * kMsgSegmentSamples, 1024));
    const auto bins = analyser.spectrum();
    auto mean = [&](double fromHz, double toHz) {
        double sum = 0;
        int n = 0;
        // Bins are found by truncating Hz over the bin width, and both ends are included in the
        // mean.
        for (int b = int(fromHz / dsp::kHzPerBin); b <= int(toHz / dsp::kHzPerBin); ++b, ++n)
            sum += bins[std::size_t(b)];
        return sum / n;
    };
    const double inkBand = mean(860, 960);
    // The ink band must stand at least twenty times above the bands below and above it.
    EXPECT_GT(inkBand, 20.0 * mean(600, 780));
    EXPECT_GT(inkBand, 20.0 * mean(1100, 2100));
}

// ---------------------------------------------------------------- the window and the file

TEST_F(WaterfallMessageFixture, TwoLinesMakeOneFileOfBothLinesInOrder) {
    window.editChange(1, "AB");
    window.editChange(2, "WXYZ");
    op.files.push_back(precoded("msg"));
    window.createClick();

    const auto bytes = bytesOf(dir / "precoded" / "msg.pmw");
    // The 138000 data bytes are two lines of 16-bit samples, 34500 each; the RIFF size at offset 4
    // is the file size less 8.
    ASSERT_EQ(bytes.size(), 138044u);
    EXPECT_EQ(le32(bytes, 4), 138036u);
    EXPECT_EQ(le32(bytes, 40), 138000u);
    const auto header = wavHeader(2 * kMsgLineSamples);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));

    // Cells in the style and size of the preview, lines taken top to bottom.
    ASSERT_EQ(glyphs.calls, (std::vector<std::string>{"AB", "WXYZ"}));
    EXPECT_EQ(glyphs.sizes[0], std::make_pair(110, 21));
    EXPECT_EQ(glyphs.styles[0].font, "MS Sans Serif");
    EXPECT_EQ(glyphs.styles[0].pixelHeight, 16);
    EXPECT_EQ(glyphs.styles[0].ink, 0xFFFF00u);
    EXPECT_EQ(glyphs.styles[0].background, 0u);
    EXPECT_TRUE(glyphs.styles[0].centred);

    MessageGlyphs again;
    const auto tones = messageToneTable(fixedUniform());
    // Each line is synthesised on its own with the same tone table. The file must therefore be the
    // two results placed end to end, not one continuous synthesis.
    const auto first = synthesiseMessage({again.render("AB", 110, 21, WaterfallMessageWindow::cellStyle())}, tones);
    const auto second = synthesiseMessage({again.render("WXYZ", 110, 21, WaterfallMessageWindow::cellStyle())}, tones);
    const auto s = samplesOf(bytes);
    ASSERT_EQ(s.size(), std::size_t(2 * kMsgLineSamples));
    EXPECT_TRUE(std::equal(first.begin(), first.end(), s.begin()));
    EXPECT_TRUE(std::equal(second.begin(), second.end(), s.begin() + kMsgLineSamples));
    EXPECT_NE(first, second);
    // Each line starts from silence and its counter starts anew.
    for (int n = 0; n < 15; ++n) EXPECT_EQ(s[std::size_t(kMsgLineSamples + n)], 0);

    // Writing leaves nothing under the fixed message name in the working folder, and the window
    // closes.
    EXPECT_FALSE(fs::exists(dir / kMessageFileName));
    EXPECT_FALSE(window.visible());
}

TEST_F(WaterfallMessageFixture, EmptyLinesAreSkippedAndTheNameSetsTheLinesApart) {
    window.editChange(1, "a:b");
    window.editChange(2, "");
    window.editChange(3, "?c");
    window.editChange(4, "");
    // The fake answers Cancel here, so only the proposed name is checked.
    op.files.push_back(std::nullopt);
    window.createClick();
    EXPECT_EQ(glyphs.calls, (std::vector<std::string>{"a:b", "?c"}));
    ASSERT_EQ(op.dialogs.size(), 1u);
    // ":" and "?" are dropped from each line, and the remaining lines are joined with a space.
    EXPECT_EQ(op.dialogs[0].fileName, "ab c");  // the lines apart, as they read
}

TEST_F(WaterfallMessageFixture, SaveDialogIsSetUpForPrecodedMessages) {
    window.editChange(1, "Hi \"there\" <all> *\\ok*");
    window.createClick();  // the fake answers Cancel
    ASSERT_EQ(op.dialogs.size(), 1u);
    const FileDialog& d = op.dialogs[0];
    EXPECT_EQ(d.title, "TAVOLK   Save precoded waterfall message");
    EXPECT_EQ(d.filter, "Precoded waterfal message file (*.pmw)|*.PMW");
    // The dialog opens on a path inside "precoded", so its parent is that folder.
    EXPECT_EQ(fs::path(d.initialFolder).parent_path(), dir.path() / "precoded");
    EXPECT_EQ(d.fileName, "Hi there all ok");
}

// Looks at the window while the save dialog is up.
class WatchingOperator : public FakeOperator {
public:
    const WaterfallMessageWindow* window = nullptr;
    std::vector<std::pair<std::string, ColourValue>> titles;
    // Records the preview title and its colour while the dialog is up, then answers as the plain
    // fake does.
    std::optional<std::string> saveFile(const FileDialog& d) override {
        titles.emplace_back(window->view().previewTitle, window->view().previewTitleColour);
        return FakeOperator::saveFile(d);
    }
};

TEST(WaterfallMessageWindowTitle, PleaseWaitShowsWhileSavingAndCloseRestoresTheTitle) {
    TempDir dir;
    WatchingOperator op;
    MessageGlyphs glyphs;
    WaterfallMessageWindow window(op, glyphs, dir.path(), fixedUniform());
    op.window = &window;
    window.editChange(1, "CQ");
    window.createClick();
    ASSERT_EQ(op.titles.size(), 1u);
    EXPECT_EQ(op.titles[0].first, "     Please wait ...     ");
    EXPECT_EQ(op.titles[0].second, Colour::Yellow);
    // After the save the title and colour return to their resting values.
    EXPECT_EQ(window.view().previewTitle, "Waterfall preview :");
    EXPECT_EQ(window.view().previewTitleColour, Colour::ButtonFace);
}

TEST(WaterfallMessageName, ProposedNameDropsReservedCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"a:b?c", "abc"},
        {"CQ de NOCALL", "CQ de NOCALL"},
        {"\\?*:<>\"", ""},
        {"x<1>y*z\"w\\v", "x1yzwv"},
        {"dots.and/slash", "dots.and/slash"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(proposedMessageName(in), out) << in;
}

TEST_F(WaterfallMessageFixture, ChosenNameAlwaysGetsPmwAdded) {
    // ".pmw" is appended even to a name that already ends with it.
    const std::pair<const char*, const char*> cases[] = {{"msg", "msg.pmw"}, {"msg.pmw", "msg.pmw.pmw"}};
    for (const auto& [chosen, written] : cases) {
        window.editChange(1, "TEST");
        op.files.push_back(precoded(chosen));
        window.createClick();
        EXPECT_TRUE(fs::exists(dir / "precoded" / written)) << chosen;
        EXPECT_EQ(fs::file_size(dir / "precoded" / written), std::uintmax_t(44 + 2 * kMsgLineSamples)) << chosen;
    }
    // Each create shows exactly one save box when the name is free.
    EXPECT_TRUE(op.boxes.size() == 2 && op.boxes[0].kind == "save" && op.boxes[1].kind == "save");
}

TEST_F(WaterfallMessageFixture, ExistingFileIsNeverReplacedAndTheDialogComesBack) {
    touch(dir / "precoded" / "msg.pmw", "old");
    touch(dir / "precoded" / "CQ.PMW", "old too");
    window.editChange(1, "CQ");
    op.files.push_back(precoded("msg"));
    // "cq" is refused because "CQ.PMW" exists, so the check for an existing file ignores letter
    // case.
    op.files.push_back(precoded("cq"));  // same name but for letter case
    op.files.push_back(precoded("other"));
    window.createClick();

    ASSERT_EQ(op.boxes.size(), 5u);
    const char* kinds[] = {"save", "warn", "save", "warn", "save"};
    // Each refused name raises a warning and then reopens the dialog, until a free name or Cancel.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(op.boxes[i].kind, kinds[i]) << i;
    EXPECT_EQ(op.boxes[1].text, "Duplicated file name !\r\rPlease change file name ");
    EXPECT_EQ(op.dialogs[2].fileName, "CQ");  // the same proposal each time
    EXPECT_EQ(readLines(dir / "precoded" / "msg.pmw"), (std::vector<std::string>{"old"}));
    EXPECT_EQ(readLines(dir / "precoded" / "CQ.PMW"), (std::vector<std::string>{"old too"}));
    // Old files keep their contents, and no second file differing only in case is written.
    EXPECT_FALSE(fs::exists(dir / "precoded" / "cq.pmw"));
    EXPECT_EQ(fs::file_size(dir / "precoded" / "other.pmw"), std::uintmax_t(44 + 2 * kMsgLineSamples));
    EXPECT_FALSE(fs::exists(dir / kMessageFileName));
}

TEST_F(WaterfallMessageFixture, CancelAfterRefusalDiscardsTheMessage) {
    touch(dir / "precoded" / "msg.pmw", "old");
    window.editChange(1, "CQ");
    op.files.push_back(precoded("msg"));
    op.files.push_back(std::nullopt);
    window.createClick();
    EXPECT_EQ(op.boxes.size(), 3u);
    // After Cancel only the old file remains in "precoded".
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "precoded"), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(dir / kMessageFileName));
    EXPECT_FALSE(window.visible());
}

TEST_F(WaterfallMessageFixture, NoLineWritesNothingAndShowsNoDialog) {
    touch(dir / kMessageFileName, "stale");
    std::error_code ec;
    // The working folder may already be gone, so a folder that exists is kept for restoring
    // afterwards.
    fs::path before = fs::current_path(ec);  // may be a folder an earlier test removed
    if (ec || !fs::is_directory(before)) before = fs::temp_directory_path();
    window.show();
    EXPECT_TRUE(window.visible());
    // Showing the window makes its folder the working folder, and the test puts the old one back.
    EXPECT_EQ(fs::current_path(), dir.path());
    // With no line typed, create writes nothing, asks for nothing and removes the stale message
    // file.
    window.createClick();
    fs::current_path(before);
    EXPECT_TRUE(op.boxes.empty());
    EXPECT_TRUE(glyphs.calls.empty());
    EXPECT_FALSE(fs::exists(dir / kMessageFileName));
    EXPECT_TRUE(fs::is_empty(dir / "precoded"));
    EXPECT_FALSE(window.visible());
}

TEST_F(WaterfallMessageFixture, LinesOpenOneAfterAnotherAndCloseResetsThem) {
    const auto& v = window.view();
    EXPECT_EQ(window.caption(), "TAVOLK     Create new waterfall message");
    EXPECT_TRUE(v.lines[0].enabled);
    EXPECT_FALSE(v.lines[1].enabled);
    // An empty first line does not open the second; each line opens only once the line above it
    // has text.
    window.editChange(1, "");
    EXPECT_FALSE(v.lines[1].enabled);
    window.editChange(1, "one");
    EXPECT_TRUE(v.lines[1].enabled);
    EXPECT_FALSE(v.lines[2].enabled);
    EXPECT_EQ(v.lines[0].preview, "one");
    window.editChange(2, "two");
    window.editChange(3, "three");
    EXPECT_TRUE(v.lines[3].enabled);
    window.editChange(4, "four");
    EXPECT_EQ(v.lines[3].preview, "four");

    // Even a cancelled create clears every line, disables all but the first and restores the
    // title.
    window.createClick();  // cancelled
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(v.lines[i].edit.empty()) << i;
        EXPECT_TRUE(v.lines[i].preview.empty()) << i;
        EXPECT_EQ(v.lines[i].enabled, i == 0) << i;
    }
    EXPECT_EQ(v.previewTitle, "Waterfall preview :");
    EXPECT_EQ(v.previewTitleColour, Colour::ButtonFace);
    EXPECT_EQ(op.dialogs.at(0).fileName, "one two three four");
}

}  // namespace
}  // namespace tavolk::test
