/*
 * Checks SpectrumAverages, which smooths each incoming 1024-bin spectrum into a fast and a slow
 * running average per bin and picks a peak bin in each half of a band. It also checks
 * SpectrumAnalyser, which windows a sample block into a spectrum using a window chosen from a
 * menu. Most tests feed flat or hand-built spectra straight into process; the last one chains
 * analyser output into averages for 30 blocks. The numbers show the band as bins 31 to 263, split
 * between 125 and 126, with peaks and the mean read from the slow average.
 */
#include "dsp/spectrum_averages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/spectrum_analyser.h"
#include "dsp/test_signals.h"

namespace tavolk::dsp {
namespace {

// Same bin count as the 1024-point spectrum that SpectrumAnalyser produces.
std::vector<float> flatSpectrum(float value) { return std::vector<float>(1024, value); }

// The fast average moves half the remaining distance each block and the slow one a sixth; bins 31,
// 126 and 263 cover both band edges and the upper half's first bin.
TEST(SpectrumAverages, ASuddenToneConvergesFastByHalvesAndSlowBySixths) {
    SpectrumAverages averages;
    const float m = 6000.0F;
    const auto tone = flatSpectrum(m);
    double slowExpected = 0.0;
    const std::vector<double> fastExpected = {m / 2.0, 3.0 * m / 4.0, 7.0 * m / 8.0, 15.0 * m / 16.0};
    for (double fast : fastExpected) {
        averages.process(tone);
        // The same one-sixth step: 1000 after the first block, then 1833.3, and so on.
        slowExpected += (m - slowExpected) / 6.0;
        for (int k : {31, 126, 263}) {
            EXPECT_NEAR(averages.fastAverage(k), fast, 1e-3) << k;
            EXPECT_NEAR(averages.slowAverage(k), slowExpected, 1e-3) << k;
        }
    }
    // Many blocks later both have arrived.
    for (int i = 0; i < 200; ++i) {
        averages.process(tone);
    }
    EXPECT_NEAR(averages.fastAverage(100), m, 1e-3);
    EXPECT_NEAR(averages.slowAverage(100), m, 1e-2);
    // And a silence brings them back down at the same rates.
    averages.process(flatSpectrum(0.0F));
    // One silent block halves the fast average and leaves five sixths of the slow one.
    EXPECT_NEAR(averages.fastAverage(100), m / 2.0, 1e-2);
    EXPECT_NEAR(averages.slowAverage(100), m * 5.0 / 6.0, 1e-2);
}

TEST(SpectrumAverages, PeaksAreFoundPerHalfOfTheBand) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, float>> bins;  // bin, magnitude
        int binLow;
        int binHigh;
    };
    // Bin 0 with peak 0 means that half has no peak. Ties go to the lower bin (40 over 90, 200
    // over 250), and bins 30 and 264 lie outside the band.
    const std::vector<Case> cases = {
        {"silence", {}, 0, 0},
        {"one tone per half", {{110, 600.0F}, {142, 900.0F}}, 110, 142},
        {"halves meet between 125 and 126", {{125, 60.0F}, {126, 60.0F}}, 125, 126},
        {"tie keeps the lower bin", {{40, 60.0F}, {90, 60.0F}, {200, 30.0F}, {250, 30.0F}}, 40, 200},
        {"band edges count", {{31, 12.0F}, {263, 12.0F}}, 31, 263},
        {"outside the band is ignored", {{30, 9000.0F}, {264, 9000.0F}, {50, 1.0F}}, 50, 0},
    };
    for (const auto& c : cases) {
        SpectrumAverages averages;
        auto spectrum = flatSpectrum(0.0F);
        for (auto [bin, value] : c.bins) {
            spectrum[bin] = value;
        }
        averages.process(spectrum);
        EXPECT_EQ(averages.binLow(), c.binLow) << c.name;
        EXPECT_EQ(averages.binHigh(), c.binHigh) << c.name;
        // Peaks are slow-average values, not raw magnitudes.
        EXPECT_FLOAT_EQ(averages.peakLow(), c.binLow ? averages.slowAverage(c.binLow) : 0.0F) << c.name;
        EXPECT_FLOAT_EQ(averages.peakHigh(), c.binHigh ? averages.slowAverage(c.binHigh) : 0.0F) << c.name;
    }
}

