/*
 * Lets the operator pick a scanner and scan a picture into the converter, keeping slow scanner
 * calls off the main thread. selectSource lists devices aside and hands them to offerSources;
 * acquire reads the device's options aside and hands them to showOptions; startScan scans aside
 * and ends in pictureAcquired. m_stage lets a new command start only in Setup, so only one aside
 * job runs at a time. Each job gets a fresh m_shared token, and its done step runs only while
 * m_shared is still that token, so a job dropped by abandonScan or superseded is ignored. The
 * scan's progress and cancel pass through the Shared atomics, which progressTick polls.
 */
#include "convert/scanner_capture.h"

#include <algorithm>
#include <cmath>

#include "convert/jp2_converter.h"

namespace tavolk::convert {

namespace {

// Each side is rounded to whole millimetres, so 215.9 x 279.4 gives "216 x 279 mm".
std::string millimetres(double width, double height) {
    return std::to_string(int(std::lround(width))) + " x " + std::to_string(int(std::lround(height))) + " mm";
}

// What a scanner can offer beyond its own setting: the whole glass, then the
// paper and photo sizes that fit on it.
std::vector<ScannerCapture::Area> areasFor(const ScannerOptions& o) {
    // The first entry is always present and is 0 x 0, which leaves the scanner's own area
    // untouched.
    std::vector<ScannerCapture::Area> out;
    // The current area appears in the label only when both of its sides are positive.
    out.push_back({"As the scanner is set" + (o.areaWidthMm > 0 && o.areaHeightMm > 0
                                                  ? " (" + millimetres(o.areaWidthMm, o.areaHeightMm) + ")"
                                                  : std::string()),
                   0, 0});
    // Without a known glass size the list holds only the first entry.
    if (o.maxWidthMm <= 0 || o.maxHeightMm <= 0) return out;
    out.push_back({"Whole glass (" + millimetres(o.maxWidthMm, o.maxHeightMm) + ")", o.maxWidthMm, o.maxHeightMm});
    const ScannerCapture::Area sizes[] = {{"A4", 210, 297}, {"Letter", 215.9, 279.4},    {"A5", 148, 210},
                                          {"A6", 105, 148}, {"Photo 10 x 15", 102, 152}, {"Photo 9 x 13", 89, 127}};
    constexpr double kSlack = 0.5;  // a glass a hair short of A4 still takes A4
    // A size is offered when it fits the glass within 0.5 mm on both sides and is smaller than the
    // glass by more than 0.5 mm on at least one side, so a size equal to the whole glass is not
    // listed twice. For a 216 x 297 glass, A4 fits (210 <= 216.5, 297 <= 297.5) and is narrower
    // (210 < 215.5), so it is offered. The std::min calls send a size up to half a millimetre over
    // the glass as the glass size.
    for (const auto& a : sizes)
        if (a.widthMm <= o.maxWidthMm + kSlack && a.heightMm <= o.maxHeightMm + kSlack &&
            (a.widthMm < o.maxWidthMm - kSlack || a.heightMm < o.maxHeightMm - kSlack))
            out.push_back({a.text + " (" + millimetres(a.widthMm, a.heightMm) + ")", std::min(a.widthMm, o.maxWidthMm),
                           std::min(a.heightMm, o.maxHeightMm)});
    return out;
}

}  // namespace

// Vendor and model are joined by a space, and the device name follows in brackets; an empty vendor
// with model "X" gives "X (name)", and with both empty only the name is returned.
std::string scannerDeviceText(const ScannerDevice& d) {
    std::string text = d.vendor;
    if (!d.model.empty()) text += (text.empty() ? "" : " ") + d.model;
    if (text.empty()) return d.name;
    return text + " (" + d.name + ")";
}

ScannerCapture::ScannerCapture(Scanner& scanner, Operator& op, LinuxSettings& linux, Jp2Converter& converter)
    : WindowModel(kCaption), m_scanner(scanner), m_op(op), m_linux(linux), m_converter(converter) {}

std::string ScannerCapture::deviceText() const { return m_device ? scannerDeviceText(*m_device) : std::string(); }

// The converter's Acquire command is enabled exactly when a device is held.
void ScannerCapture::setAcquire(std::optional<ScannerDevice> device) {
    m_device = std::move(device);
    m_converter.enableTwainAcquire(m_device.has_value());
}

// With no hook, work and then done run at once on the caller's thread, so the caller waits for the
// whole job.
void ScannerCapture::runAside(std::function<void()> work, std::function<void()> done) {
    if (hooks.runAside) {
        hooks.runAside(std::move(work), std::move(done));
        return;
    }
    work();
    done();
}

void ScannerCapture::selectSource() {
    if (m_stage != Stage::Setup) return;  // the scanner is busy
    // A network scanner can take seconds to answer: the station keeps receiving.
    m_stage = Stage::Asking;
    // The done step compares its captured copy of this token with m_shared to learn whether it is
    // still awaited.
    m_shared = std::make_shared<Shared>();
    changed();
    struct Found {
        bool available = false;
        std::vector<ScannerDevice> devices;
    };
    // The results live in a shared object because work writes them and done, a separate closure,
    // reads them afterwards.
    auto found = std::make_shared<Found>();
    runAside(
        [found, &scanner = m_scanner] {
            found->available = scanner.available();
            if (found->available) found->devices = scanner.devices();
        },
        [this, found, shared = m_shared] {
            // Dropping here leaves m_stage untouched, because whoever replaced m_shared also set
            // the stage.
            if (shared != m_shared) return;  // the station no longer waits for it
            m_stage = Stage::Setup;
            m_shared.reset();
            // offerSources runs in the done step, so its dialog and warnings come from the main
            // thread.
            offerSources(found->available, found->devices);
        });
}

void ScannerCapture::offerSources(bool available, const std::vector<ScannerDevice>& found) {
    // A missing library or an empty list clears the device, which disables Acquire, before the
    // warning.
    if (!available || found.empty()) {
        setAcquire(std::nullopt);
        m_op.warn(kNotInstalled);
        changed();
        return;
    }
    std::vector<std::string> entries;
    std::size_t current = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        entries.push_back(scannerDeviceText(found[i]));
        // The remembered device is preselected; with no match the first entry is, and when names
        // repeat the last match wins.
        if (found[i].name == m_linux.scannerDevice) current = i;
    }
    const auto choice = m_op.chooseItem(kSelectCaption, kSelectText, entries, current);
    // Cancelling the dialog, or an out-of-range answer, clears the device rather than keeping the
    // previous one.
    if (choice && *choice < found.size()) {
        // The chosen name is stored in the Linux settings so the next selection preselects it.
        m_linux.scannerDevice = found[*choice].name;
        setAcquire(found[*choice]);
    } else {
        setAcquire(std::nullopt);
    }
    changed();
}

