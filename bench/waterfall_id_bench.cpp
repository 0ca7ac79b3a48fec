// Cost of making a waterfall ID: the two-pass synthesis of 41600 samples from
// a rendered call sign, the work "If OK, Create !" does while the window waits.
#include <benchmark/benchmark.h>

#include "waterfall/waterfall_id.h"

namespace {

using namespace tavolk;
using namespace tavolk::waterfall;

// A cell with a third of its pixels inked, about what a six-letter call gives.
TextCell busyCell() {
    TextCell c{kIdCellWidth, kIdCellHeight, std::vector<std::uint32_t>(std::size_t(kIdCellWidth * kIdCellHeight), 0)};
    for (int y = 3; y < 21; ++y)
        for (int x = 16; x < 109; ++x)
            if ((x / 4 + y / 3) % 3 == 0) c.pixels[std::size_t(y * kIdCellWidth + x)] = 0xFFFF00;
    return c;
}

void IdSynthesis(benchmark::State& state) {
    const AmplitudeGrid grid = amplitudeGrid(busyCell());
    double u = 0.0;
    const auto tones = toneTable([&] { return u = u > 0.9 ? 0.0 : u + 0.1; });
    for (auto _ : state) benchmark::DoNotOptimize(synthesise(grid, tones));
}
BENCHMARK(IdSynthesis)->Unit(benchmark::kMillisecond);

}  // namespace
