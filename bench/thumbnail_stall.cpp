// How long the any-folder thumbnail window keeps the main thread from
// answering while it opens a folder of a thousand photographs (1600 x 1200
// JPEG) and turns to the next page, and how long until every slot shows its
// picture: a 1 ms timer on the main thread notes the longest gap between its
// ticks. Run with the pictures made on the window's worker (as the station
// does) and, for comparison, all on the main thread; then the first page once
// more, from the cache. Runs offscreen; prints a Markdown table.
#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "imaging/image_plugins.h"
#include "imaging/picture_codecs.h"
#include "photos.h"
#include "stall_meter.h"
#include "thumbnails/thumbnail_browser.h"
#include "ui/thumbnail_window.h"

namespace {

namespace fs = std::filesystem;
using namespace tavolk;

// Runs `step` and waits until no slot shows a placeholder.
bench::Stall measure(ThumbnailBrowser& t, const std::function<void()>& step) {
    return bench::measureStall(100, step, [&] { return t.loading() == 0; });
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    ImagePlugins plugins;
    PictureFiles files{&plugins};
    const fs::path install = fs::temp_directory_path() / "tavolk-thumbnail-stall";
    const fs::path folder = install / "photos";
    fs::create_directories(folder);
    {
        // A natural photograph when there is one, else a textured stand-in;
        // each file gets its own shade so that none is the same.
        Bitmap source;
        for (const auto& p : bench::naturalPhotos()) {
            source = files.loadPicture(p);
            break;
        }
        const Bitmap base = source.empty() ? bench::texturedStandIn(1600, 1200) : bench::photoAt(source, 1600, 1200);
        for (int i = 0; i < 1000; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "photo%04d.jpg", i);
            if (fs::exists(folder / name)) continue;
            Bitmap b = base;
            for (std::size_t k = 0; k < b.pixels.size(); k += 97) b.pixels[k] = std::uint8_t(b.pixels[k] + i);
            const auto bytes = codec::writeJpeg(b, 85);
            std::ofstream(folder / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
    }

    std::printf("| where thumbnails are made | step | longest main-thread stall | until every slot shows |\n");
    std::printf("|---|---|---:|---:|\n");
    for (bool aside : {true, false}) {
        Settings settings;
        settings.ThumbnailFolder = folder.string();
        StationFlags flags;
        bench::QuietOperator op;
        bench::NoClipboard clipboard;
        PictureViewer viewer;
        ThumbnailCache cache;
        ThumbnailBrowser t(ThumbnailBrowser::Kind::AnyFolder, {settings, flags, op, clipboard, files, viewer, cache},
                           install);
        ThumbnailWindow window(t, nullptr);
        if (!aside) t.hooks.runAside = nullptr;
        const char* where = aside ? "the window's worker thread" : "the main thread";
        auto row = [&](const char* step, const bench::Stall& r) {
            std::printf("| %s | %s | %.1f ms | %.0f ms |\n", where, step, r.longestMs, r.totalMs);
        };
        row("open the folder (1000 photos)", measure(t, [&] { t.open(); }));
        row("next page", measure(t, [&] { t.upDownClick(2); }));
        row("first page again (cached)", measure(t, [&] { t.upDownClick(1); }));
        t.close();
    }
    std::error_code ec;
    fs::remove_all(install, ec);
    return 0;
}
