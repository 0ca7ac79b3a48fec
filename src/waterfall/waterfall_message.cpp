/*
 * Turns a list of rendered text lines into one sound, each line synthesised on its own and
 * appended in order. messageGrid places the side bars and the cell's ink in a loudness grid, and
 * messageToneTable draws the column tones from 510 Hz. appendLineSamples scales each line's sums
 * by a fixed gain of 30 rather than by the line's peak, so every line keeps the same loudness
 * scale.
 */
#include "waterfall/waterfall_message.h"

#include <cmath>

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
        // r = 1 reads cell row 20 and r = 21 reads row 0. Grid column c shows cell column c - 3,
        // so columns 1 and 2 stay silent beside the left bar.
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
    return toneSteps<kMsgColumns>(510.0, uniform);
}

void appendLineSamples(const MessageGrid& a, const std::array<float, kMsgColumns>& tones,
                       std::vector<std::int16_t>& out) {
    std::vector<float> sums;
    appendToneSums(a, tones, 0, kMsgSegments, kMsgSegmentSamples, sums);
    // The fixed gain means a line's loudness follows how much ink it has, and dense lines can clip
    // at ±32700.
    const float g = 30.0f;
    out.reserve(out.size() + sums.size());
    for (float sum : sums) {
        const float y = g * sum;
        if (y > 32700.0f)
            out.push_back(32700);
        else if (y < -32700.0f)
            out.push_back(-32700);
        else
            out.push_back(std::int16_t(std::nearbyint(y)));  // to nearest, halves to even
    }
}

std::vector<std::int16_t> synthesiseMessage(const std::vector<TextCell>& cells,
                                            const std::array<float, kMsgColumns>& tones) {
    std::vector<std::int16_t> out;
    out.reserve(cells.size() * std::size_t(kMsgLineSamples));
    // Each line restarts the time counter at segment 0, so lines are rendered independently of
    // each other.
    for (const TextCell& cell : cells) appendLineSamples(messageGrid(cell), tones, out);
    return out;
}

bool writeMessage(const std::filesystem::path& file, const std::vector<TextCell>& cells,
                  const std::array<float, kMsgColumns>& tones) {
    return writeWav(file, synthesiseMessage(cells, tones));
}

}  // namespace tavolk::waterfall
