#include "imaging/image_plugins.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <fstream>

#include "imaging/picture_files.h"
#include "imaging/test_pictures.h"
#include "support/temp_dir.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;
using test::rampPicture;
using test::TempDir;

const fs::path kStation = TAVOLK_STATION_DIR;
const fs::path kTestPlugins = fs::path(TAVOLK_STATION_DIR).parent_path() / "test-plugins";

std::string loadError(const PictureFiles& files, const fs::path& file) {
    try {
        files.load(file);
    } catch (const PictureError& e) {
        return e.what();
    }
    return "(loaded)";
}

// The station folder's plug-in: found, and serving both of its extensions.
class Jp2Plugin : public ::testing::Test {
protected:
    void SetUp() override {
        plugins.discover(kStation / "plugins");
        ASSERT_EQ(plugins.kept(), std::vector<std::string>{"jp2.so"});
    }
    ImagePlugins plugins;
    PictureFiles files{&plugins};
    TempDir dir;
};

TEST_F(Jp2Plugin, DeclaresItsExtensionsToTheDialogAndTheLoader) {
    EXPECT_EQ(plugins.extensions(), (std::vector<std::string>{"JP2", "JPC"}));
    const std::string filter = files.dialogFilter();
    EXPECT_EQ(filter.substr(0, filter.find('|')),
              "All (*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.pcx;*.ico;*.hips;*.jp2;*.jpc)");
    EXPECT_NE(filter.find("|JPEG 2000 (*.jp2;*.jpc)|*.jp2;*.jpc"), std::string::npos);
    EXPECT_TRUE(files.canLoad("PIC.Jp2"));
}

TEST_F(Jp2Plugin, WithoutARateSavesLosslessly) {
    const Bitmap p = rampPicture(45, 31);
    for (const char* name : {"a.jp2", "b.JPC"}) {
        files.save(p, dir / name);
        const Bitmap back = files.loadPicture(dir / name);
        EXPECT_EQ(back.toRgb32(), p.toRgb32()) << name;
    }
    // A grey indexed picture stays one grey plane.
    Bitmap grey = Bitmap::indexed(20, 10);
    for (std::size_t i = 0; i < grey.pixels.size(); ++i) grey.pixels[i] = std::uint8_t(i);
    files.save(grey, dir / "g.jp2");
    const Bitmap g = files.loadPicture(dir / "g.jp2");
    EXPECT_EQ(g.bitsPerPixel, 8);
    EXPECT_EQ(g.toRgb32(), grey.toRgb32());
}

// The converter's "rate=": the size as a fraction of the raw 24-bit picture.
// The file lands within 10 % under that, a JP2 file with its boxes as well
// as a bare codestream: the operator asks for the size that goes on the air.
// (At a thousand bytes the encoder's sizes move in steps of a fifth on this
// hard-edged picture: there it lands under the target, and bench/ reports
// the spread on photographs.)
TEST_F(Jp2Plugin, RateGivesTheFileSize) {
    const Bitmap p = rampPicture(640, 480);
    for (const char* name : {"t.jpc", "t.jp2"}) {
        files.save(p, dir / name, 90, "rate=0.00108");
        EXPECT_LE(double(fs::file_size(dir / name)), 0.00108 * 640 * 480 * 3) << name;
    }
    for (double rate : {0.00640, 0.02, 0.1}) {
        const double target = rate * 640 * 480 * 3;
        const std::string option = "rate=" + std::to_string(rate);
        for (const char* name : {"r.jpc", "r.jp2"}) {
            files.save(p, dir / name, 90, option);
            const double size = double(fs::file_size(dir / name));
            EXPECT_LE(size, target) << option << " " << name;
            EXPECT_GE(size, 0.9 * target) << option << " " << name;
            std::printf("rate %.5f: target %.0f bytes, %s %.0f\n", rate, target, name, size);
        }
        EXPECT_LT(test::meanAbsDifference(files.loadPicture(dir / "r.jp2"), p), 20.0) << option;
    }
}

