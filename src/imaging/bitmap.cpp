/*
 * Builds pictures and converts them between forms. Both factories pass the size through
 * checkPictureSize before allocating zeroed pixels, and the indexed one also gets a grey ramp
 * palette. The converters read each pixel through the palette when it is indexed and produce
 * 24-bit RGB or 0x00RRGGBB words, row by row from the top.
 */
#include "imaging/bitmap.h"

#include <string>

namespace tavolk {

void checkPictureSize(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0) throw PictureError("Invalid picture size");
    // The sides are tested first, so the product is formed only for sides up to 32768 and fits
    // easily in 64 bits. The message divides the pixel bound by a million to quote it in
    // megapixels.
    if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels)
        throw PictureError("Picture too large: " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels (the station opens up to " + std::to_string(kMaxPicturePixels / 1'000'000) +
                           " megapixels, " + std::to_string(kMaxPictureSide) + " on a side)");
}

Bitmap Bitmap::rgb(int width, int height) {
    checkPictureSize(width, height);
    Bitmap b;
    b.width = width;
    b.height = height;
    b.bitsPerPixel = 24;
    // The sizes are multiplied as size_t, not int: a 2000 x 1500 picture gets 9,000,000 zeroed
    // bytes.
    b.pixels.assign(std::size_t(width) * std::size_t(height) * 3, 0);
    return b;
}

Bitmap Bitmap::indexed(int width, int height) {
    checkPictureSize(width, height);
    Bitmap b;
    b.width = width;
    b.height = height;
    b.bitsPerPixel = 8;
    b.pixels.assign(std::size_t(width) * std::size_t(height), 0);
    b.setGreyPalette();
    return b;
}

Bitmap Bitmap::fromRgb32(int width, int height, std::span<const std::uint32_t> px) {
    Bitmap b = rgb(width, height);
    // rgb has already checked the size, so a bad size is reported before a short pixel span.
    if (px.size() < std::size_t(width) * std::size_t(height)) throw PictureError("Error in bitmap data");
    for (std::size_t i = 0, n = std::size_t(width) * std::size_t(height); i < n; ++i) {
        b.pixels[3 * i] = std::uint8_t(px[i] >> 16);
        b.pixels[3 * i + 1] = std::uint8_t(px[i] >> 8);
        b.pixels[3 * i + 2] = std::uint8_t(px[i]);
    }
    return b;
}

void Bitmap::setGreyPalette() {
    for (int i = 0; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = std::uint8_t(i);
}

std::uint32_t Bitmap::rgbAt(int x, int y) const {
    const std::uint8_t* p = row(y) + std::size_t(x) * std::size_t(bytesPerPixel());
    // An indexed byte is a palette index, so the triple at index * 3 replaces it.
    if (bitsPerPixel == 8) p = &palette[std::size_t(*p) * 3];
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

std::vector<std::uint32_t> Bitmap::toRgb32() const {
    // A negative width or height gives an empty vector and no loop passes.
    std::vector<std::uint32_t> out(std::size_t(std::max(0, width)) * std::size_t(std::max(0, height)));
    std::size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out[i++] = rgbAt(x, y);
    return out;
}

Bitmap Bitmap::toRgb() const {
    if (bitsPerPixel == 24) return *this;
    Bitmap b = rgb(width, height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint8_t* c = &palette[std::size_t(pixels[i]) * 3];
        b.pixels[3 * i] = c[0];
        b.pixels[3 * i + 1] = c[1];
        b.pixels[3 * i + 2] = c[2];
    }
    return b;
}

}  // namespace tavolk
