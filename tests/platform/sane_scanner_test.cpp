// Scans through the real SANE library from its own "test" device, which
// sane-backends ships: a private configuration enables it and nothing else,
// so the machine's scanners are never touched.
#include "platform/linux/sane_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

#include "convert/jp2_converter.h"
#include "convert/scanner_capture.h"
#include "imaging/image_plugins.h"
#include "imaging/picture_files.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "waterfall/waterfall_id_window.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;

// The test device's scan area: 80 x 100 mm.
constexpr double kAreaWidthMm = 80, kAreaHeightMm = 100;

// SANE reads its configuration once, at its first use in a process, as the
// station does: one configuration and one scanner for the whole suite.
class SaneTestDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        configDir = new test::TempDir;
        const fs::path config = *configDir / "sane.d";
        fs::create_directories(config);
        std::ofstream(config / "dll.conf") << "test\n";
        std::ofstream(config / "test.conf") << "number_of_devices 1\n"
                                               "mode Gray\n"
                                               "resolution 50.0\n"
                                               "test-picture \"Color pattern\"\n"
                                               "tl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n";
        // No ':' at the end: the machine's own configuration is not read.
        setenv("SANE_CONFIG_DIR", config.c_str(), 1);
        scanner = new SaneScanner;
    }
    static void TearDownTestSuite() {
        delete scanner;
        unsetenv("SANE_CONFIG_DIR");
        delete configDir;
    }
    static test::TempDir* configDir;
    static SaneScanner* scanner;
    test::TempDir dir;
};

test::TempDir* SaneTestDevice::configDir = nullptr;
SaneScanner* SaneTestDevice::scanner = nullptr;

int pixelsFor(double mm, int dpi) { return int(mm / 25.4 * dpi); }

TEST_F(SaneTestDevice, ListsTheDeviceOffersItsOptionsAndScansInColourAndGrey) {
    SaneScanner& scanner = *SaneTestDevice::scanner;
    ASSERT_TRUE(scanner.available());
    const auto devices = scanner.devices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].name, "test:0");
    EXPECT_EQ(devices[0].vendor, "Noname");
    EXPECT_EQ(devices[0].model, "frontend-tester");

    const ScannerOptions offered = scanner.options("test:0");
    EXPECT_EQ(offered.mode, "Gray");
    EXPECT_EQ(offered.resolution, 50);
    EXPECT_NE(std::find(offered.modes.begin(), offered.modes.end(), "Color"), offered.modes.end());
    EXPECT_NE(std::find(offered.resolutions.begin(), offered.resolutions.end(), 100), offered.resolutions.end());
    EXPECT_DOUBLE_EQ(offered.areaWidthMm, kAreaWidthMm);
    EXPECT_DOUBLE_EQ(offered.areaHeightMm, kAreaHeightMm);
    // The glass is larger than the area the device is set to.
    EXPECT_GT(offered.maxWidthMm, kAreaWidthMm);
    EXPECT_GT(offered.maxHeightMm, kAreaHeightMm);

    struct Case {
        const char* mode;
        int dpi;
        bool grey;
        double widthMm = kAreaWidthMm;  // asked for; the device's own area when 0
        double heightMm = kAreaHeightMm;
        bool setArea = false;
    };
    for (const Case c : {Case{"Color", 100, false}, Case{"Gray", 75, true}, Case{"Gray", 75, true, 60, 45, true},
                         // back to the area the other tests expect (the device keeps what is set)
                         Case{"Color", 50, false, kAreaWidthMm, kAreaHeightMm, true}}) {
        SCOPED_TRACE(std::string(c.mode) + (c.setArea ? " with an area" : ""));
        std::vector<double> shares;
        ScanSettings settings{c.dpi, c.mode};
        if (c.setArea) settings.areaWidthMm = c.widthMm, settings.areaHeightMm = c.heightMm;
        const ScanResult r = scanner.scan("test:0", settings, [&](double share) {
            shares.push_back(share);
            return true;
        });
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_FALSE(r.cancelled);
        EXPECT_NEAR(r.width, pixelsFor(c.widthMm, c.dpi), 1);
        EXPECT_NEAR(r.height, pixelsFor(c.heightMm, c.dpi), 1);
        ASSERT_EQ(r.pixels.size(), std::size_t(r.width) * std::size_t(r.height));
        ASSERT_FALSE(shares.empty());
        EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
        EXPECT_DOUBLE_EQ(shares.back(), 1.0);
        // The colour pattern: many colours in colour, only greys in grey.
        std::set<std::uint32_t> colours(r.pixels.begin(), r.pixels.end());
        EXPECT_GT(colours.size(), 3u);
        const bool allGrey = std::all_of(r.pixels.begin(), r.pixels.end(), [](std::uint32_t p) {
            return (p >> 16 & 0xff) == (p >> 8 & 0xff) && (p >> 8 & 0xff) == (p & 0xff);
        });
        EXPECT_EQ(allGrey, c.grey);
    }

    // Cancelled at the first piece: no picture, and the device scans again afterwards.
    const ScanResult stopped = scanner.scan("test:0", {}, [](double) { return false; });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_TRUE(stopped.pixels.empty());
    EXPECT_FALSE(scanner.scan("test:0", {}, nullptr).pixels.empty());

    // A device that is not there.
    const ScanResult missing = scanner.scan("test:7", {}, nullptr);
    EXPECT_FALSE(missing.error.empty());
    EXPECT_TRUE(scanner.options("test:7").modes.empty());
}

