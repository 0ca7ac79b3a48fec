// ZSoft PCX: reads run-length coded pictures of 8 bits in 1, 3 or 4 planes
// (the 256-colour palette at the end of the file) and of 1 bit in 1 to 4
// planes (the 16-colour header palette); writes version 5, 8 bits, one plane
// with the palette for indexed pictures and three planes for 24-bit ones.
#include "imaging/picture_codecs.h"

namespace tavolk::codec {

namespace {

constexpr const char* kBad = "Invalid PCX file";

// Writes one line in PCX run-length form: a count byte 0xC0 | n, then the value. n stops at 63
// because only six bits hold it. A lone byte below 0xC0 is written plain, but one of 0xC0 or more
// needs a count of one so a reader doesn't take it for a count: 05 05 05 C8 becomes C3 05 C1 C8.
void encodeRun(Bytes& out, const std::uint8_t* line, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        std::size_t run = 1;
        while (i + run < n && run < 63 && line[i + run] == line[i]) ++run;
        if (run > 1 || line[i] >= 0xC0) out.push_back(std::uint8_t(0xC0 | run));
        out.push_back(line[i]);
        i += run;
    }
}

}  // namespace

Bitmap readPcx(ByteView file) {
    ByteReader in(file, "Truncated PCX file");
    // The file must hold the 128-byte header, start with 0x0A, and have an encoding byte of 0
    // (raw) or 1 (run-length).
    if (file.size() < 128 || file[0] != 0x0A || file[2] > 1) throw PictureError(kBad);
    in.seek(3);
    const int bits = in.u8();
    const int xmin = in.u16(), ymin = in.u16(), xmax = in.u16(), ymax = in.u16();
    in.seek(16);
    ByteView egaPalette = in.take(48);
    in.u8();
    const int planes = in.u8();
    const std::size_t bytesPerLine = in.u16();
    const bool rle = file[2] == 1;
    // The window is inclusive, and the subtraction is done in 64 bits so the 16-bit corners can't
    // overflow: xmin 0 and xmax 639 give 640.
    const std::int64_t width = std::int64_t(xmax) - xmin + 1, height = std::int64_t(ymax) - ymin + 1;
    checkPictureSize(width, height);
    if (!((bits == 8 && (planes == 1 || planes == 3 || planes == 4)) || (bits == 1 && planes >= 1 && planes <= 4)))
        throw PictureError("Unsupported PCX format");
    // Each plane's line must hold every pixel. At 1 bit, a width of 100 needs at least 13 bytes.
    if (bytesPerLine * 8 < std::size_t(width) * std::size_t(bits)) throw PictureError(kBad);

    Bitmap b =
        bits == 8 && planes >= 3 ? Bitmap::rgb(int(width), int(height)) : Bitmap::indexed(int(width), int(height));
    // 1-bit pictures need a palette made here. With one plane, index 0 is black and index 1 white;
    // with more planes, the 16 header colours fill the first entries and the rest stay black.
    if (b.bitsPerPixel == 8 && bits == 1) {
        b.palette.fill(0);
        if (planes == 1) {
            b.palette[3] = b.palette[4] = b.palette[5] = 255;
        } else {
            std::copy(egaPalette.begin(), egaPalette.end(), b.palette.begin());
        }
    }
    // For 8-bit single-plane pictures, the 256-colour palette is the last 768 bytes, after a 0x0C
    // marker. It is used only if that marker is present; otherwise the bitmap's own palette stays.
    if (bits == 8 && planes == 1 && file.size() >= 128 + 769 && file[file.size() - 769] == 0x0C)
        std::copy(file.end() - 768, file.end(), b.palette.begin());

    in.seek(128);
    const std::size_t lineBytes = bytesPerLine * std::size_t(planes);
    std::vector<std::uint8_t> line(lineBytes);
    // The run state lives outside the row loop, so one run can carry on from one row into the
    // next.
    std::size_t runLeft = 0;
    std::uint8_t runValue = 0;
    for (int y = 0; y < height; ++y) {
        for (std::size_t i = 0; i < lineBytes; ++i) {
            if (!rle) {
                line[i] = in.u8();
                continue;
            }
            if (runLeft == 0) {
                const std::uint8_t c = in.u8();
                if ((c & 0xC0) == 0xC0) {
                    runLeft = c & 0x3F;
                    runValue = in.u8();
                } else {
                    runLeft = 1;
                    runValue = c;
                }
                if (runLeft == 0) {
                    // i is unsigned, so stepping back from 0 wraps, and the loop's increment
                    // brings it back; the same position is then filled from the next code.
                    --i;  // an empty run holds nothing
                    continue;
                }
            }
            line[i] = runValue;
            --runLeft;
        }
        std::uint8_t* dst = b.row(y);
        for (int x = 0; x < width; ++x) {
            // With 8 bits, each plane's bytes follow one another within the line, red first, then
            // green and blue. A fourth plane is read but not used.
            if (bits == 8) {
                if (planes == 1)
                    dst[x] = line[std::size_t(x)];
                else
                    for (int c = 0; c < 3; ++c) dst[3 * x + c] = line[std::size_t(c) * bytesPerLine + std::size_t(x)];
            } else {
                int index = 0;
                for (int p = 0; p < planes; ++p)
                    index |= ((line[std::size_t(p) * bytesPerLine + std::size_t(x >> 3)] >> (7 - (x & 7))) & 1) << p;
                dst[x] = std::uint8_t(index);
            }
        }
    }
    return b;
}

