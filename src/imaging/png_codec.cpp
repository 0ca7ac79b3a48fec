// PNG through libpng: palette pictures of up to 8 bits stay indexed, grey ones
// become indexed with a grey palette, everything else 24-bit (16-bit samples
// cut to 8; what is transparent lies on white).
#include <csetjmp>
#include <cstring>

#include <png.h>

#include "imaging/picture_codecs.h"

namespace tavolk::codec {

namespace {

// Serves as both the io pointer and the error pointer. The reader takes bytes from `in` at `pos`,
// the writer appends to `out`, and pngError leaves its text in `message` for the PictureError
// thrown afterwards.
struct PngIo {
    ByteView in;
    std::size_t pos = 0;
    Bytes* out = nullptr;
    char message[256] = "";
};

// An error handler must not return to libpng. png_longjmp goes back to the setjmp in runRead or
// runWrite, which then return false.
void pngError(png_structp png, png_const_charp msg) {
    auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
    std::snprintf(io->message, sizeof io->message, "%s", msg);
    png_longjmp(png, 1);
}
// Warnings are dropped; only fatal errors reach the operator.
void pngWarning(png_structp, png_const_charp) {}

void readData(png_structp png, png_bytep data, png_size_t n) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    // Compares against the bytes left rather than adding to pos, so a huge n cannot wrap. With 10
    // bytes left, n = 16 fails instead of reading past the end.
    if (n > io->in.size() - io->pos) png_error(png, "Truncated PNG file");
    std::memcpy(data, io->in.data() + io->pos, n);
    io->pos += n;
}
void writeData(png_structp png, png_bytep data, png_size_t n) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    io->out->insert(io->out->end(), data, data + n);
}
void flushData(png_structp) {}

struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngIo io;
    Bitmap picture;
    std::vector<png_bytep> rows;
    std::vector<std::uint8_t> rgba;  // the rows as read, when they carry alpha
};

// RGBA pixels blended onto white into the 24-bit `out`.
void onWhite(const std::vector<std::uint8_t>& rgba, Bitmap& out) {
    // One RGBA quad gives one RGB triple, rounded. For example, red 200 at alpha 128 gives
    // (200*128 + 255*127 + 127) / 255 = 227.
    for (std::size_t i = 0, o = 0; o < out.pixels.size(); i += 4, o += 3) {
        const unsigned a = rgba[i + 3];
        for (int k = 0; k < 3; ++k) out.pixels[o + k] = std::uint8_t((rgba[i + k] * a + 255 * (255 - a) + 127) / 255);
    }
}

