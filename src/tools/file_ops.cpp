/*
 * Small filesystem helpers: deleting, copying through file_replace, asking the operator before
 * writing over a second name, finding names regardless of case, reducing names to a bare last
 * component, changing case and reading text lines. Most of them query through std::error_code and
 * treat an error as the file being absent.
 */
#include "tools/file_ops.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/operator.h"
#include "tools/file_replace.h"

namespace tavolk {

namespace fs = std::filesystem;

void deleteIfExists(const fs::path& file) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(file, ec);
    // symlink_status judges a link itself, so a link, even one to a folder, is removed rather than
    // its target.
    if (ec || !fs::exists(st) || fs::is_directory(st)) return;
    fs::remove(file, ec);
}

bool copyReplacing(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    // When both paths name the same file there is nothing to copy; an error here (for example when
    // `to` does not exist yet) falls through to the copy.
    if (fs::equivalent(from, to, ec)) return true;
    std::string reason;
    if (replaceFileWithCopy(from, to, reason)) return true;
    if (error) *error = reason;
    return false;
}

bool mayReplace(Operator& op, const fs::path& chosen, const fs::path& written) {
    std::error_code ec;
    // symlink_status makes even a dangling link count as an existing file and ask first.
    if (written == chosen || !fs::exists(fs::symlink_status(written, ec))) return true;
    return op.confirm("The file \"" + written.string() + "\" already exists.\r\rReplace it ?");
}

bool isRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::optional<fs::path> findNoCase(const fs::path& folder, const std::string& name) {
    if (name.empty()) return std::nullopt;
    // The exact name is tried first, so the folder is scanned only when its case differs.
    if (isRegularFile(folder / name)) return folder / name;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (equalsNoCase(e.path().filename().string(), name) && e.is_regular_file(ec)) return e.path();
    return std::nullopt;
}

std::int64_t sizeOfFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return -1;
    // Opened at the end (ate), the read position is the size.
    return std::int64_t(in.tellg());
}

std::string bareFileName(const std::string& name) {
    const std::size_t cut = name.find_last_of("/\\");
    // Both separators count: "a\\b/c.txt" gives "c.txt"; a name ending in a separator gives "".
    std::string bare = cut == std::string::npos ? name : name.substr(cut + 1);
    // A name is a name: no NULs and no line breaks sneak through.
    bare.erase(std::remove_if(bare.begin(), bare.end(), [](char c) { return c == '\0' || c == '\n' || c == '\r'; }),
               bare.end());
    // Checked after stripping, so ".\n." becomes ".." and is refused too.
    if (bare == "." || bare == "..") return {};
    return bare;
}

bool equalsNoCase(const std::string& a, const std::string& b) {
    // Byte by byte under the current C locale, after a length check.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string upperCase(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string lowerCase(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upperExtension(const std::string& name) {
    // The last dot wins: "a.tar.gz" gives "GZ", and "name." gives "".
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return {};
    return upperCase(name.substr(dot + 1));
}

std::vector<std::string> readTextLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // Binary mode keeps the CR of a CR LF end, so it is removed here; a file that cannot be
        // opened gives no lines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace tavolk
