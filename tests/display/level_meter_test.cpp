/*
 * Tests for the receive level meter, the squelch and the oscilloscope. The scope samples a block
 * across its width and returns the peak of the samples it shows, never below zero. The meter
 * smooths that peak into a level, with a fast attack and a slow decay. The level sets the bar's
 * length and colour, the status text, the dB readout and whether the squelch is passed. Squelch
 * thresholds come from an exact level text, and a recording stops only when all five stop
 * conditions hold together.
 */
#include "display/level_meter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/oscilloscope.h"
#include "display/squelch.h"
#include "dsp/test_signals.h"

namespace tavolk::display {
namespace {

// The threshold squelchThresholdFor gives for "-40dB". Tests that are not about the squelch use
// it.
constexpr int kSquelch40 = 326;

// Traced from 100: 400 gives 900 / 3 = 300, 0 gives 300 / 1.2 = 250, and an equal peak of 250
// gives (500 + 250) / 3 = 250. After that, 100 gives 270 / 1.2 = 225 and 30000 gives 60225 / 3 =
// 20075.
TEST(LevelMeter, FollowsPeaksWithFastAttackAndSlowDecay) {
    struct Step {
        int peak;
        double expected;
    };
    // Starts at 100. Attack: (2 peak + level) / 3, also for an equal peak; decay: (0.2 peak + level) / 1.2.
    const std::vector<Step> steps = {
        {400, 300.0},       {0, 250.0}, {250, 250.0}, {100, (0.2 * 100 + 250.0) / 1.2}, {30000, (60000 + 225.0) / 3.0},
        {0, 20075.0 / 1.2},
    };
    LevelMeter meter;
    EXPECT_EQ(meter.rxLevel(), 100.0F);
    for (const auto& step : steps) {
        meter.process(step.peak, kSquelch40);
        EXPECT_NEAR(meter.rxLevel(), step.expected, step.expected * 1e-6) << "peak " << step.peak;
    }
}

TEST(LevelMeter, ClampsToItsFloorAndToFullScale) {
    LevelMeter meter;
    // 100 / 1.2^80 is about 0.00005, far below the floor, so the level holds at 0.36.
    for (int i = 0; i < 80; ++i) {
        meter.process(0, kSquelch40);
    }
    EXPECT_EQ(meter.rxLevel(), 0.36F);
    EXPECT_EQ(meter.statusText(), "No RX signal");
    // 8.686 x ln(0.36 / 32768) is about -99.2, so the readout shows -99.
    EXPECT_EQ(meter.dbText(), "-99 dB ");

    // Clipped input: red after two blocks, full scale within a few more.
    meter.process(32767, kSquelch40);
    meter.process(32767, kSquelch40);
    EXPECT_GT(meter.rxLevel(), 26000.0F);
    EXPECT_EQ(meter.statusText(), "Overdrive !");
    EXPECT_EQ(meter.bar().pixel(0, 0), pixelFromColourValue(colour_value::kRed));
    // The gap to 32767 shrinks to a third each block, and the level settles exactly at full scale.
    for (int i = 0; i < 20; ++i) {
        meter.process(32767, kSquelch40);
    }
    EXPECT_EQ(meter.rxLevel(), 32767.0F);
    EXPECT_EQ(meter.dbText(), "0 dB ");
}

TEST(LevelMeter, OnlyPositiveSampledExcursionsRaiseTheLevel) {
    Oscilloscope scope;
    LevelMeter meter;
    // Negative samples leave the scope's peak at 0, so the meter only decays, by 1.2 each block.
    const auto negative = testing::constantBlock(-20000);
    for (int i = 0; i < 5; ++i) {
        meter.process(scope.process(negative), kSquelch40);
    }
    EXPECT_EQ(scope.peak(), 0);
    EXPECT_NEAR(meter.rxLevel(), 100.0 / std::pow(1.2, 5), 1e-3);
}

TEST(LevelMeter, BarLengthAndColourFollowTheLevel) {
    const Pixel grey = pixelFromColourValue(colour_value::kGrey);
    LevelMeter meter;
    // At 100 the bar is u = 1 long and its one column is covered by the grey part.
    for (int x = 0; x < LevelMeter::kBarWidth; ++x) {
        EXPECT_EQ(meter.bar().pixel(x, 6), grey) << x;
    }
    // 100 -> (2 x 24626 + 100) / 3 = 16450.67: u = whole part of (171 x level / 32768 + 1) = 86.
    meter.process(24626, kSquelch40);
    const Pixel lime = pixelFromColourValue(colour_value::kLime);
    // Rows 0 and 12 are the bar's top and bottom. With u = 86, the lime part covers columns 0 to
    // 84, that is u - 1 columns, just as u = 1 coloured none.
    for (int y : {0, 12}) {
        EXPECT_EQ(meter.bar().pixel(0, y), lime);
        EXPECT_EQ(meter.bar().pixel(84, y), lime);
        EXPECT_EQ(meter.bar().pixel(85, y), grey);
        EXPECT_EQ(meter.bar().pixel(170, y), grey);
    }
    EXPECT_EQ(meter.bar().width(), 171);
    EXPECT_EQ(meter.bar().height(), 13);

    struct Colour {
        float level;
        std::uint32_t colour;
    };
    // Levels below 3260 are green, 3260 up to 26000 inclusive are lime, and anything above is red.
    for (const auto& c : std::vector<Colour>{{0.36F, colour_value::kGreen},
                                             {3259.9F, colour_value::kGreen},
                                             {3260.0F, colour_value::kLime},
                                             {26000.0F, colour_value::kLime},
                                             {26000.5F, colour_value::kRed}}) {
        EXPECT_EQ(levelBarColour(c.level), c.colour) << c.level;
    }
}

TEST(LevelMeter, StatusTextRulesOverrideInOrder) {
    struct Case {
        float level;
        bool above;
        std::string_view text;
    };
    // Overdrive above 26000 wins over everything else. Below 103, "No RX signal" holds whether the
    // squelch is passed or not. Between the two, the squelch picks "OK" or "Low".
    const std::vector<Case> cases = {
        {5000.0F, true, "RX signal OK"}, {5000.0F, false, "Low RX signal"}, {103.0F, false, "Low RX signal"},
        {102.9F, false, "No RX signal"}, {102.9F, true, "No RX signal"},    {26000.0F, true, "RX signal OK"},
        {26000.5F, true, "Overdrive !"}, {32767.0F, false, "Overdrive !"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rxStatusText(c.level, c.above), c.text) << c.level << " " << c.above;
    }
}

TEST(LevelMeter, DbReadoutIsRoundedNaturalLogScale) {
    struct Case {
        float level;
        std::string text;
    };
    // 8.686 x ln(level / 32768).
    const std::vector<Case> cases = {
        {32767.0F, "0 dB "}, {3260.0F, "-20 dB "}, {1036.0F, "-30 dB "}, {326.0F, "-40 dB "},
        {100.0F, "-50 dB "}, {0.36F, "-99 dB "},   {16384.0F, "-6 dB "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rxLevelDbText(c.level), c.text) << c.level;
    }
}

TEST(Squelch, ThresholdsFollowTheLevelTextAndTheBoundaryCounts) {
    EXPECT_EQ(squelchThresholdFor("-20dB"), 3267);
    EXPECT_EQ(squelchThresholdFor("-30dB"), 1036);
    EXPECT_EQ(squelchThresholdFor("-40dB"), 326);
    EXPECT_EQ(squelchThresholdFor("-40 dB"), 1036);  // anything else means -30dB
    EXPECT_EQ(squelchLevelFor("").settingsText, "-30dB");
    // The default text is the -40dB setting.
    EXPECT_EQ(squelchThresholdFor(kDefaultSquelchText), 326);
    EXPECT_EQ(kSquelchLevels[2].caption, "-40 dB (very low)");

    // A level equal to the threshold passes, so the test is greater-or-equal.
    EXPECT_TRUE(aboveSquelch(326.0F, 326));
    EXPECT_FALSE(aboveSquelch(325.9F, 326));
    EXPECT_TRUE(aboveSquelch(3267.0F, 3267));
    EXPECT_FALSE(aboveSquelch(3266.99F, 3267));

    // Through the meter: a level settling at 326 counts, one just below does not.
    LevelMeter meter;
    meter.process(326, 326);  // 100 -> (652 + 100) / 3 = 250.67
    EXPECT_FALSE(meter.aboveSquelch());
    // The gap to 326 shrinks to a third each block until the float level reaches 326 exactly.
    for (int i = 0; i < 30; ++i) {
        meter.process(326, 326);
    }
    EXPECT_EQ(meter.rxLevel(), 326.0F);
    EXPECT_TRUE(meter.aboveSquelch());
    // A lower peak decays the level: (65 + 326) / 1.2 is about 325.8. That is under the squelch
    // but at least 103, so the status is "Low".
    meter.process(325, 326);
    EXPECT_FALSE(meter.aboveSquelch());
    EXPECT_EQ(meter.statusText(), "Low RX signal");
}

TEST(Squelch, StopsARecordingOnlyWhenEveryConditionHolds) {
    // Armed means: below the squelch, abort-on-squelch set, record button down, recording, and not
    // decoding. Each check below flips one field through a member pointer on a copy of this state.
    const SquelchStopState armed{false, true, true, true, false};
    EXPECT_TRUE(squelchStopsRecording(armed));
    auto change = [&](auto field, bool value) {
        SquelchStopState s = armed;
        s.*field = value;
        return squelchStopsRecording(s);
    };
    EXPECT_FALSE(change(&SquelchStopState::aboveSquelch, true));
    EXPECT_FALSE(change(&SquelchStopState::abortRecordOnSquelch, false));
    EXPECT_FALSE(change(&SquelchStopState::recordButtonDown, false));
    EXPECT_FALSE(change(&SquelchStopState::recording, false));
    EXPECT_FALSE(change(&SquelchStopState::decoding, true));
}

// ---- oscilloscope ------------------------------------------------------------------------

std::vector<std::int16_t> rampBlock() {
    std::vector<std::int16_t> block(1024);
    for (int i = 0; i < 1024; ++i) {
        block[i] = static_cast<std::int16_t>(i * 10);
    }
    return block;
}

// Screen column x shows sample x x sweep / 2, truncated: 101 shows 50, 101 or 202. On the rising
// ramp, the peak is the sample at x = 298.
TEST(Oscilloscope, SweepPicksTheSampledPositionsAndThePeak) {
    struct Case {
        int sweep;
        int lastSample;  // index of the sample shown at x = 298
        int sampleAt101;
    };
    const std::vector<Case> cases = {{1, 149, 50}, {2, 298, 101}, {4, 596, 202}};
    const auto block = rampBlock();
    for (const auto& c : cases) {
        Oscilloscope scope;
        ASSERT_TRUE(scope.setSweepFactor(c.sweep));
        EXPECT_EQ(scope.process(block), c.lastSample * 10) << "X " << c.sweep;
        const float scale = scope.scopeScale();
        // y is the centre minus the sample times the scale, truncated toward zero.
        EXPECT_EQ(scope.scopePoints()[101],
                  (Point{101, 117 - static_cast<int>(c.sampleAt101 * 10 * static_cast<double>(scale))}))
            << "X " << c.sweep;
    }
    Oscilloscope scope;
    EXPECT_EQ(scope.sweepFactor(), 2);
    // A factor of 3 is refused, and the default of 2 stays.
    EXPECT_FALSE(scope.setSweepFactor(3));
    EXPECT_EQ(scope.sweepFactor(), 2);
}

TEST(Oscilloscope, GeometryKeepsFullScaleInsideThePicture) {
    Oscilloscope scope;
    EXPECT_EQ(scope.scopeCentre(), 117);
    EXPECT_FLOAT_EQ(scope.scopeScale(), 117.0F / 33767.0F);
    struct Case {
        std::int16_t sample;
        int y;
    };
    // Worked: 32767 x 117 / 33767 is about 113.5, so 117 - 113 = 4. 288 scales to about 0.998 and
    // stays on the centre line, while 289 scales to about 1.001 and moves up one row.
    for (const auto& c : std::vector<Case>{{32767, 4}, {-32768, 230}, {0, 117}, {288, 117}, {289, 116}, {-289, 118}}) {
        scope.process(testing::constantBlock(c.sample));
        EXPECT_EQ(scope.scopePoints()[0].y, c.y) << c.sample;
        EXPECT_EQ(scope.scopePoints()[298].y, c.y) << c.sample;
    }
}

TEST(Oscilloscope, DrawsTheTraceOverItsBackground) {
    Oscilloscope scope;
    scope.process(testing::constantBlock(0));
    scope.draw();
    const Pixel trace = pixelFromColourValue(colour_value::kLime);
    const Pixel background = pixelFromColourValue(colour_value::kDarkGreen);
    EXPECT_EQ(scope.picture().width(), 298);
    EXPECT_EQ(scope.picture().height(), 234);
    EXPECT_EQ(scope.picture().pixel(0, 117), trace);
    EXPECT_EQ(scope.picture().pixel(296, 117), trace);
    EXPECT_EQ(scope.picture().pixel(297, 117), background);  // the polyline's last point is not drawn
    // Pixels above the flat trace keep the background colour.
    EXPECT_EQ(scope.picture().pixel(150, 116), background);

    // A colour equal to the other one is refused so the trace never disappears.
    EXPECT_FALSE(scope.setTraceColour(colour_value::kDarkGreen));
    EXPECT_FALSE(scope.setBackgroundColour(colour_value::kLime));
    EXPECT_TRUE(scope.setTraceColour(colour_value::kYellow));
    EXPECT_TRUE(scope.setBackgroundColour(colour_value::kBlack));
    scope.draw();
    EXPECT_EQ(scope.picture().pixel(10, 117), pixelFromColourValue(colour_value::kYellow));
    // Black reads as pixel value 0.
    EXPECT_EQ(scope.picture().pixel(10, 0), 0U);

    // Settings bring both colours at once, in either order of change.
    scope.setColours(colour_value::kYellow, colour_value::kLime);
    EXPECT_EQ(scope.traceColour(), colour_value::kYellow);
    EXPECT_EQ(scope.backgroundColour(), colour_value::kLime);
}

}  // namespace
}  // namespace tavolk::display
