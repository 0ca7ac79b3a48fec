// Where the decoder looks in a recording: the leader and trailer searched
// over all of it, and the scan for data symbols that decides where the
// demodulator runs.
#include "lib/datac1_modem.h"
#include "lib/frame_code.h"
#include "lib/hf_channel.h"
#include "lib/signals.h"
#include "lib/transmitter.h"

#include <gtest/gtest.h>

#include "test_sounds.h"

#include <algorithm>
#include <random>

using namespace tavolk::modem;
using namespace tavolk::modem::test;

namespace {

std::vector<float> silence(double seconds) { return std::vector<float>(static_cast<size_t>(seconds * 11025), 0.0f); }

void append(std::vector<float>& to, const std::vector<float>& what) { to.insert(to.end(), what.begin(), what.end()); }

std::vector<float> through(const std::vector<float>& audio, ChannelSettings s) { return applyChannel(audio, 11025, s); }

// Data bursts as the modem sends them, at 11025 Hz.
std::vector<float> dataBursts(int frames, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::vector<uint8_t>> payloads(frames, std::vector<uint8_t>(kFramePayload));
    for (auto& p : payloads)
        for (auto& b : p) b = static_cast<uint8_t>(rng());
    return resample(modulateFrames(payloads), double(kAudioRate) / kModemRate);
}

std::vector<double> strengths(const std::vector<float>& audio11025) {
    return scanForSymbols(resample(audio11025, double(kModemRate) / kAudioRate)).strength;
}

}  // namespace

// A leader and a trailer anywhere in a recording, under noise, mistuned
// anywhere in the +-200 Hz range: each is heard where it is, and the tuning
// is measured to the hertz.
TEST(MarkerSearch, HearsLeaderAndTrailerAnywhereAndMeasuresTheTuning) {
    struct Case {
        double before;  // seconds of noise before the leader
        double between;
        double hz;
        bool poor;
    };
    const Case cases[] = {
        {0, 6, 0, false},  {3, 6, -200, false}, {3, 6, 200, false}, {47, 30, -137, false},
        {1, 0, 63, false}, {12, 20, -45, true}, {3, 6, 150, true},  {0.4, 4, 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " s before, " << c.between << " s between, " << c.hz << " Hz"
                                        << (c.poor ? ", poor" : ""));
        auto clean = silence(c.before);
        append(clean, markerSignal(Marker::Leader, kLeaderSeconds));
        append(clean, silence(c.between));
        append(clean, markerSignal(Marker::Trailer, kTrailerSeconds));
        append(clean, silence(2));
        ChannelSettings s = c.poor ? ChannelSettings::poor() : ChannelSettings{};
        s.frequencyHz = c.hz;
        auto audio = through(clean, s);
        const auto noise = whiteNoise(audio.size(), 0.1, static_cast<unsigned>(c.before * 10 + c.between));
        for (size_t i = 0; i < audio.size(); ++i) audio[i] += noise[i];

        const auto heard = findMarkers(audio);
        ASSERT_EQ(heard.leaders.size(), 1u);
        ASSERT_EQ(heard.trailers.size(), 1u);
        EXPECT_TRUE(heard.tuned);
        EXPECT_NEAR(heard.offsetHz, c.hz, 2.0);
        const double leaderEnd = c.before + kLeaderSeconds;
        const double trailerStart = leaderEnd + c.between;
        EXPECT_NEAR(heard.leaders[0].fromSeconds, c.before - 0.3, 0.35);
        EXPECT_NEAR(heard.leaders[0].toSeconds, leaderEnd + 0.2, 0.35);
        EXPECT_NEAR(heard.trailers[0].fromSeconds, trailerStart - 0.3, 0.35);
        EXPECT_NEAR(heard.trailers[0].toSeconds, trailerStart + kTrailerSeconds + 0.2, 0.35);
    }
}

