#pragma once
// The Linux station's own settings, kept beside the positional settings file
// in "tavolk-linux.cfg" so that file stays readable by older stations: one
// "key=value" a line. Keys this version does not know are kept and written
// back unchanged; a line that cannot be read is reported and skipped, never a
// failed start.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavolk {

constexpr const char* kLinuxSettingsFileName = "tavolk-linux.cfg";

struct LinuxSettings {
    // Sound devices by the name the sound system gives them; empty: the
    // numbered "Sound card device" choice, for input and output alike.
    std::string inputDevice;
    std::string outputDevice;

    // PTT through the rig's CAT port (hamlib) instead of a serial line.
    bool catPtt = false;
    int rigModel = 0;     // hamlib's model number; 0: none chosen yet
    std::string rigPort;  // a device path, or "host:port" of a running rigctld
    int rigSpeed = 0;     // serial speed in baud; 0: the rig's default

    // The scanner last chosen with "Select TWAIN source", by its SANE name.
    std::string scannerDevice;
    // The camera last chosen with "Video &Source", by its device id.
    std::string cameraDevice;

    // The desktop station offers its listening page, at "ADDR:PORT".
    bool listeningPage = false;
    std::string listeningPageAddress = "127.0.0.1:8073";

    // Keys of a newer version, kept as they were read.
    std::map<std::string, std::string> others;

    bool operator==(const LinuxSettings&) const = default;
};

struct LinuxSettingsRead {
    LinuxSettings settings;
    std::vector<std::string> problems;  // one text a line that was skipped
};

LinuxSettingsRead parseLinuxSettings(const std::string& text);
std::string formatLinuxSettings(const LinuxSettings& s);

// nullopt when the file does not exist (defaults apply).
std::optional<LinuxSettingsRead> readLinuxSettingsFile(const std::filesystem::path& file);
// Write-and-rename, as the main settings file.
bool writeLinuxSettingsFile(const std::filesystem::path& file, const LinuxSettings& s, std::string* why = nullptr);

}  // namespace tavolk
