// jp2conv run as a real process from the station folder, as a script would.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "imaging/image_plugins.h"
#include "imaging/picture_files.h"
#include "imaging/test_pictures.h"
#include "model/settings_file.h"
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
        const std::string cmd =
            "cd '" + dir.path().string() + "' && '" + kTool.string() + "' " + args + " > out.txt 2> err.txt";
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

}  // namespace
}  // namespace tavolk
