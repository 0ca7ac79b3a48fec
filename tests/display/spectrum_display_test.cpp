// The AGC, the spectrum trace, the waterfall and the frequency readouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/frequency_readout.h"
#include "display/spectrum_trace.h"
#include "display/waterfall.h"
#include "display/waterfall_agc.h"
#include "dsp/spectrum_analyser.h"
#include "dsp/spectrum_averages.h"
#include "dsp/test_signals.h"

namespace tavolk::display {
namespace {

// Sums two sample blocks element by element, clamping to the int16 range so a loud tone plus noise
// saturates instead of wrapping; b needs at least a.size() samples.
std::vector<std::int16_t> addBlocks(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    std::vector<std::int16_t> sum(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        sum[i] = static_cast<std::int16_t>(std::clamp(a[i] + b[i], -32768, 32767));
    }
    return sum;
}

// ---- AGC ---------------------------------------------------------------------------------

TEST(WaterfallAgc, SettlesEveryToneBetweenTheTwoTargets) {
    // Nine amplitude and frequency pairs, each with fresh objects given 150 blocks to settle.
    for (double amplitude : {32767.0, 8000.0, 1500.0}) {
        for (double hz : {600.0, 1180.0, 2400.0}) {
            dsp::SpectrumAnalyser analyser;
            dsp::SpectrumAverages averages;
            WaterfallAgc agc;
            const auto block = addBlocks(testing::sineBlock(hz, amplitude), testing::noiseBlock(50.0, 3));
            for (int i = 0; i < 150; ++i) {
                analyser.process(block);
                averages.process(analyser.spectrum());
                agc.process(averages.peakLow(), averages.peakHigh());
            }
            // The AGC works on the larger of the two band peaks, and gain times peak must settle
            // between the two targets 4.25e6 and 5e6.
            const double peak = std::max(averages.peakLow(), averages.peakHigh());
            const double product = agc.agcGain() * peak;
            EXPECT_GE(product, 4250000.0) << amplitude << " @ " << hz;
            EXPECT_LE(product, 5000000.0) << amplitude << " @ " << hz;
            // The display scale is the gain divided by 100000, e.g. 90 gives 0.0009.
            EXPECT_FLOAT_EQ(agc.displayScale(), agc.agcGain() / 100000.0F);
        }
    }
}

TEST(WaterfallAgc, StepsInOrderAndCapsAtNinety) {
    struct Step {
        float peakLow;
        float peakHigh;
        float expectedGain;
    };
    // From 2000 with a peak of 1e6: halve (1000), x0.9 (900), cap (90). Then 90 -> 45 -> 40.5.
    // The larger of the two peaks counts, whichever half it is in.
    const std::vector<Step> steps = {
        {1e6F, 0.0F, 90.0F},
        {0.0F, 1e6F, 40.5F},
        {1e6F, 2.0F, 40.5F * 0.5F * 0.9F},
    };
    // A new AGC starts at a gain of 2000.
    WaterfallAgc agc;
    EXPECT_EQ(agc.agcGain(), 2000.0F);
    // In the third step a peak of 1e6 at gain 40.5 gives 40.5e6, so one block both halves and
    // applies x0.9, ending at 18.225.
    for (const auto& s : steps) {
        agc.process(s.peakLow, s.peakHigh);
        EXPECT_NEAR(agc.agcGain(), s.expectedGain, 1e-3);
    }
    // A weak band lets the gain climb by 10 % per block but never past 90.
    for (int i = 0; i < 100; ++i) {
        // At most a gain of 90 times a peak of 1000 is 90000, far below target, so the gain keeps
        // rising; from 18.225, 17 steps of 10 % already pass 90, so 100 blocks surely reach the
        // cap.
        agc.process(1000.0F, 10.0F);
    }
    EXPECT_EQ(agc.agcGain(), 90.0F);
    EXPECT_FLOAT_EQ(agc.displayScale(), 0.0009F);
}

TEST(WaterfallAgc, OffHoldsSevenAndOnStartsFromThere) {
    WaterfallAgc agc;
    agc.setEnabled(false);
    EXPECT_EQ(agc.agcGain(), 2000.0F);  // takes effect at the next block
    // With the AGC off, even a peak of 3e6 only sets the fixed gain of 7.
    agc.process(3e6F, 0.0F);
    EXPECT_EQ(agc.agcGain(), 7.0F);
    EXPECT_FLOAT_EQ(agc.displayScale(), 0.00007F);
    // A weak peak leaves it at 7 too.
    agc.process(1.0F, 1.0F);
    EXPECT_EQ(agc.agcGain(), 7.0F);

    agc.toggle();
    EXPECT_TRUE(agc.enabled());
    agc.process(1e6F, 0.0F);  // 7e6 > 5e6: one x0.9 step from 7
    // The gain resumes from the held 7, not from the starting 2000.
    EXPECT_FLOAT_EQ(agc.agcGain(), 6.3F);
}

// ---- spectrum trace ------------------------------------------------------------------------

std::vector<float> flat(float value) { return std::vector<float>(1024, value); }

// A power of two, so magnitude times scale is exact in float.
constexpr float kScale = 1.0F / 1024.0F;

TEST(SpectrumTrace, ScalesMapMagnitudesToRows) {
    struct Case {
        VerticalScale scale;
        float magnitude;
        float displayScale;
        int y;
    };
    // exp(10) makes the natural logarithm about 10, so the log rows come out as offset minus ten
    // times the factor.
    const float e10 = static_cast<float>(std::exp(10.0));
    const std::vector<Case> cases = {
        // 1/1024 keeps the products exact.
        {VerticalScale::Linear, 50.0F * 1024, kScale, 56},
        {VerticalScale::Linear, 50.5F * 1024, kScale, 55},  // 55.5 truncates to 55
        {VerticalScale::Linear, 0.0F, kScale, 106},
        {VerticalScale::Linear, 106.5F * 1024, kScale, 0},    // -0.5 truncates toward zero, not down to -1
        {VerticalScale::Linear, 200.0F * 1024, kScale, -94},  // above the box: clipped when drawn
        {VerticalScale::Log60dB, e10, 1.0F, 99},              // 249 - 15 x 10
        {VerticalScale::Log100dB, e10, 1.0F, 60},             // 150 - 9 x 10
        {VerticalScale::Log60dB, 1.0F, 1.0F, 249},
        {VerticalScale::Log60dB, 0.0F, 1.0F, 106},  // zero: drawn on the bottom edge
        {VerticalScale::Log100dB, 0.0F, 1.0F, 106},
    };
    // A fresh trace per case, so no earlier scale choice carries over.
    for (const auto& c : cases) {
        SpectrumTrace trace;
        trace.setVerticalScale(c.scale);
        EXPECT_EQ(trace.yFor(c.magnitude, c.displayScale), c.y) << static_cast<int>(c.scale) << " " << c.magnitude;
    }
    // A new trace is linear but already holds the 60 dB offset 249 and factor 15 for a later
    // switch to log.
    SpectrumTrace trace;
    EXPECT_EQ(trace.verticalScale(), VerticalScale::Linear);
    EXPECT_EQ(trace.logOffset(), 249);
    EXPECT_EQ(trace.logFactor(), 15);
    trace.setVerticalScale(VerticalScale::Log100dB);
    trace.setVerticalScale(VerticalScale::Linear);
    EXPECT_EQ(trace.logOffset(), 150);  // the last log choice stays for when log is chosen again
    EXPECT_EQ(kVerticalScaleMenu[1].caption, "Log. (60dB range)");
}

TEST(SpectrumTrace, PointsFollowTheChosenSourceAndTheUnusedOnesRest) {
    // Spectrum and slow average differ, so each point shows which source was drawn.
    auto spectrum = flat(10.0F * 1024);
    auto slow = flat(20.0F * 1024);
    spectrum[31] = 30.0F * 1024;
    slow[263] = 90.0F * 1024;
    SpectrumTrace trace;
    trace.process(spectrum, slow, kScale, {});
    const auto points = trace.tracePoints();
    ASSERT_EQ(points.size(), 264U);
    // Points below 30 are not drawn from either source and rest at (-1, 106).
    for (int k = 0; k < 30; ++k) {
        EXPECT_EQ(points[k], (Point{-1, 106})) << k;
    }
    // Point k sits at x = k - 31, so point 30 lies one column left of the picture; with averaging
    // on its height comes from the slow average, 106 - 20 = 86.
    EXPECT_EQ(points[30], (Point{-1, 86}));
    EXPECT_EQ(points[31], (Point{0, 86}));
    EXPECT_EQ(points[150], (Point{119, 86}));
    // The last point, bin 263, lands in column 232 at 106 - 90 = 16.
    EXPECT_EQ(points[263], (Point{232, 16}));

    trace.setAverage(false);
    trace.process(spectrum, slow, kScale, {});
    // With averaging off the raw spectrum is drawn, and points 30 and 31 both read the raised bin
    // 31: 106 - 30 = 76.
    EXPECT_EQ(trace.tracePoints()[30], (Point{-1, 76}));
    EXPECT_EQ(trace.tracePoints()[31], (Point{0, 76}));
    EXPECT_EQ(trace.tracePoints()[150], (Point{119, 96}));
}

TEST(SpectrumTrace, PenColourShowsWhatTheDetectorFound) {
    struct Case {
        DetectorFlags flags;
        std::uint32_t colour;
    };
    // Empty flags give cyan. The first flag alone gives lime, and the second gives fuchsia. The
    // third field turns it red only above 0.6, and a set fourth flag gives yellow whatever else is
    // set.
    const std::vector<Case> cases = {
        {{}, colour_value::kCyan},
        {{true, false, 0.0F, false}, colour_value::kLime},
        {{true, true, 0.0F, false}, colour_value::kFuchsia},
        {{false, true, 0.6F, false}, colour_value::kFuchsia},  // 0.6 itself is not above
        {{true, true, 0.61F, false}, colour_value::kRed},
        {{true, true, 0.9F, true}, colour_value::kYellow},
        {{false, false, 0.0F, true}, colour_value::kYellow},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tracePenColour(c.flags), c.colour);
    }
    // And the picture is drawn in it, on black.
    SpectrumTrace trace;
    // A flat magnitude of 56 maps to row 106 - 56 = 50 across the whole width.
    trace.process(flat(56.0F * 1024), flat(56.0F * 1024), kScale, {true, false, 0.0F, false});
    EXPECT_EQ(trace.penColour(), colour_value::kLime);
    EXPECT_EQ(trace.picture().pixel(0, 50), pixelFromColourValue(colour_value::kLime));
    EXPECT_EQ(trace.picture().pixel(200, 50), pixelFromColourValue(colour_value::kLime));
    EXPECT_EQ(trace.picture().pixel(200, 49), 0U);
    EXPECT_EQ(trace.picture().pixel(200, 51), 0U);
}

TEST(SpectrumTrace, ZeroSpectrumOnALogScaleLiesOnTheBottomEdge) {
    SpectrumTrace trace;
    trace.setVerticalScale(VerticalScale::Log60dB);
    // A zero spectrum takes the zero case of the log mapping, not a logarithm.
    trace.process(flat(0.0F), flat(0.0F), 1.0F, {});
    for (const auto& p : trace.tracePoints()) {
        EXPECT_EQ(p.y, 106);
    }
    // Nothing of it is inside the picture.
    const auto pixels = trace.picture().pixels();
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](Pixel p) { return p == 0; }));
}

