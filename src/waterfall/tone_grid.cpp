/*
 * Builds the 101-entry raised-cosine fade, running from 0 at m = 0 to 1 at m = 100, that
 * appendToneSums reads.
 */
#include "waterfall/tone_grid.h"

namespace tavolk::waterfall {

std::array<float, 101> rampTable() {
    std::array<float, 101> r{};
    for (int m = 0; m <= 100; ++m) r[std::size_t(m)] = float(0.5 - 0.5 * std::cos(std::numbers::pi * m / 100.0));
    return r;
}

}  // namespace tavolk::waterfall
