#pragma once
// The only files the listening page serves: those directly inside the
// station folder's reception folders, "autosave" (what the station keeps of
// every reception) and "fixed" (what MapMaker mended). A request names a
// folder and a file; everything else, and anything that resolves outside
// the folder (a link, "..", a station file), is not there.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavolk::web {

inline constexpr std::array<const char*, 2> kReceptionFolders = {"autosave", "fixed"};

// The real path of the file `folder/name` of the station folder, when it is
// a regular file lying directly in one of the reception folders (after
// every link is followed) and its name is not one of the station's own.
// `folder` and `name` are as the request named them, already decoded.
std::optional<std::filesystem::path> receptionFile(const std::filesystem::path& stationFolder, std::string_view folder,
                                                   std::string_view name);

// A path part percent-encoded for a URL: everything but letters, digits and "-._~".
std::string urlEncoded(std::string_view part);

}  // namespace tavolk::web
