// Replacing files through a temporary: real failures (a file size limit, the
// kernel's /dev/full, a folder in the way) and what they leave behind.
#include "tools/file_replace.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;

using test::bytesOf;

// Lists only the folder's direct entries by file name, so a temporary left beside the target shows
// up in the checks.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

TEST(FileReplace, ReplacesTheWholeFileKeepingItsModeAndLeavesNothingElse) {
    test::TempDir dir;
    const fs::path file = dir / "beacon.jp2";
    test::touch(file, std::string(5000, 'o'));
    // The mode is narrowed to owner read and write, so the check after replacing shows the mode
    // was carried over rather than reset.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    std::string error;
    ASSERT_TRUE(replaceFile(file, "new", error)) << error;
    EXPECT_EQ(bytesOf(file), "new");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Only the target remains, so no temporary is left behind.
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"beacon.jp2"});
    // A writer that needs a path gets one ending in the file's extension.
    ASSERT_TRUE(replaceFileThrough(
        file,
        [&](const fs::path& temporary, std::string&) {
            // The writer is handed a temporary in the same folder with the same extension, for
            // libraries that pick the format from the name.
            EXPECT_EQ(temporary.parent_path(), file.parent_path());
            EXPECT_EQ(temporary.extension(), ".jp2");
            std::ofstream(temporary, std::ios::binary) << "from a library";
            return true;
        },
        error))
        << error;
    EXPECT_EQ(bytesOf(file), "from a library");
    // replaceFileWithCopy creates copy.jp2 from beacon.jp2. The source keeps its bytes and both
    // names remain.
    ASSERT_TRUE(replaceFileWithCopy(file, dir / "copy.jp2", error)) << error;
    EXPECT_EQ(bytesOf(dir / "copy.jp2"), "from a library");
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"beacon.jp2", "copy.jp2"}));
}

TEST(FileReplace, AFailedWriteKeepsTheOldFileWholeAndSaysWhy) {
    test::TempDir dir;
    const fs::path file = dir / "out.jp2";
    const std::string old(983, 'b');  // a good beacon
    // big is twice the 4096-byte limit used below, so the write surely passes it.
    const std::string big(8192, 'n');
    const struct {
        const char* what;
        std::function<bool(std::string&)> write;
        const char* reason;
    } cases[] = {
        {"past the file size limit",
         [&](std::string& e) {
             // The limit object lives only inside this lambda, so it covers this one write.
             test::FileSizeLimit limit(4096);
             return replaceFile(file, big, e);
         },
         "File too large"},
        {"a full disk (the kernel's /dev/full)",
         [&](std::string& e) {
             return replaceFileThrough(
                 file,
                 [&](const fs::path&, std::string&) {
                     // Writes to /dev/full fail with ENOSPC. fwrite may buffer the bytes, so the
                     // failure can show only at fclose, which is why both results count.
                     std::FILE* full = std::fopen("/dev/full", "wb");
                     if (!full) return false;
                     const bool ok = std::fwrite(big.data(), 1, big.size(), full) == big.size();
                     const bool closed = std::fclose(full) == 0;
                     return ok && closed;
                 },
                 e);
         },
         "disk full"},
        {"a copy of a file that is not there",
         [&](std::string& e) { return replaceFileWithCopy(dir / "absent.jp2", file, e); }, "cannot read \""},
        {"a writer that gives up with its own reason",
         [&](std::string& e) {
             return replaceFileThrough(
                 file,
                 [](const fs::path& temporary, std::string& reason) {
                     // The writer leaves half a file in the temporary and sets its own reason
                     // before failing. The reason must reach the error and the temporary must go.
                     std::ofstream(temporary) << "half a pic";
                     reason = "Unable to close file";
                     return false;
                 },
                 e);
         },
         "Unable to close file"},
    };
    for (const auto& c : cases) {
        // Each case starts again from the same 983 old bytes, so every case checks its own
        // leftovers.
        test::touch(file, old);
        std::string error;
        EXPECT_FALSE(c.write(error)) << c.what;
        // rfind with position 0 returns 0 only when the error starts with the path prefix.
        EXPECT_EQ(error.rfind("Cannot write file \"" + file.string() + "\": ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(bytesOf(file), old) << c.what;
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"out.jp2"}) << c.what;
    }
    // A folder of that name is never replaced.
    fs::remove(file);
    // A folder at the target name makes the replace fail with EISDIR's message and stay a folder.
    fs::create_directory(file);
    std::string error;
    EXPECT_FALSE(replaceFile(file, "x", error));
    EXPECT_NE(error.find(std::strerror(EISDIR)), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(file));
}

