#pragma once
// jp2conv, the converter for scripts: a picture file in, a JPEG 2000 file of
// about the size asked for out, made exactly as the converter window makes
// it (resize limit, "rate=", the plug-in's re-encoding, read back).
//   jp2conv <picture> <bytes> <output.jp2> [--max WxH]
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "imaging/picture_files.h"

namespace tavolk::convert {

struct Jp2convFolders {
    std::filesystem::path settingsFolder;  // where "tavolkcf.cfg" is looked for
};

// Runs the tool on `args` (without the program name); the size and the
// dimensions go to `out`, errors to `err`. Returns the exit status: 0 done,
// 1 a picture that cannot be read (or is no plain file) or written, or a
// size below the smallest file it makes (the old output then stays as it
// was), 2 a wrong command line.
int runJp2conv(const std::vector<std::string>& args, const PictureFiles& pictures, const Jp2convFolders& folders,
               std::ostream& out, std::ostream& err);

}  // namespace tavolk::convert
