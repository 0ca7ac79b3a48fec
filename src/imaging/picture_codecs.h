#pragma once
// The readers and writers of each picture file format, on bytes in memory.
// Every reader checks what it reads and throws PictureError with its own
// message on a malformed file; none trusts a size field before checking it.
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/bitmap.h"

namespace tavolk::codec {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

Bitmap readBmp(ByteView file);
Bytes writeBmp(const Bitmap& picture);

Bitmap readPcx(ByteView file);
Bytes writePcx(const Bitmap& picture);

Bitmap readIco(ByteView file);
Bytes writeIco(const Bitmap& picture);  // at most 256 x 256

Bitmap readHips(ByteView file);
Bytes writeHips(const Bitmap& picture);

// Damaged JPEG data is decoded as far as it goes; only a file that yields no
// picture at all is an error.
Bitmap readJpeg(ByteView file);
Bytes writeJpeg(const Bitmap& picture, int quality);

Bitmap readPng(ByteView file);
Bytes writePng(const Bitmap& picture);

Bitmap readGif(ByteView file);
Bytes writeGif(const Bitmap& picture);  // 24-bit pictures are reduced to 256 colours

// Bounds-checked little-endian reading of a file held in memory.
class ByteReader {
public:
    ByteReader(ByteView data, const char* truncatedMessage) : m_data(data), m_message(truncatedMessage) {}
    std::size_t pos() const { return m_pos; }
    std::size_t size() const { return m_data.size(); }
    std::size_t left() const { return m_data.size() - m_pos; }
    void seek(std::size_t p);
    void need(std::size_t n) const;
    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::int32_t i32() { return std::int32_t(u32()); }
    ByteView take(std::size_t n);

private:
    ByteView m_data;
    std::size_t m_pos = 0;
    const char* m_message;
};

void put16(Bytes& out, std::uint32_t v);
void put32(Bytes& out, std::uint32_t v);

}  // namespace tavolk::codec
