/*
 * Wraps a 1024-point Fft. process checks the block length, then overwrites m_spectrum using the
 * current window. tickedWindowMenuItem maps that window back to its menu position.
 */
#include "dsp/spectrum_analyser.h"

#include <stdexcept>

namespace tavolk::dsp {

SpectrumAnalyser::SpectrumAnalyser()
    : m_fft(static_cast<std::uint16_t>(kBlockSamples)), m_spectrum(kBlockSamples, 0.0F) {}

void SpectrumAnalyser::process(std::span<const std::int16_t> block) {
    if (block.size() != kBlockSamples) {
        throw std::invalid_argument("SpectrumAnalyser::process: a block holds 1024 samples");
    }
    m_fft.computeSpectrum(m_windowIndex, block, m_spectrum);
}

int SpectrumAnalyser::tickedWindowMenuItem() const {
    for (std::size_t i = 0; i < kFftWindowMenu.size(); ++i) {
        if (kFftWindowMenu[i].window == m_windowIndex) {
            return static_cast<int>(i);
        }
    }
    // Gaussian and Kaiser are not in the menu, so either one gives -1.
    return -1;
}

}  // namespace tavolk::dsp
