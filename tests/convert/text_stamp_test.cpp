#include "convert/text_stamp.h"

#include <gtest/gtest.h>

#include <set>

#include "convert/scaling_glyphs.h"

namespace tavolk::convert {
namespace {

StampRequest request(const std::string& text, StampStyle style, int height = 20) {
    StampRequest r;
    r.text = text;
    r.colour = 0x123456;
    r.textHeight = height;
    r.style = style;
    return r;
}

TEST(TextStamp, MeasuresTheTextAndWritesEachStylesPasses) {
    test::ScalingBlocks glyphs;
    // One block of 10 x 15 at height 20.
    const RenderedStamp nor = renderStamp(glyphs, request("A", StampStyle::Normal));
    EXPECT_EQ(nor.stamp.textWidth, 10);
    EXPECT_EQ(nor.stamp.textHeight, 15);
    EXPECT_EQ(nor.stamp.at(0, 0), 0x123456u);
    EXPECT_EQ(nor.stamp.at(9, 14), 0x123456u);
    EXPECT_EQ(nor.stamp.at(10, 0), kStampKey);

    // Relief: white at the top-left corner, the text one pixel in, black below-right.
    const TextStamp rlf = renderStamp(glyphs, request("A", StampStyle::Relief)).stamp;
    EXPECT_EQ(rlf.at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(rlf.at(1, 1), 0x123456u);
    EXPECT_EQ(rlf.at(11, 16), 0x000000u);
    EXPECT_EQ(rlf.at(10, 10), 0x123456u);

    // Transparent: the body is the key; only the white edge above-left and
    // the two-pixel black shadow below-right remain.
    const TextStamp trp = renderStamp(glyphs, request("A", StampStyle::Transparent)).stamp;
    for (int y = 1; y <= 15; ++y)
        for (int x = 1; x <= 10; ++x) ASSERT_EQ(trp.at(x, y), kStampKey) << x << "," << y;
    EXPECT_EQ(trp.at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(trp.at(5, 0), 0xFFFFFFu);
    EXPECT_EQ(trp.at(11, 16), 0x000000u);
    EXPECT_EQ(trp.at(12, 17), 0x000000u);
    std::set<std::uint32_t> used;
    for (std::uint32_t c : trp.cells) used.insert(c);
    EXPECT_EQ(used, (std::set<std::uint32_t>{kStampKey, 0xFFFFFF, 0x000000}));

    // Outlines: the text one pixel in, the edge around it.
    for (auto [style, edge] : {std::pair{StampStyle::OutlineBlack, 0x000000u}, {StampStyle::OutlineWhite, 0xFFFFFFu}}) {
        const TextStamp o = renderStamp(glyphs, request("A", style)).stamp;
        EXPECT_EQ(o.at(0, 0), edge);
        EXPECT_EQ(o.at(11, 16), edge);
        EXPECT_EQ(o.at(0, 8), edge);
        EXPECT_EQ(o.at(5, 8), 0x123456u);
    }
}

TEST(TextStamp, ATextTooWideShrinksByFourUntilItFits) {
    test::ScalingBlocks glyphs;
    // 12 characters at 48: 11 x 28 + 24 = 332 wide. At 44: 11 x 26 + 22 = 308;
    // at 40: 11 x 24 + 20 = 284, which fits.
    const RenderedStamp r = renderStamp(glyphs, request("ABCDEFGHIJKL", StampStyle::Normal, 48));
    EXPECT_EQ(glyphs.heights, (std::vector<int>{48, 44, 40}));
    EXPECT_EQ(r.textHeight, 40);
    EXPECT_EQ(r.stamp.textWidth, 284);
    EXPECT_LE(r.stamp.textWidth, kMaxTextWidth);
    EXPECT_FALSE(r.stamp.cut);

    // Too high: 70 gives blocks 52 high, which fit; a text that never fits is
    // cut to the stamp at the smallest size.
    glyphs.heights.clear();
    const RenderedStamp cut = renderStamp(glyphs, request(std::string(60, 'x'), StampStyle::Normal, 30));
    EXPECT_EQ(glyphs.heights, (std::vector<int>{30, 26, 22, 20}));
    EXPECT_EQ(cut.textHeight, 20);
    EXPECT_EQ(cut.stamp.textWidth, kMaxTextWidth);
    EXPECT_TRUE(cut.stamp.cut);
}

TEST(TextStamp, StampsCentredOnThePointSkippingKeyAndOutside) {
    test::ScalingBlocks glyphs;
    const TextStamp s = renderStamp(glyphs, request("A", StampStyle::Transparent)).stamp;  // W 10, H 15
    Bitmap picture = Bitmap::rgb(40, 30);
    std::fill(picture.pixels.begin(), picture.pixels.end(), 77);
    stampInto(picture, s, 20, 15);  // stamp cell (0, 0) at (15, 8)
    EXPECT_EQ(picture.rgbAt(15, 8), 0xFFFFFFu);
    EXPECT_EQ(picture.rgbAt(20, 15), 0x4D4D4Du);  // the see-through body
    EXPECT_EQ(picture.rgbAt(26, 24), 0x000000u);  // shadow, stamp cell (11, 16)
    // Near the corner: what falls outside is skipped.
    Bitmap small = Bitmap::rgb(8, 8);
    std::fill(small.pixels.begin(), small.pixels.end(), 77);
    stampInto(small, s, 0, 0);                // stamp cell (0, 0) at (-5, -7)
    EXPECT_EQ(small.rgbAt(5, 7), 0x4D4D4Du);  // cell (10, 14): the body
    EXPECT_EQ(small.rgbAt(6, 7), 0x000000u);  // cell (11, 14): shadow
    EXPECT_EQ(small.rgbAt(1, 1), 0x4D4D4Du);  // cell (6, 8): the body
}

}  // namespace
}  // namespace tavolk::convert
