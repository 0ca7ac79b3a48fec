#pragma once
// The working folders under the install folder: made at start, emptied on the
// operator's request.
#include <array>
#include <filesystem>

namespace tavolk {

inline constexpr std::array<const char*, 6> kWorkingFolders = {"autosave", "precoded", "jp2temp",
                                                               "last-tx",  "tx-split", "rx-split"};

// Creates each folder that is missing; failures are ignored.
void createWorkingFolders(const std::filesystem::path& install);

// Deletes the folder with everything in it and creates it again.
// Returns false when something could not be deleted.
bool emptyFolder(const std::filesystem::path& folder);

}  // namespace tavolk
