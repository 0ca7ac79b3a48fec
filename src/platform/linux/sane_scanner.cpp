/*
 * Scans pages through the SANE library. `Handle` opens one device for a single call and closes it
 * when the call returns. The option helpers find an active option by name and check its type, unit
 * and size before they read or write a single word. Every public `SaneScanner` method takes
 * `m_lock` and calls `init`, which runs `sane_init` at most once. `scan` sets the mode, resolution
 * and area, and reads each frame into bytes. It spreads those bytes into one RGB buffer and packs
 * that buffer into 0xRRGGBB pixels.
 */
#include "platform/linux/sane_scanner.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace tavolk {

namespace {

// Option values and constraints come from the device: every one is checked
// before it is used as a size or an index.
struct Handle {
    // Null when the open failed; every caller checks this before using the handle.
    SANE_Handle h = nullptr;
    explicit Handle(const std::string& device) {
        if (sane_open(device.c_str(), &h) != SANE_STATUS_GOOD) h = nullptr;
    }
    ~Handle() {
        if (h) sane_close(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

int findOption(SANE_Handle h, const char* name) {
    SANE_Int count = 0;
    // Option 0 holds the number of options, itself included, so the search starts at 1. The 4096
    // cap bounds the loop when a device reports an absurd count.
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return -1;
    for (SANE_Int i = 1; i < count && i < 4096; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        // Inactive options are skipped, so an option the current mode disables reads as absent
        // (-1).
        if (d && d->name && std::strcmp(d->name, name) == 0 && SANE_OPTION_IS_ACTIVE(d->cap)) return i;
    }
    return -1;
}

double numberOf(const SANE_Option_Descriptor* d, SANE_Word w) {
    // A FIXED word is unfixed through `SANE_UNFIX`; an INT word is taken as it is.
    return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w);
}

SANE_Word wordOf(const SANE_Option_Descriptor* d, double v) {
    // An INT value is rounded to the nearest whole number, so 299.6 becomes 300.
    return d->type == SANE_TYPE_FIXED ? SANE_FIX(v) : SANE_Word(std::lround(v));
}

std::optional<double> numberOption(SANE_Handle h, const char* name) {
    const int i = findOption(h, name);
    if (i < 0) return std::nullopt;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
    // Only single-word numbers are read; an array option, whose size is larger, is refused so that
    // `w` cannot be overrun.
    if ((d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size != sizeof(SANE_Word)) return std::nullopt;
    SANE_Word w = 0;
    if (sane_control_option(h, i, SANE_ACTION_GET_VALUE, &w, nullptr) != SANE_STATUS_GOOD) return std::nullopt;
    return numberOf(d, w);
}

// An option in millimetres and the largest value it takes; none in another unit.
std::optional<double> maxMillimetres(SANE_Handle h, const char* name) {
    const int i = findOption(h, name);
    if (i < 0) return std::nullopt;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
    // An option in another unit, such as pixels, gives none, so callers never mistake pixels for
    // millimetres.
    if (d->unit != SANE_UNIT_MM || d->size != sizeof(SANE_Word)) return std::nullopt;
    if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range)
        return numberOf(d, d->constraint.range->max);
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
        // Element 0 of a word list is its count, clamped to 256. For example, {3, 210, 216, 297}
        // gives 297, and a count of 0 gives none.
        const SANE_Int n = std::clamp<SANE_Int>(d->constraint.word_list[0], 0, 256);
        std::optional<double> most;
        for (SANE_Int k = 1; k <= n; ++k) most = std::max(most.value_or(0.0), numberOf(d, d->constraint.word_list[k]));
        return most;
    }
    return std::nullopt;
}

std::vector<int> resolutionsOf(const SANE_Option_Descriptor* d) {
    std::vector<int> out;
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
        const SANE_Int n = std::clamp<SANE_Int>(d->constraint.word_list[0], 0, 256);
        for (SANE_Int k = 1; k <= n; ++k) {
            const double v = numberOf(d, d->constraint.word_list[k]);
            // Listed values outside 1..100000 dpi are dropped.
            if (v >= 1 && v <= 100000) out.push_back(int(std::lround(v)));
        }
    } else if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
        const double lo = numberOf(d, d->constraint.range->min);
        const double hi = numberOf(d, d->constraint.range->max);
        // A range offers only the common values it contains; a range of 100..600 gives 100, 150,
        // 200, 300 and 600.
        for (int v : {50, 75, 100, 150, 200, 300, 600, 1200})
            if (v >= lo && v <= hi) out.push_back(v);
    }
    std::sort(out.begin(), out.end());
    // Two listed values that round to the same integer leave one entry.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<std::string> modesOf(const SANE_Option_Descriptor* d) {
    std::vector<std::string> out;
    if (d->constraint_type != SANE_CONSTRAINT_STRING_LIST || !d->constraint.string_list) return out;
    // The string list ends with a null entry; at most 64 modes are taken.
    for (int k = 0; k < 64 && d->constraint.string_list[k]; ++k) out.emplace_back(d->constraint.string_list[k]);
    return out;
}

