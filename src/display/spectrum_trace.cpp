/*
 * Turns one block's spectrum into a polyline of 233 points, one per bin 31 .. 263, and redraws the
 * black picture with it. yFor maps a magnitude to a row under the linear or log scale,
 * tracePenColour picks the pen from the detector flags, and process joins them. Points below bin
 * 31 stay parked outside the picture so the whole array is drawn as one polyline.
 */
#include "display/spectrum_trace.h"

#include <cmath>
#include <stdexcept>

namespace tavolk::display {

namespace {

constexpr int kFirstBin = 31;
constexpr int kLastBin = 263;

// Keeps absurd gains or magnitudes from overflowing the integer conversion; such points lie far
// outside the picture either way and the line clipping treats them alike.
int wholePart(double y) {
    if (!(y > -1.0e6)) {
        return -1000000;  // also NaN
    }
    if (y > 1.0e6) {
        return 1000000;
    }
    return static_cast<int>(y);
}

}  // namespace

// Example: leader and trailer both set give fuchsia; an abort correlation of exactly 0.6 leaves
// the pen unchanged.
std::uint32_t tracePenColour(const DetectorFlags& flags) {
    std::uint32_t colour = colour_value::kCyan;
    if (flags.leaderDetected) {
        colour = colour_value::kLime;
    }
    if (flags.trailerSeen) {
        colour = colour_value::kFuchsia;
    }
    if (flags.abortCorrelation > 0.6F) {
        colour = colour_value::kRed;
    }
    if (flags.tuningTonesDetected) {
        colour = colour_value::kYellow;
    }
    return colour;
}

SpectrumTrace::SpectrumTrace() : m_picture(kWidth, kHeight, 0) {
    for (int k = 0; k < kPointCount; ++k) {
        // x = -1 and y = kHeight both lie outside the picture, so these points never light a
        // pixel.
        m_tracePoints[k] = Point{-1, kHeight};
    }
}

void SpectrumTrace::setVerticalScale(VerticalScale scale) {
    m_verticalScale = scale;
    if (scale == VerticalScale::Log60dB) {
        m_logOffset = 249;
        m_logFactor = 15;
    } else if (scale == VerticalScale::Log100dB) {
        m_logOffset = 150;
        m_logFactor = 9;
    }
}

int SpectrumTrace::yFor(float magnitude, float displayScale) const {
    if (m_verticalScale == VerticalScale::Linear) {
        // Example: displayScale 0.5 and magnitude 100 give 106 - 50 = 56.
        return wholePart(kHeight - static_cast<double>(displayScale) * magnitude);
    }
    if (!(magnitude > 0.0F)) {
        return kHeight;  // no logarithm: drawn on the bottom edge
    }
    // Example on the 60 dB scale: magnitude 20000 gives ln ≈ 9.90, 249 - 148.5 = 100.5, row 100.
    return wholePart(m_logOffset - m_logFactor * std::log(static_cast<double>(magnitude)));
}

void SpectrumTrace::process(std::span<const float> spectrum, std::span<const float> slowAverages, float displayScale,
                            const DetectorFlags& flags) {
    if (spectrum.size() <= static_cast<std::size_t>(kLastBin) ||
        slowAverages.size() <= static_cast<std::size_t>(kLastBin)) {
        throw std::invalid_argument("SpectrumTrace::process: fewer than 264 bins");
    }
    // Cleared every block, so no old trace survives a change of scale or source.
    m_picture.fill(0);
    const std::span<const float> source = m_average ? slowAverages : spectrum;
    for (int k = kFirstBin; k <= kLastBin; ++k) {
        m_tracePoints[k] = Point{k - kFirstBin, yFor(source[k], displayScale)};
    }
    // Point 30 sits at x = -1 on bin 31's height, so the step up from the parked points stays
    // off-screen instead of drawing a streak down column 0.
    m_tracePoints[kFirstBin - 1] = Point{-1, m_tracePoints[kFirstBin].y};
    m_penColour = tracePenColour(flags);
    m_picture.drawPolyline(m_tracePoints, pixelFromColourValue(m_penColour));
}

}  // namespace tavolk::display
