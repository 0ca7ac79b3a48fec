/*
 * Turns a spectrum column, clamped to 0..232, into the cursor's frequency text in hertz.
 */
#include "display/frequency_readout.h"

#include <algorithm>
#include <cmath>

namespace tavolk::display {

std::string cursorFrequencyText(int x) {
    x = std::clamp(x, 0, 232);
    const double hz = std::nearbyint((x + 31) * 10.7666);
    return std::to_string(static_cast<long>(hz)) + " Hz";
}

}  // namespace tavolk::display
