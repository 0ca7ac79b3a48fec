#pragma once
// The station's command line: --help and --version print and end without a
// display; --folder DIR chooses the station folder (a second call sign, a
// portable copy on a USB stick).
#include <filesystem>
#include <optional>
#include <string>

namespace tavolk {

struct CommandLine {
    bool help = false;
    bool version = false;
    std::optional<std::filesystem::path> folder;
    std::string error;  // what was wrong with the arguments; empty when they were fine
};

// Reads the arguments after the program name. Arguments the window system
// takes for itself ("-platform", "-display" ...) are left to it.
CommandLine parseCommandLine(int argc, const char* const* argv);

std::string versionText();  // "TAVOLK 1.57"
std::string usageText();    // what --help prints

}  // namespace tavolk