void setNumber(SANE_Handle h, const char* name, double value) {
    const int i = findOption(h, name);
    if (i < 0) return;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
    if ((d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size != sizeof(SANE_Word)) return;
    SANE_Word w = wordOf(d, value);
    // The status is not checked: a refused value leaves the device's own setting.
    sane_control_option(h, i, SANE_ACTION_SET_VALUE, &w, nullptr);
}

void setString(SANE_Handle h, const char* name, const std::string& value) {
    const int i = findOption(h, name);
    if (i < 0) return;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
    // The value must fit in the option's size together with its terminating null; a value that is
    // too long is ignored without a word. The zero-filled buffer supplies that null.
    if (d->type != SANE_TYPE_STRING || d->size <= 0 || value.size() >= std::size_t(d->size)) return;
    std::vector<char> buf(std::size_t(d->size), '\0');
    std::memcpy(buf.data(), value.data(), value.size());
    sane_control_option(h, i, SANE_ACTION_SET_VALUE, buf.data(), nullptr);
}

// A sample of `depth` bits at `index` of a line, scaled to 0..255.
std::uint32_t sampleAt(const std::uint8_t* line, int depth, std::size_t index) {
    switch (depth) {
    // Bits are read from the most significant bit first; index 10 reads bit 5 of byte 1, and a set
    // bit gives 0 (black).
    case 1: return (line[index / 8] >> (7 - index % 8)) & 1 ? 0 : 255;  // 1 is black
    case 16: {
        std::uint16_t v;
        std::memcpy(&v, line + index * 2, 2);  // the machine's byte order
        // Only the high byte is kept, so 0xABCD gives 0xAB.
        return v >> 8;
    }
    default: return line[index];
    }
}

// That is 400 million pixels, checked as the data arrives.
constexpr std::size_t kMaxPixels = 20000u * 20000u;  // a generous A3 at 1200 dpi is far below

}  // namespace

SaneScanner::~SaneScanner() {
    std::lock_guard lock(m_lock);
    // `sane_exit` pairs with a `sane_init` that succeeded, and with nothing else.
    if (m_ready) sane_exit();
}

bool SaneScanner::init() {
    // A failed `sane_init` is not retried: every later call returns false at once.
    if (!m_tried) {
        m_tried = true;
        SANE_Int version = 0;
        m_ready = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    }
    return m_ready;
}

bool SaneScanner::available() {
    std::lock_guard lock(m_lock);
    return init();
}

std::vector<ScannerDevice> SaneScanner::devices() {
    std::lock_guard lock(m_lock);
    std::vector<ScannerDevice> out;
    if (!init()) return out;
    const SANE_Device** list = nullptr;
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list) return out;
    // The device list ends with a null entry; at most 256 devices are taken.
    for (int i = 0; list[i] && i < 256; ++i) {
        const SANE_Device* d = list[i];
        if (!d->name) continue;
        out.push_back({d->name, d->vendor ? d->vendor : "", d->model ? d->model : "", d->type ? d->type : ""});
    }
    return out;
}

