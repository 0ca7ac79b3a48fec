/*
 * Pure helpers with no state. Each turns slider positions, picture sizes and settings strings into
 * targets, sizes, encoder options or label texts. Scaling, zoom and slider values all round
 * through roundEven, so they agree with one another.
 */
#include "convert/converter_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/tx_modes.h"

namespace tavolk::convert {

// nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2, 3.5 gives 4.
int roundEven(double v) { return int(std::nearbyint(v)); }

Size scaled(Size size, double factor) { return {roundEven(size.width * factor), roundEven(size.height * factor)}; }

std::int64_t targetForSlider(int position, std::int64_t sourceSize) {
    // Position 77 gives 5929, cut to 5900; position 250 gives 62500, cut to 62000.
    std::int64_t s = std::int64_t(position) * position;
    if (s <= 50000) s = s / 100 * 100;
    if (s > 50000) s = s / 1000 * 1000;
    // A source of 500 bytes or less, or a size of 0 when none is known, leaves the target
    // uncapped.
    if (sourceSize > 500 && s > sourceSize) s = sourceSize;
    return s;
}

int sliderForTarget(std::int64_t bytes) {
    // Negative sizes count as 0 and then clamp to the minimum position. 5900 bytes give
    // round(76.8) = 77.
    return std::clamp(roundEven(std::sqrt(double(std::max<std::int64_t>(0, bytes)))), kSliderMin, kSliderMax);
}

std::string targetSizeText(std::int64_t bytes) { return "Jp2 file size = " + std::to_string(bytes) + " bytes"; }

double jp2Rate(std::int64_t targetBytes, std::int64_t pixels) { return double(targetBytes) / (3.0 * double(pixels)); }

namespace {

// Fifteen significant digits in plain decimal notation, trailing zeros dropped.
std::string plainDecimal(double v) {
    char buf[64];
    // For a positive value this always yields one digit, the point and fourteen digits, so the
    // digits and the exponent can be picked out by position.
    std::snprintf(buf, sizeof buf, "%.14e", v);  // d.dddddddddddddde[+-]xx
    std::string digits(1, buf[0]);
    digits.append(buf + 2, 14);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // 0.0064019… has exponent -3 and becomes "0.", two zeros and then its digits.
    if (exponent < 0) return "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    const std::size_t whole = std::size_t(exponent) + 1;
    // 12.5 gives digits 125 with two whole places, so "12.5". 100 gives the single digit 1 with
    // three whole places, so "100".
    if (digits.size() <= whole) return digits + std::string(whole - digits.size(), '0');
    return digits.substr(0, whole) + "." + digits.substr(whole);
}

}  // namespace

std::string rateOption(std::int64_t targetBytes, std::int64_t pixels) {
    const double rate = jp2Rate(targetBytes, pixels);
    if (rate > 0 && rate < 0.00001) {
        // Five decimals would leave nothing of it (and cutting a number written
        // with an exponent loses the exponent): two digits and the exponent.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.14e", rate);
        // The first three characters of the mantissa and the exponent as printed, with its sign
        // and two digits, so a rate of 4.2e-6 becomes "rate=4.2e-06".
        return std::string("rate=") + std::string(buf, 3) + "e" + (std::strchr(buf, 'e') + 1);
    }
    // The cut keeps "rate=" and seven characters of the number. For a rate below 1 that is "0."
    // and five decimals; anything further is dropped, not rounded.
    return ("rate=" + plainDecimal(rate)).substr(0, 12);
}

std::optional<std::int64_t> txSeconds(std::int64_t size, const std::string& txMode) {
    const auto mode = txModeOfCode(txMode);
    if (!mode) return std::nullopt;
    // Integer arithmetic: 7000 bytes at a factor of 15 give 105 + 4 = 109 seconds. An unknown mode
    // code gives nothing.
    return size * mode->airTimeFactor / 1000 + 4;
}

std::string txEstimateText(std::int64_t seconds, const std::string& txMode) {
    return "About " + std::to_string(seconds) + " sec. to TX  (with " + txMode + "% redund.)";
}

Size resizeLimit(const std::string& jp2ResizeLimit) {
    if (jp2ResizeLimit == "1") return {640, 480};
    if (jp2ResizeLimit == "2") return {320, 240};
    if (jp2ResizeLimit == "3") return {384, 288};
    // "0", an empty setting and any other text all fall through to 800 x 600.
    return {800, 600};
}

std::optional<Size> autoResizeSize(Size picture, Size limit) {
    if (picture.width <= limit.width && picture.height <= limit.height) return std::nullopt;
    double f = double(limit.width) / picture.width;
    const double fh = double(limit.height) / picture.height;
    // The smaller factor wins, so both sides fit. 1600 x 900 into 800 x 600 uses 0.5 rather than
    // 0.67 and gives 800 x 450.
    if (fh < f) f = fh;
    Size s = scaled(picture, f);
    // A very thin picture keeps at least one pixel across.
    s.width = std::max(1, s.width);
    // 10000 x 5 into 800 x 600 scales by 0.08, giving a height of 0.4, which rounds to 0 and is
    // raised to 1.
    s.height = std::max(1, s.height);
    return s;
}

std::optional<ViewFit> fitView(Size picture) {
    if (picture.width <= kViewSize.width && picture.height <= kViewSize.height) return std::nullopt;
    double z = double(kViewSize.width) / picture.width;
    const double zh = double(kViewSize.height) / picture.height;
    // 640 x 480 gives 0.6 on both sides, displayed as 384 x 288 and labelled "60 %".
    if (zh < z) z = zh;
    return ViewFit{z, scaled(picture, z)};
}

std::string zoomText(double zoom) { return std::to_string(roundEven(zoom * 100)) + " %"; }

std::string sizeText(Size size) { return std::to_string(size.width) + " x " + std::to_string(size.height); }

bool deletesCaptureFile(PictureSource source) { return source != PictureSource::Thumbnail; }

bool fitsView(PictureSource source) {
    return source == PictureSource::Open || source == PictureSource::PasteAsNewImage;
}

std::string withExtension(const std::string& name, const std::string& extension) {
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.find_last_of('.');
    // A dot only counts when it comes after the last separator. "dir.v/file" gets ".jp2" appended,
    // while "a.b.png" becomes "a.b.jp2".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + extension;
    return name.substr(0, dot) + extension;
}

std::string jp2NameFor(PictureSource source, const std::string& fileName) {
    std::string name = fileName;
    // Pasted and captured pictures keep their names unchanged apart from the extension.
    if (source == PictureSource::Open || source == PictureSource::Thumbnail)
        for (char& c : name)
            if (c == ' ' || c == '&') c = '_';
    return withExtension(name, ".jp2");
}

std::string captionFor(PictureSource source, const std::string& fileName) {
    switch (source) {
    case PictureSource::Open: return " Jp2 converter.    Org. file: " + fileName;
    case PictureSource::PasteAsNewImage: return " Jp2 converter.    Picture from clipboard : " + fileName;
    case PictureSource::Thumbnail: return " Jp2 converter.    File: " + fileName;
    case PictureSource::Capture: return " Jp2 converter.     " + fileName;
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

std::string dateTimeName(int month, int day, int hour, int minute) {
    char buf[32];
    // Each field is reduced modulo 100 to keep two digits: month 3, day 7, hour 9 and minute 5
    // give "03070905".
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d", month % 100, day % 100, hour % 100, minute % 100);
    return buf;
}

}  // namespace tavolk::convert
