// Two stations on one PulseAudio null sink: A codes a picture at Z12 with the
// real coder and transmits it, its waterfall ID first, through its PortAudio
// player, keying PTT on a fake serial port; B listens to the sink's monitor through its PortAudio
// capture, detects, records, decodes with the real decoder and autosaves.
// The autosaved file must be the picture, byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "app/station.h"
#include "platform/linux/portaudio_input.h"
#include "platform/linux/portaudio_output.h"
#include "platform/linux/spawn_launcher.h"
#include "pulse_session.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kStation = TAVOLK_STATION_DIR;

std::vector<std::uint8_t> bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The real player, watched: when each play starts and whether PTT was up then.
class WatchedOutput : public SoundOutput {
public:
    WatchedOutput(PortAudioOutput& real, test::FakeSerial& serial) : m_real(real), m_serial(serial) {}
    int outputDeviceCount() override { return m_real.outputDeviceCount(); }
    std::uint32_t volume(int d) override { return m_real.volume(d); }
    void setVolume(int d, std::uint32_t v) override { m_real.setVolume(d, v); }
    bool play(int d, const fs::path& wav, bool sync) override {
        plays.push_back({wav.filename().string(), m_serial.rts, Clock::now()});
        return m_real.play(d, wav, sync);
    }
    void stopPlaying() override { m_real.stopPlaying(); }
    bool playing() override { return m_real.playing(); }
    bool playFailed() override { return m_real.playFailed(); }
    struct Play {
        std::string file;
        bool keyed;
        Clock::time_point at;
    };
    std::vector<Play> plays;

private:
    PortAudioOutput& m_real;
    test::FakeSerial& m_serial;
};

struct StationOf {
    test::TempDir install;
    test::FakeOperator op;
    test::FakeSerial serial;
    SpawnLauncher launcher;
    test::FakeClipboard clipboard;
    SystemClock clock;
    std::unique_ptr<Station> station;

