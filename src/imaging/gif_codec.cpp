// GIF through giflib: the first frame, placed on the logical screen filled
// with the background colour. Writing a 24-bit picture reduces it to 256
// colours with giflib's median cut.
#include <algorithm>
#include <cstring>

#include <gif_lib.h>

#include "imaging/picture_codecs.h"

namespace tavolk::codec {

namespace {

// Carries state to giflib's callbacks through UserData: the input and read position when decoding,
// the output buffer when encoding.
struct GifIo {
    ByteView in;
    std::size_t pos = 0;
    Bytes* out = nullptr;
};

// Copies at most n bytes, fewer at the end of the input, and reports how many it copied; a
// negative n copies nothing.
int readGif(GifFileType* gif, GifByteType* data, int n) {
    auto* io = static_cast<GifIo*>(gif->UserData);
    const std::size_t take = std::min<std::size_t>(std::size_t(std::max(n, 0)), io->in.size() - io->pos);
    std::memcpy(data, io->in.data() + io->pos, take);
    io->pos += take;
    return int(take);
}

// Appends every byte it is given and always reports all n as written.
int writeGifData(GifFileType* gif, const GifByteType* data, int n) {
    auto* io = static_cast<GifIo*>(gif->UserData);
    io->out->insert(io->out->end(), data, data + n);
    return n;
}

std::string gifError(int code) {
    const char* s = GifErrorString(code);
    return std::string("GIF error: ") + (s ? s : "unknown");
}

}  // namespace

Bitmap readGif(ByteView file) {
    GifIo io{file};
    int err = 0;
    // Decoding pulls its bytes through the read callback; on failure err holds giflib's code.
    GifFileType* gif = DGifOpen(&io, readGif, &err);
    if (!gif) throw PictureError(gifError(err));
    // Closes the decoder on every way out of this function, including each throw below.
    struct Closer {
        GifFileType* g;
        ~Closer() {
            int e;
            DGifCloseFile(g, &e);
        }
    } closer{gif};
    // Records up to the first picture, walked by hand so that its size is
    // checked before anything is allocated for it.
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    // Skips extension records and their sub-blocks until the first image descriptor. A terminator
    // reached first means the file has no picture.
    do {
        if (DGifGetRecordType(gif, &type) != GIF_OK) throw PictureError(gifError(gif->Error));
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) != GIF_OK) throw PictureError(gifError(gif->Error));
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) != GIF_OK) throw PictureError(gifError(gif->Error));
            }
        } else if (type == TERMINATE_RECORD_TYPE) {
            throw PictureError("GIF error: no picture in file");
        }
    } while (type != IMAGE_DESC_RECORD_TYPE);
    if (DGifGetImageDesc(gif) != GIF_OK) throw PictureError(gifError(gif->Error));
    const GifImageDesc d = gif->Image;
    // Both the frame and the logical screen are checked, because the bitmap takes the screen size.
    // A screen side of 0 falls back to the frame's side.
    checkPictureSize(d.Width, d.Height);
    const int w = gif->SWidth > 0 ? gif->SWidth : d.Width, h = gif->SHeight > 0 ? gif->SHeight : d.Height;
    checkPictureSize(w, h);
    // A local colour map wins over the global one; at most 256 entries are taken, and the rest
    // stay black.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    Bitmap b = Bitmap::indexed(w, h);
    if (map) {
        b.palette.fill(0);
        for (int i = 0; i < map->ColorCount && i < 256; ++i) {
            b.palette[3 * i] = map->Colors[i].Red;
            b.palette[3 * i + 1] = map->Colors[i].Green;
            b.palette[3 * i + 2] = map->Colors[i].Blue;
        }
    }
    // The screen is filled with the background index, so any part the frame does not cover shows
    // the background.
    std::fill(b.pixels.begin(), b.pixels.end(), std::uint8_t(gif->SBackGroundColor));
    std::vector<GifPixelType> line(std::size_t(d.Width));
    std::vector<int> order;
    // Interlaced rows arrive in four passes: for a height of 10 the order is 0, 8, then 4, then 2,
    // 6, then 1, 3, 5, 7, 9.
    if (d.Interlace) {
        static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < d.Height; y += kStep[pass]) order.push_back(y);
    } else {
        for (int y = 0; y < d.Height; ++y) order.push_back(y);
    }
    int linesRead = 0;
    for (int y : order) {
        if (DGifGetLine(gif, line.data(), d.Width) != GIF_OK) break;  // keep what was decoded
        ++linesRead;
        // The frame is placed at its Left/Top offset; pixels falling outside the screen are
        // dropped.
        const int ty = d.Top + y;
        if (ty < 0 || ty >= h) continue;
        for (int x = 0; x < d.Width; ++x) {
            const int tx = d.Left + x;
            if (tx >= 0 && tx < w) b.row(ty)[tx] = line[std::size_t(x)];
        }
    }
    // It fails only when not one line was decoded; a partly read frame is returned.
    if (linesRead == 0) throw PictureError(gifError(gif->Error));
    return b;
}

Bytes writeGif(const Bitmap& picture) {
    // GIF stores sides in 16 bits.
    if (picture.width > 65535 || picture.height > 65535) throw PictureError("Picture too large for GIF");
    std::vector<GifByteType> indices;
    GifColorType colours[256]{};
    if (picture.bitsPerPixel == 8) {
        // An indexed picture goes out as it is, with all 256 palette entries.
        indices = picture.pixels;
        for (int i = 0; i < 256; ++i)
            colours[i] = {picture.palette[3 * i], picture.palette[3 * i + 1], picture.palette[3 * i + 2]};
    } else {
        // Splits the RGB bytes into three planes for GifQuantizeBuffer, which fills the indices
        // and the colour table.
        const std::size_t n = std::size_t(picture.width) * std::size_t(picture.height);
        std::vector<GifByteType> r(n), g(n), b(n);
        for (std::size_t i = 0; i < n; ++i) {
            r[i] = picture.pixels[3 * i];
            g[i] = picture.pixels[3 * i + 1];
            b[i] = picture.pixels[3 * i + 2];
        }
        indices.resize(n);
        int size = 256;
        if (GifQuantizeBuffer(unsigned(picture.width), unsigned(picture.height), &size, r.data(), g.data(), b.data(),
                              indices.data(), colours) != GIF_OK)
            throw PictureError("GIF error: colour reduction failed");
    }
    Bytes out;
    GifIo io;
    io.out = &out;
    int err = 0;
    GifFileType* gif = EGifOpen(&io, writeGifData, &err);
    if (!gif) throw PictureError(gifError(err));
    // The screen gets a 256-entry global map with 8 bits of colour resolution and background index
    // 0. The single image sits at 0,0, is not interlaced and has no local map.
    ColorMapObject* map = GifMakeMapObject(256, colours);
    bool ok = map && EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, false, nullptr) == GIF_OK;
    // Each row is written only while every earlier step has succeeded.
    for (int y = 0; ok && y < picture.height; ++y)
        ok = EGifPutLine(gif, indices.data() + std::size_t(y) * std::size_t(picture.width), picture.width) == GIF_OK;
    // The error code is read before closing, because closing frees gif.
    const int code = gif->Error;
    int closeErr = 0;
    // The encoder is closed whether or not writing succeeded, and the map is freed after it.
    if (EGifCloseFile(gif, &closeErr) != GIF_OK) ok = false;
    GifFreeMapObject(map);
    // The code from writing is preferred; otherwise the code from closing is used.
    if (!ok) throw PictureError(gifError(code ? code : closeErr));
    return out;
}

}  // namespace tavolk::codec
