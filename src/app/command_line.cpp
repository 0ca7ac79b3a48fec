#include "app/command_line.h"

#include <string_view>

namespace tavolk {

namespace {

// Options Qt reads itself and that take a value.
bool isWindowSystemOptionWithValue(std::string_view a) {
    for (std::string_view o : {"-platform", "-display", "-geometry", "-style", "-stylesheet", "-qwindowgeometry",
                               "-qwindowtitle", "-qwindowicon", "-platformpluginpath", "-platformtheme", "-plugin"})
        if (a == o) return true;
    return false;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine c;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--version" || a == "-v") {
            c.version = true;
        } else if (a == "--folder" || a.starts_with("--folder=")) {
            std::string_view dir;
            if (a == "--folder") {
                if (i + 1 >= argc) {
                    c.error = "--folder needs a folder";
                    return c;
                }
                dir = argv[++i];
            } else {
                dir = a.substr(9);
            }
            if (dir.empty()) {
                c.error = "--folder needs a folder";
                return c;
            }
            c.folder = std::filesystem::path(dir);
        } else if (isWindowSystemOptionWithValue(a)) {
            ++i;
        } else if (a.starts_with("-") && a.size() > 1 && a[1] != '-') {
            // Other one-dash options belong to the window system.
        } else {
            c.error = "unknown argument: " + std::string(a);
            return c;
        }
    }
    return c;
}

std::string versionText() { return "TAVOLK " TAVOLK_VERSION; }

std::string usageText() {
    return "Usage: tavolk [--folder DIR]\n"
           "TAVOLK sends and receives files and pictures over HF radio through the sound card.\n"
           "\n"
           "  --folder DIR  keep the station's files in DIR (made if missing): settings,\n"
           "                received files, precoded transmissions, logs\n"
           "  --version     print the version and end\n"
           "  --help        print this help and end\n"
           "\n"
           "Started from an installed copy, the station keeps its files in\n"
           "$XDG_DATA_HOME/tavolk (normally ~/.local/share/tavolk); started from a\n"
           "build or portable folder, in the current folder.\n";
}

}  // namespace tavolk
