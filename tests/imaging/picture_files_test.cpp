/*
 * Checks that saving and loading through PictureFiles gives back the picture for every format, and
 * that the hand-written readers fail with their own messages on damaged or cut files. The picture
 * codecs are also called directly for the less common cases: RLE4 and bit-field bitmaps, icons
 * that hold a PNG, PNG transparency, and interlaced GIF frames. Each file test writes into a
 * TempDir of its own, so the cases share no files. The test pictures are generated, so every
 * expected colour or size here can be traced from them.
 */
#include "imaging/picture_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include <gif_lib.h>
#include <png.h>

#include "imaging/picture_codecs.h"
#include "imaging/test_pictures.h"
#include "support/temp_dir.h"

namespace tavolk {
namespace {

using test::indexedPicture;
using test::rampPicture;
using test::TempDir;

// Replaces any existing file with the raw bytes. The tests use it to plant damaged or shortened
// files next to the good ones.
void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Returns the PictureError message, or "(loaded)" if load succeeds. That way an unexpected success
// shows up as a readable mismatch in EXPECT_EQ. Exceptions of any other type pass through and fail
// the test.
std::string loadError(const PictureFiles& files, const std::filesystem::path& file) {
    try {
        files.load(file);
    } catch (const PictureError& e) {
        return e.what();
    }
    return "(loaded)";
}

struct RoundTrip {
    const char* name;
    bool indexed;
    // When false, the loaded picture is only required to be close to the original, judged by mean
    // difference.
    bool exact;  // lossless for this kind of picture
};

class PictureRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Every format saves and loads back the same picture, keeping indexed
// pictures indexed with their palette. The odd width catches row padding.
TEST_P(PictureRoundTrip, SavesAndLoadsTheSamePicture) {
    const RoundTrip& c = GetParam();
    TempDir dir;
    PictureFiles files;
    // The width of 37 gives 111 bytes per RGB row and 37 per indexed row. Neither is a multiple of
    // four, so any padding a format adds to its rows must be stripped again.
    const Bitmap original = c.indexed ? indexedPicture(37, 23) : rampPicture(37, 23);
    // The extension picks the format. Names such as A.JPEG and Mixed.PcX below require that match
    // to ignore case.
    files.save(original, dir / c.name);
    const Bitmap back = files.loadPicture(dir / c.name);
    ASSERT_EQ(back.width, 37);
    ASSERT_EQ(back.height, 23);
    // An exact round trip must keep the colours and the bit depth too, so an indexed picture comes
    // back at 8 bits.
    if (c.exact) {
        EXPECT_EQ(back.toRgb32(), original.toRgb32());
        EXPECT_EQ(back.bitsPerPixel, original.bitsPerPixel);
    } else {
        // The bound is on the average difference per colour byte, on a scale of 0 to 255.
        EXPECT_LT(test::meanAbsDifference(back, original), 6.0);
    }
}

// GIF holds only palette pictures of at most 256 colours, so the RGB ramp cannot come back
// exactly; JPEG is lossy for any picture.
INSTANTIATE_TEST_SUITE_P(Formats, PictureRoundTrip,
                         ::testing::Values(RoundTrip{"a.bmp", false, true}, RoundTrip{"a.bmp", true, true},
                                           RoundTrip{"a.png", false, true}, RoundTrip{"a.png", true, true},
                                           RoundTrip{"a.gif", true, true}, RoundTrip{"a.gif", false, false},
                                           RoundTrip{"a.pcx", false, true}, RoundTrip{"a.pcx", true, true},
                                           RoundTrip{"a.ico", false, true}, RoundTrip{"a.ico", true, true},
                                           RoundTrip{"a.hips", false, true}, RoundTrip{"a.hips", true, true},
                                           RoundTrip{"a.jpg", false, false}, RoundTrip{"A.JPEG", false, false},
                                           RoundTrip{"Mixed.PcX", true, true}),
                         [](const auto& info) {
                             // Test names may only contain letters, digits and underscores, so
                             // dots become underscores. The suffix keeps the two a.bmp cases
                             // apart, giving e.g. a_bmp_rgb and a_bmp_indexed.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == '.') ch = '_';
                             return n + (info.param.indexed ? "_indexed" : "_rgb");
                         });

TEST(PictureFiles, JpegQualityChangesTheSize) {
    TempDir dir;
    PictureFiles files;
    const Bitmap p = rampPicture(160, 120);
    // The test relies on the preview quality being below 95, so its file should come out smaller.
    files.save(p, dir / "q70.jpg", PictureFiles::kPreviewJpegQuality);
    files.save(p, dir / "q95.jpg", 95);
    EXPECT_LT(std::filesystem::file_size(dir / "q70.jpg"), std::filesystem::file_size(dir / "q95.jpg"));
}

TEST(PictureFiles, UnknownExtensionsAreRefusedWithTheirName) {
    TempDir dir;
    test::touch(dir / "scan.tif");
    PictureFiles files;
    // The message carries the extension in capitals without its dot, so scan.tif gives TIF. A name
    // with no extension leaves the part after the colon empty.
    EXPECT_EQ(loadError(files, dir / "scan.tif"), "Unsupported file format: TIF");
    EXPECT_EQ(loadError(files, dir / "noextension"), "Unsupported file format: ");
    // Saving refuses an unknown extension just as loading does.
    EXPECT_THROW(files.save(rampPicture(4, 4), dir / "x.jp2"), PictureError);  // no plug-in given
}

TEST(PictureFiles, DialogFilterListsEveryExtensionOnceFirst) {
    PictureFiles files;
    const std::string filter = files.dialogFilter();
    // Entries in the filter are separated by '|'. The text before the first bar is the description
    // of the combined entry, which lists each extension once.
    const std::string first = filter.substr(0, filter.find('|'));
    EXPECT_EQ(first, "All (*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.pcx;*.ico;*.hips)");
    // Each format's own entry is its description followed by its bar-separated pattern.
    EXPECT_NE(filter.find("|JPEG pictures (*.jpg;*.jpeg)|*.jpg;*.jpeg|"), std::string::npos);
}

// A JPEG cut short, as a reception with a lost tail leaves it: the picture
// keeps its size and the part that arrived.
TEST(PictureFiles, TruncatedJpegShowsWhatArrived) {
    TempDir dir;
    PictureFiles files;
    const Bitmap original = rampPicture(128, 96);
    files.save(original, dir / "whole.jpg", 90);
    auto bytes = readWholeFile(dir / "whole.jpg");
    // Keeping half the bytes leaves the start of the compressed data, which holds the top rows.
    bytes.resize(bytes.size() / 2);
    writeBytes(dir / "half.jpg", bytes);
    const Bitmap half = files.loadPicture(dir / "half.jpg");
    ASSERT_EQ(half.width, 128);
    ASSERT_EQ(half.height, 96);
    // Only the top 16 of the 96 rows are compared. They come from the start of the data, well
    // inside the half that survived.
    Bitmap topOriginal = original, topHalf = half;
    topOriginal.height = topHalf.height = 16;
    // The pixel buffer is cut to 16 rows so that it matches the shortened height that
    // meanAbsDifference reads.
    topOriginal.pixels.resize(topOriginal.rowBytes() * 16);
    topHalf.pixels.resize(topHalf.rowBytes() * 16);
    EXPECT_LT(test::meanAbsDifference(topHalf, topOriginal), 6.0);
    // A file that is not a JPEG at all is an error.
    writeBytes(dir / "junk.jpg", {1, 2, 3, 4, 5, 6, 7, 8});
    // Eight bytes that are not a JPEG must fail with a message containing JPEG error, rather than
    // load as an empty picture.
    EXPECT_NE(loadError(files, dir / "junk.jpg").find("JPEG error"), std::string::npos);
}

// Damaged files of the formats read by hand: each gives its reader's message.
struct Malformed {
    const char* name;
    // This builds the damaged bytes. The message must then match the PictureError text exactly.
    std::vector<std::uint8_t> (*make)();
    const char* message;
};

// These valid 9 x 7 files are the base that each damaged case changes, and they are also used by
// the truncation sweep.
std::vector<std::uint8_t> validBmp() { return codec::writeBmp(indexedPicture(9, 7)); }
std::vector<std::uint8_t> validPcx() { return codec::writePcx(rampPicture(9, 7)); }
std::vector<std::uint8_t> validIco() { return codec::writeIco(indexedPicture(9, 7)); }
std::vector<std::uint8_t> validHips() { return codec::writeHips(rampPicture(9, 7)); }

// Writes v little-endian at offset at, so 0x7FFFFFFF becomes FF FF FF 7F. The caller must make
// sure at + 4 does not pass the end of the vector.
void setLe32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

class MalformedPicture : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedPicture, GivesTheReadersMessage) {
    TempDir dir;
    writeBytes(dir / GetParam().name, GetParam().make());
    // A temporary PictureFiles is enough here, because loadError takes it by const reference.
    EXPECT_EQ(loadError(PictureFiles(), dir / GetParam().name), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    HandWritten, MalformedPicture,
    ::testing::Values(Malformed{"empty.bmp", [] { return std::vector<std::uint8_t>{}; }, "Invalid bitmap file"},
                      Malformed{"rows.bmp",
                                [] {
                                    auto b = validBmp();
                                    // Cutting 20 bytes from the end removes part of the pixel rows
                                    // while the headers stay whole.
                                    b.resize(b.size() - 20);
                                    return b;
                                },
                                "Truncated bitmap file"},
                      Malformed{"huge.bmp",
                                [] {
                                    auto b = validBmp();
                                    // Offset 18 is the BMP width. The message repeats 2147483647 x
                                    // 7 with the height untouched, so the size is refused from the
                                    // header before any pixels are read.
                                    setLe32(b, 18, 0x7FFFFFFF);
                                    return b;
                                },
                                "Picture too large: 2147483647 x 7 pixels (the station opens up to 50 "
                                "megapixels, 32768 on a side)"},
                      Malformed{"zero.bmp",
                                [] {
                                    auto b = validBmp();
                                    // Offset 22 is the BMP height; a height of zero is refused as
                                    // an invalid size.
                                    setLe32(b, 22, 0);
                                    return b;
                                },
                                "Invalid picture size"},
                      Malformed{"depth.bmp",
                                [] {
                                    auto b = validBmp();
                                    // Offset 28 holds the bits per pixel, and 7 is not a depth
                                    // that bitmaps use.
                                    b[28] = 7;
                                    return b;
                                },
                                "Invalid bitmap file"},
                      Malformed{"offset.bmp",
                                [] {
                                    auto b = validBmp();
                                    // Offset 10 is where the pixel data starts. Pointing it far
                                    // past the end of the file must give a truncation error rather
                                    // than a read out of range.
                                    setLe32(b, 10, 0xFFFFFF00);
                                    return b;
                                },
                                "Truncated bitmap file"},
                      Malformed{"maker.pcx",
                                [] {
                                    auto b = validPcx();
                                    // The first PCX byte is the manufacturer marker, which is 0x0A
                                    // in the format, so 0x0B is refused.
                                    b[0] = 0x0B;
                                    return b;
                                },
                                "Invalid PCX file"},
                      Malformed{"header.pcx",
                                [] {
                                    auto b = validPcx();
                                    // 100 bytes is shorter than the 128-byte PCX header, so the
                                    // file is invalid. The 140 bytes below hold a whole header, so
                                    // that case counts as truncated instead.
                                    b.resize(100);
                                    return b;
                                },
                                "Invalid PCX file"},
                      Malformed{"rows.pcx",
                                [] {
                                    auto b = validPcx();
                                    b.resize(140);
                                    return b;
                                },
                                "Truncated PCX file"},
                      Malformed{"depth.pcx",
                                [] {
                                    auto b = validPcx();
                                    // Offset 3 is the bits per pixel per plane; 4 is outside what
                                    // the reader takes.
                                    b[3] = 4;
                                    return b;
                                },
                                "Unsupported PCX format"},
                      Malformed{"line.pcx",
                                [] {
                                    auto b = validPcx();
                                    // Bytes 66 and 67 hold the bytes per line, little-endian. A
                                    // value of 1 is too few for a row 9 pixels wide.
                                    b[66] = 1;
                                    b[67] = 0;
                                    return b;
                                },
                                "Invalid PCX file"},
                      Malformed{"kind.ico",
                                [] {
                                    auto b = validIco();
                                    // Offset 2 is the resource type, and only 1, an icon, is
                                    // accepted.
                                    b[2] = 2;
                                    return b;
                                },
                                "Invalid icon file"},
                      Malformed{"none.ico",
                                [] {
                                    auto b = validIco();
                                    // Offset 4 is the image count; an icon with no images is
                                    // refused.
                                    b[4] = 0;
                                    return b;
                                },
                                "Invalid icon file"},
                      Malformed{"offset.ico",
                                [] {
                                    auto b = validIco();
                                    // The first directory entry starts at 6, so its data offset
                                    // sits at 18. Here it points far beyond the file.
                                    setLe32(b, 18, 0xFFFFFFF0);
                                    return b;
                                },
                                "Invalid icon file"},
                      Malformed{"dib.ico",
                                [] {
                                    auto b = validIco();
                                    // 40 bytes keeps the 6-byte header and the 16-byte entry, but
                                    // cuts off the image the entry points to.
                                    b.resize(40);
                                    return b;
                                },
                                "Invalid icon file"},
                      Malformed{"magic.hips",
                                [] {
                                    auto b = validHips();
                                    // Changing the first byte breaks the leading HIPS magic.
                                    b[0] = 'X';
                                    return b;
                                },
                                "Invalid HIPS file"},
                      Malformed{"rows.hips",
                                [] {
                                    // One header line holds a word where a number is expected; the
                                    // reader rejects the header as invalid.
                                    std::string s = "HIPS\nn\n\n1\n\n7\n9\nseven\n9\n0\n0\n35\n1\n0\n0\n0\n0\n";
                                    return std::vector<std::uint8_t>(s.begin(), s.end());
                                },
                                "Invalid HIPS file"},
                      Malformed{"cut.hips",
                                [] {
                                    auto b = validHips();
                                    // A single missing byte of pixel data is enough to count as
                                    // truncated.
                                    b.resize(b.size() - 1);
                                    return b;
                                },
                                "Truncated HIPS file"},
                      Malformed{"format.hips",
                                [] {
                                    std::string s = "HIPS\nn\n\n1\n\n2\n2\n2\n2\n0\n0\n3\n1\n0\n0\n0\n0\n";
                                    // The header parses but names a pixel format the reader
                                    // refuses, even though enough bytes follow.
                                    s.append(16, '\0');
                                    return std::vector<std::uint8_t>(s.begin(), s.end());
                                },
                                "Unsupported HIPS pixel format"},
                      Malformed{"history.hips",
                                [] {
                                    // The expected message shows that a header promising more
                                    // bytes than follow is reported as truncation.
                                    std::string s = "HIPS\nn\n\n1\n\n2\n2\n2\n2\n0\n0\n0\n1\n999999\n";
                                    return std::vector<std::uint8_t>(s.begin(), s.end());
                                },
                                "Truncated HIPS file"},
                      Malformed{"text.png",
                                [] {
                                    // Text without the PNG signature is refused before any
                                    // decoding starts.
                                    std::string s = "not a png";
                                    return std::vector<std::uint8_t>(s.begin(), s.end());
                                },
                                "Invalid PNG file"}),
    [](const auto& info) {
        // All names here differ, so no suffix is needed to keep them apart.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == '.') ch = '_';
        return n;
    });

// Cut at every length, the hand-read formats never crash and never claim a
// picture they do not have: either an error or a picture of the full size.
TEST(PictureFiles, EveryTruncationOfHandReadFilesIsHandled) {
    // Each valid file is paired with its reader, which is called on the bytes directly, with no
    // file in between.
    const std::pair<std::vector<std::uint8_t>, Bitmap (*)(codec::ByteView)> files[] = {{validBmp(), codec::readBmp},
                                                                                       {validPcx(), codec::readPcx},
                                                                                       {validIco(), codec::readIco},
                                                                                       {validHips(), codec::readHips}};
    for (const auto& [bytes, read] : files)
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            try {
                // The view covers only the first n bytes, so a reader that looks past n would read
                // beyond the cut.
                const Bitmap b = read(codec::ByteView(bytes.data(), n));
                // A reader that returns a picture must give the full 9 x 7 size, even when rows
                // are missing.
                EXPECT_EQ(b.width, 9);
                EXPECT_EQ(b.height, 7);
            } catch (const PictureError& e) {
                // A failure must at least say something.
                EXPECT_STRNE(e.what(), "");
            }
        }
}

// Bitmaps of other depths, as other programs write them.
TEST(PictureFiles, ReadsFourBitRleAndBitFieldBitmaps) {
    // 4 x 2, RLE4: row 0 (bottom) = 1 2 1 2, row 1 = 3 3 3 3.
    std::vector<std::uint8_t> rle = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0,
                                     0,   4,   0, 0, 0, 2, 0, 0, 0, 1, 0, 4, 0, 2, 0,  0, 0};
    // The header is padded to 54 bytes: a 14-byte file header and a 40-byte info header. The
    // initialiser has already set width 4, height 2, one plane, 4 bits and compression 2 (RLE4).
    // Palette entry i is grey i * 16, stored as blue, green, red, 0.
    rle.resize(14 + 40, 0);
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t c = std::uint8_t(i * 16);
        rle.insert(rle.end(), {c, c, c, 0});
    }
    // The data offset is the current size, 14 + 40 + 64 = 118, right after the 16 palette entries.
    setLe32(rle, 10, std::uint32_t(rle.size()));
    // The RLE4 stream is: a run of 4 pixels alternating nibbles 1 and 2, end of line (0, 0), a run
    // of 4 pixels of 3, then end of bitmap (0, 1).
    rle.insert(rle.end(), {4, 0x12, 0, 0, 4, 0x33, 0, 1});
    const Bitmap b = codec::readBmp(rle);
    // Four-bit pixels are expanded to one byte each, as an 8-bit indexed picture.
    ASSERT_EQ(b.bitsPerPixel, 8);
    // The height is positive, so the rows are stored bottom-up. The first stored row, 1 2 1 2,
    // becomes row 1.
    EXPECT_EQ(b.row(1)[0], 1);
    EXPECT_EQ(b.row(1)[1], 2);
    EXPECT_EQ(b.row(0)[3], 3);
    // Index 3 maps to grey 3 * 16 = 48, which is 0x30 in each channel.
    EXPECT_EQ(b.rgbAt(0, 0), 0x303030u);

    // 1 x 1, 16 bits 5-6-5 through bit fields, top-down.
    std::vector<std::uint8_t> bf = {'B', 'M', 0, 0, 0, 0,    0,    0,    0,    0, 66, 0,  0, 0, 40, 0, 0,
                                    0,   1,   0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0,  16, 0, 3, 0,  0, 0};
    // A height of 0xFFFFFFFF is -1, which means top-down. The header also sets 16 bits and
    // compression 3 (bit fields), and the data offset is 66 = 14 + 40 + 12 bytes of masks.
    bf.resize(14 + 40, 0);
    // The red, green and blue masks are each stored as 4 little-endian bytes.
    for (std::uint32_t m : {0xF800u, 0x07E0u, 0x001Fu})
        bf.insert(bf.end(), {std::uint8_t(m), std::uint8_t(m >> 8), 0, 0});
    bf.insert(bf.end(), {0x1F, 0xF8, 0, 0});  // red 31, green 0, blue 31
    // The pixel is 0xF81F. Red and blue are 31 out of a 5-bit range, which scales to 255; green is
    // 0.
    EXPECT_EQ(codec::readBmp(bf).rgbAt(0, 0), 0xFF00FFu);
}