// What else a recording holds is no marker, even sounds that share some of a
// marker's tones.
TEST(MarkerSearch, OtherSoundsAreNoMarkers) {
    const auto& leader = markerBins(Marker::Leader);
    const auto& trailer = markerBins(Marker::Trailer);
    const std::pair<const char*, std::vector<float>> cases[] = {
        {"noise", whiteNoise(60 * 11025, 0.1, 1)},
        {"data", dataBursts(3, 2)},
        {"silence", silence(5)},
        {"speech-like", speechLike(30, 3)},
        {"tuning tones", toneSignal({1180.0, 1520.0}, 4.0, 0.7)},
        {"1750 Hz", toneSignal({1750.0}, 3.0, 0.7)},
        {"abort", markerSignal(Marker::Abort, kAbortSeconds)},
        {"one leader tone", toneSignal({leader[0] * kBinHz}, 3.0, 0.5)},
        {"three leader tones", toneSignal({leader[1] * kBinHz, leader[3] * kBinHz, leader[5] * kBinHz}, 3.0, 0.5)},
        {"three trailer tones, mistuned",
         through(toneSignal({trailer[0] * kBinHz, trailer[2] * kBinHz, trailer[4] * kBinHz}, 3.0, 0.5),
                 ChannelSettings{.frequencyHz = 77})},
    };
    for (const auto& [what, audio] : cases) {
        const auto heard = findMarkers(audio);
        EXPECT_FALSE(heard.tuned) << what;
        EXPECT_TRUE(heard.leaders.empty()) << what;
        EXPECT_TRUE(heard.trailers.empty()) << what;
    }
}

// The scan hears data symbols over the whole of a transmission, whatever its
// tuning and level and through fading, down to where no frame survives; and
// hears nothing in noise, silence, tones or speech.
TEST(SymbolScan, HearsDataSymbolsAndNothingElse) {
    const auto data = dataBursts(2, 7);  // about 9 s
    struct Case {
        const char* what;
        ChannelSettings channel;
    };
    ChannelSettings poor = ChannelSettings::poor();
    poor.noise = true;
    poor.snrDb = 0;
    poor.frequencyHz = -90;
    const Case cases[] = {
        {"clean", {}},
        {"mistuned +200 Hz, -40 dB", {.frequencyHz = 200, .gainDb = -40}},
        {"mistuned -200 Hz, clock +200 ppm", {.frequencyHz = -200, .clockPpm = 200}},
        {"clipped", {.gainDb = 20}},
        {"plain noise, -3 dB", {.snrDb = -3, .noise = true, .frequencyHz = 45}},
        {"poor channel, 0 dB", poor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = c.channel;
        s.padSeconds = 3;
        const auto strength = strengths(through(data, s));
        // Stretches of 1.1 s every 0.55 s: those wholly inside the data hear
        // it, those wholly in the noise around it do not.
        const double dataFrom = 3, dataTo = 3 + data.size() / 11025.0;
        int inside = 0, outside = 0;
        for (size_t i = 0; i < strength.size(); ++i) {
            const double from = i * 0.55, to = from + 1.1;
            if (from >= dataFrom && to <= dataTo) {
                EXPECT_GE(strength[i], kSymbolThreshold) << "stretch " << i;
                ++inside;
            } else if (to <= dataFrom || from >= dataTo) {
                EXPECT_LT(strength[i], kSymbolThreshold) << "stretch " << i;
                ++outside;
            }
        }
        EXPECT_GE(inside, 12);
        EXPECT_GE(outside, 4);
    }
    auto leaderInNoise = markerSignal(Marker::Leader, 4.0);
    const auto noise = whiteNoise(leaderInNoise.size(), 0.05, 9);
    for (size_t i = 0; i < leaderInNoise.size(); ++i) leaderInNoise[i] += noise[i];
    const std::pair<const char*, std::vector<float>> others[] = {
        {"noise", whiteNoise(120 * 11025, 0.1, 8)},
        {"silence", silence(5)},
        {"leader in noise", leaderInNoise},
        {"trailer", markerSignal(Marker::Trailer, 4.0)},
        {"tuning tones", toneSignal({1180.0, 1520.0}, 4.0, 0.7)},
        {"speech-like", speechLike(20, 4)},
    };
    for (const auto& [what, audio] : others) {
        const auto strength = strengths(audio);
        ASSERT_FALSE(strength.empty()) << what;
        EXPECT_LT(*std::max_element(strength.begin(), strength.end()), kSymbolThreshold) << what;
    }
}
