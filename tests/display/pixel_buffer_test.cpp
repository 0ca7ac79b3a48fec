/*
 * Tests check the conversions between colour values and pixels, the byte order of a pixel in
 * memory, and the PixelBuffer drawing calls: lines, polylines, scrolling and rectangles. litPixels
 * turns a buffer into the set of coordinates holding one colour, so each drawing result is
 * compared as a set and the drawing order does not matter. Each line case draws on a fresh 8x8
 * buffer. The polyline test carries one 6x4 buffer through drawing, scrolling and filling, so each
 * later expectation depends on the steps before it.
 */
#include "display/pixel_buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>
#include <vector>

namespace tavolk::display {
namespace {

// Scans every pixel row by row and keeps those exactly equal to colour.
std::set<std::pair<int, int>> litPixels(const PixelBuffer& buffer, Pixel colour) {
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < buffer.height(); ++y) {
        for (int x = 0; x < buffer.width(); ++x) {
            if (buffer.pixel(x, y) == colour) {
                lit.emplace(x, y);
            }
        }
    }
    return lit;
}

TEST(PixelFormat, ColourValuesAreBlueGreenRedAndPixelsRedGreenBlue) {
    struct Case {
        std::uint32_t colourValue;
        Pixel pixel;
    };
    // Every pair must convert both ways; the last pair shows the byte swap on an arbitrary value,
    // 0x123456 becoming pixel 0x563412.
    const std::vector<Case> cases = {
        {colour_value::kRed, 0xFF0000},  {colour_value::kLime, 0x00FF00},      {colour_value::kGreen, 0x008000},
        {colour_value::kCyan, 0x00FFFF}, {colour_value::kYellow, 0xFFFF00},    {colour_value::kFuchsia, 0xFF00FF},
        {colour_value::kGrey, 0x808080}, {colour_value::kDarkGreen, 0x004400}, {0x123456, 0x563412},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pixelFromColourValue(c.colourValue), c.pixel) << c.colourValue;
        EXPECT_EQ(colourValueFromPixel(c.pixel), c.colourValue) << c.colourValue;
    }
    // In memory a pixel is blue, green, red, 0.
    PixelBuffer buffer(1, 1, pixelRgb(0x11, 0x22, 0x33));
    EXPECT_EQ(buffer.bytes()[0], 0x33);
    EXPECT_EQ(buffer.bytes()[1], 0x22);
    EXPECT_EQ(buffer.bytes()[2], 0x11);
    EXPECT_EQ(buffer.bytes()[3], 0x00);
}

TEST(PixelBuffer, LinesLeaveOutTheirEndPointAndClipToTheBuffer) {
    struct Case {
        const char* name;
        Point from;
        Point to;
        std::set<std::pair<int, int>> expected;
    };
    // The end point is never lit. In the steep case from (2,2) to (3,7), rows 2 to 4 stay in
    // column 2 and rows 5 and 6 move to column 3. Far-off start points are clipped without losing
    // the slope, so "far below" still reaches column 3 by row 7.
    const std::vector<Case> cases = {
        {"horizontal", {1, 2}, {5, 2}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {"vertical upwards", {3, 4}, {3, 1}, {{3, 4}, {3, 3}, {3, 2}}},
        {"diagonal", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        {"steep, one column over", {2, 2}, {3, 7}, {{2, 2}, {2, 3}, {2, 4}, {3, 5}, {3, 6}}},
        {"zero length", {4, 4}, {4, 4}, {}},
        {"far below", {2, 1000000}, {3, 1}, {{3, 7}, {3, 6}, {3, 5}, {3, 4}, {3, 3}, {3, 2}}},
        {"far above", {6, -900000}, {6, 5}, {{6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 4}}},
        {"outside", {-1, 0}, {-1, 7}, {}},
        {"half outside", {-2, 3}, {3, 3}, {{0, 3}, {1, 3}, {2, 3}}},
    };
    for (const auto& c : cases) {
        PixelBuffer buffer(8, 8);
        buffer.drawLine(c.from.x, c.from.y, c.to.x, c.to.y, 0xFFFFFF);
        EXPECT_EQ(litPixels(buffer, 0xFFFFFF), c.expected) << c.name;
    }
}

TEST(PixelBuffer, PolylineJoinsSegmentsAndScrollMovesRowsDown) {
    PixelBuffer buffer(6, 4);
    const std::vector<Point> points = {{0, 0}, {2, 0}, {2, 2}, {4, 2}};
    buffer.drawPolyline(points, 7);
    // Each segment leaves out its end point, but the next segment starts there, so only the final
    // point (4,2) stays dark.
    EXPECT_EQ(litPixels(buffer, 7), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 2}}));

    // Row 0 keeps its pixels and a copy appears in row 1; the old row 3 is dropped.
    buffer.scrollDown();
    EXPECT_EQ(litPixels(buffer, 7),
              (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 2}, {2, 3}, {3, 3}}));

    // Left and top are included, right is not, and the bottom is clipped to the height: x 0..1, y
    // 2..3.
    buffer.fillRect(-3, 2, 2, 99, 9);
    EXPECT_EQ(litPixels(buffer, 9), (std::set<std::pair<int, int>>{{0, 2}, {1, 2}, {0, 3}, {1, 3}}));
    // Rectangles wholly outside or turned inside out draw nothing.
    for (auto [l, t, r, b] :
         std::vector<std::array<int, 4>>{{7, 0, 20, 4}, {0, 5, 6, 9}, {4, 0, 2, 4}, {-9, -9, -1, -1}}) {
        // Left past the width, top past the height, right before left, and wholly at negative
        // coordinates.
        buffer.fillRect(l, t, r, b, 5);
    }
    EXPECT_TRUE(litPixels(buffer, 5).empty());
}

}  // namespace
}  // namespace tavolk::display