TEST(SpectrumAverages, MeanIsOnePointTwoTimesTheAverageOfTheBand) {
    SpectrumAverages averages;
    auto spectrum = flatSpectrum(600.0F);
    // Bin 0 at 1e9 would swamp the mean if it were counted.
    spectrum[0] = 1e9F;  // outside the band
    averages.process(spectrum);
    // Every SlowAverage is 100 after one block: 1.2 x 233 x 100 / 233.
    EXPECT_NEAR(averages.spectrumMean(), 120.0, 1e-3);
    // 263 values cannot hold bin 263, the band's top.
    EXPECT_THROW(averages.process(std::vector<float>(263)), std::invalid_argument);
}

TEST(SpectrumAnalyser, StartsWithTheRaisedCosineAndFollowsTheMenu) {
    SpectrumAnalyser analyser;
    EXPECT_EQ(analyser.windowIndex(), FftWindow::RaisedCosine);
    // The tick index refers to the item's position in the menu, not to its window value.
    EXPECT_EQ(kFftWindowMenu[analyser.tickedWindowMenuItem()].caption, "Raised Cosine");

    // Menu order and the index each item sets.
    const std::vector<std::pair<std::string_view, int>> expected = {
        {"Rectangle", 0}, {"Triangle", 6}, {"Raised Cosine", 2}, {"Hamming", 4}, {"Blackmann", 1}};
    ASSERT_EQ(kFftWindowMenu.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(kFftWindowMenu[i].caption, expected[i].first);
        EXPECT_EQ(static_cast<int>(kFftWindowMenu[i].window), expected[i].second);
        analyser.setWindowIndex(kFftWindowMenu[i].window);
        EXPECT_EQ(analyser.tickedWindowMenuItem(), static_cast<int>(i));
    }
    analyser.setWindowIndex(FftWindow::Kaiser);
    // Kaiser is not on the menu, so no item is ticked.
    EXPECT_EQ(analyser.tickedWindowMenuItem(), -1);
}

TEST(SpectrumAnalyser, WindowChoiceChangesTheNextBlocksSpectrum) {
    SpectrumAnalyser analyser;
    // A tone between bins leaks far with the rectangle and hardly at all with the raised cosine.
    const auto block = testing::sineBlock(1180.0, 20000.0);
    analyser.process(block);
    const float raisedCosineFar = analyser.spectrum()[150];
    analyser.setWindowIndex(FftWindow::Rectangle);
    // The window change takes effect on this next block.
    analyser.process(block);
    const float rectangleFar = analyser.spectrum()[150];
    EXPECT_GT(rectangleFar, 100.0F * raisedCosineFar);
    // 1000 samples do not make a full block.
    EXPECT_THROW(analyser.process(testing::constantBlock(0, 1000)), std::invalid_argument);
}

TEST(SpectrumAnalyser, ToneThroughAnalyserAndAveragesLandsInItsHalf) {
    SpectrumAnalyser analyser;
    SpectrumAverages averages;
    // Bin 141.2 falls in the upper half, bins 126 to 263.
    const auto block = testing::sineBlock(1520.0, 16000.0);  // bin 141.2
    // After 30 blocks, the slow average has only (5/6)^30 ≈ 0.4% of the way left.
    for (int i = 0; i < 30; ++i) {
        analyser.process(block);
        averages.process(analyser.spectrum());
    }
    EXPECT_EQ(averages.binHigh(), 141);
    EXPECT_GT(averages.peakHigh(), 1e6F);
    EXPECT_LT(averages.peakLow(), averages.peakHigh() / 1000.0F);
}

}  // namespace
}  // namespace tavolk::dsp
