#pragma once
// A JPEG 2000 converter in a fresh install folder, the station's plug-in
// behind its picture files, and fakes for the operator, the clipboard and the
// clock (12 December, 14:30): what the converter's tests and the tests of the
// windows that feed it (scanner, camera) stand on.
#include <filesystem>

#include "convert/jp2_converter.h"
#include "convert/scaling_glyphs.h"
#include "imaging/image_plugins.h"
#include "imaging/picture_files.h"
#include "model/settings.h"
#include "model/station_state.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace tavolk::test {

struct ConverterParts {
    explicit ConverterParts(bool withPlugin = true) {
        if (withPlugin) plugins.discover(std::filesystem::path(TAVOLK_STATION_DIR) / "plugins");
        std::filesystem::create_directories(dir / "jp2temp");
    }

    TempDir dir;
    ImagePlugins plugins;
    PictureFiles files{&plugins};
    Settings settings;
    StationFlags flags;
    ScratchFiles scratch;
    FakeOperator op;
    FakeClipboard clipboard;
    FakeClock clock;
    ScalingBlocks glyphs;
    convert::Jp2Converter converter{{settings, flags, scratch, op, clipboard, clock, files, glyphs}, dir.path()};
};

}  // namespace tavolk::test
