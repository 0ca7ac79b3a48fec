/*
 * Tests for the webcam window. Opening it connects a camera and shows a preview: the kept device
 * when it was found, otherwise the first one found. Capturing writes a frame to the grab file and
 * hands it to the converter under a prompted or automatic name. The format and source lists switch
 * the camera and show the current choice preselected. op records every box and list it shows and
 * answers them from the queued choices and typed names; when the queue is empty, it answers as a
 * cancel.
 */
#include "convert/webcam_capture.h"

#include <gtest/gtest.h>

#include <fstream>

#include "convert/converter_parts.h"

namespace tavolk::convert {
namespace {

namespace fs = std::filesystem;

// A converter with the station's JPEG 2000 plug-in and the camera window on a
// fake camera with two cameras and three formats.
class WebcamCaptureTest : public ::testing::Test, protected test::ConverterParts {
protected:
    WebcamCaptureTest() {
        settings.Jp2ResizeLimit = "0";    // 800 x 600: the frames keep their size
        settings.AutoRenamePasted = "0";  // the naming prompt comes up
        converter.FormCreate();
        // Listed in this order, so choice 1 in the source list is the second camera.
        camera.found = {{"/dev/video0", "Integrated Camera"}, {"/dev/video2", "HD Webcam C270"}};
        // A camera starts on the first format, 320 x 240, which is what the panel takes on open.
        // The 80 x 60 format is smaller than the panel's least size.
        camera.offered = {{320, 240, "YUYV", 30}, {640, 480, "YUYV", 30}, {80, 60, "MJPEG", 15}};
    }

