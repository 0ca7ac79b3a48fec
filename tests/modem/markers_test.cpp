// The leader, trailer and abort signals against the station's correlator: the
// templates in the station folder, the station's own spectrum code, and the
// Pearson correlation over the capture range as the receiver computes it.
#include "lib/datac1_modem.h"
#include "lib/frame_code.h"
#include "lib/hf_channel.h"
#include "lib/marker_templates.h"
#include "lib/signals.h"
#include "lib/transmitter.h"

#include "dsp/spectrum_analyser.h"
#include "dsp/spectrum_averages.h"

#include <gtest/gtest.h>

#include "test_sounds.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <random>

using namespace tavolk::modem;
using namespace tavolk::modem::test;

namespace {

// Reads 172 raw floats in native byte order from the station folder. A missing or short file fails
// the expectation, and whatever was not read stays zero.
std::array<float, 172> loadTemplate(const char* name) {
    std::array<float, 172> t{};
    std::ifstream in(std::string(TAVOLK_STATION_DIR) + "/" + name, std::ios::binary);
    in.read(reinterpret_cast<char*>(t.data()), sizeof t);
    EXPECT_TRUE(in) << name;
    return t;
}

// Best correlation of each template per block, over offsets -14 .. +14.
struct Correlator {
    // The index order must follow the Leader, Trailer, Abort order the tests use. The first file
    // is the one compared with the leader template below.
    std::array<std::array<float, 172>, 3> templates{loadTemplate("ccrefl3c.flt"), loadTemplate("ccreft3c.flt"),
                                                    loadTemplate("ccrefa4f.flt")};
    // The analyser and the averages carry state from block to block, so block must be called on
    // consecutive blocks of one signal, in order. Each trial builds a fresh Correlator to start
    // that state over.
    tavolk::dsp::SpectrumAnalyser analyser;
    tavolk::dsp::SpectrumAverages averages;

    std::array<double, 3> block(const std::vector<float>& audio, size_t at) {
        // Needs at+1024 within the audio. Samples are clamped to ±1 before scaling, so loud audio
        // saturates at ±32767 instead of wrapping.
        std::vector<int16_t> b(1024);
        for (size_t i = 0; i < 1024; ++i)
            b[i] = static_cast<int16_t>(std::lround(std::clamp(audio[at + i], -1.0f, 1.0f) * 32767.0f));
        analyser.process(b);
        averages.process(analyser.spectrum());
        // Starts at -0.4, so a template stays there when no offset gives a defined correlation.
        std::array<double, 3> best{-0.4, -0.4, -0.4};
        for (int o = -14; o <= 14; ++o) {
            double sy = 0, syy = 0;
            std::array<double, 3> sty{};
            for (int j = 1; j <= 172; ++j) {
                // Template entry j-1 is set against averaged bin j+42+o, so at o=0 entry 0 sits on
                // bin 43, the same b-43 mapping the template test uses. Offsets of ±14 bins slide
                // the window to cover mistuning.
                const double y = averages.fastAverage(j + 42 + o);
                sy += y;
                syy += y * y;
                for (int t = 0; t < 3; ++t) sty[t] += templates[t][j - 1] * y;
            }
            // This is 172 times the sum of squared deviations. It is zero for a flat spectrum,
            // where r is undefined, and that offset is then skipped.
            const double spreadY = 172 * syy - sy * sy;
            for (int t = 0; t < 3; ++t) {
                double st = 0, stt = 0;
                for (float v : templates[t]) {
                    st += v;
                    stt += double(v) * v;
                }
                const double spreadT = 172 * stt - st * st;
                if (spreadY <= 0 || spreadT <= 0) continue;
                // Pearson r = (n·Σty − Σt·Σy)/sqrt(spreadT·spreadY) with n = 172, which always
                // lies in -1..1.
                const double r = (172 * sty[t] - st * sy) / std::sqrt(spreadT * spreadY);
                best[t] = std::max(best[t], r);
            }
        }
        return best;
    }
};

// Only whole 1024-sample blocks are scored and a shorter tail is dropped. Audio under one block
// returns -1.
double maxOver(Correlator& c, const std::vector<float>& audio, int which) {
    double best = -1;
    for (size_t at = 0; at + 1024 <= audio.size(); at += 1024) {
        const double r = c.block(audio, at)[which];
        if (!std::isnan(r)) best = std::max(best, r);
    }
    return best;
}

// A channel with only a frequency shift: no noise, no fading, no clock error.
std::vector<float> shifted(const std::vector<float>& audio, double hz) {
    ChannelSettings s;
    s.frequencyHz = hz;
    return applyChannel(audio, 11025, s);
}

}  // namespace

