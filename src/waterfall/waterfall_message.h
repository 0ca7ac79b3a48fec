#pragma once
// Waterfall text messages: one to four short lines written one after the
// other into a receiving waterfall. Each line is rendered into a small cell
// and every pixel column of the band becomes a steady tone whose loudness
// follows the cell's rows in time. The window that collects the lines and
// saves the result is WaterfallMessageWindow.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/text_renderer.h"

namespace tavolk::waterfall {

constexpr int kMsgCellWidth = 110;
constexpr int kMsgCellHeight = 21;
constexpr int kMsgColumns = 116;  // tones, 510 Hz upwards
constexpr int kMsgRows = 24;
constexpr int kMsgSegments = kMsgRows - 1;  // row pairs faded across
constexpr int kMsgSegmentSamples = 1500;
constexpr int kMsgLineSamples = kMsgSegments * kMsgSegmentSamples;  // 34500

// A[c][r]: loudness of tone c in row r.
using MessageGrid = std::array<std::array<std::uint8_t, kMsgRows>, kMsgColumns>;

// The grid of one line: rows 0 and 23 silent, edge bars of 70 in columns 0
// and 115 over rows 1..22, and the cell's pixel rows 20..0 (bottom up) in
// rows 1..21 of columns 3..112, 100 wherever the cell is not black.
MessageGrid messageGrid(const TextCell& cell);

// Tone c at 510 + 15 c + 2 u_c Hz, in radians per sample, single precision.
// `uniform` draws u in [0, 1) once per column.
std::array<float, kMsgColumns> messageToneTable(const std::function<double()>& uniform);

// Appends the 34500 samples of one line: counter from 1000000, scaled by 30
// and clipped to +-32700. Starts and ends in silence.
void appendLineSamples(const MessageGrid& grid, const std::array<float, kMsgColumns>& tones,
                       std::vector<std::int16_t>& out);  // grava

// All lines, one after the other, with one tone table.
std::vector<std::int16_t> synthesiseMessage(const std::vector<TextCell>& cells,
                                            const std::array<float, kMsgColumns>& tones);

// Header and all lines into `file`; false when it cannot be written.
bool writeMessage(const std::filesystem::path& file, const std::vector<TextCell>& cells,
                  const std::array<float, kMsgColumns>& tones);

}  // namespace tavolk::waterfall