// ---- waterfall -----------------------------------------------------------------------------

TEST(WaterfallPalette, EntriesFollowTheColourRamps) {
    struct Case {
        int intensity;
        Pixel pixel;
    };
    // Blue rises to 124 by intensity 59 and sits at 130 from 60. Green climbs from 60 to 189,
    // reaching 168. From 190, red and green both climb to 255.
    const std::vector<Case> colour = {
        {0, pixelRgb(0, 0, 0)},       {30, pixelRgb(0, 0, 63)},       {59, pixelRgb(0, 0, 124)},
        {60, pixelRgb(0, 0, 130)},    {128, pixelRgb(0, 88, 130)},    {189, pixelRgb(0, 168, 130)},
        {190, pixelRgb(0, 170, 130)}, {223, pixelRgb(129, 213, 130)}, {255, pixelRgb(255, 255, 130)},
    };
    const auto palette = colourPalette();
    for (const auto& c : colour) {
        EXPECT_EQ(palette[c.intensity], c.pixel) << c.intensity;
    }
    // Entry i of the grey palette is (i, i, i).
    const auto grey = blackAndWhitePalette();
    for (int i : {0, 1, 128, 254, 255}) {
        EXPECT_EQ(grey[i], pixelRgb(i, i, i)) << i;
    }
}

