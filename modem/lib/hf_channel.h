// An HF channel for tests and benchmarks: sample-clock offset, two-path
// Watterson fading (Gaussian Doppler spectrum), frequency offset, level and
// additive white noise at an SNR measured in 3 kHz. Seeded, so a run repeats
// exactly. Owns nothing but its settings.
#pragma once

#include <cstdint>
#include <vector>

namespace tavolk::modem {

struct ChannelSettings {
    double snrDb = 100;      // signal power over noise power in 3 kHz
    bool noise = false;      // add noise at snrDb
    double frequencyHz = 0;  // shift of the whole passband
    double clockPpm = 0;     // receiver clock fast by this many ppm
    bool fading = false;
    double delayMs = 0;    // second path's delay
    double dopplerHz = 0;  // two-sided Doppler spread (2 sigma)
    double gainDb = 0;     // level change before the 16-bit limit
    // Seconds of noise alone put before and after the output, as in a
    // recording started early and stopped late: the same noise as on the
    // signal, whose own stretch comes out exactly as without them.
    double padSeconds = 0;
    uint64_t seed = 1;

    static ChannelSettings moderate() {
        ChannelSettings s;
        s.fading = true;
        s.delayMs = 1;
        s.dopplerHz = 0.5;
        return s;
    }
    static ChannelSettings poor() {
        ChannelSettings s;
        s.fading = true;
        s.delayMs = 2;
        s.dopplerHz = 1;
        return s;
    }
};

// in: audio at rate; returns the channel's output at the same nominal rate,
// limited to +-1.0 (full scale).
std::vector<float> applyChannel(const std::vector<float>& in, int rate, const ChannelSettings& s);

}  // namespace tavolk::modem