ScannerOptions SaneScanner::options(const std::string& device) {
    std::lock_guard lock(m_lock);
    ScannerOptions o;
    if (!init()) return o;
    Handle h(device);
    if (!h.h) return o;
    if (const int i = findOption(h.h, SANE_NAME_SCAN_RESOLUTION); i >= 0) {
        o.resolutions = resolutionsOf(sane_get_option_descriptor(h.h, i));
        // The resolution is 0 when its value cannot be read as one number.
        o.resolution = int(std::lround(numberOption(h.h, SANE_NAME_SCAN_RESOLUTION).value_or(0)));
    }
    if (const int i = findOption(h.h, SANE_NAME_SCAN_MODE); i >= 0) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h.h, i);
        o.modes = modesOf(d);
        if (d->type == SANE_TYPE_STRING && d->size > 0 && d->size < 4096) {
            // The buffer has one byte more than the option's size, so the mode stays
            // null-terminated even if the device fills it.
            std::vector<char> buf(std::size_t(d->size) + 1, '\0');
            if (sane_control_option(h.h, i, SANE_ACTION_GET_VALUE, buf.data(), nullptr) == SANE_STATUS_GOOD)
                o.mode = buf.data();
        }
    }
    const auto tlx = numberOption(h.h, SANE_NAME_SCAN_TL_X), brx = numberOption(h.h, SANE_NAME_SCAN_BR_X);
    const auto tly = numberOption(h.h, SANE_NAME_SCAN_TL_Y), bry = numberOption(h.h, SANE_NAME_SCAN_BR_Y);
    if (tlx && brx && tly && bry) {
        // Reversed corners give 0 rather than a negative size.
        o.areaWidthMm = std::max(0.0, *brx - *tlx);
        o.areaHeightMm = std::max(0.0, *bry - *tly);
    }
    const auto maxX = maxMillimetres(h.h, SANE_NAME_SCAN_BR_X), maxY = maxMillimetres(h.h, SANE_NAME_SCAN_BR_Y);
    // The glass size is taken only when both maxima lie in 0..10000 mm; otherwise the fields keep
    // their defaults.
    if (maxX && maxY && *maxX > 0 && *maxY > 0 && *maxX < 10000 && *maxY < 10000) {
        o.maxWidthMm = *maxX;
        o.maxHeightMm = *maxY;
    }
    return o;
}