class WaterfallTest : public ::testing::Test {
protected:
    // 1/6: the waterfall's own x6 makes intensity equal magnitude.
    static constexpr float kUnitScale = 1.0F / 6.0F;

    WaterfallTest() {
        // The grey palette makes the low byte of a pixel equal its intensity.
        waterfall.setColour(false);
        // Bin 30 lies left of column 0 (bin 31) and shows only when a column reads the bin below.
        // Bin 60 at 1e7 saturates at 255, and fast[50] differs from the rest of fast to mark the
        // fast-average source.
        spectrum[30] = 250.0F;
        spectrum[49] = 20.0F;
        spectrum[50] = 200.0F;
        spectrum[60] = 1e7F;
        fast[50] = 77.0F;
    }

    // Reads the blue byte, which under the grey palette is the intensity.
    int intensity(int x, int y = 0) const { return static_cast<int>(waterfall.picture().pixel(x, y) & 0xFFU); }

    Waterfall waterfall;
    std::vector<float> spectrum = flat(10.0F);
    std::vector<float> fast = flat(40.0F);
};

TEST_F(WaterfallTest, EachSmoothingChoiceDrawsItsOwnSource) {
    struct Case {
        const char* name;
        bool smoothing;
        WaterfallPictureMode mode;
        int atX0;   // bin 31
        int atX19;  // bin 50
        int atX20;  // bin 51
        int atX29;  // bin 60, far above 255
    };
    // Column x shows bin x + 31. Under ChirpPix smoothing, column 0 takes max(10, bin 30 = 250) =
    // 250 and column 20 takes max(10, bin 50 = 200) = 200.
    const std::vector<Case> cases = {
        {"plain", false, WaterfallPictureMode::ChirpPix, 10, 200, 10, 255},
        {"plain ignores the mode", false, WaterfallPictureMode::Tessaro, 10, 200, 10, 255},
        {"ChirpPix: larger of bin and bin below", true, WaterfallPictureMode::ChirpPix, 250, 200, 200, 255},
        {"Tessaro: fast average", true, WaterfallPictureMode::Tessaro, 40, 77, 40, 40},
    };
    for (const auto& c : cases) {
        waterfall.setSmoothing(c.smoothing);
        waterfall.setPictureMode(c.mode);
        ASSERT_TRUE(waterfall.process(spectrum, fast, kUnitScale, true)) << c.name;
        EXPECT_EQ(intensity(0), c.atX0) << c.name;
        EXPECT_EQ(intensity(19), c.atX19) << c.name;
        EXPECT_EQ(intensity(20), c.atX20) << c.name;
        EXPECT_EQ(intensity(29), c.atX29) << c.name;
        // Column 232 is bin 263, the last drawn bin.
        EXPECT_EQ(intensity(232), c.mode == WaterfallPictureMode::Tessaro && c.smoothing ? 40 : 10) << c.name;
    }
}

