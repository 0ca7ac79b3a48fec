// codec2's OFDM data modes as a frame pump: DATAC1 for the four ordinary
// modes, the slower and sturdier DATAC3 for the weak-signal mode. Frames of
// framePayload(waveform) bytes in, 8000 Hz audio out, and back. The receiver
// can shift the audio in frequency before demodulation so that a mistuned
// recording still locks.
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

ModemTiming modemTiming(Waveform waveform = Waveform::Datac1);

// Each frame goes out as its own burst (preamble, frame, postamble) so the
// receiver can pick up again after a fade at the very next frame. Every
// payload is framePayload(waveform) bytes.
std::vector<float> modulateFrames(const std::vector<std::vector<uint8_t>>& payloads,
                                  Waveform waveform = Waveform::Datac1);

struct ReceivedFrame {
    std::vector<uint8_t> payload;  // framePayload(waveform) bytes, frame check passed
    double position = 0;           // seconds into the audio where it ended
};

// samples: 8000 Hz audio, any level. shiftHz moves the audio down by that many
// Hz before demodulation (the mistuning to undo). syncs, when given, counts
// the times the modem found a preamble and locked on, whether or not a frame
// then passed its check: locking without frames means a signal too weak, not
// a wrong tuning.
std::vector<ReceivedFrame> demodulateFrames(const std::vector<float>& samples, double shiftHz, int* syncs = nullptr,
                                            Waveform waveform = Waveform::Datac1);

// How clearly each stretch of 8000 Hz audio shows the modem's OFDM symbols,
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
// Both waveforms have the same symbol, so one scan finds either.
SymbolScan scanForSymbols(const std::vector<float>& samples);

// A stretch whose strength reaches this holds DATAC1 or DATAC3 symbols. Noise stays
// below 0.12; the signal reads 0.2 and more well below the SNR at which any
// frame can be decoded, even in a poor channel's fades.
constexpr double kSymbolThreshold = 0.15;

// Band-limited resampling through libsamplerate; ratio = out rate / in rate.
std::vector<float> resample(const std::vector<float>& in, double ratio, bool fast = false);

}  // namespace tavolk::modem