// Icons of newer systems carry a PNG instead of a bitmap.
TEST(PictureFiles, ReadsIconsHoldingPng) {
    const Bitmap p = rampPicture(48, 48);
    const auto png = codec::writePng(p);
    // The icon directory is: reserved 0, type 1, count 1. The one entry gives 48 x 48, no palette,
    // 1 plane and 32 bits, followed by the size and an offset of 22 = 6 + 16.
    std::vector<std::uint8_t> ico = {0, 0, 1, 0, 1, 0, 48, 48, 0, 0, 1, 0, 32, 0};
    for (std::uint32_t v : {std::uint32_t(png.size()), 22u})
        for (int i = 0; i < 4; ++i) ico.push_back(std::uint8_t(v >> (8 * i)));
    ico.insert(ico.end(), png.begin(), png.end());
    // The comparison is exact because PNG is lossless.
    EXPECT_EQ(codec::readIco(ico).toRgb32(), p.toRgb32());
}

// Transparent parts of a PNG lie on white, half-transparent ones blend with it.
TEST(PictureFiles, PutsTransparentPngAreasOnWhite) {
    struct Case {
        std::uint32_t format;
        std::vector<std::uint8_t> pixels;  // two pixels
        std::uint32_t first, second;
    };
    const Case cases[] = {
        {PNG_FORMAT_RGBA, {200, 10, 20, 255, 0, 0, 0, 0}, 0xC80A14u, 0xFFFFFFu},
        {PNG_FORMAT_RGBA, {0, 0, 0, 128, 255, 0, 0, 0}, 0x7F7F7Fu, 0xFFFFFFu},
        {PNG_FORMAT_GA, {60, 255, 0, 0}, 0x3C3C3Cu, 0xFFFFFFu},
        {PNG_FORMAT_RGB, {1, 2, 3, 4, 5, 6}, 0x010203u, 0x040506u},
    };
    for (const Case& c : cases) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 2;
        image.height = 1;
        image.format = c.format;
        png_alloc_size_t size = 0;
        // With a null buffer, libpng's simplified API only reports the size it needs; the second
        // call then writes into a buffer of that size.
        ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, c.pixels.data(), 0, nullptr));
        codec::Bytes file(size);
        ASSERT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, c.pixels.data(), 0, nullptr));
        // The written size can be smaller than the first estimate.
        file.resize(size);
        const Bitmap b = codec::readPng(file);
        SCOPED_TRACE(c.format);
        EXPECT_EQ(b.rgbAt(0, 0), c.first);
        EXPECT_EQ(b.rgbAt(1, 0), c.second);
    }
}

