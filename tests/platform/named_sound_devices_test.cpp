// Sound devices by name over real sound: a private PulseAudio with two null
// sinks, the station capturing from one by name and playing into the other by
// name, while the server's defaults point the other way round.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "app/station.h"
#include "platform/linux/portaudio_input.h"
#include "platform/linux/portaudio_output.h"
#include "pulse_session.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "support/tone_blocks.h"
#include "support/tone_wav.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;
using test::PulseSession;

// Pops blocks until the ring reports empty. The same call therefore both throws away what was
// captured before a measurement and collects what was captured during it.
std::vector<Block> drain(BlockRing& ring) {
    std::vector<Block> blocks;
    Block b;
    while (ring.pop(b)) blocks.push_back(b);
    return blocks;
}

// Blocks that hold `hz` and next to nothing of `other`.
int blocksOf(const std::vector<Block>& blocks, double hz, double other) {
    // A block counts only when toneShare gives above 0.8 for `hz` and below 0.05 for `other`. A
    // block that carries both tones, or neither, counts for no frequency.
    int n = 0;
    for (const Block& b : blocks)
        if (test::toneShare(b, hz) > 0.8 && test::toneShare(b, other) < 0.05) ++n;
    return n;
}

// Only the first device with a matching name decides the result. An absent name gives false, so a
// wrong caption and a missing device fail alike.
bool offers(const std::vector<NamedSoundDevice>& devices, const std::string& name, const std::string& caption) {
    for (const auto& d : devices)
        if (d.name == name) return d.caption == caption;
    return false;
}

const std::string kSink = PulseSession::kSink;
const std::string kOther = PulseSession::kOther;

TEST(NamedSoundDevices, TheStationCapturesFromOneSinkAndPlaysIntoTheOtherByName) {
    PulseSession pulse;
    if (!pulse.running()) GTEST_SKIP() << "PulseAudio cannot start here: " << pulse.why();
    // Neither device the station is given by name is the server's default.
    ASSERT_TRUE(pulse.pactl({"set-default-sink", kOther}));
    ASSERT_TRUE(pulse.pactl({"set-default-source", kSink + ".monitor"}));
    // rx hears what is played into kOther and tx plays into kSink. Each is the opposite of the
    // default set just above, so sound reaching the right place shows that the name was used and
    // not the default.
    const std::string rx = "pulse:" + kOther + ".monitor";
    const std::string tx = "pulse:" + kSink;

    test::TempDir dir;
    // The station gets both devices only through the settings file in `dir`, and that folder is
    // what the Station below is given.
    std::ofstream(dir / kLinuxSettingsFileName) << "input_device=" << rx << "\noutput_device=" << tx << "\n";
    test::writeToneWav(dir / "2tone-12.wav", 700.0, 1.5, 10000.0);  // the tuning tones
    test::writeToneWav(dir / "zerodccp.wav", 700.0, 0.0, 0.0);      // the stop file: nothing

    test::FakeOperator op;
    test::FakeSerial serial;
    test::FakeLauncher launcher;
    test::FakeClipboard clipboard;
    PortAudioInput soundIn;
    PortAudioOutput soundOut;

    // Both null sinks alike ("Null Output"): told apart by their names.
    const auto inputs = soundIn.namedDevices();
    EXPECT_TRUE(offers(inputs, rx, "PulseAudio: Monitor of Null Output [" + kOther + ".monitor]"));
    EXPECT_TRUE(offers(inputs, "pulse", "pulse")) << "PortAudio's own devices come first, by their names";
    const auto outputs = soundOut.namedDevices();
    EXPECT_TRUE(offers(outputs, tx, "PulseAudio: Null Output [" + kSink + "]"));
    EXPECT_TRUE(offers(outputs, "pulse:" + kOther, "PulseAudio: Null Output [" + kOther + "]"));

    // Every part of the platform except the two sound devices is a fake, so only the sound path is
    // real.
    Station station(Platform{op, soundIn, soundOut, serial, launcher, clipboard}, dir.path());
    station.FormCreate();
    station.FormActivate();
    // Assert, not expect: all the capture checks below depend on the named input being open.
    ASSERT_TRUE(soundIn.isOpen());
    ASSERT_FALSE(station.closeRequested());
    // Empty status labels show both names were found; the second test shows the text written when
    // one is not.
    EXPECT_EQ(station.controls().label(Label::RxStatus).text, "");
    EXPECT_EQ(station.controls().label(Label::TxStatus).text, "");

    // Capture: 1000 Hz into the chosen sink's other, 1500 Hz into the default.
    drain(station.capture().ring());
    {
        // Both tones sound at the same time, one into each sink. pulse.play returns when pacat
        // ends, so once both threads are joined all the sound has been handed to the server.
        std::thread chosen([&] { pulse.play(test::toneSamples(1000.0, 1.5, 10000.0), kOther); });
        std::thread notChosen([&] { pulse.play(test::toneSamples(1500.0, 1.5, 10000.0), kSink); });
        chosen.join();
        notChosen.join();
    }
    // 300 ms lets the last captured blocks reach the ring before it is drained.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<Block> heard = drain(station.capture().ring());
    EXPECT_GE(blocksOf(heard, 1000.0, 1500.0), 8) << "of " << heard.size() << " blocks";
    EXPECT_EQ(blocksOf(heard, 1500.0, 1000.0), 0) << "the default source is not heard";

    // Playback: the tuning tones, listened for on both sinks.
    BlockRing onSink, onOther;
    // One listener on each sink's monitor tells where the tuning tones really sounded. rx is
    // opened here a second time while the station still captures from it.
    PortAudioInput listenSink, listenOther;
    ASSERT_EQ(listenSink.openNamed("pulse:" + kSink + ".monitor", onSink), 0);
    ASSERT_EQ(listenOther.openNamed(rx, onOther), 0);
    listenSink.start();
    listenOther.start();
    // down is set before each click as a toggle button would leave it: first on to start the
    // tuning tones, then off 2 s later to stop them.
    ButtonState& tuning = station.controls().button(Button::Tuning);
    tuning.down = true;
    station.buttonClick(Button::Tuning);
    // 2 s is longer than the 1.5 s tuning file.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    tuning.down = false;
    station.buttonClick(Button::Tuning);
    listenSink.close();
    listenOther.close();
    EXPECT_FALSE(soundOut.playFailed());
    const std::vector<Block> sink = drain(onSink), other = drain(onOther);
    EXPECT_GE(blocksOf(sink, 700.0, 1000.0), 8) << "of " << sink.size() << " blocks on the chosen sink";
    // At least 10 blocks on the other sink means the zero count on the next line comes from real
    // listening, not from an empty capture.
    EXPECT_GE(other.size(), 10u) << "the other sink was listened to as long";
    EXPECT_EQ(blocksOf(other, 700.0, 1000.0), 0) << "nothing on the default sink";
    station.FormClose();
}

