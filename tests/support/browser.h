// A page as a user's browser shows it: Debian's chromium, headless, with the
// page's script run for a few seconds of virtual time, its DOM printed.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace tavolk::test {

inline constexpr const char* kChromium = "/usr/bin/chromium";

// What chromium's --dump-dom prints for `url` once the page's script has run;
// `profile` is an empty folder of the test's own.
inline std::string renderedDom(const std::string& url, const std::filesystem::path& profile) {
    const std::string command =
        std::string("timeout 90 ") + kChromium +
        " --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir=" + profile.string() +
        " --virtual-time-budget=5000 --dump-dom '" + url + "' 2>/dev/null";
    std::string dom;
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return dom;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, out)) dom.append(buffer, n);
    ::pclose(out);
    return dom;
}

}  // namespace tavolk::test