Bytes writePcx(const Bitmap& b) {
    // The window corners are 16-bit fields, so larger sizes can't be stored.
    if (b.width > 65535 || b.height > 65535) throw PictureError("Picture too large for PCX");
    const int planes = b.bitsPerPixel == 8 ? 1 : 3;
    // The line length is the width rounded up to even: width 5 gives 6. The padding bytes stay
    // zero, because line is zeroed once and never written past the width.
    const std::size_t bytesPerLine = (std::size_t(b.width) + 1) & ~std::size_t(1);
    Bytes out;
    out.push_back(0x0A);
    // Version 5 with run-length coding at 8 bits per pixel, a window from (0, 0) to (width-1,
    // height-1), 72 dpi in both directions and an empty 16-colour palette.
    out.push_back(5);
    out.push_back(1);
    out.push_back(8);
    put16(out, 0);
    put16(out, 0);
    put16(out, std::uint32_t(b.width - 1));
    put16(out, std::uint32_t(b.height - 1));
    put16(out, 72);
    put16(out, 72);
    out.resize(out.size() + 48, 0);
    out.push_back(0);
    out.push_back(std::uint8_t(planes));
    put16(out, std::uint32_t(bytesPerLine));
    put16(out, planes == 1 ? 1 : 1);
    out.resize(128, 0);
    std::vector<std::uint8_t> line(bytesPerLine * std::size_t(planes), 0);
    for (int y = 0; y < b.height; ++y) {
        const std::uint8_t* src = b.row(y);
        for (int x = 0; x < b.width; ++x) {
            if (planes == 1)
                line[std::size_t(x)] = src[x];
            else
                for (int c = 0; c < 3; ++c) line[std::size_t(c) * bytesPerLine + std::size_t(x)] = src[3 * x + c];
        }
        // Runs never cross a plane's line, so readers that decode plane by plane agree.
        for (int p = 0; p < planes; ++p) encodeRun(out, line.data() + std::size_t(p) * bytesPerLine, bytesPerLine);
    }
    // Only indexed pictures end with 0x0C and 768 palette bytes, where readPcx looks for them.
    if (planes == 1) {
        out.push_back(0x0C);
        out.insert(out.end(), b.palette.begin(), b.palette.end());
    }
    return out;
}

}  // namespace tavolk::codec