TEST_F(WaterfallTest, MovesOnlyAboveTheSquelchAndWhenOn) {
    EXPECT_TRUE(waterfall.on());
    EXPECT_FALSE(waterfall.smoothing());
    EXPECT_EQ(waterfall.pictureMode(), WaterfallPictureMode::ChirpPix);
    ASSERT_TRUE(waterfall.process(spectrum, fast, kUnitScale, true));
    EXPECT_EQ(intensity(19, 0), 200);
    EXPECT_EQ(intensity(19, 1), 0);

    // Copies the pixels, so later calls cannot change the snapshot.
    const auto before = std::vector<Pixel>(waterfall.picture().pixels().begin(), waterfall.picture().pixels().end());
    auto unchanged = [&] { return std::equal(before.begin(), before.end(), waterfall.picture().pixels().begin()); };
    // A false last argument draws nothing and process returns false.
    EXPECT_FALSE(waterfall.process(flat(99.0F), fast, kUnitScale, false));
    EXPECT_TRUE(unchanged());
    waterfall.toggleOn();
    // Switched off, the waterfall also refuses to draw.
    EXPECT_FALSE(waterfall.process(flat(99.0F), fast, kUnitScale, true));
    EXPECT_TRUE(unchanged());

    waterfall.toggleOn();
    ASSERT_TRUE(waterfall.process(flat(99.0F), fast, kUnitScale, true));
    EXPECT_EQ(intensity(19, 0), 99);
    EXPECT_EQ(intensity(19, 1), 200);  // the older line moved down
    for (int i = 0; i < Waterfall::kHeight; ++i) {
        // kHeight new lines push every earlier line off the bottom.
        waterfall.process(flat(5.0F), fast, kUnitScale, true);
    }
    EXPECT_EQ(intensity(19, Waterfall::kHeight - 1), 5);  // scrolled off the bottom
}

TEST_F(WaterfallTest, PaletteChangeColoursNewLinesOnly) {
    waterfall.process(flat(128.0F), fast, kUnitScale, true);
    waterfall.setColour(true);
    waterfall.process(flat(128.0F), fast, kUnitScale, true);
    // The line drawn before the palette change keeps its grey pixel, now in row 1.
    EXPECT_EQ(waterfall.picture().pixel(100, 1), pixelRgb(128, 128, 128));
    EXPECT_EQ(waterfall.picture().pixel(100, 0), colourPalette()[128]);
    EXPECT_EQ(waterfall.picture().width(), 233);
    EXPECT_EQ(waterfall.picture().height(), 292);
}

// ---- frequency readout and markers --------------------------------------------------------

