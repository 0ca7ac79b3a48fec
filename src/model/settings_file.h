#pragma once
// Reads and writes the positional settings file. Reading applies every read
// rule and validation line by line, so what is in memory afterwards is what the
// next close writes back.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/settings.h"

namespace tavolk {

// The read rules over the lines of a file (missing trailing lines read as empty).
Settings parseSettings(const std::vector<std::string>& lines);

// The 84 lines written from the current settings, without line ends: a CR or
// LF inside a value is left out, so every value stays on its own line.
std::vector<std::string> formatSettings(const Settings& s);

// The lines of a settings file's text, each ended by CR LF, LF or a lone CR
// (the last may have no end), at most the file's 84.
std::vector<std::string> settingsLines(const std::string& text);

// Reads the file when it exists; nullopt when it does not (defaults apply).
std::optional<Settings> readSettingsFile(const std::filesystem::path& file);

// Writes the file beside the old one and renames it into place, so a crash or a
// full disk never leaves a truncated settings file. Returns false on failure.
// On failure the old file is whole and `why` (when given) says why.
bool writeSettingsFile(const std::filesystem::path& file, const Settings& s, std::string* why = nullptr);

}  // namespace tavolk
