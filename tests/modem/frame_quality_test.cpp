// How good a frame is: before demodulating, what the channel offered it
// (whether it is worth the modem's decoder at all); after, how far it lies
// from its constellation (whether a frame that failed is worth a second
// reading).
#include "lib/datac1_modem.h"
#include "lib/hf_channel.h"

#include <gtest/gtest.h>

#include "test_sounds.h"

#include <random>

using namespace tavolk::modem;

namespace {

// One burst of random payload between a second of quiet either side, at 8000 Hz.
std::vector<float> oneBurst(Waveform waveform) {
    std::mt19937 rng(3);
    std::vector<std::vector<uint8_t>> payloads(1, std::vector<uint8_t>(static_cast<size_t>(framePayload(waveform))));
    for (auto& b : payloads[0]) b = static_cast<uint8_t>(rng());
    const auto burst = modulateFrames(payloads, waveform);
    std::vector<float> audio(kModemRate, 0.0f);
    audio.insert(audio.end(), burst.begin(), burst.end());
    audio.resize(audio.size() + kModemRate, 0.0f);
    return audio;
}

}  // namespace

TEST(FrameScatter, GrowsAsTheSignalFadesIntoNoiseAndCrossesTheLimitWhereFramesFail) {
    struct Case {
        Waveform waveform;
        double snrDb;  // plain noise in 3 kHz; above 90 none
        bool passes;
        double atLeast, below;
    };
    const Case cases[] = {
        {Waveform::Datac1, 99, true, 0, 0.05},
        {Waveform::Datac1, 6, true, 0.05, 0.2},
        {Waveform::Datac1, -4, false, kBeyondReachScatter, 1},
        {Waveform::Datac3, 99, true, 0, 0.05},
        {Waveform::Datac3, 0, true, 0.05, 0.25},
        {Waveform::Datac3, -8, false, kBeyondReachScatter, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.waveform == Waveform::Datac1 ? "DATAC1" : "DATAC3") << " at " << c.snrDb
                                        << " dB");
        ChannelSettings s;
        s.noise = c.snrDb < 90;
        s.snrDb = c.snrDb;
        s.seed = 7;
        const auto audio = applyChannel(oneBurst(c.waveform), kModemRate, s);
        double scatter = -1;
        // The preamble laid clean, so the modem demodulates the frame even
        // where the noise hides the burst's own.
        const auto frames = demodulateFrames(
            audio, Demodulation{.waveform = c.waveform, .knownPreambleAt = kModemRate, .scatter = &scatter});
        EXPECT_EQ(frames.size(), c.passes ? 1u : 0u);
        EXPECT_GE(scatter, c.atLeast);
        EXPECT_LT(scatter, c.below);
    }
}

TEST(FrameScatter, IsLeftAloneWhereNoFrameWasDemodulated) {
    const auto noise = test::whiteNoise(10 * kModemRate, 1000, 1);
    for (auto waveform : {Waveform::Datac1, Waveform::Datac3}) {
        double scatter = -1;
        EXPECT_TRUE(demodulateFrames(noise, Demodulation{.waveform = waveform, .scatter = &scatter}).empty());
        EXPECT_EQ(scatter, -1);
    }
}

TEST(FrameCapacity, FollowsTheSnrWhateverTheTuningAndMarksFramesBeyondTheCode) {
    const auto burst = oneBurst(Waveform::Datac1);
    const auto t = modemTiming(Waveform::Datac1);
    const size_t frameStart = kModemRate + static_cast<size_t>(t.preambleSamples);
    struct Case {
        double snrDb;  // plain noise in 3 kHz; above 90 none
        bool passes;
        double atLeast, below;
    };
    // DATAC1 passes down to about 0 dB; at -4 dB no frame does.
    const Case cases[] = {
        {99, true, 6, 20},
        {6, true, 2.5, 4},
        {0, true, kTooLittleCapacity + 0.2, 2},
        {-4, false, 0.5, kTooLittleCapacity},
    };
    for (const auto& c : cases) {
        for (double mistuning : {0.0, 100.0}) {
            SCOPED_TRACE(testing::Message() << c.snrDb << " dB, mistuned " << mistuning << " Hz");
            ChannelSettings s;
            s.noise = c.snrDb < 90;
            s.snrDb = c.snrDb;
            s.frequencyHz = mistuning;
            s.clockPpm = mistuning > 0 ? 100 : 0;
            s.seed = 7;
            const auto audio = applyChannel(burst, kModemRate, s);
            const double capacity = frameCapacity(audio, frameStart, static_cast<size_t>(t.frameSamples));
            EXPECT_GE(capacity, c.atLeast);
            EXPECT_LT(capacity, c.below);
            const auto frames =
                demodulateFrames(audio, Demodulation{.shiftHz = mistuning, .knownPreambleAt = kModemRate});
            EXPECT_EQ(frames.size(), c.passes ? 1u : 0u);
        }
    }
    const auto frameSamples = static_cast<size_t>(t.frameSamples);
    EXPECT_LT(frameCapacity(test::whiteNoise(burst.size(), 1000, 2), frameStart, frameSamples), 0.5);
    EXPECT_EQ(frameCapacity(std::vector<float>(burst.size(), 0.0f), frameStart, frameSamples), 0);
    // A recording that ends inside a frame: what it holds of the frame is
    // judged, and a frame that starts after it offers nothing.
    ChannelSettings s;
    s.noise = true;
    s.snrDb = 6;
    s.seed = 8;
    auto audio = applyChannel(burst, kModemRate, s);
    const double whole = frameCapacity(audio, frameStart, frameSamples);
    audio.resize(frameStart + frameSamples / 2);
    EXPECT_NEAR(frameCapacity(audio, frameStart, frameSamples), whole, 0.3);
    EXPECT_EQ(frameCapacity(audio, audio.size() + 100, frameSamples), 0);
}
