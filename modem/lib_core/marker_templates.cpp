/*
 * Measures the spectral shape of each marker signal and saves it as a detection template.
 * measureTemplate synthesises four seconds of the marker and feeds it block by block through the
 * spectrum analyser and the averager, as a receiver would. It then averages the fast average over
 * a fixed window of bins. writeTemplates writes each of the three markers' templates as
 * little-endian floats under a fixed file name in the folder.
 */
#include "lib/marker_templates.h"

#include "dsp/spectrum_analyser.h"
#include "dsp/spectrum_averages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace tavolk::modem {

std::array<float, kTemplateBins> measureTemplate(Marker marker) {
    // Long enough for the fast average to settle; the shape is then averaged
    // over the blocks that follow, as a receiver sees them while the marker lasts.
    const auto audio = markerSignal(marker, 4.0);
    dsp::SpectrumAnalyser analyser;
    dsp::SpectrumAverages averages;
    std::array<double, kTemplateBins> sum{};
    int counted = 0;
    std::vector<int16_t> block(dsp::kBlockSamples);
    const size_t blocks = audio.size() / dsp::kBlockSamples;
    for (size_t b = 0; b < blocks; ++b) {
        for (size_t i = 0; i < dsp::kBlockSamples; ++i)
            block[i] = static_cast<int16_t>(
                std::lround(std::clamp(audio[b * dsp::kBlockSamples + i], -1.0f, 1.0f) * 32767.0f));
        analyser.process(block);
        averages.process(analyser.spectrum());
        // The first eight blocks are skipped while the fast average settles, and the last block is
        // left out.
        if (b >= 8 && b + 1 < blocks) {
            for (int j = 0; j < kTemplateBins; ++j) sum[j] += averages.fastAverage(kTemplateFirstBin + j);
            ++counted;
        }
    }
    std::array<float, kTemplateBins> out{};
    // max(1, counted) keeps a too-short signal from dividing by zero; its template is then all
    // zeros.
    for (int j = 0; j < kTemplateBins; ++j) out[j] = static_cast<float>(sum[j] / std::max(1, counted));
    return out;
}

bool writeTemplates(const std::string& folder) {
    const std::pair<Marker, const char*> files[] = {
        {Marker::Leader, "ccrefl3c.flt"}, {Marker::Trailer, "ccreft3c.flt"}, {Marker::Abort, "ccrefa4f.flt"}};
    for (const auto& [marker, name] : files) {
        const auto t = measureTemplate(marker);
        std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
        for (float v : t) {
            uint32_t bits;
            // The float's bits are emitted low byte first, so the file's layout does not depend on
            // the host's byte order.
            std::memcpy(&bits, &v, 4);
            const char le[4] = {static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16),
                                static_cast<char>(bits >> 24)};
            out.write(le, 4);
        }
        // Stops at the first file that fails; templates written before it stay in place.
        if (!out) return false;
    }
    return true;
}

}  // namespace tavolk::modem
