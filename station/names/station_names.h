#pragma once
// The names of the station folder's own files, and the rule every name that
// arrives from the air passes before the decoder or the station gives it to a
// file. Shared by the decoder and the station, so that both refuse the same
// names: the list is made by the build from what it puts in the station folder,
// plus what the station and its tools write there while they run.
#include <cstddef>
#include <string>
#include <string_view>

namespace tavolk::names {

// The longest file name the Linux file systems hold, in bytes.
inline constexpr std::size_t kMaxFileName = 255;
// What a refused name gets in front of it.
inline constexpr const char* kSafePrefix = "rx_";
// What a file gets whose name from the air is no name at all.
inline constexpr const char* kUnnamed = "rx_unnamed";
// The decoder log's line, among its first lines, for a file stored under
// another name than the one sent; the name as sent follows.
inline constexpr const char* kSentAsPrefix = "Stored under a safe name, sent as: ";
// The decoder log's line, before the block lines, for a copy whose block 0 a
// fade took while the name and size came with the other frames: the copy is
// kept under its name, and only the start of the file is missing.
inline constexpr const char* kBlockZeroLostPrefix = "Block 0 lost: name and size came with the other frames";

// A name of the station folder's own (a program, tool, batch file, plug-in
// folder, template, tone file, setting, log, scratch file or working folder,
// or a file a library reads from the program's folder at start, as Qt reads
// "qt.conf"), compared without regard to case.
bool isStationFolderName(std::string_view bareName);

// A file the build puts in the station folder (a program, tool, batch file,
// template, tone file or help text), not one the station writes as it runs.
bool isShippedFile(std::string_view bareName);

// A name the station, the renderer or a shell would load or run: a shared
// library (".so", ".so.1") or a batch file (".bat").
bool isLoadableOrRunnable(std::string_view bareName);

// No name for a file: empty, "." or "..", or nothing but blanks.
bool isNoName(std::string_view bareName);

// `name` cut to at most `maxBytes` bytes, keeping its extension (up to 16
// bytes of it) and never cutting a UTF-8 character in two. Unchanged when it
// fits already.
std::string fitFileName(std::string_view name, std::size_t maxBytes = kMaxFileName);

// `name` + `suffix` ("x.jpg" + ".map"), cut the same way when it would not fit.
std::string withSuffix(std::string_view name, std::string_view suffix);

// The name under which a received file with the bare name `bareName` is
// stored: unchanged when harmless; "rx_" in front of a station folder name;
// "rx_" in front and its dot before "so"/"bat" turned to "_" for anything
// loadable or runnable ("evil.so" -> "rx_evil_so"); "rx_unnamed" for no
// name at all; always cut to fit. Never empty.
std::string safeReceivedName(std::string_view bareName);

}  // namespace tavolk::names
