#include "convert/picture_adjust.h"

#include <gtest/gtest.h>

#include "imaging/test_pictures.h"

namespace tavolk::convert {
namespace {

Bitmap onePixel(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Bitmap p = Bitmap::rgb(1, 1);
    p.pixels = {r, g, b};
    return p;
}

TEST(ColourAdjust, NeutralGivesThePictureBackBitForBit) {
    const Bitmap p = test::rampPicture(97, 61);
    EXPECT_EQ(adjustColours(p, {}).pixels, p.pixels);
    const Bitmap indexed = test::indexedPicture(40, 30);
    EXPECT_EQ(adjustColours(indexed, {}).toRgb32(), indexed.toRgb32());
}

TEST(ColourAdjust, ContrastBrightnessAndSaturationPerPixel) {
    const struct {
        ColourAdjust a;
        std::uint32_t in, out;
    } cases[] = {
        // (c - 127) x 1.5 + 127: 200 -> 236.5 -> 236 (half to even), 100 -> 86.5 -> 86, 0 -> -63.5 -> 0
        {{1.5, 127, 1.0}, 0xC86400, 0xEC5600},
        // brightness moves the mid level: 127 -> 200
        {{1.0, 200, 1.0}, 0x7F7F7F, 0xC8C8C8},
        {{1.0, 240, 1.0}, 0xFFFFFF, 0xFFFFFF},  // kept at 255
        // no saturation: every channel becomes Y = (30 R + 59 G + 11 B) div 100
        {{1.0, 127, 0.0}, 0xFF0000, 0x4C4C4C},
        // double saturation: Y = 12450 div 100 = 124; 200 -> 276 -> 255, 100 -> 76, 50 -> -24 -> 0
        {{1.0, 127, 2.0}, 0xC86432, 0xFF4C00},
    };
    for (const auto& c : cases) {
        const Bitmap out =
            adjustColours(onePixel(std::uint8_t(c.in >> 16), std::uint8_t(c.in >> 8), std::uint8_t(c.in)), c.a);
        EXPECT_EQ(out.rgbAt(0, 0), c.out) << std::hex << c.in;
    }
}

TEST(Filters, SharpenLeavesFlatGreyAndTheEdgesAlone) {
    Bitmap grey = Bitmap::rgb(16, 12);
    std::fill(grey.pixels.begin(), grey.pixels.end(), 128);
    EXPECT_EQ(filterPicture(grey, kSharpen).pixels, grey.pixels);
    EXPECT_EQ(filterPicture(grey, kSoften).pixels, grey.pixels);

    // One bright dot: soften spreads it, sharpen raises it and darkens its ring.
    Bitmap dot = grey;
    dot.row(5)[3 * 5] = 200;
    const Bitmap soft = filterPicture(dot, kSoften);
    EXPECT_EQ(soft.row(5)[3 * 5], (5 * 200 + 4 * 128) / 9);        // 168
    EXPECT_EQ(soft.row(4)[3 * 5], (200 + 5 * 128 + 3 * 128) / 9);  // 136
    EXPECT_EQ(soft.row(4)[3 * 4], 128);                            // the corners weigh nothing
    const Bitmap sharp = filterPicture(dot, kSharpen);
    EXPECT_EQ(sharp.row(5)[3 * 5], (20 * 200 - 8 * 128) / 12);        // 248
    EXPECT_EQ(sharp.row(4)[3 * 4], (20 * 128 - 7 * 128 - 200) / 12);  // 122
    // The outermost rows and columns keep their values.
    Bitmap edge = grey;
    edge.row(0)[0] = 10;
    edge.row(11)[3 * 15 + 2] = 250;
    const Bitmap e = filterPicture(edge, kSharpen);
    EXPECT_EQ(e.row(0)[0], 10);
    EXPECT_EQ(e.row(11)[3 * 15 + 2], 250);
}

TEST(Filters, TruncateTowardZeroAndClamp) {
    Bitmap p = Bitmap::rgb(3, 3);
    std::fill(p.pixels.begin(), p.pixels.end(), 0);
    p.row(1)[3] = 10;  // red of the centre
    // Sharpen of a lone 10 on black: 200 / 12 = 16.67 -> 16.
    EXPECT_EQ(filterPicture(p, kSharpen).row(1)[3], 16);
    // Its black neighbours would go negative; the 3 x 3 picture has none inside.
    Bitmap q = Bitmap::rgb(4, 3);
    std::fill(q.pixels.begin(), q.pixels.end(), 0);
    q.row(1)[3 * 1] = 255;
    EXPECT_EQ(filterPicture(q, kSharpen).row(1)[3 * 2], 0);  // -255 / 12 kept at 0
}

}  // namespace
}  // namespace tavolk::convert
