/*
 * Runs the command-line converter: it splits the arguments into the --max option and three plain
 * ones, checks the byte count and the .jp2/.jpc output name, then picks the resize limit from
 * --max, else the settings file, else resizeLimit(""). The picture is loaded through `pictures`,
 * the byte target is capped at the input file's size, and the picture is fitted to the limit and
 * written with writeJp2, with the result line going to `out`. Each failure prints to `err` and
 * returns at once: 2 for the command line, 1 for reading or writing.
 */
#include "convert/jp2conv.h"

#include <charconv>
#include <optional>
#include <system_error>

#include "convert/jp2_conversion.h"
#include "model/settings_file.h"
#include "tools/file_ops.h"

namespace tavolk::convert {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage = "usage: jp2conv <picture> <bytes> <output.jp2> [--max WxH]\n"
                               "  Converts a picture to a JPEG 2000 file of at most <bytes> bytes, shrunk to\n"
                               "  the converter's resize limit (from tavolkcf.cfg, 800x600 when none is set)\n"
                               "  or to --max.\n";

// Accepts only when from_chars reads the whole string, so "12a", "" and "+5" fail; a value outside
// long long fails too, while negatives pass for the caller to reject.
bool parseInt(const std::string& s, long long& v) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    return ec == std::errc{} && p == end;
}

// Splits at the first x or X: "640x480" gives 640 by 480, while "640x" or "640x480x2" fail on the
// second number; each side must be in 1..kMaxPictureSide.
bool parseSize(const std::string& s, Size& size) {
    const std::size_t x = s.find_first_of("xX");
    long long w = 0, h = 0;
    if (x == std::string::npos || !parseInt(s.substr(0, x), w) || !parseInt(s.substr(x + 1), h)) return false;
    if (w < 1 || h < 1 || w > kMaxPictureSide || h > kMaxPictureSide) return false;
    size = {int(w), int(h)};
    return true;
}

}  // namespace

int runJp2conv(const std::vector<std::string>& args, const PictureFiles& pictures, const Jp2convFolders& folders,
               std::ostream& out, std::ostream& err) {
    std::vector<std::string> plain;
    std::optional<Size> max;
    // Arguments are taken in order: --max consumes the next argument and a later --max replaces an
    // earlier one, and a bad --max before -h returns 2 before the help is reached.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--max") {
            Size s;
            if (i + 1 >= args.size() || !parseSize(args[i + 1], s)) {
                err << "jp2conv: --max wants a size such as 640x480\n" << kUsage;
                return 2;
            }
            max = s;
            ++i;
        } else if (args[i] == "-h" || args[i] == "--help") {
            out << kUsage;
            return 0;
        } else {
            plain.push_back(args[i]);
        }
    }
    if (plain.size() != 3) {
        err << kUsage;
        return 2;
    }
    const fs::path input = plain[0], output = plain[2];
    long long bytes = 0;
    if (!parseInt(plain[1], bytes) || bytes < 1) {
        err << "jp2conv: the size must be a whole number of bytes, not \"" << plain[1] << "\"\n";
        return 2;
    }
    const std::string ext = upperExtension(output.filename().string());
    if (ext != "JP2" && ext != "JPC") {
        err << "jp2conv: the output must be a .jp2 (or .jpc) file: " << output.string() << "\n";
        return 2;
    }

    Size limit = resizeLimit("");
    if (max) {
        limit = *max;
    } else if (const auto settings = readSettingsFile(folders.settingsFolder / "tavolkcf.cfg")) {
        limit = resizeLimit(settings->Jp2ResizeLimit);
    }

    // A pipe or a device would be waited on for ever: only a plain file is read.
    std::error_code ec;
    // The error_code keeps exists from throwing; a path that does not exist goes on to
    // loadPicture, whose PictureError reports it.
    if (fs::exists(input, ec) && !isRegularFile(input)) {
        err << "jp2conv: cannot read the picture " << input.string() << ": not a plain file\n";
        return 1;
    }
    Bitmap picture;
    try {
        picture = pictures.loadPicture(input);
    } catch (const PictureError& e) {
        err << "jp2conv: cannot read the picture " << input.string() << ": " << e.what() << "\n";
        return 1;
    }
    // As in the window: never more bytes than the file the picture came from.
    std::int64_t target = bytes;
    const std::int64_t source = sizeOfFile(input);
    // For example, 50000 bytes asked of a 30000-byte file makes the target 30000; a source size of
    // 0 or less leaves the request as it is.
    if (source > 0 && target > source) {
        target = source;
        out << "target lowered to the picture file's own size, " << source << " bytes\n";
    }
    try {
        const Bitmap fitted = fitToLimit(picture, limit);
        const Jp2File jp2 = writeJp2(pictures, fitted, target, output, target);
        out << output.string() << ": " << jp2.size << " bytes, " << fitted.width << " x " << fitted.height << " (from "
            << picture.width << " x " << picture.height << ", " << jp2.option << ")\n";
    } catch (const Jp2TooSmallTarget& e) {
        err << "jp2conv: cannot make " << output.string() << " of at most " << target
            << " bytes: the smallest this picture makes is " << e.smallest << " bytes\n";
        return 1;
    } catch (const PictureError& e) {
        err << "jp2conv: cannot write " << output.string() << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace tavolk::convert
