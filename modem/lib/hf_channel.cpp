/*
 * Passes test audio through a simulated HF path in a fixed order. It resamples for clock offset,
 * then applies two Rayleigh-fading paths and a frequency shift to the analytic signal, then adds
 * level, white noise and noise-only padding, and finally clamps to full scale. All randomness
 * comes from one mt19937_64 seeded from the settings. The draws come in a fixed order: first tap,
 * second tap, noise on the signal, padding before, padding after. So the same settings and input
 * repeat sample for sample. Without fading or a frequency offset, the analytic step is skipped.
 */
#include "hf_channel.h"

#include "datac1_modem.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>

namespace tavolk::modem {

namespace {

using cf = std::complex<double>;

// Analytic signal through a windowed FIR Hilbert transformer.
std::vector<cf> analytic(const std::vector<float>& x) {
    // Odd taps are 2/(pi n) and even taps are zero, the ideal Hilbert response, under a Blackman
    // window that reaches zero at n = +-128, just past the 255 taps kept.
    constexpr int half = 127;
    std::vector<double> h(2 * half + 1, 0);
    for (int n = -half; n <= half; ++n) {
        if (n % 2 == 0) continue;
        const double w = 0.42 + 0.5 * std::cos(std::numbers::pi * n / (half + 1)) +
                         0.08 * std::cos(2 * std::numbers::pi * n / (half + 1));
        h[n + half] = 2.0 / (std::numbers::pi * n) * w;
    }
    const int size = static_cast<int>(x.size());
    std::vector<cf> out(size);
    for (int i = 0; i < size; ++i) {
        double q = 0;
        // Taps reaching before the start or past the end are left out, as if the signal were zero
        // there; the filter is centred, so the quadrature part lines up with x without delay.
        const int lo = std::max(-half, i - size + 1);
        const int hi = std::min(half, i);
        for (int n = lo; n <= hi; ++n) q += h[n + half] * x[i - n];
        out[i] = cf(x[i], q);
    }
    return out;
}

// Complex Gaussian tap gains with a Gaussian Doppler spectrum, unit mean power,
// made at a low rate and interpolated up.
std::vector<cf> fadingTap(size_t n, int rate, double dopplerHz, std::mt19937_64& rng) {
    constexpr double lowRate = 100.0;
    // Sigma is half the two-sided spread, and a Gaussian spectrum of width sigmaF comes from a
    // Gaussian impulse response of time width 1/(2 pi sigmaF). For example, 1 Hz gives sigmaT of
    // about 0.32 s and a kernel of 257 taps at 100 Hz.
    const double sigmaF = dopplerHz / 2.0;
    const double sigmaT = 1.0 / (2 * std::numbers::pi * sigmaF);
    const int half = static_cast<int>(std::ceil(4 * sigmaT * lowRate));
    std::vector<double> h(2 * half + 1);
    double energy = 0;
    for (int k = -half; k <= half; ++k) {
        const double t = k / lowRate;
        h[k + half] = std::exp(-t * t / (2 * sigmaT * sigmaT));
        energy += h[k + half] * h[k + half];
    }
    // Unit kernel energy keeps the filtered noise at the white noise's power: 0.5 per component, 1
    // in all.
    for (double& v : h) v /= std::sqrt(energy);
    std::normal_distribution<double> g(0.0, std::sqrt(0.5));
    // Three spare low-rate samples keep low[j + 1] in range for the last output sample.
    const size_t lowCount = static_cast<size_t>(n / double(rate) * lowRate) + 3;
    std::vector<cf> white(lowCount + h.size());
    for (auto& w : white) w = cf(g(rng), g(rng));
    std::vector<cf> low(lowCount);
    for (size_t i = 0; i < lowCount; ++i) {
        cf acc = 0;
        for (size_t k = 0; k < h.size(); ++k) acc += h[k] * white[i + k];
        low[i] = acc;
    }
    std::vector<cf> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double pos = i / double(rate) * lowRate;
        const size_t j = static_cast<size_t>(pos);
        const double frac = pos - j;
        out[i] = low[j] * (1 - frac) + low[j + 1] * frac;
    }
    return out;
}

}  // namespace

std::vector<float> applyChannel(const std::vector<float>& in, int rate, const ChannelSettings& s) {
    std::mt19937_64 rng(s.seed);
    // A receiver clock fast by p ppm takes (1 + p 1e-6) samples where the sender made one.
    std::vector<float> x = s.clockPpm != 0 ? resample(in, 1.0 + s.clockPpm * 1e-6) : in;
    if (x.empty()) return x;

    std::vector<double> y(x.size());
    if (s.fading || s.frequencyHz != 0) {
        const auto a = analytic(x);
        std::vector<cf> sum(a.size());
        if (s.fading) {
            const auto tap1 = fadingTap(a.size(), rate, s.dopplerHz, rng);
            const auto tap2 = fadingTap(a.size(), rate, s.dopplerHz, rng);
            const size_t delay = static_cast<size_t>(std::lround(s.delayMs * 1e-3 * rate));
            // Each path gets half the power, so two independent unit-power taps give unit mean
            // power overall.
            const double each = std::sqrt(0.5);
            for (size_t i = 0; i < a.size(); ++i) {
                sum[i] = each * tap1[i] * a[i];
                // The delayed path is silent for its first delay samples.
                if (i >= delay) sum[i] += each * tap2[i] * a[i - delay];
            }
        } else {
            sum = a;
        }
        const double w = 2 * std::numbers::pi * s.frequencyHz / rate;
        // Turning the analytic signal by w per sample and keeping the real part moves every
        // frequency up by frequencyHz without a mirror image.
        for (size_t i = 0; i < sum.size(); ++i) y[i] = (sum[i] * std::polar(1.0, w * static_cast<double>(i))).real();
    } else {
        y.assign(x.begin(), x.end());
    }

    const double gain = std::pow(10.0, s.gainDb / 20.0);
    // The padding is drawn after everything else, so the signal's own stretch
    // comes out exactly as it would without it.
    const auto pad = static_cast<size_t>(std::lround(std::max(0.0, s.padSeconds) * rate));
    std::vector<double> before(pad, 0.0), after(pad, 0.0);
    if (s.noise) {
        // Signal power over the whole input (the transmission is nearly all
        // signal); noise spread evenly over 0 .. rate/2.
        double power = 0;
        for (float v : x) power += double(v) * v;
        power /= x.size();
        // Power is measured on x, before fading and gain. The SNR is set in 3 kHz, so full-band
        // noise is scaled by (rate/2)/3000: at 8000 Hz, a 10 dB SNR on power 0.01 gives 0.001 in 3
        // kHz and about 0.00133 over 4 kHz.
        const double noisePower = power / std::pow(10.0, s.snrDb / 10.0) * (rate / 2.0) / 3000.0;
        std::normal_distribution<double> g(0.0, std::sqrt(noisePower));
        for (double& v : y) v += g(rng);
        for (double& v : before) v = g(rng);
        for (double& v : after) v = g(rng);
    }
    y.insert(y.begin(), before.begin(), before.end());
    y.insert(y.end(), after.begin(), after.end());
    std::vector<float> out(y.size());
    // Gain scales signal and noise alike, so it leaves the SNR unchanged until the clamp to full
    // scale.
    for (size_t i = 0; i < y.size(); ++i) out[i] = static_cast<float>(std::clamp(y[i] * gain, -1.0, 1.0));
    return out;
}

}  // namespace tavolk::modem
