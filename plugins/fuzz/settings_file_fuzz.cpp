// libFuzzer target for the settings files "tavolkcf.cfg" and "tavolk-linux.cfg".
// The first: read whatever it
// holds, then what the station would write back must be 84 lines with no
// line end inside one, and must settle: what is written after reading the
// written file is written again unchanged. (It may take one round: a JPEG
// 2000 target size shorter than 3 characters reads as 6000, so "+12", read as
// 12 and written as "12", is read as 6000 next time.)
#include <cstdint>

#include "fuzz_input.h"
#include "model/linux_settings.h"
#include "model/settings_file.h"

using namespace tavolk;

namespace {

std::vector<std::string> rewritten(const std::vector<std::string>& lines) {
    const std::vector<std::string> out = formatSettings(parseSettings(lines));
    fuzz::require(out.size() == std::size_t(kSettingsLines), "84 lines written");
    for (const std::string& l : out)
        fuzz::require(l.find_first_of("\r\n") == std::string::npos, "no line end inside a written line");
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = readSettingsFile(fuzz::inputFile(data, size));
    fuzz::require(read.has_value(), "an existing file is read");
    const std::vector<std::string> lines = settingsLines(std::string(reinterpret_cast<const char*>(data), size));
    fuzz::require(lines.size() <= std::size_t(kSettingsLines), "at most 84 lines read");
    for (const std::string& l : lines)
        fuzz::require(l.find_first_of("\r\n") == std::string::npos, "no line end inside a read line");
    const std::vector<std::string> first = formatSettings(*read);
    fuzz::require(first == rewritten(lines), "the file reads as its lines do");
    const std::vector<std::string> second = rewritten(first);
    fuzz::require(rewritten(second) == second, "what is written settles");

    // The same bytes as "tavolk-linux.cfg": what is written reads back whole.
    const LinuxSettingsRead linux = parseLinuxSettings(std::string(reinterpret_cast<const char*>(data), size));
    const LinuxSettingsRead back = parseLinuxSettings(formatLinuxSettings(linux.settings));
    fuzz::require(back.problems.empty(), "the Linux settings written read without a problem");
    fuzz::require(back.settings == linux.settings ||
                      parseLinuxSettings(formatLinuxSettings(back.settings)).settings == back.settings,
                  "the Linux settings written settle");
    return 0;
}
