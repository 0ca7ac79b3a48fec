/*
 * Pixel arithmetic on a 24-bit copy of the picture: a colour adjustment through a per-channel
 * lookup followed by a luma-based saturation step, and a 3 x 3 convolution.
 */
#include "convert/picture_adjust.h"

#include <algorithm>
#include <cmath>

namespace tavolk::convert {
namespace {

int clampByte(double v) { return std::clamp(int(std::nearbyint(v)), 0, 255); }

}  // namespace

Bitmap adjustColours(const Bitmap& picture, const ColourAdjust& a) {
    Bitmap out = picture.toRgb();
    // The same three bytes always give the same result: a table per channel
    // for the first step.
    std::array<int, 256> level{};
    // With contrast 1.0 and brightness 127 each entry equals its index; contrast 2.0 maps 200 to
    // 73 x 2 + 127 = 273, clamped to 255.
    for (int c = 0; c < 256; ++c) level[std::size_t(c)] = clampByte((c - 127) * a.contrast + a.brightness);
    for (std::size_t i = 0; i + 2 < out.pixels.size(); i += 3) {
        const int v[3] = {level[out.pixels[i]], level[out.pixels[i + 1]], level[out.pixels[i + 2]]};
        // Integer luma, truncated; saturation 0 then turns every channel into this grey.
        const int y = (30 * v[0] + 59 * v[1] + 11 * v[2]) / 100;
        for (int k = 0; k < 3; ++k)
            out.pixels[i + std::size_t(k)] = std::uint8_t(clampByte((v[k] - y) * a.saturation + y));
    }
    return out;
}

Bitmap filterPicture(const Bitmap& picture, const Kernel& kernel) {
    const Bitmap before = picture.toRgb();
    Bitmap out = before;
    // Starting at 1 and stopping one short leaves the border pixels as copied from `before`; a
    // picture under 3 pixels on either side comes back unchanged.
    for (int y = 1; y + 1 < before.height; ++y)
        for (int x = 1; x + 1 < before.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    const std::uint8_t* row = before.row(y + dy);
                    for (int dx = -1; dx <= 1; ++dx)
                        sum += kernel.weights[std::size_t((dy + 1) * 3 + dx + 1)] * row[3 * (x + dx) + c];
                }
                out.row(y)[3 * x + c] = std::uint8_t(std::clamp(sum / kernel.divisor, 0, 255));
            }
    return out;
}

}  // namespace tavolk::convert
