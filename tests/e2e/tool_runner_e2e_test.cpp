// The tool runner with real processes: a batch file runs in the install
// folder without being waited for, its result is seen only by the file it
// leaves, and a missing batch file leaves nothing behind, not even a zombie.
#include "tools/tool_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/linux/spawn_launcher.h"
#include "support/temp_dir.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;

bool waitFor(const std::function<bool()>& done, SpawnLauncher& launcher) {
    for (int i = 0; i < 200; ++i) {
        launcher.reap();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

TEST(ToolRunnerProcesses, BatchFileRunsInTheInstallFolderWithItsArgumentsAndIsReaped) {
    test::TempDir install;
    test::writeLines(install / "txkqv.bat",
                     {"#!/bin/sh", "sleep 0.2", "pwd > where.tmp", "printf '%s\\n' \"$#\" \"$1\" >> where.tmp",
                      "mv where.tmp xkqv.txt"},
                     "\n");
    test::touch(install / "xkqv.txt", "stale");
    SpawnLauncher launcher;
    const bool showWindows = false;
    ToolRunner runner(launcher, showWindows, install.path());
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(runner.run("txkqv.bat", "pic.jp2 20", {"xkqv.txt"}));
    // Never waited for: the call is back long before the script's sleep ends.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(150));
    EXPECT_FALSE(fs::exists(install / "xkqv.txt"));
    ASSERT_TRUE(waitFor([&] { return fs::exists(install / "xkqv.txt"); }, launcher));
    EXPECT_EQ(test::readLines(install / "xkqv.txt"),
              (std::vector<std::string>{fs::canonical(install.path()).string(), "1", "pic.jp2 20"}));
    EXPECT_TRUE(waitFor([&] { return launcher.running() == 0; }, launcher));
    fs::current_path(fs::temp_directory_path());
}

TEST(ToolRunnerProcesses, MissingBatchFileLeavesNoLogAndNoChild) {
    test::TempDir install;
    SpawnLauncher launcher;
    const bool showWindows = false;
    ToolRunner runner(launcher, showWindows, install.path());
    EXPECT_TRUE(runner.run("rxkqv.bat", "", {"wkqv.txt"}));
    EXPECT_TRUE(waitFor([&] { return launcher.running() == 0; }, launcher));
    EXPECT_FALSE(fs::exists(install / "wkqv.txt"));
    fs::current_path(fs::temp_directory_path());
}

}  // namespace
}  // namespace tavolk
