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
// Hz before demodulation (the mistuning to undo). syncs, when given, counts
// the times the modem found a preamble and locked on, whether or not a frame
// then passed its check: locking without frames means a signal too weak, not
// a wrong tuning.
std::vector<ReceivedFrame> demodulateFrames(const std::vector<float>& samples, double shiftHz, int* syncs = nullptr);

// How clearly each stretch of 8000 Hz audio shows DATAC1's OFDM symbols,
// without demodulating: every symbol starts with a copy of its own end (the
// cyclic prefix), so the audio correlates with itself one symbol body later
// at the same place in every symbol. Blind to mistuning and to level, kept
// by multipath shorter than the prefix, and far cheaper than the
// demodulator; steady tones (leader, trailer, carriers) do not count.
struct SymbolScan {
    int window = 0;  // samples per stretch; stretch i starts at i * hop
    int hop = 0;
    std::vector<double> strength;  // about 0.05 on noise, towards 1 on a clean signal
};
SymbolScan scanForSymbols(const std::vector<float>& samples);

// A stretch whose strength reaches this holds DATAC1 symbols. Noise stays
// below 0.12; the signal reads 0.2 and more well below the SNR at which any
// frame can be decoded, even in a poor channel's fades.
constexpr double kSymbolThreshold = 0.15;

// Band-limited resampling through libsamplerate; ratio = out rate / in rate.
std::vector<float> resample(const std::vector<float>& in, double ratio, bool fast = false);

}  // namespace tavolk::modem
