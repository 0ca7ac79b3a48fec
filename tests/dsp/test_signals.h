// Small generated blocks for the receive front-end tests: tones, constants, noise.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace tavolk::testing {

// Samples at the fixed 11025 Hz rate and rounds each value to the nearest integer; phase is in
// radians.
inline std::vector<std::int16_t> sineBlock(double hz, double amplitude, std::size_t n = 1024, double phase = 0.0) {
    std::vector<std::int16_t> block(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double v = amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / 11025.0 + phase);
        block[i] = static_cast<std::int16_t>(std::lround(v));
    }
    return block;
}

inline std::vector<std::int16_t> constantBlock(std::int16_t value, std::size_t n = 1024) {
    return std::vector<std::int16_t>(n, value);
}

// A seeded mt19937 makes the noise repeat from run to run, and each value is clamped to the int16
// range before narrowing.
inline std::vector<std::int16_t> noiseBlock(double sigma, unsigned seed, std::size_t n = 1024) {
    std::mt19937 generator(seed);
    std::normal_distribution<double> normal(0.0, sigma);
    std::vector<std::int16_t> block(n);
    for (auto& s : block) {
        s = static_cast<std::int16_t>(std::clamp(std::lround(normal(generator)), -32768L, 32767L));
    }
    return block;
}

}  // namespace tavolk::testing
