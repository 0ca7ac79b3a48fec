#include "waterfall/chirp_synthesis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace tavolk::waterfall {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kFadeSamples = 105;  // a fifth of a sweep between two different rows
constexpr int kClipRounds = 20;    // enough for the loudest rows to settle under the ceiling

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

// One row's lines: column k at amplitude amp[k] and phase phase[k]. Sample n
// of the row's sound is Re(e^{i w0 n} z(n mod N)), w0 the angular frequency of
// f0 and z the complex envelope sum_k amp_k e^{i (2 pi k n / N + phase_k)}
// of one sweep's N samples; the sound's peak is that of |z| at most.
struct Lines {
    std::vector<double> amp;
    std::vector<double> phase;
};

class SweepEnvelope {
public:
    // For `columns` lines: the tables of e^{i 2 pi k n / N}, split into real
    // and imaginary parts so the loops below run over plain arrays.
    explicit SweepEnvelope(std::size_t columns) : m_cos(columns * kN), m_sin(columns * kN), m_re(kN), m_im(kN) {
        for (std::size_t k = 0; k < columns; ++k)
            for (std::size_t t = 0; t < kN; ++t) {
                const double angle = kTwoPi * double(k * t % kN) / double(kN);
                m_cos[k * kN + t] = std::cos(angle);
                m_sin[k * kN + t] = std::sin(angle);
            }
    }
    // The envelope of `lines` over one sweep; returns its peak.
    double compute(const Lines& lines) {
        std::fill(m_re.begin(), m_re.end(), 0.0);
        std::fill(m_im.begin(), m_im.end(), 0.0);
        for (std::size_t k = 0; k < lines.amp.size(); ++k) {
            if (lines.amp[k] <= 0) continue;
            const double cr = lines.amp[k] * std::cos(lines.phase[k]), ci = lines.amp[k] * std::sin(lines.phase[k]);
            const double* c = &m_cos[k * kN];
            const double* s = &m_sin[k * kN];
            for (std::size_t t = 0; t < kN; ++t) {
                m_re[t] += cr * c[t] - ci * s[t];
                m_im[t] += cr * s[t] + ci * c[t];
            }
        }
        double peak = 0;
        for (std::size_t t = 0; t < kN; ++t) peak = std::max(peak, m_re[t] * m_re[t] + m_im[t] * m_im[t]);
        return std::sqrt(peak);
    }
    // Limits the envelope's magnitude to `ceiling`, its phase kept.
    void clip(double ceiling) {
        for (std::size_t t = 0; t < kN; ++t) {
            const double m = std::hypot(m_re[t], m_im[t]);
            if (m > ceiling) m_re[t] *= ceiling / m, m_im[t] *= ceiling / m;
        }
    }
    // Column k's line in the envelope: its amplitude and phase.
    std::complex<double> line(std::size_t k) const {
        const double* c = &m_cos[k * kN];
        const double* s = &m_sin[k * kN];
        double re = 0, im = 0;
        for (std::size_t t = 0; t < kN; ++t) {
            re += m_re[t] * c[t] + m_im[t] * s[t];
            im += m_im[t] * c[t] - m_re[t] * s[t];
        }
        return {re / double(kN), im / double(kN)};
    }

private:
    static constexpr std::size_t kN = kChirpSweepSamples;
    std::vector<double> m_cos, m_sin;  // [k * N + n]
    std::vector<double> m_re, m_im;    // the envelope
};

// Flattens the envelope further without touching the amplitudes (alternating
// projections): the envelope clipped at its RMS, the lines' phases taken from
// what is left, `rounds` times; the phases of the lowest peak are kept.
void flattenPhases(SweepEnvelope& envelope, Lines& lines, int rounds) {
    double total = 0;
    for (double v : lines.amp) total += v * v;
    if (total <= 0 || rounds <= 0) return;
    Lines trial = lines;
    double best = envelope.compute(lines);
    for (int r = 0; r < rounds; ++r) {
        envelope.clip(std::sqrt(total));
        for (std::size_t k = 0; k < trial.amp.size(); ++k)
            if (trial.amp[k] > 0) trial.phase[k] = std::arg(envelope.line(k));
        const double peak = envelope.compute(trial);
        if (peak < best) best = peak, lines.phase = trial.phase;
    }
}

