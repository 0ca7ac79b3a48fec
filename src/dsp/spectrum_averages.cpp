/*
 * Updates, once per block, a fast and a slow running average for each watched bin, then scans the
 * new slow averages for the strongest bin below `kFirstUpperBin` and the strongest from it up, and
 * sums them into the mean. The peaks restart from zero on every call, while both averages carry
 * over from block to block.
 */
#include "dsp/spectrum_averages.h"

#include <stdexcept>

namespace tavolk::dsp {

void SpectrumAverages::process(std::span<const float> spectrum) {
    if (spectrum.size() <= static_cast<std::size_t>(kLastBin)) {
        throw std::invalid_argument("SpectrumAverages::process: spectrum shorter than 264 bins");
    }
    m_peakLow = 0.0F;
    m_binLow = 0;
    m_peakHigh = 0.0F;
    m_binHigh = 0;
    double sum = 0.0;
    for (int k = kFirstBin; k <= kLastBin; ++k) {
        const double value = spectrum[k];
        m_fastAverage[k] = static_cast<float>((m_fastAverage[k] + value) / 2.0);
        // Equals slow + (value - slow) / 6: from slow = 0 and value = 1.2 the slow average becomes
        // 0.2.
        m_slowAverage[k] = static_cast<float>((0.2 * value + m_slowAverage[k]) / 1.2);
        const float slow = m_slowAverage[k];
        // Strictly greater: a tie keeps the lower bin.
        if (k < kFirstUpperBin) {
            if (slow > m_peakLow) {
                m_peakLow = slow;
                m_binLow = k;
            }
        } else if (slow > m_peakHigh) {
            m_peakHigh = slow;
            m_binHigh = k;
        }
        sum += slow;
    }
    m_spectrumMean = static_cast<float>(1.2 * sum / 233.0);
}

}  // namespace tavolk::dsp
