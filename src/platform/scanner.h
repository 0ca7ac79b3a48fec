#pragma once
// The scanners of the machine (SANE on Linux): the devices found, the few
// options the station offers the operator, and one scan into a bitmap. A scan
// takes seconds and is run away from the main thread; the calls on one
// scanner never overlap, the station makes sure of it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavolk {

struct ScannerDevice {
    std::string name;  // what the device is opened by, e.g. "test:0" or "genesys:libusb:001:004"
    std::string vendor;
    std::string model;
    std::string type;  // "flatbed scanner", "virtual device", ...
};

// What a device offers of the options the station sets; empty lists where it
// offers none. `resolutions` are the choices in dots per inch (a device with
// a range gets a few common values inside it).
struct ScannerOptions {
    std::vector<int> resolutions;
    int resolution = 0;              // the device's current value; 0 unknown
    std::vector<std::string> modes;  // "Color", "Gray", "Lineart", as the device names them
    std::string mode;                // the device's current mode
    // The scan area in millimetres as the device is set, and the largest it
    // scans, when the device has one in millimetres (0 otherwise).
    double areaWidthMm = 0;
    double areaHeightMm = 0;
    double maxWidthMm = 0;
    double maxHeightMm = 0;
};

// The settings of one scan; 0 or empty leaves the device's own.
struct ScanSettings {
    int resolution = 0;
    std::string mode;
    // From the top left corner of the glass, in millimetres.
    double areaWidthMm = 0;
    double areaHeightMm = 0;
};

struct ScanResult {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row
    bool cancelled = false;
    std::string error;  // the library's message when the scan failed
};

class Scanner {
public:
    virtual ~Scanner() = default;
    // False when there is no scanner library to talk to.
    virtual bool available() = 0;
    // The devices the library finds now (may take a few seconds on a network).
    virtual std::vector<ScannerDevice> devices() = 0;
    // What `device` offers; nothing offered when it cannot be opened.
    virtual ScannerOptions options(const std::string& device) = 0;
    // One scan. `progress` gets the share done, 0..1, now and then, and
    // answers false to cancel the scan. Runs on any one thread at a time.
    virtual ScanResult scan(const std::string& device, const ScanSettings& settings,
                            const std::function<bool(double)>& progress) = 0;
};

// The machine without any scanner library.
class NoScanner final : public Scanner {
public:
    bool available() override { return false; }
    std::vector<ScannerDevice> devices() override { return {}; }
    ScannerOptions options(const std::string&) override { return {}; }
    ScanResult scan(const std::string&, const ScanSettings&, const std::function<bool(double)>&) override {
        ScanResult r;
        r.error = "No scanner library";
        return r;
    }
};

}  // namespace tavolk
