#pragma once
// The waterfall ID: a call sign drawn into every receiving waterfall by 125
// steady tones, one per pixel column of the rendered cell, whose loudness
// follows the cell's rows in time. This is the synthesis only; the window
// that asks for the call sign is WaterfallIdWindow.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/text_renderer.h"
#include "waterfall/tone_grid.h"

namespace tavolk::waterfall {

constexpr int kIdCellWidth = 125;
constexpr int kIdCellHeight = 25;
constexpr int kIdColumns = 125;  // tones
constexpr int kIdSegments = 26;  // row pairs faded across
constexpr int kIdSegmentSamples = 1600;
constexpr int kIdSamples = kIdSegments * kIdSegmentSamples;  // 41600
constexpr int kIdFileBytes = 44 + 2 * kIdSamples;            // 83244

// A[i][k]: loudness of tone i in row k (rows 0..30, columns 0..130; the
// synthesis reads columns 0..124 and rows 0..26).
using AmplitudeGrid = std::array<std::array<std::uint8_t, 31>, 131>;

// Row 0 silent, rows 1-2 the band-edge markers, rows 3..26 the cell's pixel
// rows 23..0 (bottom up): 100 wherever the cell is not black.
AmplitudeGrid amplitudeGrid(const TextCell& cell);

// u in [0, 1) from a generator seeded from the clock: each synthesis draws
// fresh tone offsets, so two files of one text differ.
std::function<double()> clockSeededUniform();

// The rendered cells of the ID and the messages: `font` at `pixelHeight`,
// yellow on black, centred.
TextStyle yellowOnBlack(const std::string& font, int pixelHeight);

// Tone i at 550 + 15 i + 2 u_i Hz, in radians per sample, single precision.
// `uniform` draws u in [0, 1) once per column.
std::array<float, kIdColumns> toneTable(const std::function<double()>& uniform);

// The 41600 samples of the ID: the two passes, scaled by 38000 / peak and
// clipped to +-32700.
std::vector<std::int16_t> synthesise(const AmplitudeGrid& grid, const std::array<float, kIdColumns>& tones);

// The 44-byte header of a 16-bit mono 11025 Hz file of `samples` samples.
std::array<std::uint8_t, 44> wavHeader(std::uint32_t samples);

// Header and samples into `file`; false when it cannot be written.
bool writeWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples);

}  // namespace tavolk::waterfall
