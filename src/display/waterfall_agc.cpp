/*
 * Steps the display gain once per block toward the larger half-band peak, and derives the display
 * scale from it; both persist between calls.
 */
#include "display/waterfall_agc.h"

namespace tavolk::display {

namespace {
constexpr double kUpperTarget = 5000000.0;
constexpr double kLowerTarget = 4250000.0;
}  // namespace

float WaterfallAgc::process(float peakLow, float peakHigh) {
    const double peak = peakHigh > peakLow ? peakHigh : peakLow;
    // At start, with gain 2000 and peak 10000: 2000 x 10000 / 2 is over 5000000, so the gain
    // halves to 1000. Then 1000 x 10000 is still over, giving 900. Finally the cap sets it to 90,
    // for a display scale of 0.0009.
    if (m_enabled) {
        // Each test sees the gain as the previous one left it.
        if (static_cast<double>(m_agcGain) * peak / 2.0 > kUpperTarget) {
            m_agcGain = static_cast<float>(m_agcGain / 2.0);
        }
        if (static_cast<double>(m_agcGain) * peak > kUpperTarget) {
            m_agcGain = static_cast<float>(m_agcGain * 0.9);
        }
        if (static_cast<double>(m_agcGain) * peak < kLowerTarget) {
            m_agcGain = static_cast<float>(m_agcGain * 1.1);
        }
        if (m_agcGain > kMaxGain) {
            m_agcGain = kMaxGain;
        }
    } else {
        m_agcGain = kGainWhenOff;
    }
    m_displayScale = static_cast<float>(m_agcGain / 100000.0);
    return m_displayScale;
}

}  // namespace tavolk::display
