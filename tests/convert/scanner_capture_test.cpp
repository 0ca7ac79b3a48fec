#include "convert/scanner_capture.h"

#include <gtest/gtest.h>

#include <functional>

#include "convert/converter_parts.h"
#include "imaging/test_pictures.h"

namespace tavolk::convert {
namespace {

namespace fs = std::filesystem;

// A converter with the station's JPEG 2000 plug-in and a scanner capture on a
// fake scanner; the scan is held back until the test lets it run.
class ScannerCaptureTest : public ::testing::Test, protected test::ConverterParts {
protected:
    ScannerCaptureTest() {
        settings.Jp2ResizeLimit = "1";
        settings.AutoRenamePasted = "0";  // the naming prompt comes up
        converter.FormCreate();
        scanner.found = {{"test:0", "Noname", "frontend-tester", "virtual device"},
                         {"genesys:libusb:001:004", "Canon", "LiDE 110", "flatbed scanner"}};
        scanner.offered.resolutions = {75, 150, 300};
        scanner.offered.resolution = 75;
        scanner.offered.modes = {"Lineart", "Gray", "Color"};
        scanner.offered.mode = "Gray";
        capture.hooks.runAside = [this](std::function<void()> work, std::function<void()> done) {
            pendingWork = std::move(work);
            pendingDone = std::move(done);
        };
    }
    void finishScan() {
        ASSERT_TRUE(pendingWork);
        pendingWork();
        pendingDone();
        pendingWork = pendingDone = nullptr;
    }
    // Listing the devices and reading a device's options run aside too.
    void selectSource() {
        capture.selectSource();
        if (pendingWork) finishScan();
    }
    void acquire() {
        capture.acquire();
        if (pendingWork) finishScan();
    }
    void chooseDevice(std::size_t index) {
        op.choices.push_back(index);
        selectSource();
    }

