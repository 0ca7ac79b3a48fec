#include "imaging/resample.h"

#include <gtest/gtest.h>

#include "imaging/test_pictures.h"

namespace tavolk {
namespace {

Bitmap greyRow(std::initializer_list<int> values) {
    Bitmap b = Bitmap::rgb(int(values.size()), 1);
    int x = 0;
    for (int v : values) {
        for (int c = 0; c < 3; ++c) b.row(0)[3 * x + c] = std::uint8_t(v);
        ++x;
    }
    return b;
}

std::vector<int> reds(const Bitmap& b) {
    std::vector<int> out;
    for (int x = 0; x < b.width; ++x) out.push_back(b.row(0)[3 * x]);
    return out;
}

TEST(Stretch, ShrinkingAveragesTheAreaEachPixelCovers) {
    EXPECT_EQ(reds(stretchPicture(greyRow({0, 100, 200, 255}), 2, 1)), (std::vector<int>{50, 228}));
    // Three into two: each output pixel covers one and a half source pixels.
    EXPECT_EQ(reds(stretchPicture(greyRow({0, 90, 180}), 2, 1)), (std::vector<int>{30, 150}));
    // A one-pixel checkerboard halved is an even grey; picking pixels would
    // give all black or all white.
    Bitmap board = Bitmap::rgb(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            for (int c = 0; c < 3; ++c) board.row(y)[3 * x + c] = ((x + y) & 1) ? 255 : 0;
    const Bitmap half = stretchPicture(board, 32, 24);
    for (std::uint8_t v : half.pixels) ASSERT_EQ(v, 128);
}

TEST(Stretch, GrowingInterpolatesBetweenPixelCentres) {
    EXPECT_EQ(reds(stretchPicture(greyRow({0, 200}), 4, 1)), (std::vector<int>{0, 50, 150, 200}));
    const Bitmap tall = stretchPicture(greyRow({40}), 3, 5);
    for (std::uint8_t v : tall.pixels) EXPECT_EQ(v, 40);
}

TEST(Stretch, KeepsTheSizeItIsGivenAndThePictureAtTheSameSize) {
    const Bitmap p = test::rampPicture(41, 29);
    EXPECT_EQ(stretchPicture(p, 41, 29).pixels, p.pixels);
    const Bitmap indexed = test::indexedPicture(10, 10);
    const Bitmap same = stretchPicture(indexed, 10, 10);
    EXPECT_EQ(same.bitsPerPixel, 24);
    EXPECT_EQ(same.toRgb32(), indexed.toRgb32());
    const Bitmap grown = stretchPicture(p, 100, 7);
    EXPECT_EQ(grown.width, 100);
    EXPECT_EQ(grown.height, 7);
    EXPECT_THROW(stretchPicture(p, 0, 10), PictureError);
    // A smooth picture shrunk and grown back stays close to itself.
    const Bitmap back = stretchPicture(stretchPicture(test::rampPicture(160, 120), 80, 60), 160, 120);
    EXPECT_LT(test::meanAbsDifference(back, test::rampPicture(160, 120)), 12.0);
}

}  // namespace
}  // namespace tavolk
