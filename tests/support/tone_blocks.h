#pragma once
// Tones as samples, and how much of a captured block one frequency holds:
// for the tests that play into a sound server and listen to what comes back.
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/block_ring.h"
#include "platform/sound_input.h"

namespace tavolk::test {

// 16-bit mono samples of a steady tone at 11025 Hz.
inline std::vector<std::int16_t> toneSamples(double hz, double seconds, double amplitude) {
    std::vector<std::int16_t> v(std::size_t(seconds * kSampleRate));
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::int16_t(amplitude * std::sin(2.0 * M_PI * hz * double(i) / kSampleRate));
    return v;
}

// Power of one frequency in a block, relative to the block's total power.
inline double toneShare(const Block& b, double hz) {
    const double w = 2.0 * M_PI * hz / kSampleRate;
    double s1 = 0, s2 = 0, total = 0;
    for (std::int16_t x : b) {
        const double s0 = x + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
        total += double(x) * x;
    }
    const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
    return total > 0 ? power / (total * kBlockSamples / 2.0) : 0.0;
}

}  // namespace tavolk::test
