// The spectrum trace (233 x 106, black): one column per bin of the watched band, drawn every block
// in a colour that tells what the detector found. Owns `TracePoints`, the "Average" and vertical
// scale choices (`LogOffset`, `LogFactor`) and the picture; the gain and detector state come in.
//
// Log scales: a magnitude of zero (or anything not positive) has no logarithm; it is drawn at
// y = box height, the bottom edge where the unused points rest, i.e. as "below the scale".
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "display/pixel_buffer.h"

namespace tavolk::display {

enum class VerticalScale {
    Linear,
    Log60dB,   // `LogOffset` 249, `LogFactor` 15
    Log100dB,  // `LogOffset` 150, `LogFactor` 9
};

struct VerticalScaleMenuItem {
    std::string_view caption;
    VerticalScale scale;
};

inline constexpr std::string_view kSpectrumMenuTitle = "   Spectrum :";
inline constexpr std::string_view kAverageCaption = "Average";
inline constexpr std::string_view kVerticalScaleMenuTitle = "   Vert. scale :";
inline constexpr std::array<VerticalScaleMenuItem, 3> kVerticalScaleMenu{{
    {"Linear", VerticalScale::Linear},
    {"Log. (60dB range)", VerticalScale::Log60dB},
    {"Log. (100dB range)", VerticalScale::Log100dB},
}};

// What the detector reports to the trace. The first three describe the previous block, the last
// this block, exactly as the detector leaves them when the trace is drawn.
struct DetectorFlags {
    bool leaderDetected = false;       // a leader was detected in the previous block
    bool trailerSeen = false;          // the trailer pattern was seen in the previous block
    float abortCorrelation = 0.0F;     // the abort correlation of the previous block
    bool tuningTonesDetected = false;  // the tuning tones are present in this block
};

// Pen colour as a colour value; the last matching rule wins: cyan, lime (leader), fuchsia
// (trailer), red (abort correlation above 0.6), yellow (tuning tones).
std::uint32_t tracePenColour(const DetectorFlags& flags);

class SpectrumTrace {
public:
    static constexpr int kWidth = 233;
    static constexpr int kHeight = 106;
    static constexpr int kPointCount = 264;

    SpectrumTrace();

    // One block, right after the AGC. spectrum: the block's `Spectrum` (at least 264 bins);
    // slowAverages: SlowAverage indexed by bin (at least 264 entries). Draws the picture.
    void process(std::span<const float> spectrum, std::span<const float> slowAverages, float displayScale,
                 const DetectorFlags& flags);

    // y of one magnitude under the current scale (whole part, truncated toward zero).
    int yFor(float magnitude, float displayScale) const;

    std::span<const Point> tracePoints() const { return m_tracePoints; }
    const PixelBuffer& picture() const { return m_picture; }
    std::uint32_t penColour() const { return m_penColour; }

    // "Average" (ticked at start): trace SlowAverage instead of the block's own spectrum.
    bool average() const { return m_average; }
    void setAverage(bool on) { m_average = on; }

    // "Linear" at start; the log factors start at the 60 dB values.
    VerticalScale verticalScale() const { return m_verticalScale; }
    void setVerticalScale(VerticalScale scale);
    int logOffset() const { return m_logOffset; }
    int logFactor() const { return m_logFactor; }

private:
    bool m_average = true;
    VerticalScale m_verticalScale = VerticalScale::Linear;
    int m_logOffset = 249;
    int m_logFactor = 15;
    std::uint32_t m_penColour = colour_value::kCyan;
    std::array<Point, kPointCount> m_tracePoints{};
    PixelBuffer m_picture;
};

}  // namespace tavolk::display
