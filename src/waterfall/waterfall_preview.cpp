/*
 * Maps a sound path to its own and shared preview paths, and returns the first of them that exists
 * as a regular file, own before shared.
 */
#include "waterfall/waterfall_preview.h"

#include <system_error>

namespace tavolk::waterfall {

namespace fs = std::filesystem;

fs::path ownPreviewOf(const fs::path& sound) {
    fs::path p = sound;
    p += kPreviewExtension;
    return p;
}

fs::path sharedPreviewOf(const fs::path& sound) { return fs::path(sound).replace_extension(kPreviewExtension); }

std::optional<fs::path> previewOf(const fs::path& sound) {
    // With an error_code, a path that cannot be checked counts as no preview instead of throwing.
    std::error_code ec;
    for (const fs::path& p : {ownPreviewOf(sound), sharedPreviewOf(sound)})
        if (fs::is_regular_file(p, ec)) return p;
    return std::nullopt;
}

}  // namespace tavolk::waterfall
