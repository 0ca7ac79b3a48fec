// Sounds the modem tests hear besides the station's own: noise and speech.
#pragma once

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace tavolk::modem::test {

// Gaussian samples with mean zero and standard deviation rms, so their RMS tends to rms; the same
// seed always gives the same samples.
inline std::vector<float> whiteNoise(size_t n, double rms, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> g(0.0f, static_cast<float>(rms));
    std::vector<float> v(n);
    for (auto& x : v) x = g(rng);
    return v;
}

// Vowel-like audio: a gliding pulse train through three moving formants,
// in syllables.
inline std::vector<float> speechLike(double seconds, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    // Samples are at 11025 Hz, so 2 seconds gives 22050 samples.
    const size_t n = static_cast<size_t>(seconds * 11025);
    std::vector<float> out(n);
    double phase = 0;
    double y[3][2] = {};
    double f[3] = {700, 1200, 2500};
    for (size_t i = 0; i < n; ++i) {
        // Formants are drawn from 300–900, 900–2100 and 2000–2900 Hz.
        if (i % 2205 == 0)  // new vowel every 200 ms
            for (int k = 0; k < 3; ++k)
                f[k] = (k == 0 ? 300 : k == 1 ? 900 : 2000) + u(rng) * (k == 0 ? 600 : k == 1 ? 1200 : 900);
        const double t = i / 11025.0;
        const double pitch = 120 + 40 * std::sin(2 * std::numbers::pi * 0.7 * t);
        // Phase counts pitch periods, and each wrap emits one unit pulse: at 120 Hz that is about
        // every 92 samples.
        phase += pitch / 11025.0;
        double x = 0;
        if (phase >= 1) {
            phase -= 1;
            x = 1;
        }
        double sum = 0;
        for (int k = 0; k < 3; ++k) {
            const double r = 0.97;
            // A two-pole resonator at f[k] with pole radius 0.97; y[k][0] and y[k][1] hold its
            // last two outputs.
            const double c = 2 * r * std::cos(2 * std::numbers::pi * f[k] / 11025.0);
            const double v = x + c * y[k][0] - r * r * y[k][1];
            y[k][1] = y[k][0];
            y[k][0] = v;
            sum += v;
        }
        // A 3 Hz envelope between 0 and 1 cuts the sound into syllables.
        const double syllable = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 3.0 * t);
        out[i] = static_cast<float>(0.01 * sum * syllable);
    }
    return out;
}

}  // namespace tavolk::modem::test
