/*
 * Reads and writes the Linux station's own key=value settings text and file. parseLinuxSettings
 * walks the text line by line, routes each known key into a typed LinuxSettings field, keeps
 * unknown keys in the others map, and records a numbered problem for each line it skips.
 * formatLinuxSettings writes the known keys in a fixed order and then the kept ones, so text it
 * writes parses back to equal settings. The two file functions wrap these with a whole-file read
 * and replaceFile.
 */
#include "model/linux_settings.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

#include "model/settings_file.h"
#include "tools/file_replace.h"

namespace tavolk {

namespace {

// Only spaces and tabs are stripped, so "  a b \t" gives "a b"; an all-blank line gives empty
// text.
std::string trimmed(const std::string& s) {
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// from_chars must consume the whole text and takes no sign '+' or spaces, so "19200" passes while
// "19200 baud", "+1" or an out-of-range value give nullopt.
std::optional<int> number(const std::string& text, int low, int high) {
    int v = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    if (r.ec != std::errc{} || r.ptr != end || v < low || v > high) return std::nullopt;
    return v;
}

// Exact lowercase only: "On" or "1" is reported as a problem.
std::optional<bool> onOff(const std::string& text) {
    if (text == "on") return true;
    if (text == "off") return false;
    return std::nullopt;
}

// Keys are printable words: a control character could make two keys of one.
bool plainKey(const std::string& key) {
    // A tab inside a key also counts, since it is below 0x20; trimmed has already removed tabs at
    // its ends.
    return std::none_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// A value may not hold a line end: it would split into lines of its own.
std::string oneLine(std::string v) {
    // NUL is removed as well, unlike the main settings file.
    std::erase_if(v, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    return v;
}

}  // namespace

// A duplicate key keeps its last value, since each one is a plain assignment.
LinuxSettingsRead parseLinuxSettings(const std::string& text) {
    LinuxSettingsRead read;
    LinuxSettings& s = read.settings;
    std::size_t at = 0;
    int lineNumber = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // The last line needs no line end: at becomes size + 1 and the loop stops, and a final
        // "\n" adds no empty line.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // Blank and comment lines count too, so reported numbers match an editor's.
        ++lineNumber;
        // Files saved with CRLF endings read the same as LF ones.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string bare = trimmed(line);
        // Only a '#' as the first non-blank character makes a comment; one inside a value stays
        // part of it.
        if (bare.empty() || bare[0] == '#') continue;
        // The split is at the first '=', so "listening_page_address=a=b" gives the value "a=b".
        const std::size_t eq = bare.find('=');
        const auto problem = [&](const std::string& why) {
            read.problems.push_back("line " + std::to_string(lineNumber) + ": " + why);
        };
        // eq == 0 is a line such as "=x", which has no key.
        if (eq == std::string::npos || eq == 0) {
            problem("not key=value");
            continue;
        }
        const std::string key = trimmed(bare.substr(0, eq));
        const std::string value = trimmed(bare.substr(eq + 1));
        if (!plainKey(key)) {
            problem("not key=value");
            continue;
        }
        if (key == "input_device") {
            // Text values are taken as they are, empty included.
            s.inputDevice = value;
        } else if (key == "output_device") {
            s.outputDevice = value;
        } else if (key == "cat_ptt") {
            // A rejected value leaves the field at its default or at an earlier line's value.
            if (const auto v = onOff(value))
                s.catPtt = *v;
            else
                problem("cat_ptt is on or off");
        } else if (key == "rig_model") {
            if (const auto v = number(value, 0, 999999))
                s.rigModel = *v;
            else
                problem("rig_model is a hamlib model number");
        } else if (key == "rig_port") {
            s.rigPort = value;
        } else if (key == "rig_speed") {
            if (const auto v = number(value, 0, 4000000))
                s.rigSpeed = *v;
            else
                problem("rig_speed is a speed in baud");
        } else if (key == "scanner_device") {
            s.scannerDevice = value;
        } else if (key == "camera_device") {
            s.cameraDevice = value;
        } else if (key == "listening_page") {
            if (const auto v = onOff(value))
                s.listeningPage = *v;
            else
                problem("listening_page is on or off");
        } else if (key == "listening_page_address") {
            s.listeningPageAddress = value;
        } else {
            // Unknown keys keep their trimmed value and are written back by formatLinuxSettings.
            s.others[key] = value;
        }
    }
    return read;
}

// Known keys are always written, even when empty or at their default.
std::string formatLinuxSettings(const LinuxSettings& s) {
    std::string text = "# TAVOLK for Linux: settings beside tavolkcf.cfg\n";
    const auto line = [&](const std::string& key, const std::string& value) {
        text += key + "=" + oneLine(value) + "\n";
    };
    line("input_device", s.inputDevice);
    line("output_device", s.outputDevice);
    line("cat_ptt", s.catPtt ? "on" : "off");
    line("rig_model", std::to_string(s.rigModel));
    line("rig_port", s.rigPort);
    line("rig_speed", std::to_string(s.rigSpeed));
    line("scanner_device", s.scannerDevice);
    line("camera_device", s.cameraDevice);
    line("listening_page", s.listeningPage ? "on" : "off");
    line("listening_page_address", s.listeningPageAddress);
    for (const auto& [key, value] : s.others)
        if (!key.empty() && plainKey(key) && key.find('=') == std::string::npos && key[0] != '#') line(key, value);
    return text;
}

// nullopt only when the file cannot be opened; parsing itself never fails.
std::optional<LinuxSettingsRead> readLinuxSettingsFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseLinuxSettings(text);
}

bool writeLinuxSettingsFile(const std::filesystem::path& file, const LinuxSettings& s, std::string* why) {
    std::string error;
    const bool ok = replaceFile(file, formatLinuxSettings(s), error);
    // why receives replaceFile's error text whether or not the write succeeded.
    if (why) *why = error;
    return ok;
}

}  // namespace tavolk