ScanResult SaneScanner::scan(const std::string& device, const ScanSettings& settings,
                             const std::function<bool(double)>& progress) {
    std::lock_guard lock(m_lock);
    ScanResult r;
    if (!init()) {
        r.error = "No scanner library";
        return r;
    }
    Handle h(device);
    if (!h.h) {
        r.error = "The scanner " + device + " cannot be opened";
        return r;
    }
    if (!settings.mode.empty()) setString(h.h, SANE_NAME_SCAN_MODE, settings.mode);
    if (settings.resolution > 0) setNumber(h.h, SANE_NAME_SCAN_RESOLUTION, settings.resolution);
    // An area is set only when both bottom-right options are in millimetres. It is measured from
    // the top-left corner of the glass.
    if (settings.areaWidthMm > 0 && settings.areaHeightMm > 0 && maxMillimetres(h.h, SANE_NAME_SCAN_BR_X) &&
        maxMillimetres(h.h, SANE_NAME_SCAN_BR_Y)) {
        // The device keeps each corner inside its glass.
        setNumber(h.h, SANE_NAME_SCAN_TL_X, 0);
        setNumber(h.h, SANE_NAME_SCAN_TL_Y, 0);
        setNumber(h.h, SANE_NAME_SCAN_BR_X, settings.areaWidthMm);
        setNumber(h.h, SANE_NAME_SCAN_BR_Y, settings.areaHeightMm);
    }

    // Frames: one for grey or RGB, three (red, green, blue) on a three-pass scanner.
    std::vector<std::uint8_t> rgb;  // 3 bytes a pixel
    bool lastFrame = false;
    // Each pass reads one frame, with its own `sane_start`, until the device marks the last frame.
    while (!lastFrame) {
        SANE_Status st = sane_start(h.h);
        if (st == SANE_STATUS_CANCELLED) {
            r.cancelled = true;
            return r;
        }
        if (st != SANE_STATUS_GOOD) {
            r.error = sane_strstatus(st);
            return r;
        }
        SANE_Parameters p{};
        if (sane_get_parameters(h.h, &p) != SANE_STATUS_GOOD || p.bytes_per_line <= 0 || p.pixels_per_line <= 0 ||
            p.pixels_per_line > 100000 || (p.depth != 1 && p.depth != 8 && p.depth != 16)) {
            sane_cancel(h.h);
            r.error = "The scanner's picture format is not one the station reads";
            return r;
        }
        lastFrame = p.last_frame;
        const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
        // The line must hold every sample, or `sampleAt` would read past it. For example, 100 RGB
        // pixels at 8 bits need 2400 bits, which is 300 bytes.
        if (std::size_t(p.bytes_per_line) * 8 < std::size_t(p.pixels_per_line) * channels * p.depth) {
            sane_cancel(h.h);
            r.error = "The scanner's picture format is not one the station reads";
            return r;
        }
        const int width = p.pixels_per_line;
        // Every frame after the first must have the first frame's width.
        if (r.width && r.width != width) {
            sane_cancel(h.h);
            r.error = "The scanner's frames differ in size";
            return r;
        }
        r.width = width;
        // Lines as they come; a hand scanner does not know its height (-1) beforehand.
        const std::size_t lineBytes = std::size_t(p.bytes_per_line);
        // When the height is unknown, `expectedBytes` is 0 and progress stays at the start of the
        // frame.
        const double expectedBytes = p.lines > 0 ? double(lineBytes) * p.lines : 0;
        std::vector<std::uint8_t> data;
        std::vector<SANE_Byte> chunk(64 * 1024);
        double sofar = 0;
        for (;;) {
            SANE_Int len = 0;
            st = sane_read(h.h, chunk.data(), SANE_Int(chunk.size()), &len);
            if (st == SANE_STATUS_EOF) break;
            if (st == SANE_STATUS_CANCELLED) {
                r.cancelled = true;
                break;
            }
            if (st != SANE_STATUS_GOOD) {
                r.error = sane_strstatus(st);
                break;
            }
            // `len` is clamped to the chunk so that the insert below stays inside it.
            len = std::clamp<SANE_Int>(len, 0, SANE_Int(chunk.size()));
            data.insert(data.end(), chunk.begin(), chunk.begin() + len);
            // Complete lines times width are checked after every chunk, so an endless hand scan
            // stops before it uses unbounded memory.
            if (data.size() / lineBytes * std::size_t(width) > kMaxPixels) {
                r.error = "The scanned picture is too big";
                break;
            }
            sofar += len;
            const double frameShare = expectedBytes > 0 ? std::min(1.0, sofar / expectedBytes) : 0.0;
            const double frames =
                (p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE) ? 3.0 : 1.0;
            // The red, green and blue frames share the bar in thirds: green half read gives (1 +
            // 0.5) / 3 = 0.5.
            const double before = frames == 3.0 ? double(p.format - SANE_FRAME_RED) : 0.0;
            // A progress callback that returns false cancels the scan.
            if (progress && !progress((before + frameShare) / frames)) {
                r.cancelled = true;
                break;
            }
        }
        // On a cancel or an error, the part already read is discarded and the result holds no
        // picture.
        if (r.cancelled || !r.error.empty()) {
            sane_cancel(h.h);
            r.width = r.height = 0;
            r.pixels.clear();
            return r;
        }
        // A trailing partial line is dropped by the integer division.
        const int height = int(data.size() / lineBytes);
        if (r.height && r.height != height) {
            sane_cancel(h.h);
            r.error = "The scanner's frames differ in size";
            r.width = r.height = 0;
            return r;
        }
        r.height = height;
        // The buffer keeps its earlier bytes across frames because every frame has the same size.
        // This lets each single-colour frame fill its own channel of the same pixels.
        rgb.resize(std::size_t(width) * std::size_t(height) * 3);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* line = data.data() + std::size_t(y) * lineBytes;
            std::uint8_t* out = rgb.data() + std::size_t(y) * std::size_t(width) * 3;
            for (int x = 0; x < width; ++x) {
                std::uint8_t* px = out + std::size_t(x) * 3;
                switch (p.format) {
                case SANE_FRAME_GRAY:
                    px[0] = px[1] = px[2] = std::uint8_t(sampleAt(line, p.depth, std::size_t(x)));
                    break;
                case SANE_FRAME_RGB:
                    for (int c = 0; c < 3; ++c) px[c] = std::uint8_t(sampleAt(line, p.depth, std::size_t(x) * 3 + c));
                    break;
                case SANE_FRAME_RED: px[0] = std::uint8_t(sampleAt(line, p.depth, std::size_t(x))); break;
                case SANE_FRAME_GREEN: px[1] = std::uint8_t(sampleAt(line, p.depth, std::size_t(x))); break;
                case SANE_FRAME_BLUE: px[2] = std::uint8_t(sampleAt(line, p.depth, std::size_t(x))); break;
                }
            }
        }
    }
    // This call also runs after the last frame has been read successfully.
    sane_cancel(h.h);  // ends the scan: the device is ready for the next one
    r.pixels.resize(std::size_t(r.width) * std::size_t(r.height));
    for (std::size_t i = 0; i < r.pixels.size(); ++i)
        r.pixels[i] = (std::uint32_t(rgb[i * 3]) << 16) | (std::uint32_t(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
    // The final report of 1.0 cannot cancel the scan; its answer is ignored.
    if (progress) progress(1.0);
    return r;
}

}  // namespace tavolk
