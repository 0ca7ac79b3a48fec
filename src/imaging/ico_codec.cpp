// Windows icons: reads the largest picture of the file, stored as a device
// independent bitmap (any depth the bitmap reader takes) or as PNG; writes one
// 8-bit or 24-bit picture of at most 256 x 256 with an empty mask.
#include <algorithm>
#include <cstring>

#include "imaging/picture_codecs.h"

namespace tavolk::codec {

namespace {
constexpr const char* kBad = "Invalid icon file";
}

Bitmap readIco(ByteView file) {
    ByteReader in(file, "Truncated icon file");
    if (in.u16() != 0 || in.u16() != 1) throw PictureError(kBad);
    const int count = in.u16();
    if (count == 0) throw PictureError(kBad);
    std::uint32_t bestOffset = 0, bestSize = 0;
    std::int64_t bestScore = -1;
    for (int i = 0; i < count; ++i) {
        const int w = in.u8(), h = in.u8();
        in.u8();
        in.u8();
        in.u16();
        const int bits = in.u16();
        const std::uint32_t size = in.u32(), offset = in.u32();
        const std::int64_t score = std::int64_t(w ? w : 256) * (h ? h : 256) * 64 + bits;
        if (score > bestScore) bestScore = score, bestOffset = offset, bestSize = size;
    }
    if (bestOffset > file.size() || bestSize > file.size() - bestOffset || bestSize < 8) throw PictureError(kBad);
    ByteView image = file.subspan(bestOffset, bestSize);
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(image.data(), kPng, 8) == 0) return readPng(image);

    // A bitmap without its file header, twice as high (picture, then mask):
    // give it a file header and half the height, and the bitmap reader does the rest.
    ByteReader dib(image, "Truncated icon file");
    const std::uint32_t headerSize = dib.u32();
    if (headerSize != 40 && headerSize != 108 && headerSize != 124) throw PictureError(kBad);
    dib.u32();
    const std::int32_t height = dib.i32();
    dib.u16();
    const int bits = dib.u16();
    dib.u32();
    dib.u32();
    dib.u32();
    dib.u32();
    std::uint32_t colours = dib.u32();
    if (bits <= 8 && (colours == 0 || colours > (1u << bits))) colours = 1u << bits;
    if (bits > 8) colours = 0;
    Bytes bmp{'B', 'M'};
    put32(bmp, std::uint32_t(14 + image.size()));
    put32(bmp, 0);
    put32(bmp, 14 + headerSize + colours * 4);
    bmp.insert(bmp.end(), image.begin(), image.end());
    const std::int32_t half = height / 2;
    std::memcpy(bmp.data() + 14 + 8, &half, 4);
    return readBmp(bmp);
}

Bytes writeIco(const Bitmap& b) {
    if (b.width > 256 || b.height > 256) throw PictureError("An icon is at most 256 x 256 pixels");
    const int bpp = b.bitsPerPixel == 8 ? 8 : 24;
    Bytes bmp = writeBmp(b);  // file header, info header, palette, rows: keep all but the file header
    const std::uint32_t maskStride = ((std::uint32_t(b.width) + 31) / 32) * 4;
    Bytes image(bmp.begin() + 14, bmp.end());
    const std::uint32_t doubled = std::uint32_t(b.height) * 2;
    std::memcpy(image.data() + 8, &doubled, 4);
    image.resize(image.size() + maskStride * std::uint32_t(b.height), 0);
    Bytes out;
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    out.push_back(std::uint8_t(b.width & 0xFF));
    out.push_back(std::uint8_t(b.height & 0xFF));
    out.push_back(0);
    out.push_back(0);
    put16(out, 1);
    put16(out, std::uint32_t(bpp));
    put32(out, std::uint32_t(image.size()));
    put32(out, 6 + 16);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace tavolk::codec
