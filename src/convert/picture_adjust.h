#pragma once
// "Image adjust" as arithmetic on bitmaps: contrast, brightness and
// saturation of every pixel, and the two 3 x 3 filters. Each works on a
// 24-bit copy and gives the new picture; neutral values give the picture back
// bit for bit.
#include <array>

#include "imaging/bitmap.h"

namespace tavolk::convert {

struct ColourAdjust {
    double contrast = 1.0;    // slider / 100, 20..184
    int brightness = 127;     // the new mid level, slider 15..240
    double saturation = 1.0;  // slider / 100, 0..200
};

// Per pixel, each channel c: v = clamp(round((c - 127) x contrast + brightness));
// Y = (30 red + 59 green + 11 blue) div 100 of the v; result =
// clamp(round((v - Y) x saturation + Y)). Rounding halves to even.
Bitmap adjustColours(const Bitmap& picture, const ColourAdjust& adjust);

struct Kernel {
    std::array<int, 9> weights;  // row above, same row, row below; left to right
    int divisor;
};
constexpr Kernel kSoften{{0, 1, 0, 1, 5, 1, 0, 1, 0}, 9};
constexpr Kernel kSharpen{{-1, -1, -1, -1, 20, -1, -1, -1, -1}, 12};

// Every pixel but the outermost rows and columns becomes the weighted sum of
// its neighbourhood (taken from the picture before filtering) divided by the
// divisor, truncated toward zero and kept in 0..255.
Bitmap filterPicture(const Bitmap& picture, const Kernel& kernel);

}  // namespace tavolk::convert
