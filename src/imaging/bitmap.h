#pragma once
// A picture in memory as the station's picture files hold it: 8-bit indexed
// with a 256-entry RGB palette, or 24-bit RGB. Rows run top to bottom and are
// packed (no padding); this is all the picture layer hands around.
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavolk {

// A picture file that cannot be read or written; what() is the text the
// operator sees.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Bitmap {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;                    // 8 (indexed) or 24 (R, G, B)
    std::vector<std::uint8_t> pixels;         // height rows of width * bytesPerPixel()
    std::array<std::uint8_t, 768> palette{};  // RGB triples, used when indexed

    static Bitmap rgb(int width, int height);
    static Bitmap indexed(int width, int height);  // grey ramp palette
    // From 0x00RRGGBB pixels, row by row (the clipboard's form).
    static Bitmap fromRgb32(int width, int height, std::span<const std::uint32_t> pixels);

    bool empty() const { return width <= 0 || height <= 0; }
    int bytesPerPixel() const { return bitsPerPixel / 8; }
    std::size_t rowBytes() const { return std::size_t(width) * std::size_t(bytesPerPixel()); }
    std::uint8_t* row(int y) { return pixels.data() + std::size_t(y) * rowBytes(); }
    const std::uint8_t* row(int y) const { return pixels.data() + std::size_t(y) * rowBytes(); }
    // 0x00RRGGBB of one pixel.
    std::uint32_t rgbAt(int x, int y) const;
    std::vector<std::uint32_t> toRgb32() const;
    // The same picture as 24-bit RGB.
    Bitmap toRgb() const;
    void setGreyPalette();
};

// Readers refuse pictures bigger than this from their header, before
// allocating: a damaged header must not ask for gigabytes, nor a few bytes
// from the air (8 KB of PNG can say 8192 x 8192) for hundreds of megabytes
// and seconds of decoding. 50 megapixels still opens a 48-megapixel
// photograph, at 150 MB as 24-bit.
constexpr std::int64_t kMaxPicturePixels = 50'000'000;
constexpr int kMaxPictureSide = 32768;
// Throws PictureError for sizes no reader accepts: "Invalid picture size", or
// "Picture too large: W x H pixels" and the bound.
void checkPictureSize(std::int64_t width, std::int64_t height);

}  // namespace tavolk