TEST(NamedSoundDevices, NamesNoLongerPresentStartOnTheDefaultsAndAGoneSinkFailsThePlay) {
    PulseSession pulse;
    if (!pulse.running()) GTEST_SKIP() << "PulseAudio cannot start here: " << pulse.why();
    test::TempDir dir;
    // Neither name is present on the server: the input names a monitor that no sink provides, and
    // the output name matches no device.
    std::ofstream(dir / kLinuxSettingsFileName) << "input_device=pulse:unplugged.monitor\noutput_device=\x01\xfe\n";
    test::FakeOperator op;
    test::FakeSerial serial;
    test::FakeLauncher launcher;
    test::FakeClipboard clipboard;
    PortAudioInput soundIn;
    PortAudioOutput soundOut;
    Station station(Platform{op, soundIn, soundOut, serial, launcher, clipboard}, dir.path());
    station.FormCreate();
    station.FormActivate();
    // An absent device falls back instead of failing: the input opens, no close is asked, no
    // message box appears, and the status labels carry the notice.
    EXPECT_TRUE(soundIn.isOpen()) << "the default source";
    EXPECT_FALSE(station.closeRequested());
    EXPECT_TRUE(op.boxes.empty());
    EXPECT_EQ(station.controls().label(Label::RxStatus).text,
              " Sound input not present, using \"Default (-1)\": pulse:unplugged.monitor");
    // rfind at position 0 checks only the start of the text, because the name of the fallback
    // output device follows it.
    EXPECT_EQ(station.controls().label(Label::TxStatus).text.rfind(" Sound output not present, using ", 0), 0u);
    station.FormClose();

    // A sink that goes after it was chosen: the play fails, it does not
    // sound on some other device.
    test::writeToneWav(dir / "tone.wav", 700.0, 0.3, 8000.0);
    // This sink appears only after the settings were read, so it is chosen directly through
    // soundOut.
    ASSERT_TRUE(pulse.pactl({"load-module", "module-null-sink", "sink_name=tavolk_brief"}));
    const auto outputs = soundOut.namedDevices();
    EXPECT_TRUE(offers(outputs, "pulse:tavolk_brief", "PulseAudio: Null Output [tavolk_brief]"));
    soundOut.chooseDevice("pulse:tavolk_brief");
    // The first play succeeds and proves the chosen name works before its sink is removed.
    EXPECT_TRUE(soundOut.play(-1, dir / "tone.wav", true));
    ASSERT_TRUE(pulse.pactl({"unload-module", "module-null-sink"})) << "unloads every null sink";
    // The name is still chosen but its sink is gone, so the play must fail rather than sound
    // elsewhere.
    EXPECT_FALSE(soundOut.play(-1, dir / "tone.wav", true));
    EXPECT_TRUE(soundOut.playFailed());
}

}  // namespace
}  // namespace tavolk
