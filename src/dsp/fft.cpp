/*
 * Builds per-length tables once, then runs a decimation-in-time radix-2 transform that writes
 * magnitudes into the caller's buffer. The tables are the window rows, their gains, the
 * bit-reversal permutation and the twiddle recurrence terms. prepareFft must succeed before
 * computeSpectrum. An unsupported length returns early and leaves the earlier tables and size in
 * force. computeSpectrum scatters the windowed samples into bit-reversed positions of out, runs
 * log2 N butterfly stages, then scales each magnitude by the window's gain. m_imaginary is the
 * only scratch and is zeroed on every call.
 */
#include "dsp/fft.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace tavolk::dsp {

namespace {

// Window shape constants of the unit.
constexpr double kBlackmanA0 = 0.42;
constexpr double kBlackmanA1 = 0.5;
constexpr double kBlackmanA2 = 0.08;
constexpr double kGaussianWidth = 3.0;
constexpr double kHammingA0 = 0.54;
constexpr double kKaiserAlpha = 3.0;

// n & (n - 1) clears the lowest set bit, so it is zero only for powers of two: 1024 & 1023 = 0,
// but 1000 & 999 is not. The n >= 2 bound is needed because 0 also passes the bit test.
bool isSupportedLength(std::uint16_t n) { return n >= 2 && n <= kMaxFftPoints && (n & (n - 1)) == 0; }

// The b with n == 2^b, or 1 when there is none.
int log2Exact(std::uint32_t n) {
    // prepareFft calls this only after isSupportedLength, so the fallback of 1 is never reached
    // from there.
    for (int b = 0; b <= 15; ++b) {
        if ((std::uint32_t{1} << b) == n) {
            return b;
        }
    }
    return 1;
}

}  // namespace

long double besselI0(float x) {
    const long double half = static_cast<long double>(x) / 2.0L;
    const long double halfSquared = half * half;
    long double sum = 1.0L;
    long double term = 1.0L;
    for (int i = 1; i <= 10; ++i) {
        // term_i = (x/2)^(2i) / (i!)^2, built from term_{i-1}.
        term *= halfSquared / (static_cast<long double>(i) * static_cast<long double>(i));
        sum += term;
    }
    return sum;
}

// For example, bitReverse(1, 4) turns 0001 into 1000, which is 8.
std::uint32_t bitReverse(std::uint32_t value, int bits) {
    std::uint32_t reversed = 0;
    for (int i = 0; i < bits; ++i) {
        reversed = (reversed << 1) | (value & 1U);
        value >>= 1;
    }
    return reversed;
}

Fft::Fft(std::uint16_t n) { prepareFft(n); }

void Fft::prepareFft(std::uint16_t n) {
    // Odd lengths are ignored outright. Even lengths that are not powers of two are refused too:
    // the butterfly stages would run past the end of the arrays for them.
    if (!isSupportedLength(n)) {
        return;
    }

    const int halfN = n / 2;
    const double pi = std::numbers::pi;
    // I0(alpha pi) is the Kaiser row's value at r = 0, so dividing by it puts the row's peak at
    // exactly 1.
    const long double kaiserNorm = besselI0(static_cast<float>(kKaiserAlpha * pi));

    std::array<double, kWindowCount> sums{};
    for (int w = 0; w < kWindowCount; ++w) {
        std::vector<float>& row = m_windowTable[w];
        row.assign(n, 0.0F);
        double sum = 0.0;
        // j runs from -N/2 to N/2 - 1, so theta runs from -pi to just below pi. The raised cosine
        // and the triangle are 0 at the first entry and peak at position N/2.
        for (int j = -halfN; j < halfN; ++j) {
            const double theta = 2.0 * pi * j / n;
            const double r = static_cast<double>(j) / halfN;  // -1 .. just below 1
            double c = 1.0;
            switch (static_cast<FftWindow>(w)) {
            case FftWindow::Rectangle: c = 1.0; break;
            case FftWindow::Blackman:
                c = kBlackmanA0 + kBlackmanA1 * std::cos(theta) + kBlackmanA2 * std::cos(2.0 * theta);
                break;
            case FftWindow::RaisedCosine: c = (1.0 + std::cos(theta)) / 2.0; break;
            case FftWindow::Gaussian: {
                const double g = kGaussianWidth * r;
                c = std::exp(-0.5 * g * g);
                break;
            }
            case FftWindow::Hamming: c = kHammingA0 + (1.0 - kHammingA0) * std::cos(theta); break;
            case FftWindow::Kaiser: {
                // r lies in [-1, 1), so the square root never sees a negative argument.
                const double arg = kKaiserAlpha * pi * std::sqrt(1.0 - r * r);
                c = static_cast<double>(besselI0(static_cast<float>(arg)) / kaiserNorm);
                break;
            }
            case FftWindow::Triangle: c = 1.0 - std::abs(r); break;
            }
            row[j + halfN] = static_cast<float>(c);
            sum += c;
        }
        sums[w] = sum;
    }
    m_windowGain[0] = 1.0F;
    for (int w = 1; w < kWindowCount; ++w) {
        // For N = 1024 the cosine terms sum to zero over a full period. The raised cosine then
        // sums to N/2, giving a gain of 2. Hamming gives 1 / 0.54, about 1.85, and Blackman 1 /
        // 0.42, about 2.38.
        m_windowGain[w] = static_cast<float>(sums[0] / sums[w]);
    }

    const int bits = log2Exact(n);
    m_bitReverseTable.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        // For N = 8: input 1 goes to position 4, and input 3 goes to position 6.
        m_bitReverseTable[i] = static_cast<std::uint16_t>(bitReverse(i, bits));
    }

    // All lengths from 2 to n are filled, but computeSpectrum reads only those at L = 2, 4, ...,
    // n.
    m_twiddleCosTerm.resize(n - 1);
    m_twiddleSinTerm.resize(n - 1);
    for (int length = 2; length <= n; ++length) {
        const double halfAngle = std::sin(pi / length);
        // 2 sin^2(pi/L) equals 1 - cos(2 pi/L). For L = 4, both terms are 1, and one recurrence
        // step moves the twiddle from (1, 0) to (0, 1).
        m_twiddleCosTerm[length - 2] = static_cast<float>(2.0 * halfAngle * halfAngle);
        m_twiddleSinTerm[length - 2] = static_cast<float>(std::sin(2.0 * pi / length));
    }

    m_imaginary.assign(n, 0.0F);
    m_n = n;
}

