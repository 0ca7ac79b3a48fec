#pragma once
// The station's command line: --help and --version print and end without a
// display; --folder DIR chooses the station folder (a second call sign, a
// portable copy on a USB stick); --listen runs the station without a display
// (a listening post); --http ADDR:PORT is where the listening page is
// offered.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavolk {

// Where the listening page listens: localhost unless told otherwise.
struct HttpEndpoint {
    std::string address = "127.0.0.1";
    int port = 8073;
    bool operator==(const HttpEndpoint&) const = default;
};

// "ADDR:PORT", "[IPv6]:PORT"; nullopt when it is neither.
std::optional<HttpEndpoint> parseHttpEndpoint(std::string_view text);

struct CommandLine {
    bool help = false;
    bool version = false;
    bool listen = false;  // no display: receive only, events on standard output
    std::optional<std::filesystem::path> folder;
    HttpEndpoint http;  // the default unless --http was given
    bool httpGiven = false;
    std::string error;  // what was wrong with the arguments; empty when they were fine
};

// Reads the arguments after the program name. Arguments the window system
// takes for itself ("-platform", "-display" ...) are left to it.
CommandLine parseCommandLine(int argc, const char* const* argv);

std::string versionText();  // "TAVOLK 1.57"
std::string usageText();    // what --help prints

// What every program of the station does with a command line before anything
// else: a wrong one is told on standard error with the usage (exit status 2),
// --help and --version answered on standard output (0). Nothing when the
// program is to run.
std::optional<int> answerCommandLine(const CommandLine& cl);

}  // namespace tavolk
