#pragma once
// The synthesis shared by everything that draws into a receiving waterfall
// (the ID, text messages, pictures): one steady tone per pixel column, whose
// loudness follows the column's levels row by row in time, each row faded
// into the next with a raised-cosine ramp. Callers scale and clip the sums.
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <numbers>
#include <vector>

namespace tavolk::waterfall {

// 0.5 - 0.5 cos(pi m / 100), m = 0..100.
std::array<float, 101> rampTable();

// Tone c at baseHz + 15 c + 2 u_c Hz, in radians per sample at 11025 Hz, single
// precision. `uniform` draws u in [0, 1) once per column.
template <std::size_t Columns>
std::array<float, Columns> toneSteps(double baseHz, const std::function<double()>& uniform) {
    std::array<float, Columns> w{};
    for (std::size_t c = 0; c < Columns; ++c)
        w[c] = float((baseHz + 15.0 * double(c) + 2.0 * uniform()) * 2.0 * std::numbers::pi / 11025.0);
    return w;
}

// Appends segments x segmentSamples sums to `out`: in segment r, tone c is as
// loud as grid[c][r] faded into grid[c][r + 1]. The time counter runs from
// 1000000 in single precision (exact integers below 2^24).
template <class Grid, std::size_t Columns>
void appendToneSums(const Grid& grid, const std::array<float, Columns>& tones, int segments, int segmentSamples,
                    std::vector<float>& out) {
    const std::array<float, 101> ramp = rampTable();
    float t = 1000000.0f;
    out.reserve(out.size() + std::size_t(segments) * std::size_t(segmentSamples));
    for (int r = 0; r < segments; ++r) {
        for (int s = 0; s < segmentSamples; ++s) {
            const float w = ramp[std::size_t(s * 100 / segmentSamples)];
            float sum = 0.0f;
            for (std::size_t c = 0; c < Columns; ++c) {
                const float from = grid[c][std::size_t(r)];
                const float to = grid[c][std::size_t(r + 1)];
                // A silent tone adds an exact zero: skipping it changes no sum.
                if (from == 0.0f && to == 0.0f) continue;
                const float level = from + (to - from) * w;
                // The product of a counter near 10^6 and the tone's step
                // needs more than single precision: taken in double.
                const double phase = double(t) * double(tones[c]);
                sum += float(std::sin(phase)) * level;
            }
            out.push_back(sum);
            t += 1.0f;
        }
    }
}

}  // namespace tavolk::waterfall
