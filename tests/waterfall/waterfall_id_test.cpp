/*
 * Tests the waterfall ID through its free functions and its window. The free-function path renders
 * a text cell, turns it into an amplitude grid with amplitudeGrid, draws a tone per column with
 * toneTable and makes samples with synthesise. The window tests run WaterfallIdWindow on a started
 * StationFixture, where an edited call sign goes into the settings, the caption and the Call
 * button. Its create step writes tavkqvid.wav into the fixture's folder. The checks cover the WAV
 * header and length, the fade-in and marker-only opening, the grid layout, phase precision far
 * into the signal, and randomness between generations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "support/block_glyphs.h"
#include "support/station_fixture.h"
#include "waterfall/waterfall_id.h"
#include "waterfall/waterfall_id_window.h"

namespace tavolk::test {
namespace {

namespace fs = std::filesystem;
using namespace tavolk::waterfall;

// Every character a 6 x 17 block with a 2-pixel gap, centred, from row 3 down.
struct FakeGlyphs : BlockGlyphs {
    FakeGlyphs() : BlockGlyphs(6, 3, 20) {}
};

// Power at one frequency from a single DFT bin over samples [from, to) at 11025 Hz, divided by the
// window length so that equal-length windows at different places compare directly.
double tonePower(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to, double hz) {
    const double w = 2.0 * std::numbers::pi * hz / 11025.0;
    double re = 0, im = 0;
    for (std::size_t n = from; n < to; ++n) {
        re += s[n] * std::cos(w * double(n));
        im += s[n] * std::sin(w * double(n));
    }
    return (re * re + im * im) / double(to - from);
}

// Reads the whole file as bytes; a missing file gives an empty vector.
std::vector<std::uint8_t> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Little-endian 32-bit value from the four bytes at `at`, as WAV header fields are stored.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

TEST(WaterfallId, FileIsOneHeaderAnd41600Samples) {
    StationFixture fx;
    fx.started();
    FakeGlyphs glyphs;
    WaterfallIdWindow window(fx.station->controls(), fx.station->settings(), glyphs, fx.dir.path());
    window.show();
    window.callEdited("ea1abc");
    window.createClick();
    const auto b = bytesOf(fx.dir / "tavkqvid.wav");
    // The 44 header bytes plus 83200 data bytes, i.e. 41600 samples of 2 bytes.
    ASSERT_EQ(b.size(), 83244u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF chunk size is the file size minus the 8 bytes of "RIFF" and the size itself: 83244
    // - 8 = 83236.
    EXPECT_EQ(le32(b, 4), 83236u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le32(b, 20), 1u | (1u << 16));  // PCM, one channel
    EXPECT_EQ(le32(b, 24), 11025u);
    // Byte rate = 11025 samples/s × 2 bytes = 22050.
    EXPECT_EQ(le32(b, 28), 22050u);
    // Block align 2 bytes in the low half, 16 bits per sample in the high half.
    EXPECT_EQ(le32(b, 32), 2u | (16u << 16));
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le32(b, 40), 83200u);
    // The renderer is asked once, with the call sign uppercased.
    EXPECT_EQ(glyphs.calls, std::vector<std::string>{"EA1ABC"});
    EXPECT_FALSE(window.visible());
    EXPECT_TRUE(fx.station->controls().menu(Menu::UseWaterfallId).enabled);
    EXPECT_EQ(fx.station->controls().caption, " TAVOLK  Ver 1.57     EA1ABC");
}

TEST(WaterfallId, StartsSilentAndOnlyTheMarkersSoundUntilTheText) {
    FakeGlyphs glyphs;
    const TextCell cell = glyphs.render("W1AW", kIdCellWidth, kIdCellHeight, WaterfallIdWindow::cellStyle());
    const AmplitudeGrid grid = amplitudeGrid(cell);
    double u = 0.0;
    const auto tones = toneTable([&] { return u = std::fmod(u + 0.37, 1.0); });
    const auto s = synthesise(grid, tones);
    // 41600 samples is 26 segments of 1600 samples each.
    ASSERT_EQ(s.size(), 41600u);
    // Fading in from silence: the very first samples are (near) zero.
    for (std::size_t n = 0; n < 16; ++n) EXPECT_LE(std::abs(s[n]), 2) << n;
    double early = 0, late = 0;
    for (std::size_t n = 0; n < 200; ++n) early += std::abs(s[n]);
    for (std::size_t n = 1400; n < 1600; ++n) late += std::abs(s[n]);
    // By samples 1400..1600 the sum of magnitudes is over 20 times that of the first 200, so the
    // level ramps up rather than starting at full strength.
    EXPECT_GT(late, 20 * early);
    // Until sample 3200 only the six marker tones: a text column's tone is absent.
    const double marker = tonePower(s, 1600, 3200, 565.0);
    const double text = tonePower(s, 1600, 3200, 550.0 + 15.0 * 50);
    EXPECT_GT(marker, 1000 * text);
    // Once the text rows come (segment 12 fades pixel rows 14 to 13), the text column sounds.
    EXPECT_GT(tonePower(s, 19200, 20800, 550.0 + 15.0 * 50 + 1.0), 100 * text);
}

TEST(WaterfallId, GridHoldsMarkersAndTheCellBottomUp) {
    TextCell cell{kIdCellWidth, kIdCellHeight,
                  std::vector<std::uint32_t>(std::size_t(kIdCellWidth * kIdCellHeight), 0)};
    cell.pixels[std::size_t(0 * kIdCellWidth + 40)] = 0x010000;   // top row, faint ink counts
    cell.pixels[std::size_t(23 * kIdCellWidth + 41)] = 0xFFFF00;  // row 23
    cell.pixels[std::size_t(24 * kIdCellWidth + 42)] = 0xFFFF00;  // the bottom row is not used
    const AmplitudeGrid a = amplitudeGrid(cell);
    // Grid row 0 is zero in all 131 columns.
    for (int i = 0; i < 131; ++i) EXPECT_EQ(a[std::size_t(i)][0], 0);
    // Rows 1 and 2 carry marker bars in columns 0–2 (100, 255, 100) and 122–124 (100, 200, 100);
    // columns 3 and 121 beside them stay zero.
    const int bars[][2] = {{0, 100}, {1, 255}, {2, 100}, {122, 100}, {123, 200}, {124, 100}, {3, 0}, {121, 0}};
    for (const auto& [col, v] : bars) {
        EXPECT_EQ(a[std::size_t(col)][1], v) << col;
        EXPECT_EQ(a[std::size_t(col)][2], v) << col;
    }
    // Pixel row y lands in grid row 26 − y: row 0 goes to 26 and row 23 to 3. Any nonzero pixel,
    // even a faint one, gives full amplitude 100.
    EXPECT_EQ(a[40][26], 100);
    EXPECT_EQ(a[41][3], 100);
    int ink = 0;
    for (int i = 0; i < 131; ++i)
        for (int k = 3; k <= 30; ++k) ink += a[std::size_t(i)][std::size_t(k)] != 0;
    // Only the two used pixels show up in rows 3..30, so the row-24 pixel left no trace.
    EXPECT_EQ(ink, 2);
}

TEST(WaterfallId, PhaseKeepsItsPrecisionNearAMillionSamples) {
    // One steady tone: every output sample is 38000 sin(t w) / peak, clipped.
    AmplitudeGrid a{};
    for (int k = 0; k <= 26; ++k) a[60][std::size_t(k)] = 100;
    std::array<float, kIdColumns> tones{};
    tones.fill(0.1f);
    // Phase step per sample for 1234.567 Hz at 11025 Hz, stored as float like every table entry.
    tones[60] = float(1234.567 * 2.0 * std::numbers::pi / 11025.0);
    const auto s = synthesise(a, tones);
    double peak = 0;
    // The expected wave treats sample n as time 1e6 + n. It is scaled so that its largest
    // magnitude over the same samples maps to 38000.
    for (int n = 0; n < kIdSamples; ++n) peak = std::max(peak, std::fabs(std::sin((1e6 + n) * double(tones[60]))));
    int worst = 0;
    // Every 97th sample is checked against the expected value, clipped to ±32700.
    for (int n = 0; n < kIdSamples; n += 97) {
        double want = 38000.0 * std::sin((1e6 + n) * double(tones[60])) / peak;
        want = std::clamp(want, -32700.0, 32700.0);
        worst = std::max(worst, int(std::lround(std::fabs(want - s[std::size_t(n)]))));
    }
    // A product rounded to single precision would be off by up to 0.03 rad: ~1000.
    EXPECT_LE(worst, 2);
}

TEST(WaterfallId, CallSignIsStoredPlainAndPreviewedAsTyped) {
    StationFixture fx;
    fx.started();
    FakeGlyphs glyphs;
    WaterfallIdWindow window(fx.station->controls(), fx.station->settings(), glyphs, fx.dir.path());
    window.show();
    // The stored NOCALL is shown as an empty edit box.
    EXPECT_EQ(window.view().edit, "") << "NOCALL shows an empty box";
    EXPECT_EQ(window.view().topLabel, "Create the waterfall ID file");
    window.callEdited("ab/1 x");
    // As stored, the call is uppercased, '/' becomes '-' and the space is dropped: "ab/1 x" →
    // "AB-1X". The preview keeps the typed slash and space, only uppercased.
    EXPECT_EQ(fx.station->settings().CallSign, "AB-1X");
    EXPECT_EQ(window.view().preview, "AB/1 X");
    EXPECT_EQ(fx.station->controls().button(Button::Call).caption, "AB-1X");

    window.callEdited("");
    // With an empty call, create leaves the window open, writes no file and puts NOCALL back.
    window.createClick();
    EXPECT_TRUE(window.visible()) << "nothing to create";
    EXPECT_EQ(fx.station->settings().CallSign, "NOCALL");
    EXPECT_FALSE(fs::exists(fx.dir / "tavkqvid.wav"));
    window.callEdited("");
    // Closing with an empty box also keeps NOCALL and shows it in the caption.
    window.FormClose();
    EXPECT_EQ(fx.station->settings().CallSign, "NOCALL");
    EXPECT_EQ(fx.station->controls().caption, " TAVOLK  Ver 1.57     NOCALL");
}

TEST(WaterfallId, TwoGenerationsOfOneCallDiffer) {
    FakeGlyphs glyphs;
    const auto grid = amplitudeGrid(glyphs.render("K1", kIdCellWidth, kIdCellHeight, WaterfallIdWindow::cellStyle()));
    StationFixture fx;
    fx.started();
    WaterfallIdWindow window(fx.station->controls(), fx.station->settings(), glyphs, fx.dir.path());
    // Each toneTable call draws fresh tones from window.uniform, so the same grid gives different
    // samples.
    const auto a = synthesise(grid, toneTable(window.uniform));
    const auto b = synthesise(grid, toneTable(window.uniform));
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace tavolk::test