void ScannerCapture::acquire() {
    if (!m_device || m_stage != Stage::Setup) return;
    m_stage = Stage::Asking;
    m_shared = std::make_shared<Shared>();
    changed();
    auto offered = std::make_shared<ScannerOptions>();
    // The device name is copied into the closure so the work never reads m_device while it runs
    // aside.
    runAside([offered, &scanner = m_scanner, device = m_device->name] { *offered = scanner.options(device); },
             [this, offered, shared = m_shared] {
                 if (shared != m_shared) return;
                 m_stage = Stage::Setup;
                 m_shared.reset();
                 showOptions(std::move(*offered));
             });
}

void ScannerCapture::showOptions(ScannerOptions offered) {
    m_offered = std::move(offered);
    // Resetting first means nothing chosen for an earlier device carries over, including its area,
    // which stays 0 x 0.
    m_chosen = {};
    // Colour where the device offers it: a station picture is rarely grey.
    m_chosen.mode = m_offered.mode;
    // Any other mode name keeps the device's own mode; when both colour spellings are offered, the
    // later one in the list wins.
    for (const std::string& mode : m_offered.modes)
        if (mode == "Color" || mode == "Colour") m_chosen.mode = mode;
    // The device's resolution when it is one of the choices, else the nearest to 150 dpi.
    m_chosen.resolution = m_offered.resolution;
    const auto& r = m_offered.resolutions;
    // With resolutions {75, 300, 600} and a current 200 that is not offered, the distances to 150
    // are 75, 150 and 450, so 75 is chosen. On a tie std::min_element keeps the earlier one, so
    // {100, 200} gives 100.
    if (!r.empty() && std::find(r.begin(), r.end(), m_chosen.resolution) == r.end())
        m_chosen.resolution =
            *std::min_element(r.begin(), r.end(), [](int a, int b) { return std::abs(a - 150) < std::abs(b - 150); });
    // Area 0 is selected, matching the 0 x 0 area left by the reset above.
    m_areas = areasFor(m_offered);
    m_area = 0;
    m_percent = 0;
    m_cancelling = false;
    retitle(std::string(kCaption) + "  -  " + deviceText());
    setVisible(true);
    changed();
}

