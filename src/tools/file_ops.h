#pragma once
// Small file operations the station does in its own folders, and the
// reduction of names that arrive from the air to a bare file name that
// cannot reach outside the folder it is joined to.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavolk {

class Operator;

// Deletes a file (or a link) when it exists; folders are left alone.
void deleteIfExists(const std::filesystem::path& file);
// Copies `from` over `to` through a temporary (tools/file_replace.h), so a
// failed copy leaves `to` as it was. On failure returns false and puts the
// message with the system's reason in `error`.
bool copyReplacing(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);
// After a save dialog, which asked about replacing `chosen`: whether
// `written` (the name the station really writes, another extension perhaps)
// may be written. A file of that other name is replaced only on the
// operator's word.
bool mayReplace(Operator& op, const std::filesystem::path& chosen, const std::filesystem::path& written);
// True for a regular file (or a link to one); false for anything else or on an error.
bool isRegularFile(const std::filesystem::path& p);
// A file of `folder` whose name equals `name` without regard to case.
std::optional<std::filesystem::path> findNoCase(const std::filesystem::path& folder, const std::string& name);
// The size of a file in bytes; -1 when it cannot be opened.
std::int64_t sizeOfFile(const std::filesystem::path& file);  // tamarq

// The last component of a name that may carry folders of either kind ("/" or
// "\"); empty when nothing usable is left ("", ".", "..").
std::string bareFileName(const std::string& name);

bool equalsNoCase(const std::string& a, const std::string& b);
std::string upperCase(std::string s);
std::string lowerCase(std::string s);
// The extension without its dot, upper-cased ("" when there is none).
std::string upperExtension(const std::string& name);

// Lines of a text file, with CR LF or LF ends; no line for a final line end.
std::vector<std::string> readTextLines(const std::filesystem::path& file);

}  // namespace tavolk