TEST(FileReplace, ALinkIsReplacedNeverWrittenThrough) {
    test::TempDir dir, outside;
    test::touch(outside / "precious.txt", "outside the folder");
    fs::create_symlink(outside / "precious.txt", dir / "note.txt");
    std::string error;
    ASSERT_TRUE(replaceFile(dir / "note.txt", "inside", error)) << error;
    // The link itself is replaced by a regular file, and the file it pointed to keeps its bytes.
    EXPECT_FALSE(fs::is_symlink(dir / "note.txt"));
    EXPECT_EQ(bytesOf(dir / "note.txt"), "inside");
    EXPECT_EQ(bytesOf(outside / "precious.txt"), "outside the folder");
}

// The three files of a waterfall picture: all new or all old.
TEST(FileReplace, ASetIsWrittenWholeOrNotAtAll) {
    test::TempDir dir;
    const fs::path sound = dir / "pic.wfp", preview = dir / "pic.wfi", other = dir / "pic.wfc";
    const auto oldSet = [&] {
        test::touch(sound, "old sound");
        test::touch(preview, "old preview");
        test::touch(other, "old other");
    };
    oldSet();
    {
        // The second file does not fit: nothing of the old set changes.
        FileSet set;
        std::string error;
        ASSERT_TRUE(set.stage(sound, "new sound", error)) << error;
        // The limit is set after the first stage, so only the second file, 200 bytes against 100,
        // fails.
        test::FileSizeLimit limit(100);
        EXPECT_FALSE(set.stage(preview, std::string(200, 'p'), error));
        EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    }
    // The set left scope without commit: the staged sound never reached pic.wfp and its temporary
    // is gone.
    EXPECT_EQ(bytesOf(sound), "old sound");
    EXPECT_EQ(bytesOf(preview), "old preview");
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"pic.wfp", "pic.wfi", "pic.wfc"}));
    {
        // The second rename fails (a folder took the name): the first file gets its old content back.
        fs::remove(preview);
        FileSet set;
        std::string error;
        ASSERT_TRUE(set.stage(sound, "new sound", error)) << error;
        ASSERT_TRUE(set.stage(preview, "new preview", error)) << error;
        set.removeAtCommit(other);
        // A folder now holds the preview name, and the file inside keeps it non-empty, so renaming
        // onto it fails at commit.
        fs::create_directory(preview);
        test::touch(preview / "in the way");
        EXPECT_FALSE(set.commit(error));
        EXPECT_EQ(error.rfind("Cannot write file \"" + preview.string() + "\": ", 0), 0u) << error;
        // The failed commit puts the old sound back and does not remove pic.wfc.
        EXPECT_EQ(bytesOf(sound), "old sound");
        EXPECT_EQ(bytesOf(other), "old other");
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"pic.wfp", "pic.wfi", "pic.wfc"}));
        // The folder is removed so oldSet() can write the preview file again.
        fs::remove_all(preview);
    }
    oldSet();
    FileSet set;
    std::string error;
    ASSERT_TRUE(set.stage(sound, "new sound", error) && set.stage(preview, "new preview", error)) << error;
    set.removeAtCommit(other);
    ASSERT_TRUE(set.commit(error)) << error;
    EXPECT_EQ(bytesOf(sound), "new sound");
    EXPECT_EQ(bytesOf(preview), "new preview");
    // A full commit writes both new files and removes pic.wfc, leaving only two names.
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"pic.wfp", "pic.wfi"}));
}

}  // namespace
}  // namespace tavolk
