// The station's measuring instrument: a table-driven radix-2 FFT with seven windows.
// Owns the window rows, their amplitude gains, the bit-reversal table, the twiddle terms and
// the scratch imaginary array, all built by prepareFft so a block costs no allocation or sine.
//
// Scale: there is no division by N and every window's gain is corrected, so a full-scale sine
// (amplitude 32767) sitting on a bin gives a magnitude near 32767 x N / 2 whatever the window.
// The detection templates and the display thresholds are tuned to exactly this scale; do not
// replace it with a library FFT.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tavolk::dsp {

// Window indices, as the station stores them (`WindowIndex`).
enum class FftWindow : std::uint8_t {
    Rectangle = 0,
    Blackman = 1,
    RaisedCosine = 2,
    Gaussian = 3,
    Hamming = 4,
    Kaiser = 5,
    Triangle = 6,
};

inline constexpr int kWindowCount = 7;
inline constexpr std::uint16_t kMaxFftPoints = 4096;

// Modified Bessel function I0 as the truncated series 1 + sum_{i=1..10} (x/2)^(2i) / (i!)^2.
// Exactly ten terms: the Kaiser row depends on this truncation, not on the true I0.
long double besselI0(float x);

// The lowest `bits` bits of value, in reversed order (higher bits are dropped).
std::uint32_t bitReverse(std::uint32_t value, int bits);

class Fft {
public:
    // Builds nothing; call prepareFft before computeSpectrum.
    Fft() = default;
    // Convenience: prepareFft(n) at construction.
    explicit Fft(std::uint16_t n);

    // Builds all seven window rows, `WindowGain`, the bit-reversal table for n and the twiddle
    // terms for every length 2 to n. n must be a power of two from 2 to 4096; any other value
    // (odd, zero, not a power of two, too large) leaves every table as it was.
    void prepareFft(std::uint16_t n);

    // Magnitude spectrum of samples.size() == size() samples into out (same size), with the
    // given window (0 to 6). Throws std::invalid_argument on a size or window mismatch or when
    // prepareFft has not run. Single-precision storage, double-precision intermediates.
    void computeSpectrum(std::uint8_t window, std::span<const std::int16_t> samples, std::span<float> out);
    void computeSpectrum(FftWindow window, std::span<const std::int16_t> samples, std::span<float> out) {
        computeSpectrum(static_cast<std::uint8_t>(window), samples, out);
    }

    // Point count of the last successful prepareFft (0 before).
    std::uint16_t size() const { return m_n; }

    // `WindowTable` row i: coefficient for j = -N/2 .. N/2 - 1 stored at position j + N/2.
    std::span<const float> windowTable(int window) const;
    // `WindowGain`: (sum of the rectangle row) / (sum of this row); exactly 1 for the rectangle.
    float windowGain(int window) const;
    // `BitReverseTable`: bit-reversed index of every input position.
    std::span<const std::uint16_t> bitReverseTable() const { return m_bitReverseTable; }
    // `TwiddleCosTerm`, `TwiddleSinTerm`: at index L - 2, 2 sin^2(pi/L) and sin(2 pi/L).
    std::span<const float> twiddleCosTerm() const { return m_twiddleCosTerm; }
    std::span<const float> twiddleSinTerm() const { return m_twiddleSinTerm; }

private:
    std::uint16_t m_n = 0;
    std::array<std::vector<float>, kWindowCount> m_windowTable;
    std::array<float, kWindowCount> m_windowGain{};
    std::vector<std::uint16_t> m_bitReverseTable;
    std::vector<float> m_twiddleCosTerm;
    std::vector<float> m_twiddleSinTerm;
    std::vector<float> m_imaginary;  // scratch, N floats, zeroed per transform
};

}  // namespace tavolk::dsp
