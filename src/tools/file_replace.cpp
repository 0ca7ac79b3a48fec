/*
 * Implements replacement by temporary files. stageWith creates a new, exclusive temporary beside
 * each final name, lets a fill function write it, gives it the old file's permission bits, syncs
 * and closes it, and records the pair. commit renames the temporaries over the final names in
 * staging order. For several files or any removals, it first gives each old file a hard-linked
 * second name so a failed rename can bring back the ones already replaced. After success it
 * deletes the files to remove and syncs the folders. The one-file functions build a set, stage one
 * file and commit; a set destroyed uncommitted unlinks its temporaries.
 */
#include "tools/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace tavolk {

namespace fs = std::filesystem;

namespace {

std::string failure(const fs::path& file, const std::string& reason) {
    return "Cannot write file \"" + file.string() + "\": " + reason;
}

// A bare name lives in the current folder, ".".
fs::path folderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// A name in the folder of `file` that nothing has yet: hidden, short enough
// for any file system however long the final name is, and ending in the
// final name's extension, for writers that choose the format by it.
fs::path freshName(const fs::path& file, const char* kind) {
    // One generator per thread, seeded once, so threads staging at the same time share no state.
    thread_local std::mt19937 random{std::random_device{}()};
    // Caps of 160 and 40 bytes bound the name's length. For "/d/report.png" and "tmp" the name is
    // "/d/.report.<8 hex digits>.tmp.png".
    const std::string stem = file.stem().string().substr(0, 160);
    const std::string extension = file.extension().string().substr(0, 40);
    char middle[24];
    std::snprintf(middle, sizeof middle, ".%08x.%s", unsigned(random()), kind);
    return folderOf(file) / ("." + stem + middle + extension);
}

// Loops over partial writes and retries EINTR; any other error returns false with errno left set.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Syncing the folder makes the renamed entries themselves durable; a folder that will not open is
// skipped.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string systemReason(int errorNumber) {
    if (errorNumber == ENOSPC) return "disk full";
    return std::strerror(errorNumber);
}

FileSet::~FileSet() { discard(); }

void FileSet::discard() {
    for (const Staged& s : m_staged) ::unlink(s.temporary.c_str());
    m_staged.clear();
    m_removed.clear();
}

bool FileSet::stageWith(const fs::path& file, std::string& error,
                        const std::function<bool(int& fd, const fs::path& temporary, std::string& error)>& fill) {
    error.clear();
    // A path such as "dir/" has no file name to replace.
    if (file.filename().empty()) {
        error = failure(file, "not a file name");
        return false;
    }
    struct stat old {};
    mode_t mode = 0;
    // lstat does not follow a link at the final name. Permissions are copied only from a regular
    // file; otherwise the temporary keeps 0666 less the umask.
    if (::lstat(file.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) {
            error = failure(file, systemReason(EISDIR));
            return false;
        }
        if (S_ISREG(old.st_mode)) mode = old.st_mode & 07777;
    }
    fs::path temporary;
    int fd = -1;
    // Up to 100 random names are tried on collision; any error other than EEXIST stops at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = freshName(file, "tmp");
        // O_EXCL and O_NOFOLLOW: a name that turned up meanwhile, link or not, is never opened.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = failure(file, systemReason(errno));
        return false;
    }
    std::string reason;
    // Cleared so a stale errno is not reported as the fill's reason.
    errno = 0;
    // A fill may close the descriptor and leave fd at -1 (stageThrough does when its reopen
    // fails), which counts as failure.
    bool ok = fill(fd, temporary, reason) && fd >= 0;
    if (ok && mode != 0) ok = ::fchmod(fd, mode) == 0;
    ok = ok && ::fsync(fd) == 0;
    // Saved before close, which could overwrite errno.
    const int saved = errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) ok = false;
    if (!ok) {
        // Worked order: the fill's own reason first, then the errno from the failing step, then
        // any later errno, and EIO as a last resort.
        if (reason.empty()) reason = systemReason(saved != 0 ? saved : errno != 0 ? errno : EIO);
        ::unlink(temporary.c_str());
        error = failure(file, reason);
        return false;
    }
    // Only a fully written, synced temporary is recorded.
    m_staged.push_back({file, temporary});
    return true;
}

bool FileSet::stage(const fs::path& file, std::string_view bytes, std::string& error) {
    return stageWith(file, error,
                     [&](int& fd, const fs::path&, std::string&) { return writeAll(fd, bytes.data(), bytes.size()); });
}

bool FileSet::stageCopy(const fs::path& from, const fs::path& file, std::string& error) {
    return stageWith(file, error, [&](int& fd, const fs::path&, std::string& reason) {
        const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) {
            reason = "cannot read \"" + from.string() + "\": " + systemReason(errno);
            return false;
        }
        // Copied in 64 KiB chunks; a read of 0 ends the loop at end of file.
        std::vector<char> buffer(1 << 16);
        bool ok = true;
        for (;;) {
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                reason = "cannot read \"" + from.string() + "\": " + systemReason(errno);
                ok = false;
            }
            if (n <= 0) break;
            if (!writeAll(fd, buffer.data(), std::size_t(n))) {
                ok = false;
                break;
            }
        }
        // Kept across close so stageWith reports the read or write error, not one from close.
        const int saved = errno;
        ::close(in);
        errno = saved;
        return ok;
    });
}

