#pragma once
// A picture from a scanner into the converter: "Select TWAIN source" chooses
// the device among those SANE finds (remembered in the Linux settings), and
// "TWAIN Acquire" opens this window with the device's options, scans away
// from the main thread with a progress bar and a Cancel, and hands the
// picture to the converter as a capture. The station keeps receiving while
// the scanner works.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "model/linux_settings.h"
#include "model/window_model.h"
#include "platform/operator.h"
#include "platform/scanner.h"

namespace tavolk::convert {

class Jp2Converter;

struct ScannerCaptureHooks {
    // Runs `work` away from the main thread, then `done` back on it. Unset,
    // both run at once (the scan then holds the caller).
    std::function<void(std::function<void()> work, std::function<void()> done)> runAside;
};

class ScannerCapture : public WindowModel {
public:
    static constexpr const char* kCaption = " TAVOLK  TWAIN Acquire";
    static constexpr const char* kNotInstalled = "Twain is not installed.";
    static constexpr const char* kNoBitmap =
        "Sorry, no bitmap was acquired.\r\nMaybe the user has cancelled the operation.";
    static constexpr const char* kSelectCaption = "Select TWAIN source";
    static constexpr const char* kSelectText = "Scanners found through SANE:";

    // Asking the library (listing devices, reading a device's options) and
    // scanning run away from the main thread; one thing at a time.
    enum class Stage { Setup, Asking, Scanning };
    // A part of the glass to scan, from its top left corner; 0 x 0 leaves the
    // area the scanner is set to.
    struct Area {
        std::string text;
        double widthMm = 0;
        double heightMm = 0;
    };

    ScannerCapture(Scanner& scanner, Operator& op, LinuxSettings& linux, Jp2Converter& converter);

    ScannerCaptureHooks hooks;

    void selectSource();  // "Select TWAIN source": the devices are listed aside, then offered
    void acquire();       // "TWAIN Acquire": the chosen device's options are read aside, then shown
    void setResolution(int dpi);
    void setMode(const std::string& mode);
    void setArea(std::size_t index);  // one of areas()
    void startScan();                 // the window's "Scan"
    void cancel();                    // the window's "Cancel", or its close: stops a scan under way
    // The window goes (the station closes): a scan under way stops at its next
    // piece, and nothing more is drawn or shown for it.
    void abandonScan();
    void progressTick();  // the window's timer while scanning: the progress bar follows the scan
    // The scan is over (on the main thread): the picture into the converter.
    void pictureAcquired(const Bitmap& picture, const std::string& error);

    bool acquireEnabled() const { return m_device.has_value(); }
    const std::optional<ScannerDevice>& device() const { return m_device; }
    std::string deviceText() const;
    Stage stage() const { return m_stage; }
    const ScannerOptions& offered() const { return m_offered; }
    const ScanSettings& chosen() const { return m_chosen; }
    // The areas offered for the device: as it is set, its whole glass, and the
    // paper and photo sizes that fit on it.
    const std::vector<Area>& areas() const { return m_areas; }
    std::size_t chosenArea() const { return m_area; }
    int progressPercent() const { return m_percent; }
    bool cancelling() const { return m_cancelling; }

private:
    struct Shared {
        std::atomic<int> permille{0};
        std::atomic<bool> cancel{false};
    };
    void setAcquire(std::optional<ScannerDevice> device);
    void runAside(std::function<void()> work, std::function<void()> done);
    void offerSources(bool available, const std::vector<ScannerDevice>& found);
    void showOptions(ScannerOptions offered);

    Scanner& m_scanner;
    Operator& m_op;
    LinuxSettings& m_linux;
    Jp2Converter& m_converter;
    std::optional<ScannerDevice> m_device;  // chosen since the start
    ScannerOptions m_offered;
    ScanSettings m_chosen;
    std::vector<Area> m_areas;
    std::size_t m_area = 0;
    Stage m_stage = Stage::Setup;
    std::shared_ptr<Shared> m_shared;
    int m_percent = 0;
    bool m_cancelling = false;
};

// "Vendor Model (name)" as the source list shows a device.
std::string scannerDeviceText(const ScannerDevice& d);

}  // namespace tavolk::convert
