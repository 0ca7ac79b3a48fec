/*
 * Tests the simulated HF channel at 11025 Hz. It checks that noise is set against a 3 kHz
 * bandwidth and repeats with its seed, that frequency shift and clock drift act as asked, that
 * two-path fading keeps mean power while swinging short-term power, and that padding adds
 * stretches of noise only. Test signals come from a local sine helper. Results are measured with a
 * mean-power helper and a brute-force DFT peak search.
 */
#include "lib/hf_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace tavolk::modem;

namespace {

// The sample count is seconds times 11025, so 4 s gives 44100 samples. The phase uses the same
// fixed rate that every applyChannel call below is given.
std::vector<float> sine(double hz, double seconds, double amplitude = 0.3) {
    std::vector<float> v(static_cast<size_t>(seconds * 11025));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * i / 11025.0));
    return v;
}

// Mean square over [from, to), with to clamped to the vector's size, so the default covers the
// whole signal.
double power(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, v.size());
    double p = 0;
    for (size_t i = from; i < to; ++i) p += double(v[i]) * v[i];
    return p / double(to - from);
}

// Strongest frequency near a guess, 1 Hz steps, by direct DFT.
double peakHz(const std::vector<float>& v, double from, double to) {
    // Correlates against cos and sin at every whole hertz from..to inclusive. The answer is
    // therefore quantised to 1 Hz, matching the tolerance of 1 used by the shift checks.
    double best = 0, bestHz = 0;
    for (double f = from; f <= to; f += 1) {
        double re = 0, im = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            re += v[i] * std::cos(2 * std::numbers::pi * f * i / 11025.0);
            im += v[i] * std::sin(2 * std::numbers::pi * f * i / 11025.0);
        }
        if (re * re + im * im > best) {
            best = re * re + im * im;
            bestHz = f;
        }
    }
    return bestHz;
}

}  // namespace

TEST(HfChannel, NoiseIsSetInThreeKilohertzAndRepeatsWithItsSeed) {
    const auto in = sine(1000, 4);
    for (double snr : {0.0, 10.0}) {
        ChannelSettings s;
        s.noise = true;
        s.snrDb = snr;
        s.seed = 3;
        const auto out = applyChannel(in, 11025, s);
        std::vector<float> noise(out.size());
        for (size_t i = 0; i < out.size(); ++i) noise[i] = out[i] - in[i];
        // White noise spreads over 0..5512.5 Hz, so its share in 3 kHz is power*3000/5512.5. The
        // sine of amplitude 0.3 has power 0.045, so at 0 dB that in-band share must also come to
        // about 0.045.
        const double inThreeKHz = power(noise) * 3000.0 / (11025 / 2.0);
        EXPECT_NEAR(10 * std::log10(power(in) / inThreeKHz), snr, 0.2);
        // The same seed must reproduce the output exactly, and the next line requires a different
        // seed to change it.
        EXPECT_EQ(applyChannel(in, 11025, s), out);
        s.seed = 4;
        EXPECT_NE(applyChannel(in, 11025, s), out);
    }
}

TEST(HfChannel, ShiftsFrequencyAndClock) {
    ChannelSettings s;
    s.frequencyHz = 140;
    // 1000 Hz shifted by +140 must peak at 1140. The 1100..1180 window leaves out the unshifted
    // tone, so a missing shift cannot pass.
    EXPECT_NEAR(peakHz(applyChannel(sine(1000, 1), 11025, s), 1100, 1180), 1140, 1);
    s.frequencyHz = -150;
    EXPECT_NEAR(peakHz(applyChannel(sine(1000, 1), 11025, s), 820, 880), 850, 1);

    ChannelSettings clock;
    clock.clockPpm = 200;
    const auto in = sine(1000, 10);
    const auto out = applyChannel(in, 11025, clock);
    // 200 ppm stretches the length by 1.0002, which is about 22 extra samples on the 110250 of a
    // 10 s input.
    EXPECT_NEAR(double(out.size()) / in.size(), 1.0002, 0.00002);
}

TEST(HfChannel, WattersonFadingKeepsMeanPowerButFades) {
    const auto in = sine(1500, 60);
    for (const auto& s : {ChannelSettings::moderate(), ChannelSettings::poor()}) {
        const auto out = applyChannel(in, 11025, s);
        // Over 60 s the fading must average out to within 2.5 dB of the input power.
        EXPECT_NEAR(10 * std::log10(power(out) / power(in)), 0.0, 2.5);
        // Short-term power swings over many dB as the two paths fade.
        double lo = 1e9, hi = 0;
        // 1102-sample windows are about 0.1 s each. lo and hi keep the weakest and strongest
        // window, and their ratio must exceed 15 dB.
        for (size_t at = 0; at + 1102 < out.size(); at += 1102) {
            const double p = power(out, at, at + 1102);
            lo = std::min(lo, p);
            hi = std::max(hi, p);
        }
        EXPECT_GT(10 * std::log10(hi / lo), 15.0);
    }
}

TEST(HfChannel, PaddingAddsNoiseOnlyStretchesAtTheSignalsOwnSnr) {
    const auto in = sine(1000, 4);
    ChannelSettings s;
    s.noise = true;
    s.snrDb = 6;
    s.padSeconds = 1.5;
    const auto out = applyChannel(in, 11025, s);
    // lround(1.5*11025) = lround(16537.5) = 16538, since lround rounds halves away from zero.
    const auto pad = static_cast<size_t>(std::lround(1.5 * 11025));
    ASSERT_EQ(out.size(), in.size() + 2 * pad);
    // Cutting the pad off each end and then subtracting the input leaves only the noise added over
    // the signal.
    std::vector<float> noise(out.begin() + static_cast<long>(pad), out.end() - static_cast<long>(pad));
    for (size_t i = 0; i < in.size(); ++i) noise[i] -= in[i];
    const double inThreeKHz = power(noise) * 3000.0 / (11025 / 2.0);
    EXPECT_NEAR(10 * std::log10(power(in) / inThreeKHz), 6.0, 0.2);
    // Before and after: the same noise, nothing else.
    EXPECT_NEAR(10 * std::log10(power(out, 0, pad) / power(noise)), 0.0, 0.3);
    // The trailing pad, read from out.size()-pad to the end, must match that in-signal noise power
    // as the leading one does.
    EXPECT_NEAR(10 * std::log10(power(out, out.size() - pad) / power(noise)), 0.0, 0.3);
    // Between them, exactly what the same channel gives without padding, even fading.
    for (auto settings : {s, ChannelSettings::poor()}) {
        settings.noise = true;
        settings.snrDb = 6;
        settings.padSeconds = 1.5;
        const auto padded = applyChannel(in, 11025, settings);
        settings.padSeconds = 0;
        const auto plain = applyChannel(in, 11025, settings);
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), padded.begin() + static_cast<long>(pad)));
    }
}
