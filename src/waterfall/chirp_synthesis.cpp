#include "waterfall/chirp_synthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavolk::waterfall {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kFadeSamples = 105;  // a fifth of a sweep between two different rows

// Levels 0..1 of input row y in frequency order: column k is input column w - 1 - k.
std::vector<double> rowLevels(const Bitmap& input, int y) {
    std::vector<double> a(std::size_t(input.width));
    for (int k = 0; k < input.width; ++k)
        a[std::size_t(k)] = double(input.rgbAt(input.width - 1 - k, y) & 0xFF) / 255.0;
    return a;
}

// One sweep per 1/21 s through the columns, lingering at each in proportion to
// its share of the row's power: Schroeder's phases for the amplitudes `a`.
// The sum of the column tones at these phases is a single tone whose frequency
// sweeps the band with a nearly flat envelope, while each column's line keeps
// exactly its pixel's amplitude.
std::vector<double> sweepPhases(const std::vector<double>& a, bool upward) {
    double total = 0;
    for (double v : a) total += v * v;
    std::vector<double> phase(a.size(), 0.0);
    if (total <= 0) return phase;
    double cumulative = 0, weighted = 0;  // sums of p_l and of l p_l over l < k
    for (std::size_t k = 0; k < a.size(); ++k) {
        // -2 pi sum_{l<k} (k - l) p_l
        const double phi = -kTwoPi * (double(k) * cumulative - weighted);
        phase[k] = upward ? phi : -phi;
        const double p = a[k] * a[k] / total;
        cumulative += p;
        weighted += double(k) * p;
    }
    return phase;
}

std::vector<double> spectralSweep(const Bitmap& input, int f0, const ChirpShape& shape) {
    const int w = input.width;
    std::vector<double> omega(static_cast<std::size_t>(w));
    for (int k = 0; k < w; ++k) omega[std::size_t(k)] = kTwoPi * (f0 + kChirpColumnHz * k) / 11025.0;
    std::vector<double> out;
    out.reserve(std::size_t(input.height) * std::size_t(shape.sweepsPerRow) * kChirpSweepSamples);
    std::vector<double> a, phase, prevA, prevPhase;
    auto value = [&](const std::vector<double>& amp, const std::vector<double>& ph, std::size_t n) {
        double sum = 0;
        for (std::size_t k = 0; k < amp.size(); ++k)
            if (amp[k] > 0) sum += amp[k] * std::cos(omega[k] * double(n) + ph[k]);
        return sum;
    };
    for (int y = input.height - 1; y >= 0; --y) {
        prevA = std::move(a);
        prevPhase = std::move(phase);
        a = rowLevels(input, y);
        phase = sweepPhases(a, shape.upward);
        // A row like the one before goes on without a seam; another fades in.
        const bool fade = !prevA.empty() && prevA != a;
        for (int s = 0; s < shape.sweepsPerRow * kChirpSweepSamples; ++s) {
            const std::size_t n = out.size();
            double v = value(a, phase, n);
            if (fade && s < kFadeSamples) {
                const double m = 0.5 - 0.5 * std::cos(std::numbers::pi * (s + 0.5) / kFadeSamples);
                v = m * v + (1 - m) * value(prevA, prevPhase, n);
            }
            out.push_back(v);
        }
    }
    return out;
}

// The first design, kept for the measurements: a linear sweep per row whose
// amplitude follows the pixel under it. The receiver's spectrum of such a
// sweep is its envelope smoothed over about sqrt(columns) columns.
std::vector<double> envelopeSweep(const Bitmap& input, int f0, const ChirpShape& shape) {
    const int w = input.width;
    // An odd number of swept columns puts the lines of the repeated sweep on
    // the column frequencies; an even picture gets a silent column on top.
    const int n = w | 1;
    const double sweepHz = double(kChirpColumnHz) * n;
    const double lowHz = f0 - kChirpColumnHz / 2.0;
    std::vector<double> out;
    double phase = 0.0;
    for (int y = input.height - 1; y >= 0; --y) {
        std::vector<double> level = rowLevels(input, y);
        level.resize(std::size_t(n + 1), 0.0);
        for (int sweep = 0; sweep < shape.sweepsPerRow; ++sweep)
            for (int s = 0; s < kChirpSweepSamples; ++s) {
                double along = (s + 0.5) / kChirpSweepSamples;
                if (!shape.upward) along = 1.0 - along;
                const double hz = lowHz + sweepHz * along;
                const double q = std::clamp((hz - f0) / kChirpColumnHz, 0.0, double(n - 1));
                const int c = std::min(int(q), n - 1);
                const double frac = q - c;
                phase = std::fmod(phase + kTwoPi * hz / 11025.0, kTwoPi);
                out.push_back((level[std::size_t(c)] * (1 - frac) + level[std::size_t(c + 1)] * frac) *
                              std::sin(phase));
            }
    }
    return out;
}

}  // namespace

std::vector<std::int16_t> chirpSynthesis(const Bitmap& input, int f0, ChirpShape shape) {
    if (input.width <= 0 || input.height <= 0) return {};
    const std::vector<double> x =
        shape.method == ChirpMethod::SpectralSweep ? spectralSweep(input, f0, shape) : envelopeSweep(input, f0, shape);
    double peak = 0;
    for (double v : x) peak = std::max(peak, std::fabs(v));
    std::vector<std::int16_t> out(x.size(), 0);
    if (peak <= 0) return out;
    // The loudest moment of the whole picture at the tool's peak amplitude.
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = std::int16_t(std::lround(x[i] * kChirpPeak / peak));
    return out;
}

}  // namespace tavolk::waterfall
