#pragma once
// Reads a waterfall picture back as a receiving station shows it: the sound is
// run block by block through the station's own per-block processing (spectrum,
// averages, waterfall AGC, waterfall line) and every line the waterfall adds is
// kept, in black and white, so a line's pixel is the intensity drawn. A picture
// column is then read at its frequency and a picture row at the time it was
// sent, and compared with what was sent. Used by the waterfall picture tests and
// bench/wfpic_report; owns nothing but the receiver it builds.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "support/block_receiver.h"

namespace tavolk::test {

class WaterfallReadback {
public:
    static constexpr int kBlock = 1024;
    static constexpr int kFirstBin = 31;
    static constexpr double kBinHz = 11025.0 / 1024.0;

    // Lines of the waterfall, one per block of `samples`; a block the
    // waterfall skipped (below the squelch) reads as a black line. The sound
    // is played twice and the second time read, as by a station that has been
    // listening long enough for its waterfall AGC to settle.
    explicit WaterfallReadback(std::span<const std::int16_t> samples) {
        BlockReceiver rx;
        rx.frontEnd.waterfall.setColour(false);
        for (int pass = 0; pass < 2; ++pass) {
            m_lines.clear();
            for (std::size_t at = 0; at < samples.size(); at += kBlock) {
                std::array<std::int16_t, kBlock> block{};
                std::copy_n(samples.begin() + std::ptrdiff_t(at), std::min<std::size_t>(kBlock, samples.size() - at),
                            block.begin());
                rx.processor.process(block);
                std::array<std::uint8_t, display::Waterfall::kWidth> line{};
                if (rx.frontEnd.waterfallMoved) {
                    const auto top = rx.frontEnd.waterfall.picture().row(0);
                    for (int x = 0; x < display::Waterfall::kWidth; ++x) line[std::size_t(x)] = top[x] & 0xFF;
                }
                m_lines.push_back(line);
            }
        }
    }

    const std::vector<std::array<std::uint8_t, display::Waterfall::kWidth>>& lines() const { return m_lines; }

    // The intensity at `hz` over the samples t - span / 2 .. t + span / 2: the
    // mean of the lines whose blocks are centred there (the nearest line when
    // none is), each read as the larger of the two bins either side of the
    // frequency (a tone between two bins lights both). The waterfall is thus
    // resampled to the picture's rows by area, as a picture is shrunk.
    double at(double hz, double t, double span = 0) const {
        const double bin = hz / kBinHz - kFirstBin;
        const int lo = std::clamp(int(std::floor(bin)), 0, display::Waterfall::kWidth - 1);
        const int hi = std::clamp(lo + 1, 0, display::Waterfall::kWidth - 1);
        const int last = int(m_lines.size()) - 1;
        auto line = [&](int b) {
            const auto& l = m_lines[std::size_t(std::clamp(b, 0, last))];
            return double(std::max(l[std::size_t(lo)], l[std::size_t(hi)]));
        };
        const int first = int(std::ceil((t - span / 2 - kBlock / 2.0) / kBlock));
        const int end = int(std::floor((t + span / 2 - kBlock / 2.0) / kBlock));
        if (end < first) return line(int(std::lround((t - kBlock / 2.0) / kBlock)));
        double sum = 0;
        for (int b = first; b <= end; ++b) sum += line(b);
        return sum / (end - first + 1);
    }

    // Pearson correlation of `picture` (grey, w x h) with the waterfall read at
    // column j's frequency and around row i's time, over `rowSpan` samples.
    double correlation(const Bitmap& picture, const std::function<double(int)>& columnHz,
                       const std::function<double(int)>& rowSample, double rowSpan = 0) const {
        double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, n = 0;
        for (int i = 0; i < picture.height; ++i)
            for (int j = 0; j < picture.width; ++j) {
                const double x = double(picture.rgbAt(j, i) & 0xFF);
                const double y = at(columnHz(j), rowSample(i), rowSpan);
                sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y, n += 1;
            }
        const double cov = sxy - sx * sy / n, vx = sxx - sx * sx / n, vy = syy - sy * sy / n;
        return vx > 0 && vy > 0 ? cov / std::sqrt(vx * vy) : 0.0;
    }

private:
    std::vector<std::array<std::uint8_t, display::Waterfall::kWidth>> m_lines;
};

}  // namespace tavolk::test
