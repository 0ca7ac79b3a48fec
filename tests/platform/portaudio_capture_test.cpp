#include "platform/linux/portaudio_input.h"

#include <portaudio.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "pulse_session.h"

namespace tavolk {
namespace {

// Power of one frequency in a block, relative to the block's total power.
double toneShare(const Block& b, double hz) {
    const double w = 2.0 * M_PI * hz / kSampleRate;
    double s1 = 0, s2 = 0, total = 0;
    for (std::int16_t x : b) {
        const double s0 = x + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
        total += double(x) * x;
    }
    const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
    return total > 0 ? power / (total * kBlockSamples / 2.0) : 0.0;
}

std::vector<std::int16_t> tone(double hz, double seconds, double amplitude) {
    std::vector<std::int16_t> v(std::size_t(seconds * kSampleRate));
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::int16_t(amplitude * std::sin(2.0 * M_PI * hz * double(i) / kSampleRate));
    return v;
}

TEST(PortAudioCapture, ToneIntoTheNullSinkArrivesAsBlocks) {
    test::PulseSession pulse;
    if (!pulse.running()) GTEST_SKIP() << "PulseAudio cannot start here: " << pulse.why();

    BlockRing ring(256);
    PortAudioInput input;
    ASSERT_EQ(input.open(-1, ring), 0) << "the default input (PulseAudio) should open";
    input.start();
    std::thread player([&] { pulse.play(tone(1000.0, 2.0, 12000.0)); });
    player.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    input.pause();
    input.close();

    std::vector<Block> blocks;
    Block b;
    while (ring.pop(b)) blocks.push_back(b);
    // About 2.3 s of capture: some 20 blocks or more, whatever the latency.
    ASSERT_GE(blocks.size(), 10u);
    int toneBlocks = 0;
    for (const Block& blk : blocks)
        if (toneShare(blk, 1000.0) > 0.8 && toneShare(blk, 1500.0) < 0.05) ++toneBlocks;
    EXPECT_GE(toneBlocks, 5) << "of " << blocks.size() << " blocks";
    EXPECT_EQ(ring.overruns(), 0u);
}

TEST(PortAudioCapture, MissingDeviceGivesTheRangeError) {
    test::PulseSession pulse;
    BlockRing ring;
    PortAudioInput input;
    const int code = input.open(7, ring);
    EXPECT_EQ(code, 2);
    EXPECT_STREQ(soundErrorText(code), "device ID out of range");
    EXPECT_FALSE(input.isOpen());
}

TEST(PortAudioCapture, ErrorCodesMapToTheStationTexts) {
    const std::pair<int, const char*> cases[] = {
        {paInvalidDevice, "device ID out of range"},
        {paDeviceUnavailable, "device already allocated"},
        {paInvalidSampleRate, "memory allocation error, could be incorrect samplerate"},
        {paNoDevice, "no device driver present"},
        {paSampleFormatNotSupported, "function isn't supported"},
        {paInvalidChannelCount, "invalid parameter passed"},
        {paUnanticipatedHostError, "unspecified error"},
        {paCanNotReadFromAnOutputOnlyStream, "unknown error"},
    };
    for (const auto& [pa, text] : cases) EXPECT_STREQ(soundErrorText(PortAudioInput::stationCode(pa)), text) << pa;
}

}  // namespace
}  // namespace tavolk