// Clip and filter: the envelope clipped at `ceiling` and the lines, amplitudes
// and phases, taken back from it, until it stays under the ceiling or after
// `rounds`. The clipped part's other products fall between the columns and
// are dropped with them, so nothing is sent outside the picture's lines; a
// row louder than the ceiling comes out a little darker.
void clipAndFilter(SweepEnvelope& envelope, Lines& lines, double ceiling, int rounds) {
    for (int r = 0; r < rounds && envelope.compute(lines) > ceiling; ++r) {
        envelope.clip(ceiling);
        for (std::size_t k = 0; k < lines.amp.size(); ++k) {
            if (lines.amp[k] <= 0) continue;
            const std::complex<double> c = envelope.line(k);
            lines.amp[k] = std::abs(c);
            lines.phase[k] = std::arg(c);
        }
    }
}

std::vector<double> spectralSweep(const Bitmap& input, int f0, const ChirpShape& shape) {
    const int w = input.width;
    std::vector<double> omega(static_cast<std::size_t>(w));
    for (int k = 0; k < w; ++k) omega[std::size_t(k)] = kTwoPi * (f0 + kChirpColumnHz * k) / 11025.0;
    auto amplitudes = [&](std::vector<double> levels) {
        for (double& v : levels) v = std::pow(v, shape.levelPower);
        return levels;
    };
    // The envelope RMS of the loudest row, against which the ceiling is set.
    double loudest = 0;
    for (int y = 0; y < input.height; ++y) {
        double sum = 0;
        for (double v : amplitudes(rowLevels(input, y))) sum += v * v;
        loudest = std::max(loudest, std::sqrt(sum));
    }
    std::vector<double> out;
    out.reserve(std::size_t(input.height) * std::size_t(shape.sweepsPerRow) * kChirpSweepSamples);
    std::vector<double> levels, prevLevels;
    Lines lines, prevLines;
    SweepEnvelope envelope{std::size_t(w)};
    auto value = [&](const Lines& l, std::size_t n) {
        double sum = 0;
        for (std::size_t k = 0; k < l.amp.size(); ++k)
            if (l.amp[k] > 0) sum += l.amp[k] * std::cos(omega[k] * double(n) + l.phase[k]);
        return sum;
    };
    for (int y = input.height - 1; y >= 0; --y) {
        prevLevels = std::move(levels);
        prevLines = std::move(lines);
        levels = rowLevels(input, y);
        if (!prevLevels.empty() && prevLevels == levels) {
            lines = prevLines;
        } else {
            lines.amp = amplitudes(levels);
            // Phases close to the row before keep a column's line whole in a
            // receiver's block that spans both rows.
            lines.phase = shape.continuePhases && !prevLines.phase.empty() ? prevLines.phase
                                                                           : sweepPhases(lines.amp, shape.upward);
            flattenPhases(envelope, lines, shape.flattenRounds);
            if (shape.ceiling > 0) clipAndFilter(envelope, lines, shape.ceiling * loudest, kClipRounds);
        }
        // A row like the one before goes on without a seam; another fades in.
        const bool fade = !prevLevels.empty() && prevLevels != levels;
        for (int s = 0; s < shape.sweepsPerRow * kChirpSweepSamples; ++s) {
            const std::size_t n = out.size();
            double v = value(lines, n);
            if (fade && s < kFadeSamples) {
                const double m = 0.5 - 0.5 * std::cos(std::numbers::pi * (s + 0.5) / kFadeSamples);
                v = m * v + (1 - m) * value(prevLines, n);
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
