/*
 * Checks the Fft class against independent references: its per-window coefficient rows and gains,
 * the truncated Bessel series behind the Kaiser row, bit reversal, the bit-reverse and twiddle
 * tables that prepareFft builds, and the magnitude spectrum that computeSpectrum writes. A fixture
 * holds one 1024-point Fft and an output buffer of the same length. Most tests read tables or
 * transform blocks from test_signals.h, sampled at 11025 Hz. Expected values come from closed
 * forms, std::cyl_bessel_i or a brute-force DFT rather than from the class itself.
 */
#include "dsp/fft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "dsp/test_signals.h"

namespace tavolk::dsp {
namespace {

// 1024 is 2^10, so indices reverse over 10 bits and each bin is 11025/1024 ≈ 10.77 Hz wide.
constexpr std::uint16_t kN = 1024;

class FftTest : public ::testing::Test {
protected:
    Fft fft{kN};
    std::vector<float> out = std::vector<float>(kN);
};

// ---- window rows -------------------------------------------------------------------------

struct WindowPoint {
    FftWindow window;
    int position;  // j + N/2
    double expected;
};

// Kaiser coefficient at normalised offset r = 2j/N with beta 3π, built on the class's own besselI0
// so its truncation cancels out; at r = ±1 the numerator is besselI0(0) = 1.
double kaiserAt(double r) {
    return static_cast<double>(besselI0(static_cast<float>(3.0 * std::numbers::pi * std::sqrt(1.0 - r * r))) /
                               besselI0(static_cast<float>(3.0 * std::numbers::pi)));
}

TEST_F(FftTest, WindowRowsHoldTheirShapeAtEdgeQuarterAndCentre) {
    // position 0 is j = -N/2 (theta = -pi), 256 is j = -N/4, 512 is j = 0, 768 is j = +N/4.
    const std::vector<WindowPoint> points = {
        {FftWindow::Rectangle, 0, 1.0},
        {FftWindow::Rectangle, 700, 1.0},
        {FftWindow::Blackman, 0, 0.0},
        {FftWindow::Blackman, 256, 0.34},
        {FftWindow::Blackman, 512, 1.0},
        {FftWindow::RaisedCosine, 0, 0.0},
        {FftWindow::RaisedCosine, 256, 0.5},
        {FftWindow::RaisedCosine, 512, 1.0},
        {FftWindow::RaisedCosine, 768, 0.5},
        {FftWindow::Gaussian, 0, std::exp(-4.5)},
        {FftWindow::Gaussian, 256, std::exp(-1.125)},
        {FftWindow::Gaussian, 512, 1.0},
        {FftWindow::Hamming, 0, 0.08},
        {FftWindow::Hamming, 256, 0.54},
        {FftWindow::Hamming, 512, 1.0},
        {FftWindow::Kaiser, 0, kaiserAt(-1.0)},
        {FftWindow::Kaiser, 256, kaiserAt(-0.5)},
        {FftWindow::Kaiser, 512, 1.0},
        {FftWindow::Triangle, 0, 0.0},
        {FftWindow::Triangle, 256, 0.5},
        {FftWindow::Triangle, 512, 1.0},
        {FftWindow::Triangle, 1023, 1.0 / 512.0},
    };
    for (const auto& p : points) {
        // The enum's integer value is the row index that windowTable takes.
        const auto row = fft.windowTable(static_cast<int>(p.window));
        // ASSERT ends the test here, so a short row is never indexed out of range.
        ASSERT_EQ(row.size(), kN);
        EXPECT_NEAR(row[p.position], p.expected, 1e-6)
            << "window " << static_cast<int>(p.window) << " position " << p.position;
    }
}

TEST_F(FftTest, RaisedCosineRowIsSymmetricAboutTheCentre) {
    const auto row = fft.windowTable(static_cast<int>(FftWindow::RaisedCosine));
    // Position 0 (j = -N/2) has no mirror partner inside the row, so j runs only from 1 to N/2 -
    // 1.
    for (int j = 1; j < kN / 2; ++j) {
        EXPECT_NEAR(row[kN / 2 + j], row[kN / 2 - j], 1e-6) << j;
    }
}

// Gain is N divided by the window's row sum. For example, the Blackman row sums to 0.42 N, so its
// gain is 1/0.42.
TEST_F(FftTest, WindowGainsAreRectangleSumOverRowSum) {
    struct Gain {
        FftWindow window;
        double expected;
        double tolerance;
    };
    // Rows sum to: 1024, 0.42 N, N/2, (N/2) sqrt(2 pi)/3 erf(3/sqrt 2), 0.54 N, -, N/2.
    const std::vector<Gain> gains = {
        {FftWindow::Rectangle, 1.0, 0.0},       {FftWindow::Blackman, 1.0 / 0.42, 1e-5},
        {FftWindow::RaisedCosine, 2.0, 1e-6},   {FftWindow::Gaussian, 1024.0 / 426.642925, 1e-3},
        {FftWindow::Hamming, 1.0 / 0.54, 1e-5}, {FftWindow::Triangle, 2.0, 1e-6},
    };
    for (const auto& g : gains) {
        EXPECT_NEAR(fft.windowGain(static_cast<int>(g.window)), g.expected, g.tolerance)
            << "window " << static_cast<int>(g.window);
    }
    // Window 0 is the rectangle, and N/N must come out as exactly 1 with no rounding.
    EXPECT_EQ(fft.windowGain(0), 1.0F);  // exactly

    // Kaiser has no closed-form sum, so the reference gain is 1024 over the row's own sum,
    // accumulated in double.
    double kaiserSum = 0.0;
    for (float c : fft.windowTable(static_cast<int>(FftWindow::Kaiser))) {
        kaiserSum += c;
    }
    EXPECT_NEAR(fft.windowGain(static_cast<int>(FftWindow::Kaiser)), 1024.0 / kaiserSum, 1e-5);
}

// ---- Bessel series, bit reversal, twiddles --------------------------------------------------

TEST(BesselI0, IsTheSeriesCutAfterTenTerms) {
    // besselI0 + (the terms i >= 11 it leaves out) must give the true I0.
    for (double x : {0.0, 0.5, 2.0, 3.0 * std::numbers::pi, 15.0}) {
        // The argument is narrowed to float exactly as besselI0 receives it, so every reference
        // sees the same x.
        const float xf = static_cast<float>(x);
        long double tail = 0.0L;
        long double term = 1.0L;
        // Term i is q^i/(i!)², built by multiplying the previous term by q/i².
        const long double q = (static_cast<long double>(xf) / 2) * (static_cast<long double>(xf) / 2);
        // Even at x = 15 (q = 56.25), the terms shrink once i² exceeds q, so 199 terms run far
        // past where they matter.
        for (int i = 1; i < 200; ++i) {
            term *= q / (static_cast<long double>(i) * i);
            // besselI0 keeps terms 0 to 10; only the later ones go into the tail.
            if (i >= 11) {
                tail += term;
            }
        }
        const double truth = std::cyl_bessel_i(0.0, static_cast<double>(xf));
        EXPECT_NEAR(static_cast<double>(besselI0(xf) + tail) / truth, 1.0, 1e-12) << x;
    }
    // At x = 0 only the first term is nonzero, so the result must be exactly 1.
    EXPECT_EQ(besselI0(0.0F), 1.0L);
    // At the Kaiser argument the cut is visible: the series falls short of the true I0.
    const float kaiserArg = static_cast<float>(3.0 * std::numbers::pi);
    const double kaiserTruth = std::cyl_bessel_i(0.0, static_cast<double>(kaiserArg));
    // Here the dropped tail exceeds 0.1, which is why kaiserAt uses besselI0 rather than
    // std::cyl_bessel_i.
    EXPECT_LT(static_cast<double>(besselI0(kaiserArg)), kaiserTruth - 0.1);
}

TEST(BitReverse, ReversesTheLowBitsOnly) {
    struct Case {
        std::uint32_t value;
        int bits;
        std::uint32_t expected;
    };
    // For example, 3 over 10 bits moves bits 0 and 1 to bits 9 and 8, giving 768; for 0b10110 over
    // 4 bits, bit 4 is dropped and 0110 reverses to itself.
    const std::vector<Case> cases = {
        {0, 10, 0},          {1, 10, 512},         {3, 10, 768}, {512, 10, 1}, {1023, 10, 1023},
        {0b1011, 4, 0b1101}, {0b10110, 4, 0b0110}, {5, 1, 1},    {6, 1, 0},    {7, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bitReverse(c.value, c.bits), c.expected) << c.value << "/" << c.bits;
    }
}

TEST(Fft, PrepareBuildsBitReverseAndTwiddleTables) {
    Fft small(8);
    // The 3-bit reversals of 0 to 7; for example, 1 = 001 becomes 100 = 4.
    const std::vector<std::uint16_t> expected = {0, 4, 2, 6, 1, 5, 3, 7};
    EXPECT_TRUE(
        std::equal(expected.begin(), expected.end(), small.bitReverseTable().begin(), small.bitReverseTable().end()));
    // Index L - 2 for L = 2, 4, 8.
    ASSERT_EQ(small.twiddleCosTerm().size(), 7U);
    EXPECT_NEAR(small.twiddleCosTerm()[0], 2.0, 1e-7);
    EXPECT_NEAR(small.twiddleSinTerm()[0], 0.0, 1e-7);
    EXPECT_NEAR(small.twiddleCosTerm()[2], 1.0, 1e-7);
    EXPECT_NEAR(small.twiddleSinTerm()[2], 1.0, 1e-7);
    EXPECT_NEAR(small.twiddleCosTerm()[6], 2.0 * std::pow(std::sin(std::numbers::pi / 8), 2), 1e-7);
    EXPECT_NEAR(small.twiddleSinTerm()[6], std::sin(std::numbers::pi / 4), 1e-7);
}

// 1023, 1000, 1 and 0 are refused, and so is 8192 although it is a power of two; each refusal must
// leave the 1024-point tables intact.
TEST_F(FftTest, UnsupportedLengthsLeaveTheTablesAsTheyWere) {
    const std::vector<float> rowBefore(fft.windowTable(2).begin(), fft.windowTable(2).end());
    const std::vector<std::uint16_t> reverseBefore(fft.bitReverseTable().begin(), fft.bitReverseTable().end());
    for (std::uint16_t n :
         {std::uint16_t{1023}, std::uint16_t{1}, std::uint16_t{0}, std::uint16_t{1000}, std::uint16_t{8192}}) {
        fft.prepareFft(n);
        EXPECT_EQ(fft.size(), kN) << n;
        EXPECT_TRUE(std::equal(rowBefore.begin(), rowBefore.end(), fft.windowTable(2).begin())) << n;
        EXPECT_TRUE(std::equal(reverseBefore.begin(), reverseBefore.end(), fft.bitReverseTable().begin())) << n;
        EXPECT_EQ(fft.twiddleCosTerm().size(), kN - 1U) << n;
    }
    // A default Fft starts at size 0, and a refused length keeps it there.
    Fft fresh;
    fresh.prepareFft(1023);
    EXPECT_EQ(fresh.size(), 0);
    EXPECT_TRUE(fresh.bitReverseTable().empty());
}

// ---- the transform ----------------------------------------------------------------------

TEST_F(FftTest, ConstantOneWithRectangleGivesN_AtDcAndNothingElse) {
    // With the rectangle window, bin 0 sums 1024 ones and every other bin must be exactly zero.
    const auto block = testing::constantBlock(1);
    fft.computeSpectrum(FftWindow::Rectangle, block, out);
    EXPECT_EQ(out[0], 1024.0F);
    for (int k = 1; k < kN; ++k) {
        EXPECT_EQ(out[k], 0.0F) << k;
    }
}

// 1180 / 10.766 ≈ 109.6, so bin 110 is nearest and bin 109 comes next.
TEST_F(FftTest, FullScale1180HzSinePeaksInBin110WithEveryWindow) {
    const auto block = testing::sineBlock(1180.0, 32767.0);
    for (int w = 0; w < kWindowCount; ++w) {
        fft.computeSpectrum(static_cast<std::uint8_t>(w), block, out);
        // The search skips DC and stops below N/2, ignoring the mirrored half.
        const auto peak = std::max_element(out.begin() + 1, out.begin() + kN / 2);
        EXPECT_EQ(peak - out.begin(), 110) << "window " << w;
        EXPECT_LT(out[109], out[110]) << "window " << w;
        EXPECT_GT(out[109], out[111]) << "window " << w;  // 109.6: bin 109 is the runner-up
    }
}

TEST_F(FftTest, ToneOnABinGivesAmplitudeTimesHalfNWhateverTheWindow) {
    // Bin 100 exactly: no scalloping, so every window's gain correction must land on 32767 x 512.
    const double hz = 100.0 * 11025.0 / 1024.0;
    const auto block = testing::sineBlock(hz, 32767.0, kN, 0.3);
    for (int w = 0; w < kWindowCount; ++w) {
        fft.computeSpectrum(static_cast<std::uint8_t>(w), block, out);
        // On a bin, a real sine of amplitude A gives A·N/2; each window's gain restores that, with
        // 0.2% slack.
        EXPECT_NEAR(out[100] / (32767.0 * 512.0), 1.0, 2e-3) << "window " << w;
        // Mirror image of a real input.
        EXPECT_NEAR(out[924] / out[100], 1.0, 1e-4) << "window " << w;
    }
}

// Compares every 7th bin, 147 in all, against a direct O(N²) DFT of windowed noise, scaled by the
// window gain.
TEST_F(FftTest, MagnitudesMatchADirectTransformOfNoise) {
    const auto block = testing::noiseBlock(4000.0, 7);
    for (int w : {0, 2, 5}) {
        fft.computeSpectrum(static_cast<std::uint8_t>(w), block, out);
        const auto row = fft.windowTable(w);
        const double gain = fft.windowGain(w);
        double worst = 0.0;
        double largest = 0.0;
        for (int k = 0; k < kN; k += 7) {
            std::complex<double> acc;
            for (int i = 0; i < kN; ++i) {
                // The exponent's sign does not matter: for real input both signs give conjugate
                // sums with equal magnitude.
                acc += static_cast<double>(block[i]) * row[i] * std::polar(1.0, 2.0 * std::numbers::pi * k * i / kN);
            }
            const double expected = std::abs(acc) * gain;
            worst = std::max(worst, std::abs(expected - out[k]));
            largest = std::max(largest, expected);
        }
        // Dividing by the largest magnitude keeps near-zero bins from inflating the error ratio.
        EXPECT_LT(worst / largest, 1e-5) << "window " << w;
    }
}

// Four cases are refused: an output shorter than N, window index 7, a block shorter than N, and an
// Fft never prepared.
TEST_F(FftTest, RefusesMismatchedCalls) {
    const auto block = testing::constantBlock(1);
    std::vector<float> shortOut(512);
    EXPECT_THROW(fft.computeSpectrum(FftWindow::Rectangle, block, shortOut), std::invalid_argument);
    EXPECT_THROW(fft.computeSpectrum(std::uint8_t{7}, block, out), std::invalid_argument);
    const auto shortBlock = testing::constantBlock(1, 512);
    EXPECT_THROW(fft.computeSpectrum(FftWindow::Rectangle, shortBlock, out), std::invalid_argument);
    Fft unprepared;
    EXPECT_THROW(unprepared.computeSpectrum(FftWindow::Rectangle, block, out), std::invalid_argument);
}

}  // namespace
}  // namespace tavolk::dsp
