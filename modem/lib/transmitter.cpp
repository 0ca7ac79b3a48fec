#include "transmitter.h"

#include "datac1_modem.h"
#include "frame_code.h"
#include "signals.h"

#include <algorithm>
#include <cmath>

namespace tavolk::modem {

double transmissionSeconds(int frames, Mode mode) {
    static const double perFrame[] = {modemTiming(Waveform::Datac1).secondsPerFrame(),
                                      modemTiming(Waveform::Datac3).secondsPerFrame()};
    return kLeaderSeconds + frames * perFrame[static_cast<int>(waveformOf(mode))] + kTrailerSeconds;
}

CodingPlan planCoding(Mode mode, int64_t streamLength, int64_t fileSize) {
    CodingPlan plan;
    plan.estimateSeconds = estimatedAirSeconds(fileSize, mode);
    const double perFrame = transmissionSeconds(1, mode) - transmissionSeconds(0, mode);
    const double room = plan.estimateSeconds - transmissionSeconds(0, mode);
    // The weak-signal mode promises its air time (5000 bytes in three
    // minutes): its frames never run past the estimate. The others round.
    const int byTime = static_cast<int>(waveformOf(mode) == Waveform::Datac3 ? std::floor(room / perFrame)
                                                                             : std::lround(room / perFrame));
    plan.frames = std::max({1, byTime, CodeLayout::minimumFrames(mode, streamLength)});
    const CodeLayout layout(mode, streamLength, plan.frames);
    plan.blocks = layout.blocks();
    plan.symbolsPerBlock = layout.symbolsPerBlock();
    plan.codewordsPerBlock = layout.codewordsPerBlock();
    plan.airSeconds = transmissionSeconds(plan.frames, mode);
    return plan;
}

std::vector<float> assembleTransmission(const std::vector<float>& modem8000) {
    const auto data = resample(modem8000, double(kAudioRate) / kModemRate);
    const auto leader = markerSignal(Marker::Leader, kLeaderSeconds);
    const auto trailer = markerSignal(Marker::Trailer, kTrailerSeconds);
    std::vector<float> out;
    out.reserve(leader.size() + data.size() + trailer.size());
    out.insert(out.end(), leader.begin(), leader.end());
    // codec2 peaks near half scale; bring the data up to sit with the leader.
    for (float s : data) out.push_back(std::clamp(s * 1.2f, -1.0f, 1.0f));
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

}  // namespace tavolk::modem
