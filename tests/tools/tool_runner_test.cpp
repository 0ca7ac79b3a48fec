/*
 * Checks ToolRunner against a FakeLauncher and a temporary install folder. A run deletes the
 * listed regular files, moves the process into the install folder and starts the script under
 * /bin/sh with the argument string passed as one argument. When the showWindows flag is true, it
 * starts the script inside the first installed terminal instead.
 */
#include "tools/tool_runner.h"

#include <gtest/gtest.h>

#include "support/fakes.h"
#include "support/temp_dir.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;

TEST(ToolRunner, DeletesFirstThenStartsTheScriptWithOneArgumentString) {
    test::TempDir install;
    test::FakeLauncher launcher;
    bool showWindows = false;
    for (const char* f : {"xkqv.txt", "f2wkqv.txt", "my_pic.jp2", "keep.txt"}) test::touch(install / f);
    fs::create_directory(install / "folder.txt");
    ToolRunner runner(launcher, showWindows, install.path());
    // Starting from the root shows that run itself switches the working folder to the install
    // path.
    fs::current_path("/");
    EXPECT_TRUE(runner.run("txkqv.bat", "my_pic.jp2 20", {"xkqv.txt", "f2wkqv.txt", "my_pic.jp2", "folder.txt"}));
    EXPECT_EQ(fs::current_path(), install.path());
    for (const char* f : {"xkqv.txt", "f2wkqv.txt", "my_pic.jp2"}) EXPECT_FALSE(fs::exists(install / f)) << f;
    EXPECT_TRUE(fs::exists(install / "keep.txt"));
    EXPECT_TRUE(fs::is_directory(install / "folder.txt"));  // only files are deleted
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, "/bin/sh");
    EXPECT_EQ(launcher.started[0].args, (std::vector<std::string>{"txkqv.bat", "my_pic.jp2 20"}));
    EXPECT_EQ(launcher.started[0].dir, install.path().string());
    // The runner left the process inside the temporary folder, so it is moved out before install
    // goes out of scope.
    fs::current_path(fs::temp_directory_path());
}

TEST(ToolRunner, ShownInTheFirstInstalledTerminalOnlyWhenAsked) {
    test::TempDir install;
    test::FakeLauncher launcher;
    bool showWindows = false;
    launcher.installed = {"xterm", "konsole"};
    ToolRunner runner(launcher, showWindows, install.path());
    // The flag is read at each run, so flipping showWindows after construction changes only the
    // next run. An empty argument string adds no argument after the script name.
    runner.run("rxkqv.bat", "");
    showWindows = true;
    runner.run("rxkqv.bat", "");
    ASSERT_EQ(launcher.started.size(), 2u);
    EXPECT_EQ(launcher.started[0].program, "/bin/sh");
    EXPECT_EQ(launcher.started[1].program, "/usr/bin/xterm");
    EXPECT_EQ(launcher.started[1].args, (std::vector<std::string>{"-e", "/bin/sh", "rxkqv.bat"}));
    fs::current_path(fs::temp_directory_path());
}

}  // namespace
}  // namespace tavolk
