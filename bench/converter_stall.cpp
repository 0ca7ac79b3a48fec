// How long the converter window keeps the main thread from answering while
// it opens a 4000 x 3000 JPEG and encodes it to 6000 bytes: a 1 ms timer on
// the main thread notes the longest gap between its ticks, from "Open  "
// until the JP2 preview is shown. Run twice: reading and encoding on the
// window's worker (as the station does), and all on the main thread for
// comparison. Runs offscreen; prints a Markdown table.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "convert/jp2_converter.h"
#include "imaging/image_plugins.h"
#include "imaging/picture_codecs.h"
#include "photos.h"
#include "ui/converter_window.h"
#include "ui/qt_text_renderer.h"

namespace {

namespace fs = std::filesystem;
using namespace tavolk;

// Answers the open dialog with the photo; nothing else is asked.
class ScriptedOperator final : public Operator {
public:
    explicit ScriptedOperator(std::string file) : m_file(std::move(file)) {}
    void inform(const std::string& t) override { std::fprintf(stderr, "%s\n", t.c_str()); }
    void warn(const std::string& t) override { std::fprintf(stderr, "warning: %s\n", t.c_str()); }
    void error(const std::string& t) override { std::fprintf(stderr, "error: %s\n", t.c_str()); }
    bool confirm(const std::string&) override { return false; }
    std::optional<std::uint32_t> chooseColour(std::uint32_t) override { return std::nullopt; }
    std::optional<std::string> openFile(const FileDialog&) override { return m_file; }

private:
    std::string m_file;
};

class NoClipboard final : public Clipboard {
public:
    void putBitmap(int, int, std::span<const std::uint32_t>) override {}
    void putText(const std::string&) override {}
};

struct Run {
    double longestStallMs = 0;
    double totalMs = 0;
    std::int64_t jp2Bytes = 0;
    int ticks = 0;
};

Run measure(convert::Jp2Converter& c, ConverterWindow& window, bool aside) {
    if (!aside) c.hooks.runAside = nullptr;
    Run r;
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        r.longestStallMs = std::max(r.longestStallMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
        ++r.ticks;
    });
    QEventLoop loop;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (c.pictureLoaded() && !c.busy()) loop.quit();
    });
    // Let the window settle, then open.
    QTimer::singleShot(200, [&] {
        tick.start();
        watch.start();
        sinceTick.start();
        clock.start();
        c.openFile();
    });
    loop.exec();
    r.totalMs = clock.nsecsElapsed() / 1e6;
    r.jp2Bytes = c.jp2Size();
    (void)window;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    ImagePlugins plugins;
    plugins.discover(fs::path(TAVOLK_STATION_DIR) / "plugins");
    PictureFiles files{&plugins};
    if (!plugins.canSave("JP2")) {
        std::fprintf(stderr, "no JPEG 2000 plug-in in %s/plugins\n", TAVOLK_STATION_DIR);
        return 1;
    }
    const fs::path folder = fs::temp_directory_path() / "tavolk-converter-stall";
    fs::create_directories(folder / "jp2temp");
    const fs::path photo = folder / "camera4000x3000.jpg";
    {
        // The largest of the natural photographs grown to a camera's size;
        // without them, a textured stand-in.
        Bitmap source;
        for (const auto& p : bench::naturalPhotos()) {
            Bitmap b = files.loadPicture(p);
            if (std::int64_t(b.width) * b.height > std::int64_t(source.width) * source.height) source = std::move(b);
        }
        Bitmap big;
        if (!source.empty()) {
            big = bench::photoAt(source, 4000, 3000);
        } else {
            big = Bitmap::rgb(4000, 3000);
            std::uint32_t seed = 1;
            for (auto& v : big.pixels) v = std::uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
        }
        const auto bytes = codec::writeJpeg(big, 90);
        std::ofstream(photo, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::printf("| run | where reading and encoding run | longest main-thread stall | open to preview | JP2 bytes |\n");
    std::printf("|---|---|---:|---:|---:|\n");
    for (int round = 0; round < 3; ++round)
        for (bool aside : {true, false}) {
            Settings settings;
            settings.Jp2TargetSize = 6000;
            settings.Jp2ResizeLimit = "1";
            settings.TxMode = "20";
            StationFlags flags;
            ScratchFiles scratch;
            ScriptedOperator op(photo.string());
            NoClipboard clipboard;
            SystemClock systemClock;
            QtTextRenderer text;
            convert::Jp2Converter c({settings, flags, scratch, op, clipboard, systemClock, files, text}, folder);
            c.FormCreate();
            c.sliderMove(78);  // 78 x 78 = 6084: 6000 bytes
            ConverterWindow window(c, nullptr);
            c.show();
            const Run r = measure(c, window, aside);
            std::printf("| %d | %s | %.1f ms | %.0f ms | %lld |\n", round + 1,
                        aside ? "the window's worker thread" : "the main thread", r.longestStallMs, r.totalMs,
                        static_cast<long long>(r.jp2Bytes));
            c.FormClose();
        }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
