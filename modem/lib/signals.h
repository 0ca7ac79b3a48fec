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

// Where a leader or trailer was heard in a recording.
struct MarkerHeard {
    double fromSeconds = 0;  // the stretch it was heard over, a block or two wider
    double toSeconds = 0;    // than the marker itself
    double offsetHz = 0;     // the mistuning measured on it
    double share = 0;        // share of the audio's energy in its six tones
};

struct MarkersHeard {
    std::vector<MarkerHeard> leaders;  // in the order of the recording
    std::vector<MarkerHeard> trailers;
    bool tuned = false;   // a leader or trailer was heard anywhere
    double offsetHz = 0;  // mistuning measured on the clearest of them
};

// Searches the whole recording (11025 Hz) for leaders and trailers, wherever
// they are, and measures how far it is mistuned (range +-200 Hz, 1 Hz steps).
// A marker counts only when at least four of its six tones are there: a few
// steady tones that happen to sit on its frequencies are not a marker.
MarkersHeard findMarkers(const std::vector<float>& audio11025);

}  // namespace tavolk::modem
