// The station executable as the operator's desktop starts it: offscreen, in
// an install folder of its own, ended by SIGTERM from a session manager.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pulse_session.h"
#include "support/station_process.h"
#include "support/temp_dir.h"

extern char** environ;

namespace tavolk {
namespace {

namespace fs = std::filesystem;

const fs::path kStation = fs::path(TAVOLK_STATION_DIR) / "tavolk";

// Waits until the station has made its folders, then lets it come up.
void waitUntilUp(const fs::path& folder) {
    for (int i = 0; i < 200 && !fs::exists(folder / "rx-split"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
}

TEST(StationProcess, SigtermInAnEmptyFolderLeavesFoldersAndSettings) {
    ASSERT_TRUE(fs::exists(kStation)) << kStation;
    test::PulseSession pulse;  // a sound card for the capture, where PulseAudio can start
    test::TempDir dir;
    test::StationProcess station(kStation, dir.path());
    ASSERT_TRUE(station.started());
    waitUntilUp(dir.path());
    EXPECT_TRUE(station.terminate(SIGTERM, 20));
    for (const char* d : {"autosave", "precoded", "jp2temp", "last-tx", "tx-split", "rx-split"})
        EXPECT_TRUE(fs::is_directory(dir / d)) << d;
    const auto lines = test::readLines(dir / "tavolkcf.cfg");
    ASSERT_EQ(lines.size(), 84u);
    const std::vector<std::string> first11 = {"COM1", "\\", "\\", "50", "NOCALL", "1", "0", "1", "0", "RTS", "-1"};
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 11), first11);
}

// A signal closes the station even while the sound server hangs: every sound
// call on the way out has a bound. Before, the close waited on the server.
TEST(StationProcess, SigtermWhileTheSoundServerHangsStillClosesTheStation) {
    ASSERT_TRUE(fs::exists(kStation)) << kStation;
    test::PulseSession pulse;
    if (!pulse.running()) GTEST_SKIP() << "PulseAudio cannot start here: " << pulse.why();
    test::TempDir dir;
    test::StationProcess station(kStation, dir.path());
    ASSERT_TRUE(station.started());
    waitUntilUp(dir.path());
    pulse.signal(SIGSTOP);
    const auto sent = std::chrono::steady_clock::now();
    const bool closed = station.terminate(SIGTERM, 15);
    const auto took = std::chrono::steady_clock::now() - sent;
    pulse.signal(SIGCONT);
    EXPECT_TRUE(closed) << "a clean exit within 15 s";
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_TRUE(fs::exists(dir / "tavolkcf.cfg")) << "the settings are written as at any close";
}

// The sound libraries report every device they probe and cannot open; at a
// start that reads like a crash. The terminal gets none of it.
TEST(StationProcess, StartsWithoutTheSoundLibrariesProbingOnTheTerminal) {
    ASSERT_TRUE(fs::exists(kStation)) << kStation;
    test::PulseSession pulse;
    test::TempDir dir;
    test::StationProcess station(kStation, dir.path());
    ASSERT_TRUE(station.started());
    waitUntilUp(dir.path());
    EXPECT_TRUE(station.terminate(SIGTERM, 20));
    std::ifstream log(dir / "stderr.log");
    std::string line;
    int lines = 0;
    while (std::getline(log, line)) {
        ++lines;
        for (const char* probing : {"ALSA lib", "jack", "Jack", "Cannot connect to server"})
            EXPECT_EQ(line.find(probing), std::string::npos) << line;
    }
    EXPECT_LT(lines, 10);
}

TEST(StationProcess, OldSettingsAreValidatedAndWrittenBackOnCtrlC) {
    ASSERT_TRUE(fs::exists(kStation)) << kStation;
    test::PulseSession pulse;
    test::TempDir dir;
    std::vector<std::string> lines(84);
    lines[0] = "3";
    lines[18] = "-25dB";
    lines[24] = "1.50";
    lines[25] = "/old/viewer";
    lines[77] = "1000";
    test::writeLines(dir / "tavolkcf.cfg", lines);
    test::StationProcess station(kStation, dir.path());
    ASSERT_TRUE(station.started());
    waitUntilUp(dir.path());
    EXPECT_TRUE(station.terminate(SIGINT, 20));
    const auto out = test::readLines(dir / "tavolkcf.cfg");
    ASSERT_EQ(out.size(), 84u);
    EXPECT_EQ(out[18], "-30dB");
    EXPECT_EQ(out[0], "COM3");
    EXPECT_EQ(out[77], "6460");
    EXPECT_EQ(out[24], "Ver 1.57");
    EXPECT_EQ(out[25], "");
}

TEST(StationProcess, SigtermWhileThePttPortErrorIsUpStillWritesTheSettings) {
    ASSERT_TRUE(fs::exists(kStation)) << kStation;
    test::PulseSession pulse;
    test::TempDir dir;
    // An enabled port that cannot be opened: its error box comes up during the start.
    std::vector<std::string> lines(84);
    lines[0] = (dir / "no-such-port").string();
    lines[50] = "1";
    lines[77] = "1000";
    test::writeLines(dir / "tavolkcf.cfg", lines);
    test::StationProcess station(kStation, dir.path());
    ASSERT_TRUE(station.started());
    waitUntilUp(dir.path());
    EXPECT_TRUE(station.terminate(SIGTERM, 20)) << "a clean exit, not killed by the signal";
    const auto out = test::readLines(dir / "tavolkcf.cfg");
    ASSERT_EQ(out.size(), 84u);
    EXPECT_EQ(out[24], "Ver 1.57") << "the station wrote its settings";
    EXPECT_EQ(out[77], "6460");
    EXPECT_EQ(out[0], (dir / "no-such-port").string());
    EXPECT_EQ(out[50], "1") << "the port stays enabled for the next start";
}

}  // namespace
}  // namespace tavolk