    void copyIn(std::initializer_list<const char*> files) {
        for (const char* f : files) fs::copy_file(kStation / f, install / f);
    }
    void make(SoundInput& in, SoundOutput& out) {
        station = std::make_unique<Station>(Platform{op, in, out, serial, launcher, clipboard, &clock}, install.path());
        station->FormCreate();
        station->FormActivate();
    }
    ~StationOf() {
        if (station) station->FormClose();
        for (int i = 0; i < 100 && launcher.running() > 0; ++i) {
            launcher.reap();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
    }
};

TEST(TwoStations, APictureSentByOneIsReceivedByTheOtherByteForByte) {
    for (const char* tool :
         {"txkqv.bat", "rxkqv.bat", "bin2sym", "modpm", "flt2wav", "wav2bin", "ccrefl3c.flt", "zerodccp.wav"})
        if (!fs::exists(kStation / tool)) GTEST_SKIP() << "the station folder lacks " << tool;
    test::PulseSession pulse;
    if (!pulse.running()) GTEST_SKIP() << "PulseAudio cannot start here: " << pulse.why();

    // Station A: the sender. Its capture is a fake; its sound goes to the sink.
    StationOf a;
    a.copyIn({"txkqv.bat", "bin2sym", "modpm", "flt2wav", "zerodccp.wav", "aborttx.wav"});
    test::FakeSoundInput aIn;
    PortAudioOutput aReal;
    WatchedOutput aOut(aReal, a.serial);
    a.make(aIn, aOut);
    a.serial.open("/dev/ttyS0");
    a.station->keyer().PttUsesRts = true;
    // A's call and waterfall ID (drawn without a font engine here: the band
    // markers only), sent before the file.
    a.station->idWindow().show();
    a.station->idWindow().callEdited("ea1abc");
    a.station->idWindow().createClick();
    ASSERT_TRUE(fs::exists(a.install / "tavkqvid.wav"));
    a.station->options().toggleOption(Menu::UseWaterfallId);
    ASSERT_TRUE(a.station->settings().UseWaterfallId);

    // Station B: the receiver, hearing the sink's monitor.
    StationOf b;
    b.copyIn({"rxkqv.bat", "rxkqvf.bat", "wav2bin", "ccrefl3c.flt", "ccreft3c.flt", "ccrefa4f.flt"});
    PortAudioInput bIn;
    test::FakeSoundOutput bOut;
    b.make(bIn, bOut);
    ASSERT_TRUE(bIn.isOpen()) << "B's capture did not start";

    // A picture (any bytes with a picture's name) outside A's folder.
    test::TempDir pictures;
    std::vector<std::uint8_t> picture(600);
    std::mt19937 rng(7);
    for (auto& x : picture) x = std::uint8_t(rng());
    picture[0] = 0xFF, picture[1] = 0xD8;
    std::ofstream(pictures / "pic.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.data()), std::streamsize(picture.size()));

    auto pumpB = [&](std::chrono::milliseconds forHowLong) {
        const auto end = Clock::now() + forHowLong;
        while (Clock::now() < end) {
            b.station->pumpCapture();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };

    // A codes at Z12.
    ASSERT_EQ(a.station->settings().TxMode, "20");
    a.op.files.push_back((pictures / "pic.jpg").string());
    a.station->tx().loadPictureWithPreview();
    for (int s = 0; s < 120 && !a.station->flags().codedFileReady; ++s) {
        pumpB(std::chrono::milliseconds(1000));
        a.station->tx().codingMonitorTick();
        a.launcher.reap();
    }
    ASSERT_TRUE(a.station->flags().codedFileReady) << a.station->controls().label(Label::TxInfo).text;
    ASSERT_TRUE(a.station->controls().button(Button::Transmit).enabled);

    // A transmits; B keeps listening. A's timer ticks once a second.
    // How long a play of the ID held the caller until it had sounded out,
    // when the window waited for it: the file may follow no later than that.
    const auto heldFrom = Clock::now();
    ASSERT_TRUE(aReal.play(-1, a.install / "tavkqvid.wav", true));
    const double heldSeconds = std::chrono::duration<double>(Clock::now() - heldFrom).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    pumpB(std::chrono::milliseconds(20));

    a.station->controls().button(Button::Transmit).down = true;
    const auto pressed = Clock::now();
    a.station->buttonClick(Button::Transmit);
    const double pressSeconds = std::chrono::duration<double>(Clock::now() - pressed).count();
    const double idSeconds = double(fs::file_size(a.install / "tavkqvid.wav") - 44) / 22050.0;
    EXPECT_LT(pressSeconds, idSeconds / 4) << "the window is not held while the ID sounds";
    ASSERT_EQ(aOut.plays.size(), 1u);
    EXPECT_EQ(aOut.plays[0].file, "tavkqvid.wav");
    EXPECT_TRUE(aOut.plays[0].keyed) << "PTT rises before the ID starts";
    // The shell's 10 ms watch of the ID's end; B keeps hearing meanwhile.
    int bBlocks = 0;
    while (a.station->tx().state().afterId != TxState::AfterId::Nothing &&
           Clock::now() - pressed < std::chrono::seconds(30)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(TransmitChain::kIdPollMs));
        a.station->tx().waterfallIdTick();
        bBlocks += int(b.station->pumpCapture());
    }
    EXPECT_GT(bBlocks, int(idSeconds * 11025 / 1024) / 2) << "B's capture blocks kept being processed";
    ASSERT_EQ(aOut.plays.size(), 2u);
    EXPECT_EQ(aOut.plays[1].file, "woutkqv.wav");
    EXPECT_TRUE(aOut.plays[1].keyed);
    const double gap = std::chrono::duration<double>(aOut.plays[1].at - aOut.plays[0].at).count() - idSeconds;
    EXPECT_GE(gap, 0.0) << "the ID is played to its end first";
    EXPECT_LT(gap, heldSeconds - idSeconds + 0.25) << "the file follows the ID as soon as it has sounded out";
    std::printf("[ measured ] Transmit press %.3f s, ID %.2f s, file after the ID's end +%.3f s "
                "(a held play of the ID returned +%.3f s after its length)\n",
                pressSeconds, idSeconds, gap, heldSeconds - idSeconds);
    const auto audioStart = aOut.plays.back().at;
    Clock::time_point unkeyed{};
    for (int s = 0; s < 120 && a.station->tx().state().timer1; ++s) {
        pumpB(std::chrono::milliseconds(1000));
        a.station->tx().transmissionTick();
        if (!a.serial.rts && unkeyed == Clock::time_point{}) unkeyed = Clock::now();
    }
    ASSERT_FALSE(a.serial.rts) << "A must unkey at the end of its transmission";
    const double codedSeconds = double(fs::file_size(a.install / "woutkqv.wav") - 44) / 22050.0;
    EXPECT_GE(std::chrono::duration<double>(unkeyed - audioStart).count(), codedSeconds) << "PTT falls after the audio";

    // B hears the rest, ends the recording at the trailer, decodes.
    for (int s = 0; s < 15 && !b.station->flags().decoding; ++s) pumpB(std::chrono::milliseconds(1000));
    ASSERT_TRUE(b.station->flags().decoding)
        << "B did not record and start decoding: " << b.station->controls().label(Label::RxStatus).text;
    for (int s = 0; s < 120 && b.station->flags().decoding; ++s) {
        pumpB(std::chrono::milliseconds(1000));
        b.station->rx().decodeMonitorTick();
        b.launcher.reap();
    }
    ASSERT_FALSE(b.station->flags().decoding);
    EXPECT_EQ(b.station->controls().label(Label::RxStatus).text.substr(0, 7), "  0 bad");
    const fs::path received = b.install / "autosave" / "EA1ABC-pic.jpg";
    ASSERT_TRUE(fs::exists(received)) << b.station->controls().label(Label::RxFile).text;
    EXPECT_EQ(bytesOf(received), picture);
}

}  // namespace
}  // namespace tavolk