    LinuxSettings linux;
    test::FakeCamera camera;
    // The converter gets each capture, and named pictures are saved in the test directory.
    WebcamCapture webcam{camera, op, linux, files, converter, dir.path()};
};

TEST_F(WebcamCaptureTest, OpeningStartsTheKeptCameraOrElseTheFirstAndDropsAnOldGrab) {
    struct Case {
        std::string kept;
        std::string started;
    };
    // The three cases are nothing kept, kept and found, and kept but not found; the last falls
    // back to the first camera.
    for (const Case& c :
         {Case{"", "/dev/video0"}, Case{"/dev/video2", "/dev/video2"}, Case{"/dev/video9", "/dev/video0"}}) {
        SCOPED_TRACE(c.kept);
        // An old grab is left in place before each open so the test can see that opening deletes
        // it.
        std::ofstream(webcam.grabFile()) << "an old grab";
        linux.cameraDevice = c.kept;
        webcam.open();
        EXPECT_TRUE(webcam.visible());
        EXPECT_FALSE(fs::exists(webcam.grabFile()));
        ASSERT_TRUE(webcam.cameraConnected());
        EXPECT_EQ(camera.connected()->id, c.started);
        EXPECT_EQ(webcam.caption(), "TAVOLK WebCam");
        EXPECT_EQ(webcam.panelWidth(), 320);  // the camera's format
        EXPECT_EQ(webcam.panelHeight(), 240);
        ASSERT_TRUE(webcam.previewFrame().has_value());
        // This holds even for /dev/video9, which was not found and was replaced by /dev/video0.
        EXPECT_EQ(linux.cameraDevice, c.kept);  // opening keeps what was chosen before

        // Closing disconnects the camera and drops the preview, so each case opens afresh.
        webcam.close();
        EXPECT_FALSE(webcam.visible());
        EXPECT_FALSE(webcam.cameraConnected());
        EXPECT_FALSE(webcam.previewFrame().has_value());
    }
}

TEST_F(WebcamCaptureTest, WithoutCameraOrFrameTheCaptureFails) {
    struct Case {
        const char* what;
        bool cameras;
        bool dark;
    };
    for (const Case c : {Case{"no camera", false, false}, Case{"no frame comes", true, true}}) {
        SCOPED_TRACE(c.what);
        op.boxes.clear();
        if (!c.cameras) camera.found.clear();
        camera.dark = c.dark;
        webcam.open();
        EXPECT_TRUE(webcam.visible());  // the window stays, without preview
        EXPECT_FALSE(webcam.previewFrame().has_value());
        webcam.capture();
        // The capture fails with only an error box: no name prompt, the converter stays hidden and
        // no grab file is left behind.
        EXPECT_EQ(op.texts("error"), std::vector<std::string>{"Failed to capture!"});
        EXPECT_TRUE(op.texts("prompt").empty());
        EXPECT_FALSE(converter.visible());
        EXPECT_FALSE(fs::exists(webcam.grabFile()));
        webcam.close();
    }
    // Without a camera the settings have nothing to offer.
    op.boxes.clear();
    // The first case cleared camera.found, and nothing refills it. So videoFormat and videoSource
    // each warn once and show no list.
    webcam.open();
    webcam.videoFormat();
    webcam.videoSource();
    EXPECT_EQ(webcam.cameraText(), "No camera was found.");
    EXPECT_EQ(op.texts("warn"), (std::vector<std::string>{"No camera was found.", "No camera was found."}));
    EXPECT_TRUE(op.lists.empty());
}

TEST_F(WebcamCaptureTest, CaptureGrabsIntoTheGrabFileAndHandsThePictureToTheConverter) {
    webcam.open();
    // This queued name answers the prompt that the capture raises.
    op.typed.push_back("beacon");
    webcam.capture();
    // The grab file holds the frame; the converter has it under the typed name.
    const Bitmap grabbed = files.loadPicture(webcam.grabFile());
    EXPECT_EQ(grabbed.width, 320);
    EXPECT_EQ(grabbed.height, 240);
    // The prompt's title, question and proposed name, as op records them joined by '|'.
    EXPECT_EQ(op.texts("prompt").at(0),
              "TAVOLK  Picture from WebCam...|Type a name for this picture, or click OK.|12121430.bmp");
    EXPECT_TRUE(converter.visible());
    EXPECT_TRUE(converter.pictureLoaded());
    EXPECT_EQ(converter.labels().sourceDims, "320 x 240");
    EXPECT_EQ(converter.sourceFile(), (dir / "beacon.bmp").string());
    // A sampled pixel shows that the saved picture is the grabbed frame.
    EXPECT_EQ(files.loadPicture(dir / "beacon.bmp").rgbAt(100, 50), grabbed.rgbAt(100, 50));
    EXPECT_TRUE(op.texts("error").empty());
    EXPECT_TRUE(webcam.visible());  // the camera stays open for the next one

    // A cancelled prompt changes nothing: the converter keeps its picture.
    webcam.capture();
    // Nothing is queued this time, so the prompt is cancelled and the earlier picture and file
    // name stay.
    EXPECT_TRUE(converter.visible());
    EXPECT_TRUE(converter.pictureLoaded());
    EXPECT_EQ(converter.sourceFile(), (dir / "beacon.bmp").string());
}

TEST_F(WebcamCaptureTest, TwoAutomaticCapturesInOneMinuteShareTheNameAndTheSecondReplacesTheFirst) {
    settings.AutoRenamePasted = "1";
    webcam.open();
    webcam.capture();
    const fs::path first = converter.sourceFile();
    // With automatic naming on, the proposed name is used without a prompt.
    EXPECT_EQ(first, dir / "12121430.bmp");
    const std::uint32_t before = files.loadPicture(first).rgbAt(0, 0);
    webcam.capture();
    EXPECT_EQ(converter.sourceFile(), first.string());
    // The two grabs differ at (0, 0), so the shared file now holds the second frame.
    EXPECT_NE(files.loadPicture(first).rgbAt(0, 0), before);  // the newer frame
    EXPECT_EQ(files.loadPicture(first).rgbAt(0, 0), files.loadPicture(webcam.grabFile()).rgbAt(0, 0));
    EXPECT_TRUE(op.texts("prompt").empty());
}

TEST_F(WebcamCaptureTest, VideoFormatChangesTheFormatAndSizesThePanelToAGrab) {
    webcam.open();
    op.choices.push_back(1);
    webcam.videoFormat();
    ASSERT_EQ(op.lists.size(), 1u);
    EXPECT_EQ(op.lists[0], (std::vector<std::string>{"320 x 240  YUYV  30 fps", "640 x 480  YUYV  30 fps",
                                                     "80 x 60  MJPEG  15 fps"}));
    // The list preselects the current format, index 0.
    EXPECT_EQ(op.listCurrent[0], 0u);
    EXPECT_EQ(camera.format()->width, 640);
    EXPECT_EQ(webcam.caption(), "640 x 480");
    EXPECT_EQ(webcam.panelWidth(), 640);
    EXPECT_EQ(webcam.panelHeight(), 480);
    // Changing the format grabs a frame to size the panel, which leaves the grab file behind.
    EXPECT_TRUE(fs::exists(webcam.grabFile()));

    // A frame smaller than the panel's least size: the panel stays 160 x 120.
    op.choices.push_back(2);
    webcam.videoFormat();
    // The preselection now follows the 640 x 480 format chosen before.
    EXPECT_EQ(op.listCurrent[1], 1u);
    EXPECT_EQ(webcam.caption(), "80 x 60");
    EXPECT_EQ(webcam.panelWidth(), 160);
    EXPECT_EQ(webcam.panelHeight(), 120);

    // Cancelled: the format stays, the grab still shows it.
    webcam.videoFormat();
    // No choice is queued, so the list is cancelled and the 80 x 60 format stays.
    EXPECT_EQ(camera.format()->width, 80);
    EXPECT_EQ(webcam.caption(), "80 x 60");
}

TEST_F(WebcamCaptureTest, VideoSourceSwitchesToTheChosenCameraAndKeepsIt) {
    webcam.open();
    op.choices.push_back(1);
    webcam.videoSource();
    ASSERT_EQ(op.lists.size(), 1u);
    EXPECT_EQ(op.lists[0],
              (std::vector<std::string>{"Integrated Camera (/dev/video0)", "HD Webcam C270 (/dev/video2)"}));
    // The camera connected at open, index 0, is preselected.
    EXPECT_EQ(op.listCurrent[0], 0u);
    EXPECT_EQ(camera.connected()->id, "/dev/video2");
    // Unlike open, choosing a source writes the kept device.
    EXPECT_EQ(linux.cameraDevice, "/dev/video2");
    EXPECT_EQ(webcam.cameraText(), "HD Webcam C270 (/dev/video2)");

    // Cancelled: nothing changes.
    const std::size_t connects = camera.connects.size();
    webcam.videoSource();
    EXPECT_EQ(op.listCurrent[1], 1u);
    // The cancelled list causes no new connection.
    EXPECT_EQ(camera.connects.size(), connects);
    EXPECT_EQ(linux.cameraDevice, "/dev/video2");
}

}  // namespace
}  // namespace tavolk::convert
