/*
 * Turns the station's argument list into a CommandLine and answers the cases that end the program
 * before it runs. parseCommandLine walks argv once from index 1 and stops at the first bad
 * argument, setting error and keeping the fields filled so far. Option values come through
 * valueOf, which may advance the shared index past a separate value argument. answerCommandLine
 * then reads the result: an error goes to standard error with status 2, help or version to
 * standard output with 0, and otherwise nothing, so the program goes on.
 */
#include "app/command_line.h"

#include <iostream>
#include <string_view>

namespace tavolk {

namespace {

// Options Qt reads itself and that take a value.
bool isWindowSystemOptionWithValue(std::string_view a) {
    // Each of these takes the next argument as its value, so parseCommandLine skips that value too
    // rather than rejecting it as unknown.
    for (std::string_view o : {"-platform", "-display", "-geometry", "-style", "-stylesheet", "-qwindowgeometry",
                               "-qwindowtitle", "-qwindowicon", "-platformpluginpath", "-platformtheme", "-plugin"})
        if (a == o) return true;
    return false;
}

// The value of "--name VALUE" or "--name=VALUE"; empty when missing.
std::string_view valueOf(std::string_view a, std::string_view name, int& i, int argc, const char* const* argv) {
    // In the separate form, ++i consumes the value so the caller's loop does not visit it again;
    // at the end of argv the value is empty. Otherwise isOption has already shown that a '='
    // follows the name, so "--folder=/tmp" gives "/tmp" and "--folder=" gives empty.
    if (a == name) return i + 1 < argc ? std::string_view(argv[++i]) : std::string_view();
    return a.substr(name.size() + 1);
}

// The name alone or the name followed by '=', so "--httpx" is not taken for --http.
bool isOption(std::string_view a, std::string_view name) {
    return a == name || (a.starts_with(name) && a.size() > name.size() && a[name.size()] == '=');
}

}  // namespace

std::optional<HttpEndpoint> parseHttpEndpoint(std::string_view text) {
    HttpEndpoint e;
    std::string_view port;
    // Bracketed form: "[::1]:8073" gives address "::1" and port "8073"; without "]:" the text is
    // refused.
    if (text.starts_with("[")) {
        const std::size_t close = text.find("]:");
        if (close == std::string_view::npos) return std::nullopt;
        e.address = std::string(text.substr(1, close - 1));
        port = text.substr(close + 2);
    } else {
        const std::size_t colon = text.rfind(':');
        // The first and last colon must be the same one, so an unbracketed text with several
        // colons, such as a bare IPv6 address, is refused.
        if (colon == std::string_view::npos || text.find(':') != colon) return std::nullopt;
        e.address = std::string(text.substr(0, colon));
        port = text.substr(colon + 1);
    }
    // Five digits at most keeps n well inside an int; "65536" passes here and fails the range
    // check below.
    if (e.address.empty() || port.empty() || port.size() > 5) return std::nullopt;
    int n = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    // Port 0 is refused as well as anything above 65535.
    if (n < 1 || n > 65535) return std::nullopt;
    e.port = n;
    return e;
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine c;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--version" || a == "-v") {
            c.version = true;
        } else if (a == "--listen") {
            c.listen = true;
        } else if (isOption(a, "--http")) {
            // A missing value reaches parseHttpEndpoint as empty and is refused there, so a
            // missing and a malformed address get the same message.
            const auto endpoint = parseHttpEndpoint(valueOf(a, "--http", i, argc, argv));
            if (!endpoint) {
                c.error = "--http needs ADDR:PORT (for example 127.0.0.1:8073)";
                return c;
            }
            c.http = *endpoint;
            c.httpGiven = true;
        } else if (isOption(a, "--folder")) {
            const std::string_view dir = valueOf(a, "--folder", i, argc, argv);
            if (dir.empty()) {
                c.error = "--folder needs a folder";
                return c;
            }
            c.folder = std::filesystem::path(dir);
        } else if (isWindowSystemOptionWithValue(a)) {
            // Skips the option's value; when the option is last, i passes argc and the loop ends.
            ++i;
        } else if (a.starts_with("-") && a.size() > 1 && a[1] != '-') {
            // Other one-dash options belong to the window system.
        } else {
            // Plain words, unknown "--" options and a lone "-" all end here.
            c.error = "unknown argument: " + std::string(a);
            return c;
        }
    }
    return c;
}

std::string versionText() { return "TAVOLK " TAVOLK_VERSION; }

std::string usageText() {
    return "Usage: tavolk [--folder DIR] [--listen] [--http ADDR:PORT]\n"
           "TAVOLK sends and receives files and pictures over HF radio through the sound card.\n"
           "\n"
           "  --folder DIR      keep the station's files in DIR (made if missing): settings,\n"
           "                    received files, precoded transmissions, logs\n"
           "  --listen          a listening post: receive without a display, never transmit,\n"
           "                    print one line per event; SIGTERM or Ctrl+C ends it\n"
           "  --http ADDR:PORT  where the listening page is offered (default 127.0.0.1:8073)\n"
           "  --version         print the version and end\n"
           "  --help            print this help and end\n"
           "\n"
           "Started from an installed copy, the station keeps its files in\n"
           "$XDG_DATA_HOME/tavolk (normally ~/.local/share/tavolk); started from a\n"
           "build or portable folder, in the current folder.\n";
}

std::optional<int> answerCommandLine(const CommandLine& cl) {
    if (!cl.error.empty()) {
        std::cerr << "tavolk: " << cl.error << "\n" << usageText();
        return 2;
    }
    if (cl.help || cl.version) {
        // When both are asked for, help wins.
        std::cout << (cl.help ? usageText() : versionText() + "\n");
        return 0;
    }
    return std::nullopt;
}

}  // namespace tavolk
