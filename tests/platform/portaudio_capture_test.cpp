/*
 * Captures sound through PortAudioInput from a private PulseAudio session and checks the blocks
 * that arrive in a BlockRing. The first test plays a 1000 Hz tone through the session while the
 * default input records it. The others check that a bad device index fails cleanly and that
 * PortAudio error codes map, through stationCode and soundErrorText, to the station's texts.
 */
#include "platform/linux/portaudio_input.h"

#include <portaudio.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "pulse_session.h"
#include "support/tone_blocks.h"

namespace tavolk {
namespace {

TEST(PortAudioCapture, ToneIntoTheNullSinkArrivesAsBlocks) {
    test::PulseSession pulse;
    if (!pulse.running()) GTEST_SKIP() << "PulseAudio cannot start here: " << pulse.why();

    BlockRing ring(256);
    PortAudioInput input;
    ASSERT_EQ(input.open(-1, ring), 0) << "the default input (PulseAudio) should open";
    input.start();
    std::thread player([&] { pulse.play(test::toneSamples(1000.0, 2.0, 12000.0)); });
    player.join();
    // The pause after the player ends lets the tail of the tone reach the ring.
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
        if (test::toneShare(blk, 1000.0) > 0.8 && test::toneShare(blk, 1500.0) < 0.05) ++toneBlocks;
    EXPECT_GE(toneBlocks, 5) << "of " << blocks.size() << " blocks";
    // No overruns: the 256-block ring held everything captured.
    EXPECT_EQ(ring.overruns(), 0u);
}

// There is no skip here; the test expects index 7 to be beyond the devices present either way.
TEST(PortAudioCapture, MissingDeviceGivesTheRangeError) {
    test::PulseSession pulse;
    BlockRing ring;
    PortAudioInput input;
    const int code = input.open(7, ring);
    // 2 is the station code whose text the next line shows.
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
    // The last case shows that a PortAudio error outside the listed ones ends as "unknown error".
    for (const auto& [pa, text] : cases) EXPECT_STREQ(soundErrorText(PortAudioInput::stationCode(pa)), text) << pa;
}

}  // namespace
}  // namespace tavolk
