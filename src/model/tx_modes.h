#pragma once
// The station's transmit modes: the mode number the mode window and the mode
// button show ("Z11".."Z15"), the mode code the settings file keeps and the
// coder takes, and the air-time factor k of the estimate S x k div 1000 + 4.
// Z11 to Z14 are the four redundancies of the ordinary modem; Z15 is the
// weak-signal mode on the slower modem.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tavolk {

struct TxMode {
    int number;        // 11..15
    const char* code;  // "10", "20", "40", "70", "100"
    int airTimeFactor;
};

inline constexpr std::array<TxMode, 5> kTxModes{{
    {11, "10", 10},
    {12, "20", 11},
    {13, "40", 15},
    {14, "70", 28},
    {15, "100", 35},
}};

inline constexpr int kDefaultTxModeNumber = 12;

// The mode of a code; nothing for a code the station does not know.
std::optional<TxMode> txModeOfCode(const std::string& code);
// The mode of a number; the default mode for any other number.
TxMode txModeOfNumber(int number);
// The mode button's caption for a code: "Z12" for an unknown one.
std::string txModeCaption(const std::string& code);

}  // namespace tavolk
