/*
 * Sets up the folder the station runs in. The install layout is found from the executable's path:
 * prefix/bin implies prefix/lib/tavolk for programs and prefix/share/tavolk for data, and
 * txkqv.bat must exist in the programs folder. enterStationFolder picks the folder, which is
 * either the one chosen or the per-user data folder. It fills that folder with symlinks to the
 * shipped files and writable copies of the text files, drops dangling links into the installed
 * folders, then makes it the current folder. The other two functions map a program's path back to
 * the station executable and to its programs folder.
 */
#include "app/station_folder.h"

#include "names/station_names.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace tavolk {

namespace fs = std::filesystem;

namespace {

// The test ignores case, so "NOTES.TXT" counts as text.
bool isText(const fs::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".txt";
}

// The regular files of `folder`, sorted; folders inside it are not the
// station folder's business (the plug-ins are loaded from where they are).
std::vector<fs::path> filesIn(const fs::path& folder) {
    // Errors are swallowed, so a missing or unreadable folder yields an empty list.
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// For example, /usr/bin/tavolk gives /usr/lib/tavolk and /usr/share/tavolk, but only if
// /usr/lib/tavolk/txkqv.bat is a regular file.
std::optional<InstalledFiles> installedFilesOf(const fs::path& executable) {
    const fs::path bin = executable.parent_path();
    if (bin.filename() != "bin") return std::nullopt;
    const fs::path prefix = bin.parent_path();
    InstalledFiles files{prefix / "lib" / "tavolk", prefix / "share" / "tavolk"};
    std::error_code ec;
    if (!fs::is_regular_file(files.programs / "txkqv.bat", ec)) return std::nullopt;
    return files;
}

// A relative or unset variable is skipped; an empty path means neither was usable.
fs::path userStationFolder(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && fs::path(xdgDataHome).is_absolute()) return fs::path(xdgDataHome) / "tavolk";
    if (home && fs::path(home).is_absolute()) return fs::path(home) / ".local" / "share" / "tavolk";
    return {};
}

// Text files are copied only when the target is absent and then made owner-writable, so the
// operator's edits survive later runs. Other files become symlinks: a link already pointing at the
// file stays, a link elsewhere is replaced, and a real file is left alone and reported. The first
// failed copy or link stops with ok false, keeping earlier changes.
FolderPreparation prepareStationFolder(const fs::path& folder, const InstalledFiles& installed,
                                       const std::function<bool(const std::string&)>& take) {
    FolderPreparation r;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        r.ok = false;
        r.error = "Cannot make the station folder " + folder.string() + (ec ? ": " + ec.message() : "");
        return r;
    }
    for (const fs::path& source : {installed.programs, installed.data}) {
        // A portable copy whose own folder is the station folder needs no links to itself.
        if (fs::equivalent(source, folder, ec)) continue;
        for (const fs::path& file : filesIn(source)) {
            const std::string name = file.filename().string();
            if (take && !take(name)) continue;
            const fs::path target = folder / name;
            const fs::file_status st = fs::symlink_status(target, ec);
            if (isText(file)) {
                if (fs::exists(st)) continue;
                fs::copy_file(file, target, ec);
                if (ec) {
                    r.ok = false;
                    r.error = "Cannot copy " + name + " into " + folder.string() + ": " + ec.message();
                    return r;
                }
                // A failure to add write permission is not reported.
                fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, ec);
                r.copied.push_back(name);
                continue;
            }
            if (fs::is_symlink(st)) {
                if (fs::read_symlink(target, ec) == file) continue;
                fs::remove(target, ec);
            } else if (fs::exists(st)) {
                r.leftAlone.push_back(name);
                continue;
            }
            fs::create_symlink(file, target, ec);
            if (ec) {
                r.ok = false;
                r.error = "Cannot link " + name + " into " + folder.string() + ": " + ec.message();
                return r;
            }
            r.linked.push_back(name);
        }
    }
    // A link into the installed folders whose file a newer package no longer
    // ships goes too; any other link is the operator's.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_symlink(ec)) continue;
        const fs::path to = fs::read_symlink(entry.path(), ec);
        // Only links whose target no longer exists are candidates.
        if (ec || fs::exists(to, ec)) continue;
        const fs::path from = to.parent_path();
        if (from == installed.programs || from == installed.data) {
            fs::remove(entry.path(), ec);
            r.removed.push_back(entry.path().filename().string());
        }
    }
    return r;
}

// For example, /usr/lib/tavolk/prog maps to /usr/bin/tavolk when that install checks out;
// otherwise it maps to tavolk beside the program.
fs::path stationExecutableOf(const fs::path& program) {
    const fs::path folder = program.parent_path();
    const fs::path installedStation = folder.parent_path().parent_path() / "bin" / "tavolk";
    if (folder.filename() == "tavolk" && folder.parent_path().filename() == "lib" && installedFilesOf(installedStation))
        return installedStation;
    return folder / "tavolk";
}

std::string enterStationFolder(const std::optional<fs::path>& chosen, const fs::path& station) {
    std::error_code ec;
    const auto installed = installedFilesOf(station);
    fs::path folder;
    if (chosen)
        folder = fs::absolute(*chosen, ec);
    else if (installed)
        folder = userStationFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    else
        return {};  // a build or portable folder: the current folder, as it is
    // Reached only when the per-user folder could not be derived.
    if (folder.empty()) return "No station folder: neither XDG_DATA_HOME nor HOME is set; start with --folder DIR.";
    // A build or portable copy lends the folder its shipped files, never the
    // operator's files it holds beside them.
    const FolderPreparation p =
        installed ? prepareStationFolder(folder, *installed)
                  : prepareStationFolder(folder, {station.parent_path(), station.parent_path()},
                                         [](const std::string& n) { return names::isShippedFile(n); });
    if (!p.ok) return p.error;
    // Changing folder last means a failed preparation leaves the current folder untouched.
    fs::current_path(folder, ec);
    if (ec) return "Cannot use the station folder " + folder.string() + ": " + ec.message();
    return {};
}

fs::path stationProgramFolder(const fs::path& station) {
    const auto installed = installedFilesOf(station);
    // Without an install layout, the programs sit beside the station executable.
    return installed ? installed->programs : station.parent_path();
}

}  // namespace tavolk