bool runRead(PngRead& r) {
    // All libpng reading happens inside this function, so the frame that setjmp marked is still
    // live when pngError jumps back.
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_set_read_fn(r.png, &r.io, readData);
    png_read_info(r.png, r.info);
    const png_uint_32 w = png_get_image_width(r.png, r.info), h = png_get_image_height(r.png, r.info);
    const int type = png_get_color_type(r.png, r.info);
    const int depth = png_get_bit_depth(r.png, r.info);
    // Checked before any buffer is sized from w and h. A C++ throw from here passes through
    // readPng's catch, which frees the libpng structs.
    checkPictureSize(w, h);
    // A tRNS chunk forces 24-bit output, so that transparent entries can be blended onto white. A
    // 4-bit palette image stays indexed; a 16-bit grey one does not.
    const bool indexed = (type == PNG_COLOR_TYPE_PALETTE || type == PNG_COLOR_TYPE_GRAY) && depth <= 8 &&
                         !png_get_valid(r.png, r.info, PNG_INFO_tRNS);
    if (depth == 16) png_set_strip_16(r.png);
    if (depth < 8) png_set_packing(r.png);
    // Indexed pictures keep one byte per pixel after packing. All others are expanded (palette to
    // RGB, tRNS to alpha) and grey is copied into RGB.
    if (indexed) {
        if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(r.png);
    } else {
        png_set_expand(r.png);
        png_set_gray_to_rgb(r.png);
    }
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    r.picture = indexed ? Bitmap::indexed(int(w), int(h)) : Bitmap::rgb(int(w), int(h));
    if (type == PNG_COLOR_TYPE_PALETTE) {
        png_colorp palette = nullptr;
        int count = 0;
        // Entries past the chunk's count stay black, and entries past 256 are ignored.
        r.picture.palette.fill(0);
        if (png_get_PLTE(r.png, r.info, &palette, &count) & PNG_INFO_PLTE)
            for (int i = 0; i < count && i < 256; ++i) {
                r.picture.palette[3 * i] = palette[i].red;
                r.picture.palette[3 * i + 1] = palette[i].green;
                r.picture.palette[3 * i + 2] = palette[i].blue;
            }
    }
    // Four channels come from an alpha colour type or an expanded tRNS. Those rows go into `rgba`
    // to be blended; all other rows go straight into the picture.
    const bool alpha = !indexed && png_get_channels(r.png, r.info) == 4;
    const std::size_t rowBytes = alpha ? std::size_t(w) * 4 : r.picture.rowBytes();
    // Confirms that the transforms gave the layout the bitmap expects, for example 3*w bytes per
    // row for RGB.
    if (png_get_rowbytes(r.png, r.info) != rowBytes) png_error(r.png, "Unexpected PNG row size");
    r.rows.resize(h);
    if (alpha) r.rgba.resize(rowBytes * h);
    for (png_uint_32 y = 0; y < h; ++y) r.rows[y] = alpha ? r.rgba.data() + y * rowBytes : r.picture.row(int(y));
    // Because interlace handling was switched on, this runs every pass over the same rows.
    png_read_image(r.png, r.rows.data());
    if (alpha) onWhite(r.rgba, r.picture);
    return true;
}

bool runWrite(png_structp png, png_infop info, PngIo& io, const Bitmap& b, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &io, writeData, flushData);
    // Only 8-bit bitmaps are written as palette images. Any other bitmap is declared 8-bit RGB, so
    // its rows must hold 3 bytes per pixel.
    const bool indexed = b.bitsPerPixel == 8;
    png_set_IHDR(png, info, png_uint_32(b.width), png_uint_32(b.height), 8,
                 indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    if (indexed) {
        // All 256 entries are written, whether or not the picture uses them.
        for (int i = 0; i < 256; ++i) palette[i] = {b.palette[3 * i], b.palette[3 * i + 1], b.palette[3 * i + 2]};
        png_set_PLTE(png, info, palette, 256);
    }
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    return true;
}

}  // namespace

Bitmap readPng(ByteView file) {
    // The 8-byte signature is checked before any libpng struct is created.
    if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) throw PictureError("Invalid PNG file");
    PngRead r;
    r.io.in = file;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r.io, pngError, pngWarning);
    if (!r.png) throw PictureError("PNG error: out of memory");
    r.info = png_create_info_struct(r.png);
    bool ok = false;
    // C++ exceptions from runRead do not go through the longjmp path, so the structs are freed
    // here before the exception is rethrown.
    try {
        ok = r.info && runRead(r);
    } catch (...) {
        png_destroy_read_struct(&r.png, &r.info, nullptr);
        throw;
    }
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    if (!ok) throw PictureError(std::string("PNG error: ") + r.io.message);
    return std::move(r.picture);
}

Bytes writePng(const Bitmap& b) {
    Bytes out;
    PngIo io;
    io.out = &out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, pngError, pngWarning);
    if (!png) throw PictureError("PNG error: out of memory");
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(std::size_t(b.height));
    // The const is cast away only to fit libpng's row type; the rows are passed only to
    // png_write_image.
    for (int y = 0; y < b.height; ++y) rows[std::size_t(y)] = const_cast<png_bytep>(b.row(y));
    // A null info skips writing and reports failure. png_destroy_write_struct frees whichever
    // structs exist.
    const bool ok = info && runWrite(png, info, io, b, rows);
    png_destroy_write_struct(&png, &info);
    if (!ok) throw PictureError(std::string("PNG error: ") + io.message);
    return out;
}

}  // namespace tavolk::codec
