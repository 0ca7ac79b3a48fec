// The transmission keyed over real sound: the station core plays through the
// PortAudio output into a private PulseAudio null sink, with the serial lines
// faked. When the sound server dies under the play, the transmitter must not
// stay keyed over silence.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <future>
#include <memory>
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

// A station core on the real PortAudio output, keyed by RTS on fake lines.
struct SoundStation {
    test::TempDir dir;
    test::FakeOperator op;
    test::FakeSoundInput soundIn;
    test::FakeSerial serial;
    test::FakeLauncher launcher;
    test::FakeClipboard clipboard;
    test::FakeClock clock;
    PortAudioOutput soundOut;
    Station station{Platform{op, soundIn, soundOut, serial, launcher, clipboard, &clock}, dir.path()};
    SoundStation() {
        writeTone(dir / "2tone-12.wav", 12.0);
        writeTone(dir / "zerodccp.wav", 0.2);
        station.FormCreate();
        station.FormActivate();
        serial.open("/dev/ttyS0");
        station.comPort().pttChoice(PttLine::Rts);
    }
    void pressTuning() {
        ButtonState& b = station.controls().button(Button::Tuning);
        b.down = !b.down;
        station.buttonClick(Button::Tuning);
    }
};

TEST(TransmissionSound, ASoundServerDyingMidTransmissionUnkeysAtTheNextTick) {
    test::PulseSession pulse;
    if (!pulse.running()) GTEST_SKIP() << "PulseAudio cannot start here: " << pulse.why();
    SoundStation s;
    const test::TempDir& dir = s.dir;
    fs::create_directories(dir / "outside");
    writeTone(dir / "outside" / "long.wav", 60.0);
    test::FakeOperator& op = s.op;
    test::FakeSerial& serial = s.serial;
    test::FakeClock& clock = s.clock;
    PortAudioOutput& soundOut = s.soundOut;
    Station& station = s.station;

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

using SteadyClock = std::chrono::steady_clock;

// Stop pressed while the sound server hangs: PTT drops before any sound call,
// and no sound call holds the station longer than its bound.
TEST(TransmissionSound, StopWhileTheSoundServerHangsUnkeysAtOnceAndTheStationGoesOn) {
    test::PulseSession pulse;
    if (!pulse.running()) GTEST_SKIP() << "PulseAudio cannot start here: " << pulse.why();
    auto s = std::make_unique<SoundStation>();
    s->pressTuning();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(s->serial.rts);
    pulse.signal(SIGSTOP);
    const auto pressed = SteadyClock::now();
    auto stop = std::async(std::launch::async, [&] { s->pressTuning(); });
    const bool returned = stop.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - pressed);
    EXPECT_TRUE(returned) << "Stop must not wait on a hung sound server";
    EXPECT_FALSE(s->serial.rts) << "unkeyed";
    std::printf("Stop with the sound server stopped returned after %lld ms, unkeyed\n", (long long)took.count());
    // The station closes too, still hung.
    auto close = std::async(std::launch::async, [&] { s->station.FormClose(); });
    EXPECT_EQ(close.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the close must not hang";
    EXPECT_FALSE(s->serial.rts);
    pulse.signal(SIGCONT);
    stop.wait();
    close.wait();
}

// The chosen device goes away mid-transmission (a USB sound interface
// unplugged): the server would move the stream to another device. It is a
// failed play: PTT drops within a second and the status line says why.
TEST(TransmissionSound, AnOutputDeviceThatGoesAwayUnkeysWithinASecond) {
    test::PulseSession pulse;
    if (!pulse.running()) GTEST_SKIP() << "PulseAudio cannot start here: " << pulse.why();
    SoundStation s;
    s.soundOut.chooseDevice(std::string("pulse:") + test::PulseSession::kOther);
    s.pressTuning();
    // The shell's 10 ms tick while keyed.
    auto tick = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        s.station.tx().waterfallIdTick();
    };
    for (int i = 0; i < 100; ++i) tick();
    ASSERT_TRUE(s.serial.rts);
    ASSERT_FALSE(s.soundOut.playFailed());
    ASSERT_TRUE(pulse.removeSink(test::PulseSession::kOther));
    const auto removed = SteadyClock::now();
    while (s.serial.rts && SteadyClock::now() - removed < std::chrono::seconds(5)) tick();
    const auto keyedFor = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - removed);
    EXPECT_FALSE(s.serial.rts);
    EXPECT_LT(keyedFor.count(), 1000);
    EXPECT_NE(s.station.controls().label(Label::TxStatus).text.find("has gone"), std::string::npos)
        << s.station.controls().label(Label::TxStatus).text;
    std::printf("PTT stayed on %lld ms after the device went away\n", (long long)keyedFor.count());
    s.station.tx().transmissionTick();
    EXPECT_NE(s.station.controls().label(Label::TxStatus).text.find("TX stopped"), std::string::npos)
        << "the countdown does not write over the reason";
    s.station.FormClose();
}

}  // namespace
}  // namespace tavolk