// A reception with a lost tail or damaged bytes. The station decodes
// strictly and refuses what is not whole; the damaged-picture renderer loads
// leniently and still gets a picture out of it.
TEST_F(Jp2Plugin, StrictInTheStationLenientInTheRenderer) {
    const Bitmap p = rampPicture(320, 240);
    files.save(p, dir / "pic.jp2", 90, "rate=0.02");
    auto bytes = readWholeFile(dir / "pic.jp2");
    auto write = [&](const char* name, const std::vector<std::uint8_t>& b) {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    };
    write("cut.jp2", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() * 6 / 10)));
    std::vector<std::uint8_t> hit = bytes;
    for (std::size_t i = hit.size() / 2; i < hit.size() / 2 + 274 && i < hit.size(); ++i) hit[i] = 0x5A;
    write("hit.jp2", hit);
    write("head.jp2", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 30));

    EXPECT_EQ(loadError(files, dir / "cut.jp2"), "Error in bitmap data");
    EXPECT_EQ(loadError(files, dir / "head.jp2"), "Error in bitmap data");
    EXPECT_EQ(loadError(files, dir / "absent.jp2"), "Unable to open file");
    EXPECT_EQ(files.loadPicture(dir / "pic.jp2").toRgb32(), files.loadPicture(dir / "pic.jp2").toRgb32());

    ImagePlugins lenientPlugins(PluginLoading::Lenient);
    lenientPlugins.discover(kStation / "plugins");
    const PictureFiles lenient(&lenientPlugins);
    const Bitmap c = lenient.loadPicture(dir / "cut.jp2");
    EXPECT_EQ(c.width, 320);
    EXPECT_EQ(c.height, 240);
    EXPECT_LT(test::meanAbsDifference(c, p), 40.0);
    EXPECT_GT(lenient.loadPicture(dir / "hit.jp2").width, 0);
    EXPECT_EQ(loadError(lenient, dir / "head.jp2"), "Error in bitmap data");
    // A whole file reads the same either way.
    EXPECT_EQ(lenient.loadPicture(dir / "pic.jp2").toRgb32(), files.loadPicture(dir / "pic.jp2").toRgb32());
}

