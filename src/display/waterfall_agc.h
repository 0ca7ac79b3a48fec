// The display gain shared by the linear spectrum trace and the waterfall.
// Owns `AgcGain` (2000 at start, 7 while off, at most 90 after a step), `DisplayScale` and the
// "Waterfall  AGC" switch. It keeps the larger half-band peak 42.5 to 50 pixels high on the trace.
#pragma once

#include <string_view>

namespace tavolk::display {

inline constexpr std::string_view kWaterfallAgcCaption = "Waterfall  AGC";

class WaterfallAgc {
public:
    static constexpr float kInitialGain = 2000.0F;
    static constexpr float kGainWhenOff = 7.0F;
    static constexpr float kMaxGain = 90.0F;

    // One block, after the spectrum averages: adjust `AgcGain` against the larger of `PeakLow` and
    // `PeakHigh` (halve when twice over, x0.9 when over 5000000, x1.1 when under 4250000, cap 90),
    // or hold it at 7 while the AGC is off. Returns `DisplayScale` = `AgcGain` / 100000.
    float process(float peakLow, float peakHigh);

    float agcGain() const { return m_agcGain; }
    float displayScale() const { return m_displayScale; }

    // `WaterfallAgc`: on at start. Switching takes effect at the next block.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    void toggle() { m_enabled = !m_enabled; }

private:
    float m_agcGain = kInitialGain;
    float m_displayScale = kInitialGain / 100000.0F;
    bool m_enabled = true;
};

}  // namespace tavolk::display