// "Select TWAIN source", then "TWAIN Acquire" on a worker thread, into the
// converter: the picture arrives at the size the device scanned.
TEST_F(SaneTestDevice, AScanArrivesInTheConverterAtItsSize) {
    ImagePlugins plugins;
    plugins.discover(fs::path(TAVOLK_STATION_DIR) / "plugins");
    PictureFiles files{&plugins};
    Settings settings;
    settings.Jp2ResizeLimit = "0";  // 800 x 600: the scan keeps its size
    settings.AutoRenamePasted = "1";
    LinuxSettings linux;
    StationFlags flags;
    ScratchFiles scratch;
    test::FakeOperator op;
    test::FakeClipboard clipboard;
    test::FakeClock clock;
    waterfall::BlankTextRenderer text;
    fs::create_directories(dir / "jp2temp");
    convert::Jp2Converter converter{{settings, flags, scratch, op, clipboard, clock, files, text}, dir.path()};
    converter.FormCreate();
    convert::ScannerCapture capture{*scanner, op, linux, converter};
    std::thread::id mainThread = std::this_thread::get_id(), scanThread;
    capture.hooks.runAside = [&](std::function<void()> work, std::function<void()> done) {
        std::thread worker([&] {
            scanThread = std::this_thread::get_id();
            work();
        });
        worker.join();
        done();
    };

    op.choices.push_back(0);
    capture.selectSource();
    ASSERT_EQ(op.lists.size(), 1u);
    EXPECT_EQ(op.lists[0], std::vector<std::string>{"Noname frontend-tester (test:0)"});
    EXPECT_EQ(linux.scannerDevice, "test:0");
    ASSERT_TRUE(converter.menus().twainAcquire);

    capture.acquire();
    EXPECT_EQ(capture.chosen().mode, "Color");
    capture.setResolution(100);
    capture.startScan();
    EXPECT_NE(scanThread, mainThread);
    EXPECT_TRUE(op.boxes.size() == 1u) << op.boxes.back().text;  // only the source list
    ASSERT_TRUE(converter.pictureLoaded());
    const int w = pixelsFor(kAreaWidthMm, 100), h = pixelsFor(kAreaHeightMm, 100);
    const std::string dims = converter.labels().sourceDims;
    int gotW = 0, gotH = 0;
    ASSERT_EQ(std::sscanf(dims.c_str(), "%d x %d", &gotW, &gotH), 2) << dims;
    EXPECT_NEAR(gotW, w, 1);
    EXPECT_NEAR(gotH, h, 1);
    EXPECT_EQ(converter.workingPicture().width, gotW);
    EXPECT_EQ(converter.workingPicture().height, gotH);
    EXPECT_TRUE(fs::exists(dir / "12121430.bmp"));
    EXPECT_EQ(converter.jp2Name(), "12121430.jp2");
    EXPECT_EQ(converter.caption(), " Jp2 converter.     12121430.bmp");
}

}  // namespace
}  // namespace tavolk
