// jp2conv run as a real process from the station folder, as a script would.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "imaging/image_plugins.h"
#include "imaging/picture_files.h"
#include "imaging/test_pictures.h"
#include "model/settings_file.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;

const fs::path kTool = fs::path(TAVOLK_STATION_DIR) / "jp2conv";

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string slurp(const fs::path& f) {
    std::ifstream in(f);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Jp2conv : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kTool)) << kTool;
        plugins.discover(fs::path(TAVOLK_STATION_DIR) / "plugins");
    }
    // Runs the tool in the temporary folder, which is the install folder.
    Outcome run(const std::string& args) {
        // Bounded: a tool that hangs fails the test instead of holding it.
        const std::string cmd =
            "cd '" + dir.path().string() + "' && timeout 60 '" + kTool.string() + "' " + args + " > out.txt 2> err.txt";
        Outcome r;
        const int s = std::system(cmd.c_str());
        r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
        r.out = slurp(dir / "out.txt");
        r.err = slurp(dir / "err.txt");
        return r;
    }
    test::TempDir dir;
    ImagePlugins plugins;
    PictureFiles files{&plugins};
};

TEST_F(Jp2conv, ConvertsAPictureToTheSizeAsked) {
    files.save(test::rampPicture(1000, 750), dir / "photo.bmp");
    const Outcome r = run("photo.bmp 6000 out.jp2 --max 640x480");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto size = fs::file_size(dir / "out.jp2");
    EXPECT_LE(size, 6000u);
    EXPECT_GE(size, 5400u);
    EXPECT_EQ(r.out, "out.jp2: " + std::to_string(size) + " bytes, 640 x 480 (from 1000 x 750, rate=0.00651)\n");
    const Bitmap back = files.loadPicture(dir / "out.jp2");
    EXPECT_EQ(back.width, 640);
    EXPECT_EQ(back.height, 480);
}

TEST_F(Jp2conv, NeverWritesMoreThanThePictureFile) {
    files.save(test::rampPicture(1000, 750), dir / "small.png");  // a few kilobytes: smooth ramps
    const auto source = fs::file_size(dir / "small.png");
    ASSERT_LT(source, 20000u);
    const Outcome r = run("small.png 20000 out.jp2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("target lowered to the picture file's own size, " + std::to_string(source) + " bytes\n", 0),
              0u)
        << r.out;
    EXPECT_LE(fs::file_size(dir / "out.jp2"), source);
}

TEST_F(Jp2conv, TakesTheResizeLimitFromTheSettings) {
    files.save(test::rampPicture(1000, 750), dir / "photo.bmp");
    // Nothing chosen: 800 x 600, as in the converter window.
    Outcome r = run("photo.bmp 4000 a.jp2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("800 x 600"), std::string::npos) << r.out;
    Settings s;
    s.Jp2ResizeLimit = "2";
    ASSERT_TRUE(writeSettingsFile(dir / "tavolkcf.cfg", s));
    r = run("photo.bmp 4000 b.jp2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("320 x 240"), std::string::npos) << r.out;
    EXPECT_EQ(files.loadPicture(dir / "b.jp2").width, 320);
}

TEST_F(Jp2conv, RefusesWhatItCannotUse) {
    test::touch(dir / "broken.jpg", "no picture here");
    files.save(test::rampPicture(64, 48), dir / "ok.png");
    const struct {
        const char* args;
        int status;
        const char* message;
    } cases[] = {
        {"broken.jpg 6000 out.jp2", 1, "jp2conv: cannot read the picture broken.jpg: "},
        {"absent.png 6000 out.jp2", 1, "jp2conv: cannot read the picture absent.png: "},
        {"ok.png 6000 out.png", 2, "jp2conv: the output must be a .jp2"},
        {"ok.png lots out.jp2", 2, "jp2conv: the size must be a whole number of bytes"},
        {"ok.png 6000 out.jp2 --max 640", 2, "jp2conv: --max wants a size"},
        {"ok.png 6000", 2, "usage: jp2conv <picture> <bytes> <output.jp2> [--max WxH]"},
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.args << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir / "out.jp2")) << c.args;
    }
}

// The files of the folder other than the tool's own output lines.
std::set<std::string> leftIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != "out.txt" && e.path().filename() != "err.txt")
            names.insert(e.path().filename().string());
    return names;
}

// A write that fails halfway (here past a file size limit, as on a full
// disk) used to leave a broken output in place of the previous one.
TEST_F(Jp2conv, AFailedWriteKeepsThePreviousOutput) {
    files.save(test::rampPicture(1000, 750), dir / "photo.bmp");
    Outcome r = run("photo.bmp 983 beacon.jp2 --max 320x240");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string good = slurp(dir / "beacon.jp2");
    {
        test::FileSizeLimit limit(4096);  // the tool inherits it, and SIGXFSZ ignored
        r = run("photo.bmp 6000 beacon.jp2 --max 640x480");
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("jp2conv: cannot write beacon.jp2: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(dir / "beacon.jp2"), good);
    EXPECT_EQ(leftIn(dir.path()), (std::set<std::string>{"photo.bmp", "beacon.jp2"}));
}

// The plug-in cannot go below what the JPEG 2000 headers need: a target under
// it is refused with the smallest size, and the previous output stays.
TEST_F(Jp2conv, RefusesASizeBelowTheSmallestItCanMake) {
    files.save(test::rampPicture(640, 480), dir / "photo.bmp");
    ASSERT_EQ(run("photo.bmp 4000 out.jp2").status, 0);
    const std::string before = slurp(dir / "out.jp2");
    for (const char* bytes : {"1", "100"}) {
        const Outcome r = run(std::string("photo.bmp ") + bytes + " out.jp2");
        EXPECT_EQ(r.status, 1) << bytes;
        const std::string prefix = std::string("jp2conv: cannot make out.jp2 of at most ") + bytes +
                                   " bytes: the smallest this picture makes is ";
        ASSERT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
        const long smallest = std::stol(r.err.substr(prefix.size()));
        EXPECT_GT(smallest, std::stol(bytes)) << r.err;
        EXPECT_EQ(r.err.substr(prefix.size()), std::to_string(smallest) + " bytes\n");
        EXPECT_EQ(slurp(dir / "out.jp2"), before) << bytes;
        // The smallest size said is one it really makes.
        EXPECT_EQ(run("photo.bmp " + std::to_string(smallest) + " small.jp2").status, 0) << r.err;
        EXPECT_LE(fs::file_size(dir / "small.jp2"), std::uintmax_t(smallest));
    }
    EXPECT_EQ(leftIn(dir.path()), (std::set<std::string>{"photo.bmp", "out.jp2", "small.jp2"}));
}

// A pipe nobody writes to used to hold the tool for ever.
TEST_F(Jp2conv, RefusesAnInputThatIsNotAPlainFile) {
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.png");
    for (const char* input : {"pipe.png", "folder.png"}) {
        const Outcome r = run("'" + std::string(input) + "' 6000 out.jp2 --max 64x48");
        EXPECT_EQ(r.status, 1) << input;
        EXPECT_EQ(r.err, "jp2conv: cannot read the picture " + std::string(input) + ": not a plain file\n");
        EXPECT_FALSE(fs::exists(dir / "out.jp2"));
    }
}

}  // namespace
}  // namespace tavolk