TEST(FrequencyReadout, CursorShowsTheBinFrequency) {
    struct Case {
        int x;
        const char* text;
    };
    // Column 0 reads 334 Hz and column 232 reads 2832 Hz. Positions outside 0..232 read as the
    // nearest end.
    for (const auto& c : std::vector<Case>{
             {0, "334 Hz"}, {232, "2832 Hz"}, {79, "1184 Hz"}, {111, "1529 Hz"}, {-5, "334 Hz"}, {400, "2832 Hz"}}) {
        EXPECT_EQ(cursorFrequencyText(c.x), c.text) << c.x;
    }
    EXPECT_EQ(kCursorFrequencyIdleText, "---     ");
}

TEST(FrequencyReadout, MarkersSitOnTheirBins) {
    int red = 0;
    for (const auto& m : kFrequencyMarkers) {
        // Marker columns use the same bin - 31 mapping as the trace and waterfall.
        EXPECT_EQ(m.column + 31, m.bin);
        if (m.colourValue == colour_value::kRed) {
            ++red;
            EXPECT_FALSE(m.hint.empty());
        }
    }
    EXPECT_EQ(red, 2);
    EXPECT_EQ(kFrequencyMarkers[0].bin, 110);
    // The hint texts are checked exactly as stored.
    EXPECT_EQ(kFrequencyMarkers[0].hint, "1180 Hz Tuning tone.");
    EXPECT_EQ(kFrequencyMarkers[1].bin, 142);
    EXPECT_EQ(kFrequencyMarkers[1].hint, "1520 Hz tunin tone.");
}

// ---- the whole chain on the tuning tones ----------------------------------------------------

TEST(ReceiveDisplays, TuningTonePairShowsAtTheRedMarkers) {
    dsp::SpectrumAnalyser analyser;
    dsp::SpectrumAverages averages;
    WaterfallAgc agc;
    SpectrumTrace trace;
    Waterfall waterfall;
    waterfall.setColour(false);  // grey levels read back as intensities
    const auto tones = addBlocks(testing::sineBlock(1180.0, 9000.0), testing::sineBlock(1520.0, 9000.0, 1024, 1.0));
    for (int i = 0; i < 40; ++i) {
        const auto block = addBlocks(tones, testing::noiseBlock(300.0, 100 + i));
        analyser.process(block);
        averages.process(analyser.spectrum());
        // The AGC returns the display scale for this block, and both the trace and the waterfall
        // draw with it.
        const float scale = agc.process(averages.peakLow(), averages.peakHigh());
        trace.process(analyser.spectrum(), averages.slowAverages(), scale, {});
        waterfall.process(analyser.spectrum(), averages.fastAverages(), scale, true);
    }
    // 1180 Hz is bin 109.6 and 1520 Hz bin 141.2: the markers sit at bins 110 and 142.
    EXPECT_EQ(averages.binLow(), 110);
    // The high band peak reads bin 141, one below the high marker's bin 142.
    EXPECT_EQ(averages.binHigh(), 141);

    // The trace peaks at the markers; the AGC holds the larger peak 42.5 to 50 pixels high.
    const auto points = trace.tracePoints();
    // Skipping the first 31 points keeps x at 0 or more; smallest y is the tallest point. Columns
    // 79 and 110 are bins 110 and 141.
    const auto highest =
        std::min_element(points.begin() + 31, points.end(), [](Point a, Point b) { return a.y < b.y; });
    EXPECT_TRUE(highest->x == 79 || highest->x == 110) << highest->x;
    // Gain times peak in [4.25e6, 5e6] with scale gain/1e5 gives a height of 42.5 to 50 rows, and
    // 42.5 truncates to 42.
    EXPECT_GE(106 - highest->y, 42);
    EXPECT_LE(106 - highest->y, 50);
    EXPECT_GE(106 - points[110].y, 30);
    EXPECT_GE(106 - points[141].y, 30);

    // The newest waterfall line is bright at both markers and dark away from them.
    const auto top = waterfall.picture().row(0);
    auto intensity = [&](int x) { return static_cast<int>(top[x] & 0xFFU); };
    EXPECT_GE(std::max({intensity(78), intensity(79), intensity(80)}), 200);
    EXPECT_GE(std::max({intensity(110), intensity(111), intensity(112)}), 200);
    for (int x = 0; x < Waterfall::kWidth; ++x) {
        // Columns 76 to 82 and 107 to 115 lie close to the two tones and are skipped.
        if (std::abs(x - 79) > 3 && std::abs(x - 111) > 4) {
            EXPECT_LT(intensity(x), 50) << x;
        }
    }
}

}  // namespace
}  // namespace tavolk::display
