// The converter inside the station: reached from the main window's menu, and
// handing its file to the coder.
#include <gtest/gtest.h>

#include "imaging/test_pictures.h"
#include "support/station_fixture.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;

// A photograph in `folder`, the file the operator picks in the next Open box.
fs::path offeredPhoto(test::StationFixture& f, const test::TempDir& folder) {
    const fs::path photo = folder / "photo.png";
    PictureFiles().save(test::rampPicture(320, 240), photo);
    f.op.files.push_back(photo.string());
    return photo;
}

TEST(ConverterInTheStation, HandsTheSourceFileToTheCoder) {
    test::StationFixture f;
    Station& s = f.started();
    test::TempDir pictures;
    const fs::path photo = offeredPhoto(f, pictures);

    s.tx().loadPictureIntoConverter();  // "Load image with Jp2 converter"
    convert::Jp2Converter& c = s.converter();
    ASSERT_TRUE(c.visible());
    ASSERT_TRUE(c.pictureLoaded());
    EXPECT_EQ(s.settings().LastOpenFolder, pictures.path().string());

    c.sourceHeaderClick();
    c.codifyClick();
    EXPECT_EQ(s.tx().state().txFile, photo.string());
    EXPECT_EQ(s.tx().state().txFolder, pictures.path().string());
    EXPECT_FALSE(c.visible());
    EXPECT_TRUE(f.launcher.coderStarted());
}

// A file the TX check refuses stays in the converter, with the window.
TEST(ConverterInTheStation, AFileTheCoderRefusesStaysInTheConverter) {
    test::StationFixture f;
    Station& s = f.started();
    s.imagePlugins().discover(fs::path(TAVOLK_STATION_DIR) / "plugins");
    test::TempDir pictures;
    // Noise does not compress: far over the coder's 64 kB.
    Bitmap noise = Bitmap::rgb(320, 240);
    std::uint32_t seed = 12345;
    for (std::uint8_t& b : noise.pixels) b = std::uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    const fs::path photo = pictures / "noise.png";
    PictureFiles().save(noise, photo);
    ASSERT_GT(fs::file_size(photo), 64000u);
    f.op.files.push_back(photo.string());
    s.tx().loadPictureIntoConverter();
    convert::Jp2Converter& c = s.converter();
    ASSERT_TRUE(c.pictureLoaded());
    const std::string previousTx = s.tx().state().txFile;

    c.sourceHeaderClick();
    c.codifyClick();
    EXPECT_EQ(f.op.texts("warn").size(), 1u);  // "File too large: ..."
    EXPECT_TRUE(c.visible());
    EXPECT_TRUE(c.pictureLoaded());
    EXPECT_EQ(c.workingPicture().width, 320);
    EXPECT_TRUE(c.menus().codify);
    EXPECT_EQ(s.tx().state().txFile, previousTx);
    EXPECT_FALSE(f.launcher.coderStarted());

    // The JPEG 2000 file is small enough: taken, and the window closes.
    c.jp2HeaderClick();
    c.codifyClick();
    EXPECT_EQ(f.op.texts("warn").size(), 1u);
    EXPECT_FALSE(c.visible());
    EXPECT_EQ(s.tx().state().txFile, (f.dir / "jp2temp" / c.jp2Name()).string());
    EXPECT_TRUE(f.launcher.coderStarted());
}

// The thumbnails' "Codify for TX" goes through the same coding as the
// converter's: a file the TX check refuses leaves the converter open with its
// picture, and the coder with the file it had. Before, the converter closed
// (and gave up its file) whatever the check said.
TEST(ConverterInTheStation, AThumbnailTheCoderRefusesLeavesTheConverterAsItWas) {
    test::StationFixture f;
    Station& s = f.started();
    test::TempDir pictures;
    const fs::path photo = offeredPhoto(f, pictures);
    s.tx().loadPictureIntoConverter();
    convert::Jp2Converter& c = s.converter();
    ASSERT_TRUE(c.visible());
    ASSERT_TRUE(c.pictureLoaded());
    const std::string previousTx = s.tx().state().txFile;

    // Far over the coder's 64 kB, in the folder the RX thumbnails show.
    const fs::path big = f.dir / "autosave" / "big.bmp";
    PictureFiles().save(test::rampPicture(200, 200), big);
    ASSERT_GT(fs::file_size(big), 64000u);
    ThumbnailBrowser& t = s.rxThumbnails();
    t.open();
    t.hoverSlot(0);
    t.codifyClick();
    EXPECT_EQ(f.op.texts("warn").size(), 1u);  // "File too large: ..."
    EXPECT_TRUE(c.visible());
    EXPECT_TRUE(c.pictureLoaded());
    EXPECT_FALSE(c.handedOver());
    EXPECT_EQ(s.tx().state().txFile, previousTx);
    EXPECT_FALSE(f.launcher.coderStarted());

    // A small one is taken: the converter lets its file go and closes.
    const fs::path small = f.dir / "autosave" / "small.bmp";
    PictureFiles().save(test::rampPicture(40, 30), small);
    fs::remove(big);
    t.clearDrawn();  // as a new reception tells the window
    t.open();
    t.hoverSlot(0);
    t.codifyClick();
    EXPECT_FALSE(c.visible());
    EXPECT_TRUE(c.handedOver());
    EXPECT_EQ(s.tx().state().txFile, small.string());
    EXPECT_TRUE(f.launcher.coderStarted());
}

// "Open with Jp2conv." of the waterfall and of the RX picture: the picture
// goes to the clipboard and comes into the converter as a pasted picture.
TEST(ConverterInTheStation, TakesTheWaterfallAndTheRxPictureThroughTheClipboard) {
    test::StationFixture f;
    Station& s = f.started();
    s.imagePlugins().discover(fs::path(TAVOLK_STATION_DIR) / "plugins");
    convert::Jp2Converter& c = s.converter();

    s.rxPictureToConverter();  // nothing received yet: nothing happens
    EXPECT_FALSE(c.visible());
    EXPECT_FALSE(f.clipboard.holdsBitmap);

    s.waterfallToConverter();
    EXPECT_EQ(f.clipboard.width, s.frontEnd().waterfall.picture().width());
    ASSERT_TRUE(c.visible());
    ASSERT_TRUE(c.pictureLoaded());
    EXPECT_TRUE(c.clipboardSource());
    EXPECT_EQ(c.pictureSize(), (convert::Size{f.clipboard.width, f.clipboard.height}));
    EXPECT_EQ(c.caption().rfind(" Jp2 converter.    Picture from clipboard : ", 0), 0u);
    EXPECT_TRUE(fs::exists(f.dir / "jp2temp" / c.jp2Name()));

    PictureFiles().save(test::rampPicture(320, 240), f.dir / "rx.png");
    RxState& rx = s.rx().state();
    rx.rxFile = "rx.png";
    rx.rxType = "PNG";
    rx.receptionStatus = "  0 bad";
    s.flags().decodeFinished = true;
    s.receivedFiles().showReceivedFile();
    ASSERT_TRUE(s.receivedFiles().pictureCommandsEnabled());
    s.rxPictureToConverter();
    EXPECT_EQ(c.pictureSize(), (convert::Size{320, 240}));
    EXPECT_EQ(c.workingPicture().rgbAt(100, 50), test::rampPicture(320, 240).rgbAt(100, 50));
    EXPECT_TRUE(c.clipboardSource());
}

}  // namespace
}  // namespace tavolk
