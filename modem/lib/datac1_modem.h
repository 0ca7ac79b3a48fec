// codec2's OFDM data mode DATAC1 as a frame pump: frames of kFramePayload
// bytes in, 8000 Hz audio out, and back. The receiver can shift the audio in
// frequency before demodulation so that a mistuned recording still locks.
#pragma once

#include "frame_code.h"

#include <cstdint>
#include <vector>

namespace tavolk::modem {

constexpr int kModemRate = 8000;
constexpr int kAudioRate = 11025;

struct ModemTiming {
    int preambleSamples;
    int frameSamples;
    int postambleSamples;
    double secondsPerFrame() const { return (preambleSamples + frameSamples + postambleSamples) / double(kModemRate); }
};

ModemTiming datac1Timing();

// Each frame goes out as its own burst (preamble, frame, postamble) so the
// receiver can pick up again after a fade at the very next frame.
std::vector<float> modulateFrames(const std::vector<std::vector<uint8_t>>& payloads);

struct ReceivedFrame {
    std::vector<uint8_t> payload;  // kFramePayload bytes, frame check passed
    double position = 0;           // seconds into the audio where it ended
};

// samples: 8000 Hz audio, any level. shiftHz moves the audio down by that many
// Hz before demodulation (the mistuning to undo).
std::vector<ReceivedFrame> demodulateFrames(const std::vector<float>& samples, double shiftHz);

// Band-limited resampling through libsamplerate; ratio = out rate / in rate.
std::vector<float> resample(const std::vector<float>& in, double ratio, bool fast = false);

}  // namespace tavolk::modem
