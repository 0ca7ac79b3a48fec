// Windows bitmaps: reads 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed,
// RLE8, RLE4 and bit fields, bottom-up or top-down; writes 8-bit with its
// palette or 24-bit, bottom-up, the form every program reads.
#include <algorithm>
#include <bit>

#include "imaging/picture_codecs.h"

namespace tavolk::codec {

// Seeking to exactly the end is allowed; anything beyond it throws with the reader's own message.
void ByteReader::seek(std::size_t p) {
    if (p > m_data.size()) throw PictureError(m_message);
    m_pos = p;
}
// Counts from the current position, so n bytes must remain after m_pos.
void ByteReader::need(std::size_t n) const {
    if (n > left()) throw PictureError(m_message);
}
std::uint8_t ByteReader::u8() {
    need(1);
    return m_data[m_pos++];
}
std::uint16_t ByteReader::u16() {
    need(2);
    // Little-endian: the first byte is the low one.
    const std::uint16_t v = std::uint16_t(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}
std::uint32_t ByteReader::u32() {
    need(4);
    const std::uint32_t v = std::uint32_t(m_data[m_pos]) | (std::uint32_t(m_data[m_pos + 1]) << 8) |
                            (std::uint32_t(m_data[m_pos + 2]) << 16) | (std::uint32_t(m_data[m_pos + 3]) << 24);
    m_pos += 4;
    return v;
}
ByteView ByteReader::take(std::size_t n) {
    need(n);
    ByteView v = m_data.subspan(m_pos, n);
    m_pos += n;
    return v;
}
// Low byte first; put32 writes the low 16 bits and then the high 16, giving four little-endian
// bytes.
void put16(Bytes& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void put32(Bytes& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

namespace {

constexpr const char* kBad = "Invalid bitmap file";

// A channel of a bit-field pixel scaled to 8 bits.
std::uint8_t fieldValue(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    // For the 16-bit mask 0x7C00, shift is 10 and bits is 5. A field of 31 scales to (31 * 255 +
    // 15) / 31 = 255, and a field of 16 to (4080 + 15) / 31 = 132.
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask >> shift);
    std::uint32_t v = (pixel & mask) >> shift;
    // Fields of 8 bits or more keep their top 8 bits: a 10-bit 1023 shifted right by 2 gives 255.
    if (bits >= 8) return std::uint8_t(v >> (bits - 8));
    const std::uint32_t max = (1u << bits) - 1;
    return std::uint8_t((v * 255 + max / 2) / max);
}

// Decodes RLE8 or RLE4 pairs. A non-zero count repeats its value; in RLE4 the two nibbles
// alternate, high one first. A zero count escapes: 0 ends the line, 1 ends the picture, 2 moves by
// the next two bytes, and larger values start an absolute run. Decoding stops when y reaches the
// height or fewer than two bytes remain.
void decodeRle(ByteReader& in, Bitmap& b, bool bottomUp, bool rle4) {
    int x = 0, y = 0;
    auto put = [&](int index) {
        // Pixels past the right or bottom edge are dropped, but x still advances, so an overlong
        // run cannot write outside the rows.
        if (x < b.width && y < b.height) {
            const int row = bottomUp ? b.height - 1 - y : y;
            b.row(row)[x] = std::uint8_t(index);
        }
        ++x;
    };
    while (y < b.height && in.left() >= 2) {
        const int count = in.u8();
        const int value = in.u8();
        if (count > 0) {
            for (int i = 0; i < count; ++i) put(rle4 ? ((i & 1) ? value & 0x0F : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            x += in.u8();
            y += in.u8();
        } else {
            // An absolute run of n pixels takes n bytes in RLE8 or (n + 1) / 2 in RLE4, padded to
            // an even byte count: an RLE4 run of 5 takes 3 bytes plus one pad byte.
            const int bytes = rle4 ? (value + 1) / 2 : value;
            ByteView run = in.take(std::size_t(bytes));
            for (int i = 0; i < value; ++i)
                put(rle4 ? ((i & 1) ? run[std::size_t(i / 2)] & 0x0F : run[std::size_t(i / 2)] >> 4)
                         : run[std::size_t(i)]);
            if (bytes & 1) in.u8();
        }
    }
}

}  // namespace

Bitmap readBmp(ByteView file) {
    ByteReader in(file, "Truncated bitmap file");
    // Eighteen bytes hold the 14-byte file header and the 4-byte header size that follows it.
    if (file.size() < 18 || file[0] != 'B' || file[1] != 'M') throw PictureError(kBad);
    in.seek(10);
    const std::uint32_t dataOffset = in.u32();
    const std::uint32_t headerSize = in.u32();
    std::int64_t width, height;
    int bpp, planes;
    std::uint32_t compression = 0, colours = 0;
    // The 12-byte header stores 16-bit sides, the width unsigned and the height signed.
    if (headerSize == 12) {
        width = in.u16();
        height = std::int16_t(in.u16());
        planes = in.u16();
        bpp = in.u16();
    } else if (headerSize >= 40 && headerSize <= 1024) {
        width = in.i32();
        height = in.i32();
        planes = in.u16();
        bpp = in.u16();
        compression = in.u32();
        in.u32();  // image size
        in.u32();
        in.u32();  // resolution
        colours = in.u32();
        in.u32();  // important colours
    } else {
        throw PictureError(kBad);
    }
    (void)planes;
    // A positive height means rows are stored bottom-up; a negative one means top-down and is
    // negated before the size check.
    const bool bottomUp = height > 0;
    if (height < 0) height = -height;
    checkPictureSize(width, height);

    // The defaults read 32-bit pixels as 0x00RRGGBB and 16-bit ones as 5-5-5. Compression 3
    // replaces them with the three masks at offset 54, right after a 40-byte header.
    std::uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    if (bpp == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (compression == 3) {  // bit fields follow the 40-byte header (or sit inside a longer one)
        in.seek(14 + 40);
        for (auto& m : masks) m = in.u32();
    } else if (compression == 1 && bpp != 8) {
        throw PictureError(kBad);
    } else if (compression == 2 && bpp != 4) {
        throw PictureError(kBad);
    } else if (compression > 3) {
        throw PictureError("Unsupported bitmap compression");
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) throw PictureError(kBad);

    Bitmap b;
    if (bpp <= 8) {
        b = Bitmap::indexed(int(width), int(height));
        // The grey ramp from indexed() is cleared, so palette entries the file lacks read as
        // black.
        b.palette.fill(0);
        const std::uint32_t max = 1u << bpp;
        // A count of 0, or above 2^bpp, means the full table: 256 entries at 8 bits.
        if (colours == 0 || colours > max) colours = max;
        in.seek(14 + headerSize + (compression == 3 ? 12 : 0));
        const int entry = headerSize == 12 ? 3 : 4;
        // Only entries whose bytes are present are read. Each is stored blue, green, red (plus a
        // spare byte in 4-byte entries) and turned into RGB.
        for (std::uint32_t i = 0; i < colours && in.left() >= std::size_t(entry); ++i) {
            const std::uint8_t blue = in.u8(), green = in.u8(), red = in.u8();
            if (entry == 4) in.u8();
            b.palette[3 * i] = red;
            b.palette[3 * i + 1] = green;
            b.palette[3 * i + 2] = blue;
        }
    } else {
        b = Bitmap::rgb(int(width), int(height));
    }
    in.seek(dataOffset);
    if (compression == 1 || compression == 2) {
        decodeRle(in, b, bottomUp, compression == 2);
        return b;
    }
    // Rows are padded to 4 bytes: 3 pixels at 24 bits take (72 + 31) / 32 * 4 = 12 bytes.
    const std::size_t stride = ((std::size_t(width) * std::size_t(bpp) + 31) / 32) * 4;
    // The last row may lack its padding in files written by careless programs.
    in.need(stride * std::size_t(height - 1) + (std::size_t(width) * std::size_t(bpp) + 7) / 8);
    for (int y = 0; y < height; ++y) {
        // Bottom-up files store the last picture row first, so picture row y reads stored row
        // height - 1 - y.
        const std::size_t start = in.pos() + stride * std::size_t(bottomUp ? height - 1 - y : y);
        const std::uint8_t* src = file.data() + start;
        std::uint8_t* dst = b.row(y);
        for (int x = 0; x < width; ++x) {
            switch (bpp) {
            // The most significant bit is the leftmost pixel.
            case 1: dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1; break;
            case 4: dst[x] = (x & 1) ? src[x >> 1] & 0x0F : src[x >> 1] >> 4; break;
            case 8: dst[x] = src[x]; break;
            case 16:
            case 32: {
                const std::uint8_t* p = src + std::size_t(x) * std::size_t(bpp / 8);
                const std::uint32_t v =
                    bpp == 16 ? std::uint32_t(p[0] | (p[1] << 8))
                              : std::uint32_t(p[0] | (p[1] << 8) | (p[2] << 16)) | (std::uint32_t(p[3]) << 24);
                dst[3 * x] = fieldValue(v, masks[0]);
                dst[3 * x + 1] = fieldValue(v, masks[1]);
                dst[3 * x + 2] = fieldValue(v, masks[2]);
                break;
            }
            case 24:
                // Stored as blue, green, red; swapped into RGB order.
                dst[3 * x] = src[3 * x + 2];
                dst[3 * x + 1] = src[3 * x + 1];
                dst[3 * x + 2] = src[3 * x];
                break;
            }
        }
    }
    return b;
}

Bytes writeBmp(const Bitmap& b) {
    // Any picture that is not 8-bit is written as 24-bit.
    const int bpp = b.bitsPerPixel == 8 ? 8 : 24;
    const std::uint32_t stride = ((std::uint32_t(b.width) * std::uint32_t(bpp) + 31) / 32) * 4;
    const std::uint32_t paletteBytes = bpp == 8 ? 1024 : 0;
    // The pixel data starts after the 14-byte file header and the 40-byte info header, plus 1024
    // bytes of palette when indexed.
    const std::uint32_t offset = 14 + 40 + paletteBytes;
    const std::uint32_t dataSize = stride * std::uint32_t(b.height);
    Bytes out;
    out.reserve(offset + dataSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + dataSize);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, std::uint32_t(b.width));
    // A positive height marks the rows as bottom-up, matching the row loop below.
    put32(out, std::uint32_t(b.height));
    put16(out, 1);
    put16(out, std::uint32_t(bpp));
    put32(out, 0);
    put32(out, dataSize);
    // Resolution in pixels per metre, horizontal then vertical.
    put32(out, 2835);
    put32(out, 2835);
    // An 8-bit file lists all 256 palette entries; a 24-bit file has none.
    put32(out, bpp == 8 ? 256 : 0);
    put32(out, 0);
    if (bpp == 8)
        for (int i = 0; i < 256; ++i) {
            // Palette entries are written blue, green, red and a zero byte.
            out.push_back(b.palette[3 * i + 2]);
            out.push_back(b.palette[3 * i + 1]);
            out.push_back(b.palette[3 * i]);
            out.push_back(0);
        }
    // Rows go out from the bottom up, and each is zero-padded to the stride.
    for (int y = b.height - 1; y >= 0; --y) {
        const std::uint8_t* src = b.row(y);
        const std::size_t start = out.size();
        if (bpp == 8) {
            out.insert(out.end(), src, src + b.width);
        } else {
            for (int x = 0; x < b.width; ++x) {
                out.push_back(src[3 * x + 2]);
                out.push_back(src[3 * x + 1]);
                out.push_back(src[3 * x]);
            }
        }
        out.resize(start + stride, 0);
    }
    return out;
}

}  // namespace tavolk::codec
