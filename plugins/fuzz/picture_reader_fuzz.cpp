// libFuzzer target for the picture readers: those written by hand (BMP, PCX,
// ICO, HIPS) and our code around libjpeg, libpng and giflib. The first byte
// picks the reader, the rest is the file. A reader may
// refuse a file with PictureError; anything else (a crash, a sanitizer
// report, an exception of another kind) is a finding.
//
// With TAVOLK_FUZZ_SEEDS=<folder> set, it first writes a valid file of each
// format there, to start the corpus from.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "imaging/picture_codecs.h"

using namespace tavolk;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* seeds = std::getenv("TAVOLK_FUZZ_SEEDS");
    if (!seeds) return 0;
    std::filesystem::create_directories(seeds);
    Bitmap rgb = Bitmap::rgb(13, 7), idx = Bitmap::indexed(13, 7);
    for (std::size_t i = 0; i < rgb.pixels.size(); ++i) rgb.pixels[i] = std::uint8_t(i * 7 / 3);
    for (std::size_t i = 0; i < idx.pixels.size(); ++i) idx.pixels[i] = std::uint8_t(i / 3);
    const codec::Bytes files[] = {codec::writeBmp(rgb),  codec::writeBmp(idx),  codec::writePcx(rgb),
                                  codec::writePcx(idx),  codec::writeIco(rgb),  codec::writeIco(idx),
                                  codec::writeHips(rgb), codec::writeHips(idx), codec::writeJpeg(rgb, 70),
                                  codec::writePng(idx),  codec::writeGif(idx)};
    const std::uint8_t kinds[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 5, 6};
    for (int i = 0; i < 11; ++i) {
        std::ofstream out(std::filesystem::path(seeds) / ("seed" + std::to_string(i)), std::ios::binary);
        out.put(char(kinds[i]));
        out.write(reinterpret_cast<const char*>(files[i].data()), std::streamsize(files[i].size()));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const codec::ByteView file(data + 1, size - 1);
    try {
        Bitmap b;
        switch (data[0] % 7) {
        case 0: b = codec::readBmp(file); break;
        case 1: b = codec::readPcx(file); break;
        case 2: b = codec::readIco(file); break;
        case 3: b = codec::readHips(file); break;
        case 4: b = codec::readJpeg(file); break;
        case 5: b = codec::readPng(file); break;
        case 6: b = codec::readGif(file); break;
        }
        // What a reader returns must be whole.
        if (b.pixels.size() != b.rowBytes() * std::size_t(b.height)) std::abort();
    } catch (const PictureError&) {}
    return 0;
}