// An interlaced GIF comes out in picture order, placed where its frame says.
TEST(PictureFiles, ReadsInterlacedGifFrames) {
    const Bitmap p = indexedPicture(13, 11);
    codec::Bytes out;
    int err = 0;
    // Each block the encoder writes is appended to out, which it reaches through UserData.
    GifFileType* gif = EGifOpen(
        &out,
        [](GifFileType* g, const GifByteType* d, int n) {
            auto* o = static_cast<codec::Bytes*>(g->UserData);
            o->insert(o->end(), d, d + n);
            return n;
        },
        &err);
    ASSERT_NE(gif, nullptr);
    GifColorType colours[256];
    // The frame's colour map is the test picture's own palette, so the indices mean the same
    // colours on both sides.
    for (int i = 0; i < 256; ++i) colours[i] = {p.palette[3 * i], p.palette[3 * i + 1], p.palette[3 * i + 2]};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    // The screen is 15 x 12 with colour resolution 8 and background index 0.
    ASSERT_EQ(EGifPutScreenDesc(gif, 15, 12, 8, 0, map), GIF_OK);
    // The frame is placed at left 2, top 1, 13 x 11, interlaced, with no local colour map.
    ASSERT_EQ(EGifPutImageDesc(gif, 2, 1, 13, 11, true, nullptr), GIF_OK);
    // These are the GIF interlace passes: every 8th row from 0, every 8th from 4, every 4th from
    // 2, then every 2nd from 1. For 11 rows this writes 0 and 8, then 4, then 2, 6 and 10, then
    // the odd rows 1 to 9.
    for (int start : {0, 4, 2, 1})
        for (int y = start; y < 11; y += start == 0 ? 8 : start == 4 ? 8 : start == 2 ? 4 : 2)
            ASSERT_EQ(EGifPutLine(gif, const_cast<GifPixelType*>(p.row(y)), 13), GIF_OK);
    ASSERT_EQ(EGifCloseFile(gif, &err), GIF_OK);
    GifFreeMapObject(map);
    // readGif must put the rows back in picture order and place the frame on the screen.
    const Bitmap back = codec::readGif(out);
    ASSERT_EQ(back.width, 15);
    ASSERT_EQ(back.height, 12);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x) ASSERT_EQ(back.row(y + 1)[x + 2], p.row(y)[x]) << x << "," << y;
    EXPECT_EQ(back.row(0)[0], 0);  // the background colour around the frame
}

}  // namespace
}  // namespace tavolk
