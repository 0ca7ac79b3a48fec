#include "waterfall/waterfall_message.h"

#include <cmath>
#include <numbers>

#include "waterfall/waterfall_id.h"

namespace tavolk::waterfall {

MessageGrid messageGrid(const TextCell& cell) {
    MessageGrid a{};
    // Bars at both sides of the band show the reader where the text sits.
    for (int r = 1; r <= 22; ++r) {
        a[0][std::size_t(r)] = 70;
        a[kMsgColumns - 1][std::size_t(r)] = 70;
    }
    // Time runs down the waterfall, so the bottom pixel row is sent first.
    for (int r = 1; r <= 21; ++r) {
        const int y = 21 - r;
        for (int c = 3; c <= 112; ++c) {
            const int x = c - 3;
            const bool ink = x < cell.width && y < cell.height && (cell.at(x, y) & 0xFFFFFFu) != 0;
            a[std::size_t(c)][std::size_t(r)] = ink ? 100 : 0;
        }
    }
    return a;
}

std::array<float, kMsgColumns> messageToneTable(const std::function<double()>& uniform) {
    std::array<float, kMsgColumns> w{};
    for (int c = 0; c < kMsgColumns; ++c)
        w[std::size_t(c)] = float((510.0 + 15.0 * c + 2.0 * uniform()) * 2.0 * std::numbers::pi / 11025.0);
    return w;
}

void grava(const MessageGrid& a, const std::array<float, kMsgColumns>& tones, std::vector<std::int16_t>& out) {
    const std::array<float, 101> ramp = rampTable();
    const float g = 30.0f;
    float t = 1000000.0f;  // exact integers all the way: 1034500 < 2^24
    out.reserve(out.size() + std::size_t(kMsgLineSamples));
    for (int r = 0; r < kMsgSegments; ++r) {
        for (int n = 0; n < kMsgSegmentSamples; ++n) {
            const float w = ramp[std::size_t(n * 100 / kMsgSegmentSamples)];
            float sum = 0.0f;
            for (int c = 0; c < kMsgColumns; ++c) {
                const float from = a[std::size_t(c)][std::size_t(r)];
                const float to = a[std::size_t(c)][std::size_t(r + 1)];
                // A silent tone adds an exact zero: skipping it changes no sum.
                if (from == 0.0f && to == 0.0f) continue;
                const float level = from + (to - from) * w;
                // The product of a counter near 10^6 and the tone's step
                // needs more than single precision: taken in double.
                const double phase = double(t) * double(tones[std::size_t(c)]);
                sum += float(std::sin(phase)) * level;
            }
            t += 1.0f;
            const float y = g * sum;
            if (y > 32700.0f) out.push_back(32700);
            else if (y < -32700.0f) out.push_back(-32700);
            else out.push_back(std::int16_t(std::nearbyint(y)));  // to nearest, halves to even
        }
    }
}

std::vector<std::int16_t> synthesiseMessage(const std::vector<TextCell>& cells,
                                            const std::array<float, kMsgColumns>& tones) {
    std::vector<std::int16_t> out;
    out.reserve(cells.size() * std::size_t(kMsgLineSamples));
    for (const TextCell& cell : cells) grava(messageGrid(cell), tones, out);
    return out;
}

bool writeMessage(const std::filesystem::path& file, const std::vector<TextCell>& cells,
                  const std::array<float, kMsgColumns>& tones) {
    return writeWav(file, synthesiseMessage(cells, tones));
}

}  // namespace tavolk::waterfall