std::span<const float> Fft::windowTable(int window) const {
    if (window < 0 || window >= kWindowCount) {
        throw std::out_of_range("Fft::windowTable: window index");
    }
    return m_windowTable[window];
}

float Fft::windowGain(int window) const {
    if (window < 0 || window >= kWindowCount) {
        throw std::out_of_range("Fft::windowGain: window index");
    }
    return m_windowGain[window];
}

void Fft::computeSpectrum(std::uint8_t window, std::span<const std::int16_t> samples, std::span<float> out) {
    if (m_n == 0) {
        throw std::invalid_argument("Fft::computeSpectrum: prepareFft has not run");
    }
    if (window >= kWindowCount) {
        throw std::invalid_argument("Fft::computeSpectrum: window index");
    }
    // Both spans must match the prepared length exactly; nothing is padded or truncated.
    if (samples.size() != m_n || out.size() != m_n) {
        throw std::invalid_argument("Fft::computeSpectrum: length differs from the prepared length");
    }

    const std::size_t n = m_n;
    const float* coefficients = m_windowTable[window].data();
    float* re = out.data();
    float* im = m_imaginary.data();
    // The input is real, and the previous transform left values in this scratch array.
    std::fill(m_imaginary.begin(), m_imaginary.end(), 0.0F);

    // The real part is built in place in out, already in bit-reversed order.
    for (std::size_t i = 0; i < n; ++i) {
        // Bit reversal is a permutation of 0..n-1, so every position of out is written exactly
        // once.
        re[m_bitReverseTable[i]] = static_cast<float>(static_cast<double>(samples[i]) * coefficients[i]);
    }

    // Stage lengths double from 2 to n, giving 10 stages for 1024 points.
    for (std::size_t length = 2; length <= n; length *= 2) {
        const std::size_t half = length / 2;
        const double c = m_twiddleCosTerm[length - 2];
        const double s = m_twiddleSinTerm[length - 2];
        for (std::size_t g = 0; g < n; g += length) {
            // The twiddle turns by +2 pi / L per step by recurrence, never by calling a sine.
            float wr = 1.0F;
            float wi = 0.0F;
            for (std::size_t j = g; j < g + half; ++j) {
                const std::size_t d = j + half;
                // Butterfly: t = w x[d], then x[d] = x[j] - t and x[j] = x[j] + t.
                const float tr = static_cast<float>(static_cast<double>(wr) * re[d] - static_cast<double>(wi) * im[d]);
                const float ti = static_cast<float>(static_cast<double>(wr) * im[d] + static_cast<double>(wi) * re[d]);
                re[d] = static_cast<float>(static_cast<double>(re[j]) - tr);
                im[d] = static_cast<float>(static_cast<double>(im[j]) - ti);
                re[j] = static_cast<float>(static_cast<double>(re[j]) + tr);
                im[j] = static_cast<float>(static_cast<double>(im[j]) + ti);
                // Both old values are kept because each updated component needs the other's
                // previous value.
                const double oldWr = wr;
                const double oldWi = wi;
                wi = static_cast<float>(oldWi - (oldWi * c - oldWr * s));
                wr = static_cast<float>(oldWr - (oldWr * c + oldWi * s));
            }
        }
    }

    // There is no division by N. Only the window gain is applied to each magnitude.
    const double gain = m_windowGain[window];
    for (std::size_t i = 0; i < n; ++i) {
        const double r = re[i];
        const double q = im[i];
        re[i] = static_cast<float>(std::sqrt(r * r + q * q) * gain);
    }
}

}  // namespace tavolk::dsp
