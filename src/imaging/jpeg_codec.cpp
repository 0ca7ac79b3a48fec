// JPEG through libjpeg. Reading is forgiving: corrupt entropy data is only a
// warning to libjpeg, and rows already decoded when it gives up are kept, so a
// picture received with bad blocks shows as much as survived.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "imaging/picture_codecs.h"

namespace tavolk::codec {

namespace {

// libjpeg's part comes first, so the error-manager pointer libjpeg holds can be cast back to the
// whole ErrorManager. That adds the jump target and the text of the last fatal error.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg calls this on a fatal error and expects it not to return. The message is formatted into
// the ErrorManager, then control jumps back to the setjmp in runRead or runWrite, which returns
// false.
void onError(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

// Every warning is dropped, corrupt-data warnings included, so decoding goes on through damaged
// blocks.
void onMessage(j_common_ptr, int) {}  // warnings are expected in damaged pictures

// True only for the identity ramp, where index i is (i, i, i), so the indices can be written
// directly as grey levels.
bool isGreyPalette(const Bitmap& b) {
    for (int i = 0; i < 256; ++i)
        if (b.palette[3 * i] != i || b.palette[3 * i + 1] != i || b.palette[3 * i + 2] != i) return false;
    return true;
}

// Kept out of the function that calls setjmp, so nothing with a destructor
// lives across the jump.
struct JpegRead {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    Bitmap picture;
    // The number of rows decoded so far. readJpeg uses it to decide whether a failed read still
    // gave a picture.
    int rowsDone = 0;
    bool started = false;
};

bool runRead(JpegRead& r, ByteView file) {
    r.cinfo.err = jpeg_std_error(&r.err.pub);
    r.err.pub.error_exit = onError;
    r.err.pub.emit_message = onMessage;
    // Nonzero when onError jumps back. Work after this point may be half done, and the caller
    // decides from rowsDone.
    if (setjmp(r.err.jump)) return false;
    jpeg_create_decompress(&r.cinfo);
    jpeg_mem_src(&r.cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&r.cinfo, TRUE);
    // CMYK and YCCK both come out as CMYK, greyscale as one channel into an indexed bitmap, and
    // everything else as RGB.
    const bool cmyk = r.cinfo.jpeg_color_space == JCS_CMYK || r.cinfo.jpeg_color_space == JCS_YCCK;
    const bool grey = r.cinfo.jpeg_color_space == JCS_GRAYSCALE;
    r.cinfo.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
    checkPictureSize(r.cinfo.image_width, r.cinfo.image_height);  // throws before any allocation
    jpeg_start_decompress(&r.cinfo);
    r.started = true;
    r.picture = grey ? Bitmap::indexed(int(r.cinfo.output_width), int(r.cinfo.output_height))
                     : Bitmap::rgb(int(r.cinfo.output_width), int(r.cinfo.output_height));
    // Reused across calls on the same thread and resized to one output row each time.
    static thread_local std::vector<JSAMPLE> line;
    line.assign(std::size_t(r.cinfo.output_width) * std::size_t(r.cinfo.output_components), 0);
    while (r.cinfo.output_scanline < r.cinfo.output_height) {
        JSAMPROW rows[1] = {line.data()};
        const int y = int(r.cinfo.output_scanline);
        // If libjpeg doesn't deliver a row, the loop stops and the rows below stay as the bitmap
        // was created.
        if (jpeg_read_scanlines(&r.cinfo, rows, 1) != 1) break;
        std::uint8_t* dst = r.picture.row(y);
        if (cmyk) {
            // Adobe writes CMYK inverted.
            for (std::size_t x = 0; x < r.cinfo.output_width; ++x) {
                // Each inverted channel is scaled by the inverted K over 255: stored C 200 with K
                // 255 gives 200, and with K 0 gives 0.
                const unsigned k = line[4 * x + 3];
                for (int c = 0; c < 3; ++c)
                    dst[3 * x + std::size_t(c)] = std::uint8_t(line[4 * x + std::size_t(c)] * k / 255);
            }
        } else {
            std::copy(line.begin(), line.end(), dst);
        }
        r.rowsDone = y + 1;
    }
    // If finishing fails, the jump still makes runRead return false, but rowsDone is already set,
    // so the picture is kept.
    jpeg_finish_decompress(&r.cinfo);
    return true;
}

struct JpegWrite {
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

bool runWrite(JpegWrite& w, const Bitmap& b, int quality) {
    w.cinfo.err = jpeg_std_error(&w.err.pub);
    w.err.pub.error_exit = onError;
    w.err.pub.emit_message = onMessage;
    if (setjmp(w.err.jump)) return false;
    jpeg_create_compress(&w.cinfo);
    jpeg_mem_dest(&w.cinfo, &w.buffer, &w.size);
    w.cinfo.image_width = JDIMENSION(b.width);
    w.cinfo.image_height = JDIMENSION(b.height);
    w.cinfo.input_components = b.bitsPerPixel == 8 ? 1 : 3;
    w.cinfo.in_color_space = b.bitsPerPixel == 8 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&w.cinfo);
    jpeg_set_quality(&w.cinfo, quality, TRUE);
    jpeg_start_compress(&w.cinfo, TRUE);
    while (w.cinfo.next_scanline < w.cinfo.image_height) {
        JSAMPROW rows[1] = {const_cast<JSAMPLE*>(b.row(int(w.cinfo.next_scanline)))};
        jpeg_write_scanlines(&w.cinfo, rows, 1);
    }
    jpeg_finish_compress(&w.cinfo);
    return true;
}

}  // namespace

Bitmap readJpeg(ByteView file) {
    JpegRead r;
    bool ok = false;
    try {
        ok = runRead(r, file);
    } catch (...) {
        jpeg_destroy_decompress(&r.cinfo);
        throw;
    }
    jpeg_destroy_decompress(&r.cinfo);
    // A failed read throws only when no row was decoded. Otherwise the partial picture is returned
    // and the error text is dropped.
    if (!ok && r.rowsDone == 0) throw PictureError(std::string("JPEG error: ") + r.err.message);
    return std::move(r.picture);
}

Bytes writeJpeg(const Bitmap& picture, int quality) {
    // runWrite writes 8-bit data as grey levels, so an indexed picture with a coloured palette is
    // first expanded to RGB.
    const Bitmap b = picture.bitsPerPixel == 8 && !isGreyPalette(picture) ? picture.toRgb() : picture;
    JpegWrite w;
    const bool ok = runWrite(w, b, quality);
    jpeg_destroy_compress(&w.cinfo);
    Bytes out;
    if (ok) out.assign(w.buffer, w.buffer + w.size);
    // The buffer that jpeg_mem_dest allocated is freed on both success and failure.
    std::free(w.buffer);
    if (!ok) throw PictureError(std::string("JPEG error: ") + w.err.message);
    return out;
}

}  // namespace tavolk::codec
