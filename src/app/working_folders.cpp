#include "app/working_folders.h"

#include <system_error>

namespace tavolk {

void createWorkingFolders(const std::filesystem::path& install) {
    for (const char* name : kWorkingFolders) {
        std::error_code ec;
        std::filesystem::create_directory(install / name, ec);
    }
}

bool emptyFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // A symlink in place of the folder is removed, never followed.
    std::filesystem::remove_all(folder, ec);
    const bool removed = !ec;
    std::error_code ec2;
    std::filesystem::create_directory(folder, ec2);
    return removed;
}

}  // namespace tavolk
