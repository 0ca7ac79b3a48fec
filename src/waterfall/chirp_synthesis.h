#pragma once
// ChirpPix: a grey picture painted into a receiving waterfall by one swept
// tone instead of a steady tone per column, so the transmitter's whole peak
// power sits in one frequency at a time. Each row of the tool's input (four
// per picture row) lasts one sweep of 1/21 s (525 samples) through the
// columns, 21 Hz apart from f0; the sweep lingers at each column in proportion
// to its pixel's share of the row's power (Schroeder's phases for the row's
// amplitudes), so its envelope stays nearly flat while the receiver's
// 1024-point spectrum sees each column as a line exactly as loud as its pixel.
// Rows follow each other without a seam, or with a short fade where they
// differ. This is the arithmetic of the outside tool behind "chirppix.bat"
// (src/waterfall/tool), kept here so the benchmarks and tests measure exactly
// what it writes.
#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"
#include "waterfall/picture_synthesis.h"

namespace tavolk::waterfall {

constexpr int kChirpSweepSamples = 525;  // 11025 / 21: one sweep per input row
constexpr int kChirpPeak = 32000;        // amplitude of a white pixel

// How the rows are swept; the tool uses the defaults, the benchmark measures the others.
enum class ChirpMethod {
    SpectralSweep,  // the sweep's speed follows the pixels' power (the tool's)
    EnvelopeSweep,  // a linear sweep whose amplitude follows the pixels
};
struct ChirpShape {
    ChirpMethod method = ChirpMethod::SpectralSweep;
    bool upward = true;    // low to high frequency within a sweep
    int sweepsPerRow = 1;  // several sweeps of one row: longer rows, same band
};

// The sound of the tool's input picture (w' columns mirrored left to right,
// rows top to bottom, grey in any channel): the bottom row first, so the
// picture stands upright in a waterfall scrolling down; source column j
// (input column w' - 1 - j) at f0 + 21 j Hz.
std::vector<std::int16_t> chirpSynthesis(const Bitmap& input, int f0, ChirpShape shape = {});

}  // namespace tavolk::waterfall