// A header may promise a picture far larger than the file: the plug-in
// refuses one larger than the station handles before decoding any of it.
// (Decoded leniently, the 128 M pixels below would take 2 GB and 20 s.)
TEST_F(Jp2Plugin, RefusesAPictureLargerThanTheStationHandles) {
    files.save(rampPicture(64, 64), dir / "small.jpc");
    const auto bytes = readWholeFile(dir / "small.jpc");
    // The SIZ marker segment follows the start of codestream: picture and tile sizes.
    ASSERT_GE(bytes.size(), 32u);
    ASSERT_EQ(bytes[2], 0xFF);
    ASSERT_EQ(bytes[3], 0x51);
    auto withSize = [&](std::uint32_t w, std::uint32_t h) {
        std::vector<std::uint8_t> b = bytes;
        for (int k = 0; k < 4; ++k) {
            const int shift = 24 - 8 * k;
            b[std::size_t(8 + k)] = b[std::size_t(24 + k)] = std::uint8_t(w >> shift);
            b[std::size_t(12 + k)] = b[std::size_t(28 + k)] = std::uint8_t(h >> shift);
        }
        return b;
    };
    const struct {
        const char* name;
        std::uint32_t w, h;
    } cases[] = {{"wide.jpc", 40000, 16}, {"many.jpc", 16384, 8192}};  // too wide; 128 M pixels
    ImagePlugins lenientPlugins(PluginLoading::Lenient);
    lenientPlugins.discover(kStation / "plugins");
    const PictureFiles lenient(&lenientPlugins);
    for (const auto& k : cases) {
        const auto b = withSize(k.w, k.h);
        std::ofstream(dir / k.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        EXPECT_EQ(loadError(files, dir / k.name), "Error in bitmap data") << k.name;
        EXPECT_EQ(loadError(lenient, dir / k.name), "Error in bitmap data") << k.name;
    }
}

// The loader against plug-ins that misbehave on purpose.
class BrokenPlugins : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* lib : {"scripted_plugin.so", "no_free_plugin.so"})
            fs::copy_file(kTestPlugins / lib, dir / lib);
        test::touch(dir / "garbage.so", "this is no library");
        test::touch(dir / "readme.txt", "not even a .so");
        plugins.discover(dir.path());
    }
    int frees() {
        void* h = dlopen((dir / "scripted_plugin.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!h) return -1;
        auto count = reinterpret_cast<int (*)()>(dlsym(h, "ScriptedFreeCount"));
        const int n = count ? count() : -1;
        dlclose(h);
        return n;
    }
    TempDir dir;
    ImagePlugins plugins;
    PictureFiles files{&plugins};
};

TEST_F(BrokenPlugins, KeepsOnlyLibrariesThatCanLoadAndFree) {
    EXPECT_EQ(plugins.kept(), std::vector<std::string>{"scripted_plugin.so"});
    EXPECT_EQ(plugins.refused(), (std::vector<std::string>{"garbage.so", "no_free_plugin.so"}));
    EXPECT_EQ(plugins.extensions(), std::vector<std::string>{"TST"});
    test::touch(dir / "x.nev", "0 3 1 1 3");
    EXPECT_EQ(loadError(files, dir / "x.nev"), "Unsupported file format: NEV");
}

struct Scripted {
    const char* line;           // result code, format, width, height, bytes per line
    const char* error;          // nullptr: loads
    std::uint32_t pixel11 = 0;  // RGB of pixel (1, 1) when it loads
    int bits = 24;
    const char* warning = "";
};

class ScriptedLoads : public BrokenPlugins, public ::testing::WithParamInterface<Scripted> {};

// Every result code and container layout, and LibFreeImage after every load.
TEST_P(ScriptedLoads, GiveTheirPictureOrTheirText) {
    const Scripted& c = GetParam();
    test::touch(dir / "p.TsT", c.line);
    const int before = frees();
    if (c.error) {
        EXPECT_EQ(loadError(files, dir / "p.TsT"), c.error);
    } else {
        const LoadedPicture l = files.load(dir / "p.TsT");
        EXPECT_EQ(l.picture.width, 2);
        EXPECT_EQ(l.picture.bitsPerPixel, c.bits);
        EXPECT_EQ(l.picture.rgbAt(1, 1), c.pixel11);
        EXPECT_EQ(l.warning, c.warning);
    }
    EXPECT_EQ(frees(), before + 1);
}

// Sample s of pixel (1, 1) is 10 s + 4.
INSTANTIATE_TEST_SUITE_P(
    Codes, ScriptedLoads,
    ::testing::Values(
        Scripted{"0 3 2 2 6", nullptr, 0x040E18}, Scripted{"0 3 2 2 8", nullptr, 0x040E18},
        Scripted{"0 1 2 2 2", nullptr, 0x040404, 8}, Scripted{"0 33 2 2 4", nullptr, 0x040404, 8},
        Scripted{"0 19 2 2 2", nullptr, 0x040E18}, Scripted{"0 51 2 2 4", nullptr, 0x040E18},
        Scripted{"0 4 2 2 8", nullptr, 0x040E18, 24, "The image contains 4 color planes, only 3 were loaded"},
        Scripted{"0 21 2 2 2", nullptr, 0x040E18, 24, "The image contains 5 color planes, only 3 were loaded"},
        Scripted{"0 0 2 2 2", "Unsupported bitmap format"}, Scripted{"0 16 2 2 2", "Unsupported bitmap format"},
        Scripted{"0 2 2 2 4", "Unsupported pixel format"}, Scripted{"0 67 2 2 6", "Unsupported pixel format"},
        Scripted{"0 3 2 2 5", "Error in bitmap data"}, Scripted{"0 3 0 2 6", "Error in bitmap data"},
        Scripted{"2 3 2 2 6", "Unable to open file"}, Scripted{"3 3 2 2 6", "Error in bitmap data"},
        Scripted{"4 3 2 2 6", "Unsupported pixel format"}, Scripted{"5 3 2 2 6", "Unable to close file"},
        Scripted{"9 3 2 2 6", "Process failed: 9"}, Scripted{"-1 3 2 2 6", "Process failed: -1"}));

TEST_F(BrokenPlugins, SaveHandsOverThePictureAndTheOptionText) {
    Bitmap p = test::indexedPicture(3, 2);
    files.save(p, dir / "out.tst", 90, "rate=0.5");
    EXPECT_EQ(test::readLines(dir / "out.tst"), std::vector<std::string>{"TST 3 2 3 1 rate=0.5 0 1"});
    files.save(rampPicture(3, 2), dir / "rgb.TST");
    EXPECT_EQ(test::readLines(dir / "rgb.TST"), std::vector<std::string>{"TST 3 2 9 3  0 -1"});
}

TEST(FilterExtensions, TakesEveryPatternOnceUpperCased) {
    EXPECT_EQ(filterExtensions("JPEG 2000 (*.jp2;*.JPC)|*.jp2;*.jpc|Other|*.my_x;*.;*.j2k"),
              (std::vector<std::string>{"JP2", "JPC", "MY_X", "J2K"}));
}

}  // namespace
}  // namespace tavolk
