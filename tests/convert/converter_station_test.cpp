// The converter inside the station: reached from the main window's menu, and
// handing its file to the coder.
#include <gtest/gtest.h>

#include "imaging/test_pictures.h"
#include "support/station_fixture.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;

TEST(ConverterInTheStation, HandsTheSourceFileToTheCoder) {
    test::StationFixture f;
    Station& s = f.started();
    test::TempDir pictures;
    const fs::path photo = pictures / "photo.png";
    PictureFiles().save(test::rampPicture(320, 240), photo);
    f.op.files.push_back(photo.string());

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

}  // namespace
}  // namespace tavolk
