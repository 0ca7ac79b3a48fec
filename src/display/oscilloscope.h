// The oscilloscope of the "Scope / Status" tab: samples each block, finds its positive peak
// (which drives the RX level) and draws the waveform. Owns `ScopePoints`, `SweepFactor`,
// `ScopeCentre`, `ScopeScale`, the trace and background colours and its 298 x 234 picture.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "display/pixel_buffer.h"

namespace tavolk::display {

struct SweepMenuItem {
    std::string_view caption;
    int sweepFactor;
};

inline constexpr std::string_view kOscilloscopeMenuTitle = "Oscilloscope :";
inline constexpr std::string_view kSweepMenuTitle = "Sweep time :";
inline constexpr std::array<SweepMenuItem, 3> kSweepMenu{{{"X 1", 1}, {"X 2", 2}, {"X 4", 4}}};

class Oscilloscope {
public:
    static constexpr int kWidth = 298;
    static constexpr int kHeight = 234;
    static constexpr int kPointCount = kWidth + 1;

    // Geometry as computed at capture start: centre line height div 2, scale centre / 33767.
    Oscilloscope();

    // Sampling and peak for one block (1024 samples): point i is (i, centre - sample x scale) for
    // sample block[(SweepFactor x i) div 2], i = 0 .. width. Returns the largest sampled value,
    // never below 0: only positive excursions of the sampled values count.
    int process(std::span<const std::int16_t> block);
    int peak() const { return m_peak; }

    // Repaints the picture from the last points: background, then points 0 .. width - 1 as one
    // polyline in the trace colour. Call only while the tab is shown.
    void draw();
    const PixelBuffer& picture() const { return m_picture; }

    std::span<const Point> scopePoints() const { return m_scopePoints; }
    int scopeCentre() const { return m_scopeCentre; }
    float scopeScale() const { return m_scopeScale; }

    // `SweepFactor`: 1, 2 (at start) or 4; other values are refused (returns false).
    int sweepFactor() const { return m_sweepFactor; }
    bool setSweepFactor(int factor);

    // Colours as colour values (settings lines "bk=" and "tr="). A new trace colour is taken only
    // when it differs from the background and vice versa, so the trace never vanishes; returns
    // whether the colour was taken.
    std::uint32_t traceColour() const { return m_traceColour; }
    std::uint32_t backgroundColour() const { return m_backgroundColour; }
    bool setTraceColour(std::uint32_t colourValue);
    bool setBackgroundColour(std::uint32_t colourValue);
    // Both at once, as read from the settings file: taken as they are, without the rule above.
    void setColours(std::uint32_t traceColourValue, std::uint32_t backgroundColourValue);

private:
    int m_scopeCentre;
    float m_scopeScale;
    int m_sweepFactor = 2;
    int m_peak = 0;
    std::uint32_t m_traceColour = colour_value::kLime;
    std::uint32_t m_backgroundColour = colour_value::kDarkGreen;
    std::array<Point, kPointCount> m_scopePoints{};
    PixelBuffer m_picture;
};

}  // namespace tavolk::display
