// How long the any-folder thumbnail window keeps the main thread from
// answering while it opens a folder of a thousand photographs (1600 x 1200
// JPEG) and turns to the next page, and how long until every slot shows its
// picture: a 1 ms timer on the main thread notes the longest gap between its
// ticks. Run with the pictures made on the window's worker (as the station
// does) and, for comparison, all on the main thread; then the first page once
// more, from the cache. Runs offscreen; prints a Markdown table.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "imaging/image_plugins.h"
#include "imaging/picture_codecs.h"
#include "photos.h"
#include "thumbnails/thumbnail_browser.h"
#include "ui/thumbnail_window.h"

namespace {

namespace fs = std::filesystem;
using namespace tavolk;

class QuietOperator final : public Operator {
public:
    void inform(const std::string& t) override { std::fprintf(stderr, "%s\n", t.c_str()); }
    void warn(const std::string& t) override { std::fprintf(stderr, "warning: %s\n", t.c_str()); }
    void error(const std::string& t) override { std::fprintf(stderr, "error: %s\n", t.c_str()); }
    bool confirm(const std::string&) override { return false; }
    std::optional<std::uint32_t> chooseColour(std::uint32_t) override { return std::nullopt; }
};

class NoClipboard final : public Clipboard {
public:
    void putBitmap(int, int, std::span<const std::uint32_t>) override {}
    void putText(const std::string&) override {}
};

struct Run {
    double longestStallMs = 0;
    double totalMs = 0;
};

// Runs `step` and waits until no slot shows a placeholder.
Run measure(ThumbnailBrowser& t, const std::function<void()>& step) {
    Run r;
    QElapsedTimer clock, sinceTick;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        r.longestStallMs = std::max(r.longestStallMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    QEventLoop loop;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (t.loading() == 0) loop.quit();
    });
    QTimer::singleShot(100, [&] {
        tick.start();
        watch.start();
        sinceTick.start();
        clock.start();
        step();
    });
    loop.exec();
    r.totalMs = clock.nsecsElapsed() / 1e6;
    return r;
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
        Bitmap base;
        if (!source.empty()) {
            base = bench::photoAt(source, 1600, 1200);
        } else {
            base = Bitmap::rgb(1600, 1200);
            std::uint32_t seed = 1;
            for (auto& v : base.pixels) v = std::uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
        }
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
        QuietOperator op;
        NoClipboard clipboard;
        PictureViewer viewer;
        ThumbnailCache cache;
        ThumbnailBrowser t(ThumbnailBrowser::Kind::AnyFolder, {settings, flags, op, clipboard, files, viewer, cache},
                           install);
        ThumbnailWindow window(t, nullptr);
        if (!aside) t.hooks.runAside = nullptr;
        const char* where = aside ? "the window's worker thread" : "the main thread";
        auto row = [&](const char* step, const Run& r) {
            std::printf("| %s | %s | %.1f ms | %.0f ms |\n", where, step, r.longestStallMs, r.totalMs);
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
