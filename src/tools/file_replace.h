#pragma once
// Writing a file without ever losing the one it replaces. The new content
// goes to a temporary file in the same folder, is synced to the disk and only
// then renamed over the final name, so a full disk, a crash or a failing
// writer leaves the old file whole; the temporary is removed on any failure.
// The rename replaces a link of that name by the file itself: nothing is ever
// written through a link to somewhere outside the folder.
//
// Content comes as bytes in memory, as a copy of another file, or from a
// writer that is given the temporary's path (a library that writes to a
// path). Several files that belong together are staged first and renamed
// together (`FileSet`): a refused or failed stage leaves every old file as it
// was. Errors read "Cannot write file "<path>": <the system's reason>", the
// reason for ENOSPC being "disk full".
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavolk {

// The system's reason for an error number as the operator reads it: "disk
// full" for ENOSPC, the system's own text otherwise.
std::string systemReason(int errorNumber);

// Writes the file at `temporary` (which exists, empty, and ends in the final
// name's extension); on failure returns false with the reason in `error`, or
// leaves `error` empty and errno set.
using TemporaryWriter = std::function<bool(const std::filesystem::path& temporary, std::string& error)>;

// Files written together: each staged beside its final name, then all renamed
// into place by `commit`. Destroyed before a commit, the staged temporaries
// are removed and nothing of the old files has changed.
class FileSet {
public:
    FileSet() = default;
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;
    ~FileSet();

    bool stage(const std::filesystem::path& file, std::string_view bytes, std::string& error);
    bool stageCopy(const std::filesystem::path& from, const std::filesystem::path& file, std::string& error);
    bool stageThrough(const std::filesystem::path& file, const TemporaryWriter& write, std::string& error);
    // The staged temporary of `file` (empty when it is not staged).
    std::filesystem::path temporaryOf(const std::filesystem::path& file) const;
    // A file of the old set that the new set does not have: deleted at commit.
    void removeAtCommit(const std::filesystem::path& file);
    // Renames every staged file into place and deletes the files to remove.
    // When a rename fails, the files already renamed get their old content
    // back and the old set stays whole.
    bool commit(std::string& error);

private:
    struct Staged {
        std::filesystem::path file, temporary;
    };
    bool stageWith(
        const std::filesystem::path& file, std::string& error,
        const std::function<bool(int& fd, const std::filesystem::path& temporary, std::string& error)>& fill);
    void discard();
    std::vector<Staged> m_staged;
    std::vector<std::filesystem::path> m_removed;
};

// One file: staged and committed at once.
bool replaceFile(const std::filesystem::path& file, std::string_view bytes, std::string& error);
bool replaceFile(const std::filesystem::path& file, const void* data, std::size_t size, std::string& error);
bool replaceFileWithCopy(const std::filesystem::path& from, const std::filesystem::path& file, std::string& error);
bool replaceFileThrough(const std::filesystem::path& file, const TemporaryWriter& write, std::string& error);

}  // namespace tavolk
