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
#include <span>
#include <vector>

namespace tavolk::waterfall {

// 0.5 - 0.5 cos(pi m / 100), m = 0..100.
std::array<float, 101> rampTable();

// Tone c at baseHz + spacingHz c + spreadHz u_c Hz, in radians per sample at
// 11025 Hz, single precision. `uniform` draws u in [0, 1) once per column.
// The ID and the messages space their tones 15 Hz apart with 2 Hz of spread.
template <std::size_t Columns>
std::array<float, Columns> toneSteps(double baseHz, const std::function<double()>& uniform, double spacingHz = 15.0,
                                     double spreadHz = 2.0) {
    std::array<float, Columns> w{};
    for (std::size_t c = 0; c < Columns; ++c)
        w[c] = float((baseHz + spacingHz * double(c) + spreadHz * uniform()) * 2.0 * std::numbers::pi / 11025.0);
    return w;
}

// Appends `segments` x segmentSamples sums to `out`, starting at segment
// `first`: in segment r, tone c (tones[c]) is as loud as grid[c][r] faded into
// grid[c][r + 1], the tones added in increasing c. The time counter runs from
// 1000000 at segment 0 in single precision (exact integers below 2^24), so a
// synthesis cut into slices gives the same sums as one in a single run.
template <class Grid>
void appendToneSums(const Grid& grid, std::span<const float> tones, int first, int segments, int segmentSamples,
                    std::vector<float>& out) {
    const std::array<float, 101> ramp = rampTable();
    float t = 1000000.0f + float(first) * float(segmentSamples);
    out.reserve(out.size() + std::size_t(segments) * std::size_t(segmentSamples));
    for (int r = first; r < first + segments; ++r) {
        for (int s = 0; s < segmentSamples; ++s) {
            const float w = ramp[std::size_t(s * 100 / segmentSamples)];
            float sum = 0.0f;
            for (std::size_t c = 0; c < tones.size(); ++c) {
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