TEST(MarkerTemplates, FilesHoldWhatTheSpectrumCodeMeasures) {
    const auto fromFile = loadTemplate("ccrefl3c.flt");
    const auto measured = measureTemplate(Marker::Leader);
    for (int j = 0; j < 172; ++j) EXPECT_FLOAT_EQ(fromFile[j], measured[j]);
    // The six tones stand out: every leader tone bin is a local peak.
    for (int b : markerBins(Marker::Leader)) EXPECT_GT(fromFile[b - 43], 10 * fromFile[(b - 43 + 4) % 172]);
}

// Each marker, mistuned anywhere in the +-150 Hz capture range, is found
// above 0.6 within five blocks, and is not mistaken for the other two.
TEST(Markers, DetectedWithinFiveBlocksOverTheCaptureRange) {
    const Marker markers[] = {Marker::Leader, Marker::Trailer, Marker::Abort};
    for (int which = 0; which < 3; ++which) {
        for (double hz = -150; hz <= 150; hz += 12.5) {
            Correlator c;
            // Some noise first, as the receiver hears before the marker starts.
            auto audio = whiteNoise(3 * 1024, 0.02, 7);
            const auto marker = shifted(markerSignal(markers[which], 0.8), hz);
            const auto noise = whiteNoise(marker.size(), 0.02, 8);
            for (size_t i = 0; i < marker.size(); ++i) audio.push_back(marker[i] + noise[i]);
            int found = -1;
            for (int b = 0; b < 3 + 5; ++b) {
                const auto r = c.block(audio, static_cast<size_t>(b) * 1024);
                // Records the first block after the marker starts whose r passes 0.6. Only five
                // such blocks are scanned, so a slower detection leaves found at -1.
                if (b >= 3 && found < 0 && r[which] > 0.6) found = b - 3;
                for (int other = 0; other < 3; ++other) {
                    if (other == which) continue;
                    // Checked on all eight blocks, the noise lead-in included.
                    EXPECT_LT(r[other], 0.6) << "marker " << which << " seen as " << other << " at " << hz << " Hz";
                }
            }
            EXPECT_GE(found, 0) << "marker " << which << " at " << hz << " Hz";
            EXPECT_LT(found, 5);
        }
    }
}

struct NotAMarker {
    const char* what;
    std::vector<float> audio;
};

TEST(Markers, OtherAudioTriggersNone) {
    // A real stretch of data: coded frames through the modem.
    std::vector<std::vector<uint8_t>> frames(2, std::vector<uint8_t>(kFramePayload));
    std::mt19937 rng(3);
    for (auto& f : frames)
        for (auto& b : f) b = static_cast<uint8_t>(rng());
    // The modem output is resampled from kModemRate to kAudioRate, so the correlator hears it at
    // the rate the markers use.
    const auto data = resample(modulateFrames(frames), double(kAudioRate) / kModemRate);
    auto tones = toneSignal({1180.0, 1520.0}, 4.0, 0.7);
    const NotAMarker cases[] = {
        {"data", data},
        {"silence", std::vector<float>(4 * 11025, 0.0f)},
        {"noise", whiteNoise(4 * 11025, 0.1, 11)},
        {"speech-like", speechLike(6, 5)},
        {"tuning tones", tones},
        {"tuning tones mistuned", shifted(tones, 60)},
        {"1750 Hz", toneSignal({1750.0}, 3.0, 0.7)},
    };
    for (const auto& c : cases) {
        for (int which = 0; which < 3; ++which) {
            // A fresh correlator for each case and template, so averages built from one signal
            // cannot lift or mask the next.
            Correlator corr;
            EXPECT_LT(maxOver(corr, c.audio, which), 0.6) << c.what << " against template " << which;
        }
    }
}
