#include "names/station_names.h"

#include <algorithm>
#include <cctype>

namespace tavolk::names {

namespace {

// Made by the build: one quoted, lower-case name a line.
constexpr const char* kStationFolderNames[] = {
#include "station_folder_names.inc"
};

// Made by the build: the files it puts in the station folder, as it names them.
constexpr const char* kShippedNames[] = {
#include "shipped_names.inc"
};

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool endsWithNoCase(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && equalNoCase(s.substr(s.size() - tail.size()), tail);
}

// A UTF-8 continuation byte: cutting before it would split a character.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A character is at most four bytes: backing off over more than three
// continuation bytes means the name is not UTF-8, and it is cut at the limit
// (never down to nothing, "." or "..").
std::string cutTo(std::string_view s, std::size_t bytes) {
    if (s.size() <= bytes) return std::string(s);
    std::size_t at = bytes;
    while (at > 0 && bytes - at < 3 && continuation(s[at])) --at;
    if (continuation(s[at])) at = bytes;
    return std::string(s.substr(0, at));
}

}  // namespace

bool isShippedFile(std::string_view bareName) {
    for (const char* own : kShippedNames)
        if (bareName == own) return true;
    return false;
}

bool isStationFolderName(std::string_view bareName) {
    for (const char* own : kStationFolderNames)
        if (equalNoCase(bareName, own)) return true;
    return false;
}

bool isLoadableOrRunnable(std::string_view name) {
    if (endsWithNoCase(name, ".bat") || endsWithNoCase(name, ".so")) return true;
    // Versioned libraries: "libx.so.1", "libx.so.1.2".
    std::size_t end = name.size();
    while (end > 0) {
        std::size_t start = end;
        while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
        if (start == end || start == 0 || name[start - 1] != '.') return false;
        end = start - 1;
        if (endsWithNoCase(name.substr(0, end), ".so")) return true;
    }
    return false;
}

bool isNoName(std::string_view name) {
    if (name == "." || name == "..") return true;
    return std::all_of(name.begin(), name.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

std::string fitFileName(std::string_view name, std::size_t maxBytes) {
    if (name.size() <= maxBytes) return std::string(name);
    const std::size_t dot = name.rfind('.');
    const bool keepExtension =
        dot != std::string_view::npos && dot > 0 && name.size() - dot <= 16 && name.size() - dot < maxBytes;
    if (!keepExtension) return cutTo(name, maxBytes);
    const std::string_view extension = name.substr(dot);
    return cutTo(name.substr(0, dot), maxBytes - extension.size()) + std::string(extension);
}

std::string withSuffix(std::string_view name, std::string_view suffix) {
    return fitFileName(std::string(name) + std::string(suffix));
}

std::string safeReceivedName(std::string_view bareName) {
    if (isNoName(bareName)) return kUnnamed;
    std::string name = fitFileName(bareName);
    if (!isStationFolderName(name) && !isLoadableOrRunnable(name)) return name;
    name = fitFileName(kSafePrefix + std::string(bareName));
    // Cutting may have left a loadable ending behind, so test what is left.
    if (isLoadableOrRunnable(name)) std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

}  // namespace tavolk::names
