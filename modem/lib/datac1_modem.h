// codec2's OFDM data modes as a frame pump: DATAC1 for the four ordinary
// modes, the slower and sturdier DATAC3 for the weak-signal mode. Frames of
// framePayload(waveform) bytes in, 8000 Hz audio out, and back. The receiver
// can shift the audio in frequency before demodulation so that a mistuned
// recording still locks.
#pragma once

#include "frame_code.h"

#include <cstddef>
#include <cstdint>
#include <optional>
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

// The frames go out `perBurst` to a burst (preamble, frames, postamble), so
// the receiver can pick up again after a fade at the next burst. Every
// payload is framePayload(waveform) bytes.
std::vector<float> modulateFrames(const std::vector<std::vector<uint8_t>>& payloads,
                                  Waveform waveform = Waveform::Datac1, int perBurst = 1);

struct ReceivedFrame {
    std::vector<uint8_t> payload;  // framePayload(waveform) bytes, frame check passed
    double position = 0;           // seconds into the audio where the modem handed it over
    double offsetHz = 0;           // mistuning the modem still found, after the shift asked for
};

// How far either way of the tuning the modem looks for a burst: its own
// +-50 Hz when the mistuning is a guess, less when a leader or trailer
// measured it. The search for a burst is most of the decoder's time on a
// weak or faded signal, and it grows with this range.
constexpr double kGuessedTuningSearchHz = 50;
constexpr double kMeasuredTuningSearchHz = 10;
// Where a burst's own preamble gave the tuning to a hertz or two: the modem's
// coarse search then looks at that tuning only (its fine search still goes
// 3 Hz either way).
constexpr double kKnownTuningSearchHz = 0;

struct Demodulation {
    Waveform waveform = Waveform::Datac1;
    double shiftHz = 0;  // the audio is moved down by this much first (the mistuning to undo)
    double searchHz = kGuessedTuningSearchHz;
    // Counts the times the modem found a preamble and locked on, whether or
    // not a frame then passed its check: locking without frames means a
    // signal too weak, not a wrong tuning.
    int* syncs = nullptr;
    // Where a frame's preamble starts (or would start, for a frame inside a
    // burst) when it is known from the frames around it: a clean preamble is
    // put there in place of the audio, with quiet before it, so the modem
    // locks on it and reads the frame that follows.
    std::optional<size_t> knownPreambleAt = std::nullopt;
    // Set, when given, to how far from its constellation the last frame the
    // modem demodulated lay, whether or not it passed its check (see
    // kBeyondReachScatter); left as it is when no frame was demodulated.
    double* scatter = nullptr;
};

// The error vector's power over the symbols' power, for a demodulated frame:
// about 0.01 on a clean signal, 0.2 to 0.3 on frames that pass near the
// code's limit. A frame that failed above this is beyond a second reading:
// over sixty files of every mode near its limit, the failed frames a second
// reading recovered all lay below 0.327, and of the 97 that lay between 0.33
// and 0.34 none was recovered.
constexpr double kBeyondReachScatter = 0.33;

// samples: 8000 Hz audio, any level.
std::vector<ReceivedFrame> demodulateFrames(const std::vector<float>& samples, const Demodulation& how);

// Samples from the start of a burst's preamble to the moment the modem hands
// over its frame: where demodulateFrames puts a frame's position, less where
// its burst began.
size_t frameLatencySamples(Waveform waveform);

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

// What the channel offered a frame, told before demodulating it: how
// strongly each run of five symbols (a pilot and four data symbols) repeats
// its cyclic prefix gives the run's SNR, and the frame's figure is the mean
// of log2(1 + SNR) over its runs, in bits per symbol. The SNR is taken over
// the band DATAC1 fills (400 to 2600 Hz), so DATAC3's narrow band, with the
// noise beside it, reads far lower. frameStart: where the frame's first
// symbol begins (a preamble's length after the preamble's start). A frame
// the samples end inside is judged on the runs they hold; 0 when they hold
// none.
double frameCapacity(const std::vector<float>& samples, size_t frameStart, size_t frameSamples);
// A DATAC1 frame offered less than this is not worth the modem's decoder:
// over 420 frames that passed, on noise and on the poor channel near each
// mode's limit, none was offered less than 1.33.
constexpr double kTooLittleCapacity = 1.2;

// A stretch whose strength reaches this holds DATAC1 or DATAC3 symbols. Noise stays
// below 0.12; the signal reads 0.2 and more well below the SNR at which any
// frame can be decoded, even in a poor channel's fades.
constexpr double kSymbolThreshold = 0.15;

// Where in [from, to) of 8000 Hz audio a burst's preamble most likely starts,
// mistuned by shiftHz, and how well it matches there (0..1: the share of the
// audio's power there that the preamble explains).
struct PreambleMatch {
    size_t at = 0;
    double strength = 0;
};
PreambleMatch matchPreamble(const std::vector<float>& samples, Waveform waveform, double shiftHz, size_t from,
                            size_t to);

// Bursts' preambles heard in 8000 Hz audio, for one waveform: where each
// starts, how clearly (as matchPreamble), and at which of the mistunings
// asked about. A place counts when its match clears `threshold`: noise alone
// stays well below preambleThreshold(waveform), a preamble below any SNR the
// modem decodes at well above it. Far cheaper than the modem's own search,
// which looks for a burst at every step of its tuning range and every fourth
// sample.
struct PreambleHit {
    size_t at = 0;
    double strength = 0;
    double shiftHz = 0;
};
double preambleThreshold(Waveform waveform);
std::vector<PreambleHit> findPreambles(const std::vector<float>& samples, Waveform waveform,
                                       const std::vector<double>& shifts, double threshold);

// Band-limited resampling through libsamplerate; ratio = out rate / in rate.
std::vector<float> resample(const std::vector<float>& in, double ratio, bool fast = false);

}  // namespace tavolk::modem
