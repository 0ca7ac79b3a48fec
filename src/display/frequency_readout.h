// What the spectrum and waterfall say about frequency: the fixed marker dots under the spectrum,
// with their hints, and the cursor frequency readout. Column x shows bin x + 31.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "display/pixel_buffer.h"

namespace tavolk::display {

struct FrequencyMarker {
    int column;                 // x in the spectrum and waterfall
    int bin;                    // column + 31
    std::uint32_t colourValue;  // red for the tuning tones, green for the detector slice
    std::string_view hint;      // empty: no hint
};

// Red: the tuning tones (bins 110 and 142). Green: bins 43, 64, 193, 214; bins 43 and 214 bound
// the slice the detector correlates.
inline constexpr std::array<FrequencyMarker, 6> kFrequencyMarkers{{
    {79, 110, colour_value::kRed, "1180 Hz Tuning tone."},
    {111, 142, colour_value::kRed, "1520 Hz tunin tone."},
    {12, 43, colour_value::kGreen, ""},
    {33, 64, colour_value::kGreen, ""},
    {162, 193, colour_value::kGreen, ""},
    {183, 214, colour_value::kGreen, ""},
}};

inline constexpr std::string_view kCursorFrequencyIdleText = "---     ";

// The frequency under column x of the spectrum or waterfall: (x + 31) x 10.7666 rounded, then
// " Hz". x is clamped to the 233 columns (0 .. 232): "334 Hz" at 0, "2832 Hz" at 232.
std::string cursorFrequencyText(int x);

}  // namespace tavolk::display