void ScannerCapture::setResolution(int dpi) {
    // Setters change nothing outside Setup, or for a value the device did not offer.
    if (m_stage != Stage::Setup) return;
    const auto& r = m_offered.resolutions;
    if (std::find(r.begin(), r.end(), dpi) == r.end()) return;
    m_chosen.resolution = dpi;
    changed();
}

void ScannerCapture::setMode(const std::string& mode) {
    if (m_stage != Stage::Setup) return;
    const auto& m = m_offered.modes;
    if (std::find(m.begin(), m.end(), mode) == m.end()) return;
    m_chosen.mode = mode;
    changed();
}

void ScannerCapture::setArea(std::size_t index) {
    // An index past the list is ignored.
    if (m_stage != Stage::Setup || index >= m_areas.size()) return;
    m_area = index;
    // Choosing area 0 writes 0 x 0 back, which returns to the scanner's own area.
    m_chosen.areaWidthMm = m_areas[index].widthMm;
    m_chosen.areaHeightMm = m_areas[index].heightMm;
    changed();
}

void ScannerCapture::startScan() {
    if (!m_device || m_stage != Stage::Setup) return;
    // Scanning blocks every other command until pictureAcquired sets Setup again.
    m_stage = Stage::Scanning;
    m_percent = 0;
    m_cancelling = false;
    m_shared = std::make_shared<Shared>();
    changed();
    struct Outcome {
        Bitmap picture;
        std::string error;
    };
    auto outcome = std::make_shared<Outcome>();
    // The settings are copied at the start, so the scan uses what was chosen when Scan was
    // pressed.
    auto work = [outcome, shared = m_shared, &scanner = m_scanner, device = m_device->name, settings = m_chosen] {
        const ScanResult r = scanner.scan(device, settings, [shared](double done) {
            // The callback stores progress in thousandths, so 0.456 becomes 456 and progressTick
            // shows 45 %. It answers false once cancel has been set.
            shared->permille = int(std::lround(std::clamp(done, 0.0, 1.0) * 1000));
            return !shared->cancel;
        });
        // The picture is built only from a scan that was not cancelled, reported no error and
        // delivered width x height pixels (5000 for 100 x 50); otherwise it stays empty.
        if (!r.cancelled && r.error.empty() && r.width > 0 && r.height > 0 &&
            r.pixels.size() == std::size_t(r.width) * std::size_t(r.height))
            outcome->picture = Bitmap::fromRgb32(r.width, r.height, r.pixels);
        // A cancelled scan carries no error, so pictureAcquired only shows the no-bitmap warning.
        if (!r.cancelled) outcome->error = r.error;
    };
    auto done = [this, outcome, shared = m_shared] {
        if (shared != m_shared) return;  // a scan the station no longer waits for
        pictureAcquired(outcome->picture, outcome->error);
    };
    runAside(std::move(work), std::move(done));
}

void ScannerCapture::cancel() {
    // While scanning, Cancel only raises the flag and keeps the window; at any other time it
    // closes the window.
    if (m_stage == Stage::Scanning) {
        // The scan stops at its next piece; its end comes back as an empty picture.
        if (m_shared) m_shared->cancel = true;
        m_cancelling = true;
        changed();
        return;
    }
    setVisible(false);
    if (m_converter.visible()) m_converter.showWindow();  // the converter comes to the front
    changed();
}

// Setup is set at once, without waiting for the old work to finish.
void ScannerCapture::abandonScan() {
    if (m_shared) m_shared->cancel = true;
    m_shared.reset();  // its end is dropped
    m_stage = Stage::Setup;
}

void ScannerCapture::progressTick() {
    if (m_stage != Stage::Scanning || !m_shared) return;
    // Integer division drops the fraction: 456 gives 45. Redrawing only when the percentage
    // changes keeps timer ticks that bring no progress from redrawing.
    const int percent = m_shared->permille / 10;
    if (percent == m_percent) return;
    m_percent = percent;
    changed();
}

void ScannerCapture::pictureAcquired(const Bitmap& picture, const std::string& error) {
    // The state is reset before the converter or any message is called, so new commands are
    // accepted from then on.
    m_stage = Stage::Setup;
    m_shared.reset();
    m_cancelling = false;
    setVisible(false);
    changed();
    // An empty picture still brings the converter forward; a scan error is reported first, then
    // the warning.
    if (picture.empty()) {
        m_converter.show();  // its working picture is the empty one
        if (!error.empty()) m_op.error(error);
        m_op.warn(kNoBitmap);
        return;
    }
    m_converter.takeCapture(picture, Jp2Converter::CaptureDevice::Scanner);
}

}  // namespace tavolk::convert
