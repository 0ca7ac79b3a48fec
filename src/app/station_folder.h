#pragma once
// Where the station keeps its files. Started from a build or portable folder,
// the station folder is the current folder, as always. Started from an
// installed copy (/usr/bin/tavolk with /usr/lib/tavolk and /usr/share/tavolk),
// each user gets a station folder of his own, normally ~/.local/share/tavolk,
// holding links to the installed programs and data and the operator's own
// files (settings, receptions, precoded files, logs).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavolk {

// The read-only files an installed copy supplies.
struct InstalledFiles {
    std::filesystem::path programs;  // tools, batch files, renderer: /usr/lib/tavolk
    std::filesystem::path data;      // templates, tone files, help texts: /usr/share/tavolk
};

// The installed files that belong to the station executable `executable`:
// found when it sits in a "bin" folder whose "../lib/tavolk" holds the coder's
// batch file. Empty for a build or portable folder.
std::optional<InstalledFiles> installedFilesOf(const std::filesystem::path& executable);

// The per-user station folder: $XDG_DATA_HOME/tavolk, else $HOME/.local/share/tavolk.
// Empty when neither variable gives an absolute path.
std::filesystem::path userStationFolder(const char* xdgDataHome, const char* home);

struct FolderPreparation {
    bool ok = true;
    std::string error;                   // why the folder cannot be used, when !ok
    std::vector<std::string> linked;     // links made or pointed at the installed file again
    std::vector<std::string> copied;     // texts the operator may edit, copied once
    std::vector<std::string> leftAlone;  // the operator's own files under an installed name
    std::vector<std::string> removed;    // links to files the installed copy no longer has
};

// Makes `folder` (and its parents) and places in it what a station folder
// must hold: a link to every installed program and data file, and a copy of
// each installed text (".txt", which the operator may edit) that is not there
// yet. A link that points elsewhere or nowhere (after an upgrade or a move)
// is pointed at the installed file again. Regular files are never touched:
// settings, receptions, precoded files, edited help texts stay as they are.
// Links to installed files that are gone (an upgrade dropped them) are removed.
// Only the files whose names `take` accepts are placed, when it is given (a
// build folder holds the operator's files beside the shipped ones). Nothing is
// placed from a folder that is `folder` itself.
FolderPreparation prepareStationFolder(const std::filesystem::path& folder, const InstalledFiles& installed,
                                       const std::function<bool(const std::string&)>& take = {});

// The station executable (`tavolk`) that `program`, the station itself or one
// of its own programs, belongs to: <prefix>/bin/tavolk for a program of an
// installed copy's <prefix>/lib/tavolk, otherwise the one beside it.
std::filesystem::path stationExecutableOf(const std::filesystem::path& program);

// Chooses the station folder of `station` (the station executable): `folder`
// when given, the user's own for an installed copy, else the current folder
// as it is; makes it ready and enters it. Empty when it did; otherwise why not.
std::string enterStationFolder(const std::optional<std::filesystem::path>& folder,
                               const std::filesystem::path& station);

// The folder of the station's own programs (the guard, the listening post):
// beside `station` in a build or portable folder, with the other tools when
// installed; never the station folder, where an operator's files live.
std::filesystem::path stationProgramFolder(const std::filesystem::path& station);

}  // namespace tavolk
