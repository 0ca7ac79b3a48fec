// A file from the air never runs: the station started in a whole station
// folder that holds a received library must not load it.
#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace tavolk