bool FileSet::stageThrough(const fs::path& file, const TemporaryWriter& write, std::string& error) {
    return stageWith(file, error, [&](int& fd, const fs::path& temporary, std::string& reason) {
        // The writer opens the path itself; what it leaves there is synced here.
        ::close(fd);
        // Marked closed so stageWith does not close it again if the reopen below fails.
        fd = -1;
        errno = 0;
        const bool written = write(temporary, reason);
        const int saved = errno;
        // Reopened so stageWith's fchmod and fsync act on what the writer left; O_NOFOLLOW makes a
        // link left there fail the open.
        fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (!written) {
            // The writer's errno is restored, since the open above may have changed it.
            errno = saved;
            return false;
        }
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) return false;
        // A folder or other special node left at the path is refused.
        if (!S_ISREG(st.st_mode)) {
            reason = "the writer left no plain file";
            return false;
        }
        return true;
    });
}

// First match by exact path; an empty path when the file is not staged.
fs::path FileSet::temporaryOf(const fs::path& file) const {
    for (const Staged& s : m_staged)
        if (s.file == file) return s.temporary;
    return {};
}

// Deferred so nothing is deleted unless every rename succeeds.
void FileSet::removeAtCommit(const fs::path& file) { m_removed.push_back(file); }

bool FileSet::commit(std::string& error) {
    error.clear();
    // With more than one file, each old file keeps a second name until all
    // are in place, so a failed rename can put the old set back.
    std::vector<fs::path> kept(m_staged.size());
    std::vector<bool> existed(m_staged.size());
    // A single file with nothing to remove needs no second name: its one rename either happens or
    // not.
    if (m_staged.size() > 1 || !m_removed.empty())
        for (std::size_t i = 0; i < m_staged.size(); ++i) {
            struct stat st {};
            existed[i] = ::lstat(m_staged[i].file.c_str(), &st) == 0;
            if (!existed[i]) continue;
            for (int attempt = 0; attempt < 100; ++attempt) {
                const fs::path name = freshName(m_staged[i].file, "old");
                // A folder without hard links leaves kept[i] empty; only EEXIST tries another
                // name.
                if (::link(m_staged[i].file.c_str(), name.c_str()) == 0) {
                    kept[i] = name;
                    break;
                }
                if (errno != EEXIST) break;
            }
        }
    std::size_t done = 0;
    // done counts the files already in place when the loop stops.
    for (; done < m_staged.size(); ++done)
        if (::rename(m_staged[done].temporary.c_str(), m_staged[done].file.c_str()) != 0) break;
    if (done < m_staged.size()) {
        error = failure(m_staged[done].file, systemReason(errno));
        // Each placed file gets its old name back, or is removed when no old file was there.
        for (std::size_t i = 0; i < done; ++i) {
            if (!kept[i].empty())
                ::rename(kept[i].c_str(), m_staged[i].file.c_str());
            else if (!existed[i])  // an old file without a second name (no hard links there) stays replaced
                ::unlink(m_staged[i].file.c_str());
            // Cleared so the cleanup loop below does not unlink this name again.
            kept[i].clear();
        }
        // Renamed temporaries no longer exist, so only the unrenamed ones stay for discard to
        // unlink.
        m_staged.erase(m_staged.begin(), m_staged.begin() + std::ptrdiff_t(done));
    } else {
        for (const fs::path& f : m_removed) {
            struct stat st {};
            // Links and files are removed; folders are left alone.
            if (::lstat(f.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(f.c_str());
        }
        for (const Staged& s : m_staged) syncFolder(folderOf(s.file));
        m_staged.clear();
    }
    // On success and on failure alike, the old files' second names are dropped; the files not yet
    // replaced still have their own names.
    for (const fs::path& k : kept)
        if (!k.empty()) ::unlink(k.c_str());
    // Unlinks any temporaries still staged and forgets the removals, leaving the set empty.
    discard();
    return error.empty();
}

bool replaceFile(const fs::path& file, std::string_view bytes, std::string& error) {
    FileSet set;
    // When staging fails, commit is not reached and the destructor unlinks nothing staged.
    return set.stage(file, bytes, error) && set.commit(error);
}

bool replaceFile(const fs::path& file, const void* data, std::size_t size, std::string& error) {
    return replaceFile(file, std::string_view(static_cast<const char*>(data), size), error);
}

bool replaceFileWithCopy(const fs::path& from, const fs::path& file, std::string& error) {
    FileSet set;
    return set.stageCopy(from, file, error) && set.commit(error);
}

bool replaceFileThrough(const fs::path& file, const TemporaryWriter& write, std::string& error) {
    FileSet set;
    return set.stageThrough(file, write, error) && set.commit(error);
}

}  // namespace tavolk
