#pragma once
// Small generated pictures for the picture layer's tests.
#include "imaging/bitmap.h"

namespace tavolk::test {

// Smooth colour ramps with a few hard edges: something like a photograph
// to a codec, and every pixel different from its neighbours.
inline Bitmap rampPicture(int w, int h) {
    Bitmap b = Bitmap::rgb(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b.row(y) + 3 * x;
            p[0] = std::uint8_t(x * 255 / std::max(1, w - 1));
            p[1] = std::uint8_t(y * 255 / std::max(1, h - 1));
            p[2] = std::uint8_t(((x / 16 + y / 16) & 1) ? 200 : 40);
        }
    return b;
}

// An indexed picture using every palette entry, with a palette that is not grey.
inline Bitmap indexedPicture(int w, int h) {
    Bitmap b = Bitmap::indexed(w, h);
    for (int i = 0; i < 256; ++i) {
        b.palette[3 * i] = std::uint8_t(i);
        b.palette[3 * i + 1] = std::uint8_t(255 - i);
        b.palette[3 * i + 2] = std::uint8_t(i * 7);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.row(y)[x] = std::uint8_t(x * 5 + y * 11);
    return b;
}

inline double meanAbsDifference(const Bitmap& a, const Bitmap& b) {
    const Bitmap ra = a.toRgb(), rb = b.toRgb();
    double sum = 0;
    for (std::size_t i = 0; i < ra.pixels.size(); ++i) sum += std::abs(int(ra.pixels[i]) - int(rb.pixels[i]));
    return sum / double(ra.pixels.size());
}

}  // namespace tavolk::test
