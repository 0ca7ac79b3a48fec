// How long the converter window keeps the main thread from answering while
// it opens a 4000 x 3000 JPEG and encodes it to 6000 bytes: a 1 ms timer on
// the main thread notes the longest gap between its ticks, from "Open  "
// until the JP2 preview is shown. Run twice: reading and encoding on the
// window's worker (as the station does), and all on the main thread for
// comparison. Runs offscreen; prints a Markdown table.
#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "convert/jp2_converter.h"
#include "imaging/image_plugins.h"
#include "imaging/picture_codecs.h"
#include "photos.h"
#include "stall_meter.h"
#include "ui/converter_window.h"
#include "ui/qt_text_renderer.h"

namespace {

namespace fs = std::filesystem;
using namespace tavolk;

// Answers the open dialog with the photo; nothing else is asked.
class ScriptedOperator final : public bench::QuietOperator {
public:
    explicit ScriptedOperator(std::string file) : m_file(std::move(file)) {}
    std::optional<std::string> openFile(const FileDialog&) override { return m_file; }

private:
    std::string m_file;
};

// From "Open  " until the JP2 preview is shown; after the window has settled.
bench::Stall measure(convert::Jp2Converter& c, bool aside) {
    if (!aside) c.hooks.runAside = nullptr;
    return bench::measureStall(
        200, [&] { c.openFile(); }, [&] { return c.pictureLoaded() && !c.busy(); });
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
        const Bitmap big = source.empty() ? bench::texturedStandIn(4000, 3000) : bench::photoAt(source, 4000, 3000);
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
            bench::NoClipboard clipboard;
            SystemClock systemClock;
            QtTextRenderer text;
            convert::Jp2Converter c({settings, flags, scratch, op, clipboard, systemClock, files, text}, folder);
            c.FormCreate();
            c.sliderMove(78);  // 78 x 78 = 6084: 6000 bytes
            ConverterWindow window(c, nullptr);
            c.show();
            const bench::Stall r = measure(c, aside);
            std::printf("| %d | %s | %.1f ms | %.0f ms | %lld |\n", round + 1,
                        aside ? "the window's worker thread" : "the main thread", r.longestMs, r.totalMs,
                        static_cast<long long>(c.jp2Size()));
            c.FormClose();
        }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
