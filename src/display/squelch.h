// The RX and waterfall squelch: the three levels the operator can choose, their settings texts and
// thresholds in sample units, and the decisions taken against `RxLevel` each block. Pure functions:
// the chosen level text and the recording flags belong to the station and come in as arguments.
#pragma once

#include <array>
#include <string_view>

namespace tavolk::display {

struct SquelchLevel {
    std::string_view caption;       // menu item
    std::string_view settingsText;  // as stored in the settings file
    int threshold;                  // `SquelchThreshold`, sample units
};

inline constexpr std::string_view kSquelchMenuTitle = "               RX and WF squelch level :";
// Exactly these integers: 3267 and 326, not the 3277 and 328 that -20 and -40 dB would give.
inline constexpr std::array<SquelchLevel, 3> kSquelchLevels{{
    {"-20 dB (high)", "-20dB", 3267},
    {"-30 dB (low)", "-30dB", 1036},
    {"-40 dB (very low)", "-40dB", 326},
}};
inline constexpr std::string_view kDefaultSquelchText = "-40dB";
inline constexpr std::string_view kAbortRecordOnSquelchCaption = "Abort Record on RX squelch";

// The level a settings text stands for; any text other than the three means "-30dB".
const SquelchLevel& squelchLevelFor(std::string_view settingsText);
// `SquelchThreshold` for a settings text (3267, 1036 or 326; 1036 for anything unknown).
int squelchThresholdFor(std::string_view settingsText);

// `AboveSquelch`: the level reached the threshold (326 counts with "-40dB", 325.9 does not).
bool aboveSquelch(float rxLevel, int squelchThreshold);

// The squelch stop: a recording whose signal has gone is stopped when the operator asked for it,
// the recording is running from the Record button and the decoder is not busy. When this is true
// the station runs the Record button's click (stop), raises the button and runs `desligamute`.
struct SquelchStopState {
    bool aboveSquelch = false;
    bool abortRecordOnSquelch = false;  // "Abort Record on RX squelch" ticked
    bool recordButtonDown = false;
    bool recording = false;
    bool decoding = false;
};
bool squelchStopsRecording(const SquelchStopState& state);

}  // namespace tavolk::display