    LinuxSettings linux;
    test::FakeScanner scanner;
    ScannerCapture capture{scanner, op, linux, converter};
    std::function<void()> pendingWork, pendingDone;
};

TEST_F(ScannerCaptureTest, WithoutLibraryOrDeviceTwainIsNotInstalledAndAcquireStaysOff) {
    struct Case {
        bool installed;
        bool devices;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.installed ? "no device" : "no library");
        op.boxes.clear();
        scanner.installed = c.installed;
        if (!c.devices) scanner.found.clear();
        selectSource();
        EXPECT_EQ(op.texts("warn"), std::vector<std::string>{"Twain is not installed."});
        EXPECT_TRUE(op.lists.empty());  // no list shown
        EXPECT_FALSE(capture.acquireEnabled());
        EXPECT_FALSE(converter.menus().twainAcquire);
        acquire();  // does nothing
        EXPECT_FALSE(capture.visible());
        EXPECT_TRUE(scanner.asked.empty());
    }
}

TEST_F(ScannerCaptureTest, TheChosenSourceIsRememberedAndEnablesAcquire) {
    // Acquire is off until a source has been chosen in this run, whatever was kept.
    linux.scannerDevice = "genesys:libusb:001:004";
    EXPECT_FALSE(converter.menus().twainAcquire);
    acquire();
    EXPECT_FALSE(capture.visible());

    chooseDevice(0);
    ASSERT_EQ(op.lists.size(), 1u);
    EXPECT_EQ(op.lists[0],
              (std::vector<std::string>{"Noname frontend-tester (test:0)", "Canon LiDE 110 (genesys:libusb:001:004)"}));
    EXPECT_EQ(op.listCurrent[0], 1u);  // the kept device comes preselected
    EXPECT_EQ(linux.scannerDevice, "test:0");
    EXPECT_TRUE(converter.menus().twainAcquire);
    EXPECT_EQ(capture.deviceText(), "Noname frontend-tester (test:0)");

    // Cancelling the list leaves no source: Acquire goes off again.
    selectSource();
    EXPECT_EQ(op.listCurrent[1], 0u);
    EXPECT_FALSE(converter.menus().twainAcquire);
    EXPECT_EQ(linux.scannerDevice, "test:0");
}

TEST_F(ScannerCaptureTest, AcquireScansWithTheChosenOptionsIntoTheConverter) {
    chooseDevice(1);
    acquire();
    EXPECT_TRUE(capture.visible());
    EXPECT_EQ(scanner.asked, std::vector<std::string>{"genesys:libusb:001:004"});
    EXPECT_EQ(capture.chosen().mode, "Color");  // colour where offered
    EXPECT_EQ(capture.chosen().resolution, 75);
    capture.setResolution(300);
    capture.setResolution(123);  // not offered
    capture.setMode("Gray");
    capture.setMode("Halftone");  // not offered
    EXPECT_EQ(capture.chosen().resolution, 300);
    EXPECT_EQ(capture.chosen().mode, "Gray");

    scanner.result.width = 200;
    scanner.result.height = 120;
    scanner.result.pixels.assign(200 * 120, 0x808080);
    op.typed.push_back("scanned");
    capture.startScan();
    EXPECT_EQ(capture.stage(), ScannerCapture::Stage::Scanning);
    capture.selectSource();  // the scanner is busy: nothing happens
    EXPECT_EQ(op.lists.size(), 1u);
    pendingWork();
    capture.progressTick();
    EXPECT_EQ(capture.progressPercent(), 100);
    pendingDone();

    ASSERT_EQ(scanner.scans.size(), 1u);
    EXPECT_EQ(scanner.scans[0].first, "genesys:libusb:001:004");
    EXPECT_EQ(scanner.scans[0].second.resolution, 300);
    EXPECT_EQ(scanner.scans[0].second.mode, "Gray");
    EXPECT_FALSE(capture.visible());
    EXPECT_EQ(capture.stage(), ScannerCapture::Stage::Setup);
    EXPECT_TRUE(converter.visible());
    EXPECT_TRUE(converter.pictureLoaded());
    EXPECT_EQ(converter.labels().sourceDims, "200 x 120");
    EXPECT_EQ(converter.sourceFile(), (dir / "scanned.bmp").string());
    EXPECT_EQ(op.texts("prompt").at(0),
              "TAVOLK  Picture from TWAIN device...|Type a name for this picture, or click OK.|12121430.bmp");
    EXPECT_TRUE(op.texts("warn").empty());
}

TEST_F(ScannerCaptureTest, TheLibraryIsAskedAwayFromTheMainThreadOneThingAtATime) {
    // The list comes once the devices are found; meanwhile nothing else starts.
    op.choices.push_back(1);
    capture.selectSource();
    EXPECT_EQ(capture.stage(), ScannerCapture::Stage::Asking);
    EXPECT_TRUE(op.lists.empty());
    capture.selectSource();  // busy: no second listing
    ASSERT_TRUE(pendingWork);
    finishScan();
    EXPECT_EQ(op.lists.size(), 1u);
    EXPECT_EQ(capture.stage(), ScannerCapture::Stage::Setup);

    // The options likewise; the window shows once they are read.
    capture.acquire();
    EXPECT_FALSE(capture.visible());
    EXPECT_TRUE(scanner.asked.empty());
    capture.startScan();  // busy: no scan
    finishScan();
    EXPECT_TRUE(capture.visible());
    EXPECT_EQ(scanner.asked.size(), 1u);
    EXPECT_TRUE(scanner.scans.empty());

    // The window went while the library was asked: its answer is dropped.
    capture.cancel();
    capture.acquire();
    capture.abandonScan();
    finishScan();
    EXPECT_FALSE(capture.visible());
    EXPECT_EQ(capture.stage(), ScannerCapture::Stage::Setup);
}

TEST_F(ScannerCaptureTest, TheAreaIsAsTheScannerIsSetOrAPartOfTheGlassThatFits) {
    chooseDevice(1);
    // A device without an area in millimetres offers only its own setting.
    acquire();
    ASSERT_EQ(capture.areas().size(), 1u);
    EXPECT_EQ(capture.areas()[0].text, "As the scanner is set");
    capture.setArea(1);  // not offered
    EXPECT_EQ(capture.chosenArea(), 0u);
    capture.cancel();

    // An A4 glass a hair wider than A4: A4 itself, and what fits.
    scanner.offered.areaWidthMm = 100;
    scanner.offered.areaHeightMm = 150;
    scanner.offered.maxWidthMm = 215.9;
    scanner.offered.maxHeightMm = 297.2;
    acquire();
    std::vector<std::string> texts;
    for (const auto& a : capture.areas()) texts.push_back(a.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"As the scanner is set (100 x 150 mm)", "Whole glass (216 x 297 mm)",
                                               "A4 (210 x 297 mm)", "Letter (216 x 279 mm)", "A5 (148 x 210 mm)",
                                               "A6 (105 x 148 mm)", "Photo 10 x 15 (102 x 152 mm)",
                                               "Photo 9 x 13 (89 x 127 mm)"}));
    EXPECT_EQ(capture.chosenArea(), 0u);  // the scanner's own, until one is chosen
    capture.setArea(5);
    scanner.result = {10, 10, std::vector<std::uint32_t>(100, 0), false, {}};
    op.typed.push_back("a6");
    capture.startScan();
    finishScan();
    ASSERT_EQ(scanner.scans.size(), 1u);
    EXPECT_DOUBLE_EQ(scanner.scans[0].second.areaWidthMm, 105);
    EXPECT_DOUBLE_EQ(scanner.scans[0].second.areaHeightMm, 148);
}

