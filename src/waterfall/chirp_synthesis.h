#pragma once
// ChirpPix: a grey picture painted into a receiving waterfall by one swept
// tone instead of a steady tone per column, so the transmitter's peak power
// is spent on one frequency at a time rather than on the rare peaks of many
// tones added up. Each row of the tool's input (four per picture row) lasts
// one sweep of 1/21 s (525 samples) through the columns, 21 Hz apart from f0,
// so the receiver's 1024-point spectrum sees each column as a steady line.
// A column's line has its pixel's level to the power 1.5 (the receiver's noise
// lifts the dark end, so the dark pixels give some of their share to the
// bright ones). The lines' phases start as Schroeder's sweep, lingering at each
// column in proportion to its power; rounds of clipping the envelope at its
// RMS and taking the phases back flatten it further; and clipping it at a
// ceiling under the loudest row's RMS, taking amplitudes and phases back,
// keeps the loudest rows' peaks down at the cost of a slightly darker row.
// All of it changes the lines only, so nothing falls between or outside the
// columns. The sound's peak-to-RMS ratio comes out near 5 dB, 2 above a
// steady sine; bench/wfpic_report measures each step against the others.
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
constexpr int kChirpPeak = 32000;        // the sound's peak amplitude

// How the rows are swept; the tool uses the defaults, the benchmark measures the others.
enum class ChirpMethod {
    SpectralSweep,  // the sweep's speed follows the pixels' power (the tool's)
    EnvelopeSweep,  // a linear sweep whose amplitude follows the pixels
};
struct ChirpShape {
    ChirpMethod method = ChirpMethod::SpectralSweep;
    bool upward = true;    // low to high frequency within a sweep
    int sweepsPerRow = 1;  // several sweeps of one row: longer rows, same band
    // The spectral sweep's refinements, each measured on its own in bench/wfpic_report.
    double levelPower = 1.5;      // a column's amplitude is its level (0..1) to this power
    bool continuePhases = false;  // a row's phases start from the row before's, not from its own sweep
    int flattenRounds = 10;       // rounds that flatten the envelope, amplitudes kept
    double ceiling = 0.8;         // envelope limit, of the loudest row's RMS; 0: none
};

// The sound of the tool's input picture (w' columns mirrored left to right,
// rows top to bottom, grey in any channel): the bottom row first, so the
// picture stands upright in a waterfall scrolling down; source column j
// (input column w' - 1 - j) at f0 + 21 j Hz.
std::vector<std::int16_t> chirpSynthesis(const Bitmap& input, int f0, ChirpShape shape = {});

}  // namespace tavolk::waterfall
