// How long the converter takes a large photograph to a small JPEG 2000 file:
// reading a 4000 x 3000 JPEG, shrinking it to 640 x 480 and encoding it to
// 6000 bytes (with the plug-in's re-encoding), each step and all three.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "convert/jp2_conversion.h"
#include "imaging/image_plugins.h"
#include "imaging/picture_codecs.h"
#include "photos.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;

// Built once by setup() and shared by all four benchmarks: it discovers the plug-ins and writes
// one 4000 x 3000 JPEG of quality 90 into a temporary folder, which each benchmark reads back.
struct Setup {
    ImagePlugins plugins;
    PictureFiles files{&plugins};
    fs::path folder = fs::temp_directory_path() / "tavolk-jp2-bench";
    fs::path bigJpeg = folder / "big4000x3000.jpg";
    // True only when photographs were found, the JPEG was written and the JP2 plug-in can save;
    // every benchmark skips with an error otherwise.
    bool ready = false;

    Setup() {
        plugins.discover(fs::path(TAVOLK_STATION_DIR) / "plugins");
        fs::create_directories(folder);
        const auto photos = bench::naturalPhotos();
        // Without photographs the constructor stops here, so no JPEG is written and ready stays
        // false.
        if (photos.empty()) return;
        // The largest photograph of the set (2560 x 1920), grown to a camera's
        // 4000 x 3000 and written as a camera would, quality 90.
        Bitmap source;
        for (const auto& p : photos) {
            Bitmap b = files.loadPicture(p);
            // Keeps the photograph with the most pixels; the products are taken in 64 bits so
            // large sizes cannot overflow int.
            if (std::int64_t(b.width) * b.height > std::int64_t(source.width) * source.height) source = std::move(b);
        }
        const auto bytes = codec::writeJpeg(bench::photoAt(source, 4000, 3000), 90);
        std::ofstream(bigJpeg, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Set last, so whenever ready is true the JPEG file already exists.
        ready = plugins.canSave("JP2");
    }
};

Setup& setup() {
    // A function-local static is built on the first call, which happens before any timing loop, so
    // discovery and writing the JPEG are never timed.
    static Setup s;
    return s;
}

void BM_ReadJpeg4000x3000(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ready) return state.SkipWithError("no photographs or no JPEG 2000 plug-in");
    // Each iteration decodes the whole file from disk; DoNotOptimize keeps the unused bitmap from
    // being dropped.
    for (auto _ : state) benchmark::DoNotOptimize(s.files.loadPicture(s.bigJpeg));
}
BENCHMARK(BM_ReadJpeg4000x3000)->Unit(benchmark::kMillisecond);

void BM_Shrink4000x3000To640x480(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ready) return state.SkipWithError("no photographs or no JPEG 2000 plug-in");
    // Decoded once outside the loop, so only the shrink to 640 x 480 is timed.
    const Bitmap big = s.files.loadPicture(s.bigJpeg);
    for (auto _ : state) benchmark::DoNotOptimize(convert::fitToLimit(big, {640, 480}));
}
BENCHMARK(BM_Shrink4000x3000To640x480)->Unit(benchmark::kMillisecond);

void BM_Encode640x480To6000Bytes(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ready) return state.SkipWithError("no photographs or no JPEG 2000 plug-in");
    const Bitmap small = convert::fitToLimit(s.files.loadPicture(s.bigJpeg), {640, 480});
    std::int64_t size = 0;
    // Every iteration rewrites the same out.jp2; the bytes counter shows the size of the last one,
    // to set against the 6000 target.
    for (auto _ : state) size = convert::writeJp2(s.files, small, 6000, s.folder / "out.jp2").size;
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_Encode640x480To6000Bytes)->Unit(benchmark::kMillisecond);

void BM_LoadResizeConvert4000x3000To6000Bytes(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ready) return state.SkipWithError("no photographs or no JPEG 2000 plug-in");
    std::int64_t size = 0;
    for (auto _ : state) {
        // Nothing is cached here: each iteration reads, shrinks and encodes, as the converter does
        // for one photograph.
        const Bitmap small = convert::fitToLimit(s.files.loadPicture(s.bigJpeg), {640, 480});
        size = convert::writeJp2(s.files, small, 6000, s.folder / "out.jp2").size;
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_LoadResizeConvert4000x3000To6000Bytes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavolk
