// Running averages of the spectrum over the watched band (bins 31 to 263) and what is read off them.
// Owns FastAverage and SlowAverage per bin, `PeakLow`/`BinLow` (bins 31-125), `PeakHigh`/`BinHigh`
// (bins 126-263) and `SpectrumMean`. All zero at creation; never reset.
#pragma once

#include <array>
#include <span>

#include "dsp/spectrum_analyser.h"

namespace tavolk::dsp {

class SpectrumAverages {
public:
    // One block's `Spectrum` (at least 264 bins; bins above 263 are ignored).
    // FastAverage halves the distance to the new value per block, SlowAverage closes one sixth.
    // Throws std::invalid_argument when the spectrum is shorter than 264 bins.
    void process(std::span<const float> spectrum);

    // Bins outside 31..263 read as 0.
    float fastAverage(int bin) const { return inBand(bin) ? m_fastAverage[bin] : 0.0F; }
    float slowAverage(int bin) const { return inBand(bin) ? m_slowAverage[bin] : 0.0F; }
    // Whole arrays indexed by bin 0..263 (entries below 31 stay 0).
    std::span<const float> fastAverages() const { return m_fastAverage; }
    std::span<const float> slowAverages() const { return m_slowAverage; }

    // Largest SlowAverage of the lower (31-125) and upper (126-263) half and its bin; a tie keeps
    // the lower bin; 0 and bin 0 when every average is 0.
    float peakLow() const { return m_peakLow; }
    int binLow() const { return m_binLow; }
    float peakHigh() const { return m_peakHigh; }
    int binHigh() const { return m_binHigh; }
    // 1.2 x (sum of SlowAverage over bins 31 to 263) / 233.
    float spectrumMean() const { return m_spectrumMean; }

private:
    static bool inBand(int bin) { return bin >= kFirstBin && bin <= kLastBin; }

    std::array<float, kLastBin + 1> m_fastAverage{};
    std::array<float, kLastBin + 1> m_slowAverage{};
    float m_peakLow = 0.0F;
    int m_binLow = 0;
    float m_peakHigh = 0.0F;
    int m_binHigh = 0;
    float m_spectrumMean = 0.0F;
};

}  // namespace tavolk::dsp
