/*
 * Looks up squelch levels by settings text and evaluates the squelch decisions as stateless
 * functions.
 */
#include "display/squelch.h"

namespace tavolk::display {

const SquelchLevel& squelchLevelFor(std::string_view settingsText) {
    for (const auto& level : kSquelchLevels) {
        if (level.settingsText == settingsText) {
            return level;
        }
    }
    // The fallback is the middle entry, "-30dB" with threshold 1036.
    return kSquelchLevels[1];
}

int squelchThresholdFor(std::string_view settingsText) { return squelchLevelFor(settingsText).threshold; }

bool aboveSquelch(float rxLevel, int squelchThreshold) {
    // Both sides become double so the float level meets the integer threshold exactly.
    return static_cast<double>(rxLevel) >= static_cast<double>(squelchThreshold);
}

bool squelchStopsRecording(const SquelchStopState& state) {
    return !state.aboveSquelch && state.abortRecordOnSquelch && state.recordButtonDown && state.recording &&
           !state.decoding;
}

}  // namespace tavolk::display