TEST_F(ScannerCaptureTest, ACancelledFailedOrEmptyScanBringsNoPicture) {
    const std::string noBitmap = "Sorry, no bitmap was acquired.\r\nMaybe the user has cancelled the operation.";
    chooseDevice(0);

    // Cancel while scanning: the scan stops at its next piece.
    acquire();
    capture.startScan();
    capture.cancel();
    EXPECT_TRUE(capture.cancelling());
    finishScan();
    EXPECT_EQ(op.texts("warn"), std::vector<std::string>{noBitmap});
    EXPECT_TRUE(op.texts("error").empty());
    EXPECT_FALSE(converter.pictureLoaded());
    EXPECT_FALSE(capture.visible());

    // A failure in the library: its message, then the same.
    op.boxes.clear();
    scanner.result.error = "Document feeder out of documents";
    acquire();
    capture.startScan();
    finishScan();
    EXPECT_EQ(op.texts("error"), std::vector<std::string>{"Document feeder out of documents"});
    EXPECT_EQ(op.texts("warn"), std::vector<std::string>{noBitmap});

    // An empty picture.
    op.boxes.clear();
    scanner.result = {};
    acquire();
    capture.startScan();
    finishScan();
    EXPECT_EQ(op.texts("warn"), std::vector<std::string>{noBitmap});
    EXPECT_FALSE(converter.pictureLoaded());
    EXPECT_EQ(scanner.scans.size(), 3u);

    // The window going while a scan runs: the scan stops, and its end shows nothing.
    op.boxes.clear();
    scanner.result.width = scanner.result.height = 10;
    scanner.result.pixels.assign(100, 0);
    acquire();
    capture.startScan();
    capture.abandonScan();
    finishScan();
    EXPECT_TRUE(op.boxes.empty());
    EXPECT_FALSE(converter.pictureLoaded());
    EXPECT_EQ(scanner.scans.size(), 4u);
    scanner.result = {};

    // Cancel before scanning closes the window without a scan.
    acquire();
    capture.cancel();
    EXPECT_FALSE(capture.visible());
    EXPECT_EQ(scanner.scans.size(), 4u);
}

// The converter keeps its picture through a scan that brings none: cancelled,
// failed, empty, or its name prompt cancelled.
TEST_F(ScannerCaptureTest, AScanThatBringsNoPictureKeepsTheConvertersPicture) {
    chooseDevice(0);
    const fs::path photo = dir / "photo.png";
    files.save(test::rampPicture(320, 240), photo);
    op.files.push_back(photo.string());
    converter.openFile();
    ASSERT_TRUE(converter.pictureLoaded());
    const Bitmap before = converter.workingPicture();
    const std::string caption = converter.caption();
    const std::function<void()> scans[] = {
        [&] {
            acquire();
            capture.startScan();
            capture.cancel();
            finishScan();
        },
        [&] {
            scanner.result.error = "Document feeder out of documents";
            acquire();
            capture.startScan();
            finishScan();
            scanner.result = {};
        },
        [&] {
            scanner.result.width = scanner.result.height = 10;
            scanner.result.pixels.assign(100, 0);
            acquire();
            capture.startScan();
            finishScan();  // the name prompt is cancelled: no answer typed
            scanner.result = {};
        },
    };
    for (std::size_t i = 0; i < std::size(scans); ++i) {
        SCOPED_TRACE(i);
        scans[i]();
        EXPECT_TRUE(converter.visible());
        ASSERT_TRUE(converter.pictureLoaded());
        EXPECT_EQ(converter.workingPicture().pixels, before.pixels);
        EXPECT_EQ(converter.caption(), caption);
        EXPECT_TRUE(converter.menus().codify);
    }
}

}  // namespace
}  // namespace tavolk::convert
