/*
 * Decides whether a request's folder and name point at a file the listening page may serve, and
 * percent-encodes names for the page's URLs. receptionFile checks cheap things first: the folder
 * must be one of kReceptionFolders, and the name must be a single bare name that is not one of the
 * station's own. Only then does it resolve the station folder, the reception folder and the file
 * through realpath. It compares the results so that no link or ".." can lead outside that one
 * folder.
 */
#include "web/reception_folders.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "names/station_names.h"

namespace tavolk::web {

namespace fs = std::filesystem;

namespace {

// realpath given nullptr allocates its result; the unique_ptr hands it back to std::free. A path
// that does not exist or cannot be resolved gives nullopt.
std::optional<fs::path> realPath(const fs::path& p) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(p.c_str(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return fs::path(resolved.get());
}

bool isReceptionFolder(std::string_view folder) {
    for (const char* f : kReceptionFolders)
        if (folder == f) return true;
    return false;
}

}  // namespace

std::optional<fs::path> receptionFile(const fs::path& stationFolder, std::string_view folder, std::string_view name) {
    if (!isReceptionFolder(folder)) return std::nullopt;
    // One bare name: no folders of either kind, nothing that steps out.
    if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string_view("/\\\0", 3)) != name.npos)
        return std::nullopt;
    if (names::isStationFolderName(name)) return std::nullopt;
    const auto station = realPath(stationFolder);
    const auto realFolder = realPath(stationFolder / std::string(folder));
    // The folder itself is the station's own, not a link to elsewhere.
    if (!station || !realFolder || *realFolder != *station / std::string(folder)) return std::nullopt;
    const auto file = realPath(*realFolder / std::string(name));
    // The resolved file must sit directly in the resolved folder: a link inside the folder that
    // points to a file elsewhere resolves to that other parent and is refused.
    if (!file || file->parent_path() != *realFolder) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(*file, ec)) return std::nullopt;
    return file;
}

std::string urlEncoded(std::string_view part) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : part) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            // The byte is cast to unsigned first, so bytes above 127 encode correctly: a space
            // (0x20) becomes "%20", and 0xE9 becomes "%E9".
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

}  // namespace tavolk::web
