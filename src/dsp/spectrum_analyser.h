// The spectrum of each captured block: the station's window choice applied to a 1024-point FFT.
// Owns the prepared transform, `WindowIndex` and `Spectrum` (1024 magnitudes of the current block).
// The "FFT  Window :" menu of the spectrum display is described here as a table the shell binds.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "dsp/fft.h"

namespace tavolk::dsp {

// Block geometry shared by the whole receive front end.
inline constexpr std::size_t kBlockSamples = 1024;
inline constexpr double kSampleRate = 11025.0;
// The station uses this rounded figure for the width of one bin everywhere.
inline constexpr double kHzPerBin = 10.7666;
// The watched band, 333.8 Hz to 2831.6 Hz, and the first bin of its upper half.
inline constexpr int kFirstBin = 31;
inline constexpr int kLastBin = 263;
inline constexpr int kFirstUpperBin = 126;

// One entry of the "FFT  Window :" menu, in menu order.
struct FftWindowMenuItem {
    std::string_view caption;
    FftWindow window;
};

inline constexpr std::string_view kFftWindowMenuTitle = "   FFT  Window :";
// Gaussian and Kaiser are built by prepareFft but not offered to the operator.
inline constexpr std::array<FftWindowMenuItem, 5> kFftWindowMenu{{
    {"Rectangle", FftWindow::Rectangle},
    {"Triangle", FftWindow::Triangle},
    {"Raised Cosine", FftWindow::RaisedCosine},
    {"Hamming", FftWindow::Hamming},
    {"Blackmann", FftWindow::Blackman},
}};

class SpectrumAnalyser {
public:
    // Prepares the transform for 1024 points; `WindowIndex` starts at the raised cosine.
    SpectrumAnalyser();

    // One block (exactly 1024 samples) -> `Spectrum`. Throws std::invalid_argument on another size.
    void process(std::span<const std::int16_t> block);

    // `Spectrum`: magnitudes of the last processed block, bins 0 to 1023 (zeros before the first).
    std::span<const float> spectrum() const { return m_spectrum; }

    // `WindowIndex`: the window the next block is transformed with.
    FftWindow windowIndex() const { return m_windowIndex; }
    void setWindowIndex(FftWindow window) { m_windowIndex = window; }
    // Index into kFftWindowMenu of the ticked item, or -1 when the window is not offered.
    int tickedWindowMenuItem() const;

    const Fft& fft() const { return m_fft; }

private:
    Fft m_fft;
    FftWindow m_windowIndex = FftWindow::RaisedCosine;
    std::vector<float> m_spectrum;
};

}  // namespace tavolk::dsp
