// The signals that frame a transmission and the tone files of the station
// folder. Leader, trailer and abort are each six steady tones on the centres
// of the station's spectrum bins (11025/1024 Hz), chosen so that no two of the
// shapes, no shift of one within the capture range, and no pair of tuning
// tones line up on more than two tones.
#pragma once

#include <array>
#include <vector>

namespace tavolk::modem {

constexpr double kBinHz = 11025.0 / 1024.0;

enum class Marker { Leader, Trailer, Abort };

const std::array<int, 6>& markerBins(Marker marker);

constexpr double kLeaderSeconds = 2.0;
constexpr double kTrailerSeconds = 0.8;
constexpr double kAbortSeconds = 1.2;

// At 11025 samples per second, peak at most 0.6 of full scale, with short
// raised-cosine edges.
std::vector<float> markerSignal(Marker marker, double seconds);

std::vector<float> toneSignal(const std::vector<double>& hz, double seconds, double peak);

// Estimates how far a recording is mistuned, in Hz (range +-200 Hz, 1 Hz
// steps), from the leader in its first seconds or the trailer at its end.
// Returns false when neither is found.
bool estimateMarkerOffset(const std::vector<float>& audio11025, double& offsetHz);

}  // namespace tavolk::modem
