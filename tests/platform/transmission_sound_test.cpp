// The transmission keyed over real sound: the station core plays through the
// PortAudio output into a private PulseAudio null sink, with the serial lines
// faked. When the sound server dies under the play, the transmitter must not
// stay keyed over silence.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <thread>

#include "app/station.h"
#include "platform/linux/portaudio_output.h"
#include "pulse_session.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "support/tone_wav.h"
#include "tx/transmit_chain.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;

// A 700 Hz tone.
void writeTone(const fs::path& file, double seconds) { test::writeToneWav(file, 700.0, seconds, 8000.0); }

TEST(TransmissionSound, ASoundServerDyingMidTransmissionUnkeysAtTheNextTick) {
    test::PulseSession pulse;
    if (!pulse.running()) GTEST_SKIP() << "PulseAudio cannot start here: " << pulse.why();
    test::TempDir dir;
    fs::create_directories(dir / "outside");
    writeTone(dir / "outside" / "long.wav", 60.0);

    test::FakeOperator op;
    test::FakeSoundInput soundIn;
    test::FakeSerial serial;
    test::FakeLauncher launcher;
    test::FakeClipboard clipboard;
    test::FakeClock clock;
    PortAudioOutput soundOut;
    Station station(Platform{op, soundIn, soundOut, serial, launcher, clipboard, &clock}, dir.path());
    station.FormCreate();
    station.FormActivate();
    serial.open("/dev/ttyS0");
    station.comPort().pttChoice(PttLine::Rts);

    // "Audio file for TX", then Transmit: a minute of tone, keyed.
    op.files.push_back((dir / "outside" / "long.wav").string());
    station.tx().loadTxAudio();
    ButtonState& transmit = station.controls().button(Button::Transmit);
    transmit.down = true;
    station.buttonClick(Button::Transmit);
    ASSERT_TRUE(serial.rts);
    // The shell's timer ticks once a second.
    auto tick = [&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        clock.advance(1000);
        station.tx().transmissionTick();
    };
    tick();
    ASSERT_TRUE(serial.rts) << "keyed while the sound plays";
    ASSERT_FALSE(soundOut.playFailed());

    pulse.signal(SIGKILL);
    tick();
    EXPECT_TRUE(soundOut.playFailed());
    EXPECT_FALSE(serial.rts) << "unkeyed at the first tick after the server died";
    EXPECT_FALSE(station.keyer().lamps().rts);
    EXPECT_TRUE(station.tx().state().timer1) << "the countdown still runs to its end, unkeyed";

    tick();
    EXPECT_FALSE(serial.rts);
    station.FormClose();
    EXPECT_FALSE(serial.rts);
}

}  // namespace
}  // namespace tavolk
