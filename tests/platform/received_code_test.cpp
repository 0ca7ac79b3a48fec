// A file from the air never runs: the station started in a whole station
// folder that holds a received library must not load it, and a received file
// never becomes one that Qt reads from the program's folder at start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "pulse_session.h"
#include "support/station_process.h"
#include "support/temp_dir.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;

// Before, every library beside the executable was loaded at start, and a
// received file lands in that very folder: "evil.so" ran at the next start.
TEST(ReceivedCode, ALibraryInTheStationFolderIsNeverLoaded) {
    const fs::path built = TAVOLK_STATION_DIR;
    const fs::path marker = fs::path(TAVOLK_TEST_PLUGIN_DIR) / "code_runs_marker.so";
    ASSERT_TRUE(fs::exists(built / "tavolk"));
    ASSERT_TRUE(fs::exists(marker));
    test::PulseSession pulse;
    test::TempDir dir;
    // The station as installed, running in its own folder: executable and
    // install folder are one, as on an operator's machine.
    fs::copy(built, dir.path(), fs::copy_options::recursive);
    for (const char* name : {"evil.so", "EVIL.SO", "libevil.so.1"}) fs::copy_file(marker, dir / name);
    {
        test::StationProcess station(dir / "tavolk", dir.path());
        ASSERT_TRUE(station.started());
        for (int i = 0; i < 200 && !fs::exists(dir / "rx-split"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_TRUE(station.terminate(SIGTERM, 20));
    }
    EXPECT_TRUE(fs::exists(dir / "tavolkcf.cfg"));  // it did start and close
    EXPECT_FALSE(fs::exists(dir / "library-code-ran"));
}

// Whether the station started in `dir` (its own station folder) comes up and
// closes cleanly.
bool stationStartsIn(const fs::path& dir) {
    test::StationProcess station(dir / "tavolk", dir);
    if (!station.started()) return false;
    for (int i = 0; i < 200 && !fs::exists(dir / "rx-split"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!fs::exists(dir / "rx-split")) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    return station.terminate(SIGTERM, 20) && fs::exists(dir / "tavolkcf.cfg");
}

// Qt reads "qt.conf" from the program's folder, which in a build or a portable
// folder is the folder received files land in: a received "qt.conf" that
// sends Qt to look for its plug-ins elsewhere stopped the station from
// starting until it was deleted. The decoder stores it under a safe name.
TEST(ReceivedCode, AReceivedQtConfNeverStopsTheStation) {
    const fs::path built = TAVOLK_STATION_DIR;
    test::PulseSession pulse;
    test::TempDir dir;
    const std::string hostile = "[Paths]\nPrefix=/nonexistent\nPlugins=/nonexistent/plugins\n";
    const fs::path station = dir / "station";
    fs::copy(built, station, fs::copy_options::recursive);

    // The content does stop a station when it lies there under its own name.
    const fs::path control = dir / "control";
    fs::copy(built, control, fs::copy_options::recursive);
    std::ofstream(control / "qt.conf") << hostile;
    EXPECT_FALSE(stationStartsIn(control)) << "the hostile qt.conf should keep Qt from starting";

    // Sent over the air as "qt.conf" and "qt6.conf", and decoded in the station folder.
    for (const char* name : {"qt.conf", "qt6.conf"}) {
        SCOPED_TRACE(name);
        const fs::path sender = dir / "sender";
        fs::create_directories(sender);
        std::ofstream(sender / name) << hostile;
        const std::string code = "cd '" + sender.string() + "' && sh '" + (built / "txkqv.bat").string() + "' " + name +
                                 " 70 > /dev/null 2>&1";
        ASSERT_EQ(std::system(code.c_str()), 0);
        ASSERT_TRUE(fs::exists(sender / "woutkqv.wav"));
        fs::copy_file(sender / "woutkqv.wav", station / "rxkqv.wav", fs::copy_options::overwrite_existing);
        fs::remove_all(sender);
        const std::string decode = "cd '" + station.string() + "' && sh ./rxkqv.bat > /dev/null 2>&1";
        ASSERT_EQ(std::system(decode.c_str()), 0);
        EXPECT_FALSE(fs::exists(station / name));
        EXPECT_TRUE(fs::exists(station / ("rx_" + std::string(name))));
    }
    EXPECT_TRUE(stationStartsIn(station));
}

}  // namespace
}  // namespace tavolk
