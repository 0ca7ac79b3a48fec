/*
 * Sizes and builds a transmission for the coder stages. planCoding picks a frame count from the
 * station's air-time estimate using transmissionSeconds. It then asks CodeLayout how the stream's
 * blocks and codewords spread over those frames. modulateCodedFrames reads the first frame's
 * header to choose the waveform and the burst size. assembleTransmission resamples that 8000 Hz
 * output and wraps it between the leader and trailer marker signals.
 */
#include "transmitter.h"

#include "datac1_modem.h"
#include "frame_code.h"
#include "signals.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tavolk::modem {

double transmissionSeconds(int frames, Mode mode) {
    const auto t = modemTiming(waveformOf(mode));
    const int perBurst = framesPerBurst(currentFormat(mode));
    // Bursts are rounded up, and each burst pays its own preamble and postamble: with 3 frames to
    // a burst, 7 frames need (7 + 2) / 3 = 3 bursts.
    const int bursts = (frames + perBurst - 1) / perBurst;
    const double samples = double(frames) * t.frameSamples + double(bursts) * (t.preambleSamples + t.postambleSamples);
    return kLeaderSeconds + samples / kModemRate + kTrailerSeconds;
}

CodingPlan planCoding(Mode mode, int64_t streamLength, int64_t fileSize) {
    CodingPlan plan;
    plan.estimateSeconds = estimatedAirSeconds(fileSize, mode);
    int byTime = 0;
    if (waveformOf(mode) == Waveform::Datac3) {
        // The weak-signal mode promises its air time (5000 bytes in three
        // minutes): its frames never run past the estimate.
        while (transmissionSeconds(byTime + 1, mode) <= plan.estimateSeconds) ++byTime;
    } else {
        // Zero frames means zero bursts, so this difference is one frame plus one burst's preamble
        // and postamble, taken as the cost of each frame.
        const double perFrame = transmissionSeconds(1, mode) - transmissionSeconds(0, mode);
        byTime = static_cast<int>(std::lround((plan.estimateSeconds - transmissionSeconds(0, mode)) / perFrame));
    }
    // Never fewer frames than the stream needs to fit, so a short estimate is overruled and
    // airSeconds can then exceed estimateSeconds.
    plan.frames = std::max({1, byTime, CodeLayout::minimumFrames(mode, streamLength)});
    const CodeLayout layout(mode, streamLength, plan.frames);
    plan.blocks = layout.blocks();
    plan.symbolsPerBlock = layout.symbolsPerBlock();
    plan.codewordsPerBlock = layout.codewordsPerBlock();
    plan.airSeconds = transmissionSeconds(plan.frames, mode);
    return plan;
}

std::vector<float> modulateCodedFrames(const std::vector<std::vector<uint8_t>>& frames) {
    if (frames.empty()) return {};
    const auto h = FrameHeader::read(frames.front());
    if (!h) throw std::invalid_argument("not a coded frame");
    return modulateFrames(frames, waveformOf(h->mode), framesPerBurst(h->format));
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
