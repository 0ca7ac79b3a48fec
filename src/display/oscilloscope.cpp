/*
 * Samples each audio block at a chosen stride into fixed screen points and records the block's
 * largest positive sample for the level meter. draw only repaints from the points the last process
 * left, so process must run first. The colour setters refuse to make trace and background equal;
 * setColours does not check.
 */
#include "display/oscilloscope.h"

#include <stdexcept>

namespace tavolk::display {

// m_scopeCentre is declared before m_scopeScale, so the scale's initialiser reads the finished
// centre (117); reordering these members would break it.
Oscilloscope::Oscilloscope()
    : m_scopeCentre(kHeight / 2)
      // 33767, not 32767: full scale stays a little inside the picture.
      ,
      m_scopeScale(static_cast<float>(m_scopeCentre) / 33767.0F),
      m_picture(kWidth, kHeight, pixelFromColourValue(colour_value::kDarkGreen)) {
    for (int i = 0; i < kPointCount; ++i) {
        m_scopePoints[i] = Point{i, m_scopeCentre};
    }
}

int Oscilloscope::process(std::span<const std::int16_t> block) {
    // X 4 reaches sample 596; anything shorter than that cannot be swept.
    if (block.size() < static_cast<std::size_t>((4 * kWidth) / 2 + 1)) {
        throw std::invalid_argument("Oscilloscope::process: block too short");
    }
    int peak = 0;
    for (int i = 0; i < kPointCount; ++i) {
        const int sample = block[static_cast<std::size_t>((m_sweepFactor * i) / 2)];
        // Example: sample -32768 gives about -113.5, so offset -113 and y 230; sample 32767 gives
        // offset 113 and y 4.
        const int offset = static_cast<int>(static_cast<double>(sample) * m_scopeScale);  // truncates
        m_scopePoints[i] = Point{i, m_scopeCentre - offset};
        if (sample > peak) {
            peak = sample;
        }
    }
    m_peak = peak;
    return peak;
}

void Oscilloscope::draw() {
    m_picture.fill(pixelFromColourValue(m_backgroundColour));
    m_picture.drawPolyline(std::span<const Point>(m_scopePoints.data(), kWidth), pixelFromColourValue(m_traceColour));
}

bool Oscilloscope::setSweepFactor(int factor) {
    if (factor != 1 && factor != 2 && factor != 4) {
        return false;
    }
    m_sweepFactor = factor;
    return true;
}

bool Oscilloscope::setTraceColour(std::uint32_t colourValue) {
    if (colourValue == m_backgroundColour) {
        return false;
    }
    m_traceColour = colourValue;
    return true;
}

bool Oscilloscope::setBackgroundColour(std::uint32_t colourValue) {
    if (colourValue == m_traceColour) {
        return false;
    }
    m_backgroundColour = colourValue;
    return true;
}

void Oscilloscope::setColours(std::uint32_t traceColourValue, std::uint32_t backgroundColourValue) {
    m_traceColour = traceColourValue;
    m_backgroundColour = backgroundColourValue;
}

}  // namespace tavolk::display
