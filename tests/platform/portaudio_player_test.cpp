/*
 * Plays WAV files through PortAudioOutput into a private PulseAudio session and checks the result
 * from outside. It captures the sound back through PortAudioInput to measure loudness, times how
 * long a synchronous play blocks, and watches the playing and playFailed flags. It also checks how
 * a server that is killed or stopped mid-play gets reported. Each test starts its own PulseSession
 * and skips when that server cannot start.
 */
#include "platform/linux/portaudio_input.h"
#include "platform/linux/portaudio_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>

#include "pulse_session.h"
#include "support/temp_dir.h"
#include "support/tone_wav.h"

namespace tavolk {
namespace {

void writeTone(const std::filesystem::path& file, double hz, double seconds, double amplitude) {
    test::writeToneWav(file, hz, seconds, amplitude);
}

// Peak of the captured blocks that carry the tone.
double capturedPeak(BlockRing& ring) {
    // Drains the ring and keeps the largest absolute sample over every block in it. An empty ring
    // gives 0.
    double peak = 0;
    Block b;
    while (ring.pop(b))
        for (std::int16_t x : b) peak = std::max(peak, std::fabs(double(x)));
    return peak;
}

TEST(PortAudioPlayer, PlaysIntoTheSinkWithTheVolumeAsGain) {
    test::PulseSession pulse;
    if (!pulse.running()) GTEST_SKIP() << "PulseAudio cannot start here: " << pulse.why();
    test::TempDir dir;
    writeTone(dir / "tone.wav", 1000.0, 1.5, 20000.0);

    PortAudioOutput out;
    // Each call opens a fresh capture and ring, so two loudness measurements never mix.
    auto loudness = [&](int percent) {
        BlockRing ring(256);
        PortAudioInput in;
        EXPECT_EQ(in.open(-1, ring), 0);
        in.start();
        // Scales the percent to 16 bits and puts the same level in both halves of the word. For
        // 50: 50*65535/100 = 32767, and 32767 + 32767*65536 = 0x7FFF7FFF.
        const std::uint32_t v = std::uint32_t(percent) * 65535u / 100u;
        out.setVolume(-1, v + v * 65536u);
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_TRUE(out.play(-1, dir / "tone.wav", true));
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // 1.3 s against a 1.5 s file leaves slack for timing and still shows the call waited.
        EXPECT_GE(took, 1.3) << "a synchronous play returns when the file has been played";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        in.pause();
        in.close();
        return capturedPeak(ring);
    };
    const double full = loudness(100);
    const double half = loudness(50);
    EXPECT_GT(full, 15000.0);
    // Half volume must give about half the peak, within 0.08, so the volume acts as a linear gain.
    EXPECT_NEAR(half / full, 0.5, 0.08);
}

TEST(PortAudioPlayer, ANewPlayEndsTheCurrentOneAndBadFilesFail) {
    test::PulseSession pulse;
    if (!pulse.running()) GTEST_SKIP() << "PulseAudio cannot start here: " << pulse.why();
    test::TempDir dir;
    writeTone(dir / "long.wav", 700.0, 10.0, 8000.0);
    writeTone(dir / "short.wav", 900.0, 0.2, 8000.0);
    PortAudioOutput out;
    // An asynchronous play of a 10 s file, still sounding when the next play starts.
    ASSERT_TRUE(out.play(-1, dir / "long.wav", false));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(out.playing());
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(out.play(-1, dir / "short.wav", true));
    // Well under the 10 s long file, so the synchronous play did not wait for the long one to
    // finish.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 3.0);
    EXPECT_FALSE(out.playing()) << "the long file was ended by the new play";
    EXPECT_FALSE(out.playFailed());

    test::touch(dir / "junk.wav", "not a wave file");
    // A file that is not a wave fails and sets playFailed; a missing file also fails.
    EXPECT_FALSE(out.play(-1, dir / "junk.wav", false));
    EXPECT_TRUE(out.playFailed());
    EXPECT_FALSE(out.play(-1, dir / "missing.wav", true));
}

TEST(PortAudioPlayer, AServerThatDiesOrFreezesMidPlayIsReportedWhileTheFileWouldStillSound) {
    struct Case {
        const char* what;
        int sig;
    };
    // SIGKILL ends the server; SIGSTOP keeps it alive but unanswering. Both must be noticed.
    const Case cases[] = {{"server killed", SIGKILL}, {"server frozen", SIGSTOP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::PulseSession pulse;
        // A skip here leaves the whole test, not just this case.
        if (!pulse.running()) GTEST_SKIP() << "PulseAudio cannot start here: " << pulse.why();
        test::TempDir dir;
        writeTone(dir / "long.wav", 700.0, 30.0, 8000.0);
        PortAudioOutput out;
        ASSERT_TRUE(out.play(-1, dir / "long.wav", false));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_TRUE(out.playing());
        ASSERT_FALSE(out.playFailed());

        pulse.signal(c.sig);
        const auto t0 = std::chrono::steady_clock::now();
        // Polled as the transmission's timer does, well within the 30 s of the file.
        while (!out.playFailed() && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The time to detection is printed, not asserted; the only bound is the 10 s loop above.
        const double seen = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_TRUE(out.playFailed());
        EXPECT_FALSE(out.playing());
        std::printf("[          ] %s: seen failed after %.2f s\n", c.what, seen);

        // The station ends the play later, and plays on once a server is back.
        if (c.sig == SIGSTOP) pulse.signal(SIGCONT);
        // Stopping a play that has already failed must still leave playing false.
        out.stopPlaying();
        EXPECT_FALSE(out.playing());
    }
}

}  // namespace
}  // namespace tavolk
