// The whole station as the operator runs it, hearing a transmission through
// real sound: the station executable runs offscreen in an install folder of
// its own, its capture listens to a PulseAudio null sink's monitor, and the
// coded file is played into that sink, in the default mode and in the
// weak-signal mode, which the decoder must recognise by itself. The decoded
// file must arrive whole, with the decoder's log beside it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/pulse_session.h"
#include "support/station_process.h"
#include "support/temp_dir.h"

extern char** environ;

namespace tavolk {
namespace {

namespace fs = std::filesystem;

const fs::path kStation = TAVOLK_STATION_DIR;

std::vector<std::uint8_t> bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::int16_t> wavSamples(const fs::path& p) {
    const auto b = bytesOf(p);
    if (b.size() < 44) return {};
    std::vector<std::int16_t> s((b.size() - 44) / 2);
    std::memcpy(s.data(), &b[44], s.size() * 2);
    return s;
}

struct SoundCase {
    const char* picture;
    const char* mode;  // the code the coder is given
    std::size_t bytes;
};

class RealSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(RealSound, CodedFilePlayedIntoTheSinkArrivesWholeInTheInstallFolder) {
    if (!fs::exists(kStation / "tavolk")) GTEST_SKIP() << "the station executable is built with the UI only";
    test::PulseSession pulse;
    if (!pulse.running()) GTEST_SKIP() << "no PulseAudio here: " << pulse.why();
    const SoundCase c = GetParam();

    // The file and its coded transmission.
    test::TempDir coder;
    std::mt19937 rng(3);
    std::vector<std::uint8_t> payload(c.bytes);
    for (auto& b : payload) b = std::uint8_t(rng());
    std::ofstream(coder / c.picture, std::ios::binary)
        .write(reinterpret_cast<const char*>(payload.data()), std::streamsize(payload.size()));
    const std::string code = "cd '" + coder.path().string() + "' && sh '" + (kStation / "txkqv.bat").string() + "' '" +
                             c.picture + " " + c.mode + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(code.c_str()), 0);
    std::vector<std::int16_t> air(11025, 0);
    const auto coded = wavSamples(coder / "woutkqv.wav");
    ASSERT_FALSE(coded.empty());
    air.insert(air.end(), coded.begin(), coded.end());
    air.resize(air.size() + 2 * 11025, 0);

    // An installation: batch files, decoder and detection templates.
    test::TempDir install;
    test::copyReceivingFiles(kStation, install.path());
    test::StationProcess station(kStation / "tavolk", install.path());
    ASSERT_TRUE(station.started());
    test::waitUntilListening(install.path());

    ASSERT_TRUE(pulse.play(air));
    // The trailer starts the decoder; its log comes last.
    for (int i = 0; i < 600 && !fs::exists(install / "wkqv.txt"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(install / "wkqv.txt")) << "no decoder log: was the transmission heard?";
    EXPECT_EQ(bytesOf(install / c.picture), payload);
}

// Short files: the sound plays in real time.
INSTANTIATE_TEST_SUITE_P(Modes, RealSound,
                         ::testing::Values(SoundCase{"sunset.jp2", "20", 600}, SoundCase{"dusk.jp2", "100", 300}));

}  // namespace
}  // namespace tavolk
