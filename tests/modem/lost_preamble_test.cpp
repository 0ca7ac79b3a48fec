// Frames heard without a preamble of their own: those a fade took the
// preamble (and postamble) of, and those sent inside a burst of several. The
// receiver finds where each lies from the bursts' pace and reads it there.
#include "lib/datac1_modem.h"
#include "lib/frame_code.h"
#include "lib/hf_channel.h"
#include "lib/receiver.h"
#include "lib/signals.h"
#include "lib/transmitter.h"

#include <gtest/gtest.h>

#include <random>

using namespace tavolk::modem;

namespace {

struct PreambleCase {
    const char* what;
    Mode mode;
    FrameFormat format;
    std::vector<int> silencedBursts;  // their preamble and postamble lost
    bool markers = true;              // false: no leader or trailer heard, tuning unknown
    size_t size = 1500;               // bytes of the file sent
};

class LostPreambles : public ::testing::TestWithParam<PreambleCase> {};

TEST_P(LostPreambles, EveryFrameIsReadWhereTheBurstsPacePutsIt) {
    const auto c = GetParam();
    std::vector<uint8_t> file(c.size);
    std::mt19937 rng(7);
    for (auto& b : file) b = static_cast<uint8_t>(rng());
    const auto stream = buildStream("NOCALL-quay.jp2", file);
    const auto plan = planCoding(c.mode, static_cast<int64_t>(stream.size()), static_cast<int64_t>(c.size));
    const int frames =
        std::max(plan.frames, CodeLayout::minimumFrames(c.mode, static_cast<int64_t>(stream.size()), c.format));
    auto modem = modulateCodedFrames(encodeFrames(stream, c.mode, frames, c.format));

    const auto t = modemTiming(waveformOf(c.mode));
    const int perBurst = framesPerBurst(c.format);
    const size_t burst = static_cast<size_t>(t.preambleSamples + perBurst * t.frameSamples + t.postambleSamples);
    for (int b : c.silencedBursts) {
        const auto start = modem.begin() + static_cast<long>(b * burst);
        std::fill(start, start + t.preambleSamples, 0.0f);
        std::fill(start + static_cast<long>(burst) - t.postambleSamples, start + static_cast<long>(burst), 0.0f);
    }
    auto audio = assembleTransmission(modem);
    if (!c.markers) {
        const auto leader = static_cast<long>(kLeaderSeconds * kAudioRate);
        std::fill(audio.begin(), audio.begin() + leader, 0.0f);
        std::fill(audio.end() - static_cast<long>(kTrailerSeconds * kAudioRate), audio.end(), 0.0f);
    }
    ChannelSettings s;
    s.noise = true;
    s.snrDb = 12;
    s.frequencyHz = 30;
    s.clockPpm = 100;
    s.seed = 11;
    const auto r = receive(applyChannel(audio, kAudioRate, s), kAudioRate, ReceiveOptions{});

    EXPECT_EQ(r.offsetFromMarker, c.markers);
    EXPECT_EQ(r.framesDecoded, frames);
    EXPECT_EQ(r.info.format, c.format);
    EXPECT_EQ(r.badBlocks(), 0);
    EXPECT_EQ(r.fileBytes, file);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LostPreambles,
    ::testing::Values(PreambleCase{"Z14, two bursts without preamble", Mode::R70, FrameFormat::Sliced, {2, 4}},
                      PreambleCase{"Z15 in bursts of four, one without", Mode::R100, FrameFormat::Bursts, {1}},
                      PreambleCase{"Z15 without leader or trailer", Mode::R100, FrameFormat::Bursts, {}, false},
                      PreambleCase{"Z15 coded one frame to a burst, as before", Mode::R100, FrameFormat::Plain, {2}},
                      // A small picture: one burst, so no pace to measure.
                      PreambleCase{"Z15 of a single burst", Mode::R100, FrameFormat::Bursts, {}, true, 300}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

}  // namespace
