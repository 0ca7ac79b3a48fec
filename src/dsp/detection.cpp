/*
 * Turns a block's averaged spectrum into detection results through two separate passes.
 * measureTones applies the tone-pair test to SpectrumStats taken from SpectrumAverages. correlate
 * slides three templates over the fast averages and records the leader and trailer offsets. Both
 * passes write the same DetectionState, so tuningOffset holds whichever pass set it last. A
 * trailer is confirmed only after two consecutive blocks above the threshold, which
 * trailerLastBlock carries between calls. Templates store a precomputed sum and spread, so each
 * offset costs one pass over the 172 bins.
 */
#include "dsp/detection.h"

#include <cmath>
#include <cstring>
#include <fstream>

namespace tavolk::dsp {

namespace {

// The two tuning tones (1180 Hz and 1520 Hz) sit 31.5 bins apart around bin 125.5.
constexpr int kToneCentreTwice = 251;
// The pair spacing must be 31 or 32 bins. The low tone may not sit below bin 94 and the high tone
// not above bin 157.
constexpr int kMinToneSpacing = 31;
constexpr int kMaxToneSpacing = 32;
constexpr int kLowestLowTone = 94;
constexpr int kHighestHighTone = 157;
// Third-order products 2*f1 - f2 and 2*f2 - f1 lie 63 bins (two spacings) beside the tones.
constexpr int kImdProductDistance = 63;
// Bins beside each tone that must be quiet (below the spectrum mean) for the pair to count: a
// leader or a data signal fills them, two clean tones do not.
constexpr int kQuietBesideLow[] = {8, -17, -26, -38};
constexpr int kQuietBesideHigh[] = {-8, 9, 20, 51};

constexpr double kHzPerBinText = 10.7666;

// Bins outside the watched band or past the span read as 0, so neighbour probes such as binLow -
// 38 never index out of range.
float binValue(std::span<const float> values, int bin) {
    if (bin < kFirstBin || bin > kLastBin || static_cast<std::size_t>(bin) >= values.size()) {
        return 0.0F;
    }
    return values[static_cast<std::size_t>(bin)];
}

}  // namespace

DetectionTemplate DetectionTemplate::fromValues(std::span<const float> values) {
    DetectionTemplate t;
    double sum = 0.0;
    double squares = 0.0;
    // A shorter input leaves the remaining values at zero.
    for (std::size_t j = 0; j < t.values.size() && j < values.size(); ++j) {
        t.values[j] = values[j];
    }
    for (float v : t.values) {
        sum += v;
        squares += static_cast<double>(v) * v;
    }
    t.sum = static_cast<float>(sum);
    // An all-equal template gives a spread of 0, and correlate then skips it through its
    // denominator test.
    t.spread = static_cast<float>(kTemplateBins * squares - sum * sum);
    t.loaded = true;
    return t;
}

std::optional<DetectionTemplate> DetectionTemplate::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::array<unsigned char, kTemplateBins * 4> bytes{};
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A missing or short file gives nullopt. A longer file has only its first 688 bytes read.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        return std::nullopt;
    }
    std::array<float, kTemplateBins> values{};
    for (std::size_t j = 0; j < values.size(); ++j) {
        // The bytes are assembled little-endian whatever the host byte order, then the 32 bits are
        // copied into the float unchanged.
        const std::uint32_t bits = std::uint32_t(bytes[4 * j]) | (std::uint32_t(bytes[4 * j + 1]) << 8) |
                                   (std::uint32_t(bytes[4 * j + 2]) << 16) | (std::uint32_t(bytes[4 * j + 3]) << 24);
        std::memcpy(&values[j], &bits, sizeof bits);
    }
    return fromValues(values);
}

SpectrumStats SpectrumStats::of(const SpectrumAverages& averages) {
    return {averages.fastAverages(), averages.slowAverages(), averages.peakLow(),     averages.binLow(),
            averages.peakHigh(),     averages.binHigh(),      averages.spectrumMean()};
}

float SpectrumStats::fastAt(int bin) const { return binValue(fast, bin); }
float SpectrumStats::slowAt(int bin) const { return binValue(slow, bin); }

ToneTest testTuningTones(const SpectrumStats& s) {
    ToneTest result;
    const int d = s.binHigh - s.binLow;
    if (d < kMinToneSpacing || d > kMaxToneSpacing) {
        return result;
    }
    if (s.binLow < kLowestLowTone || s.binHigh > kHighestHighTone) {
        return result;
    }
    const double threeMeans = 3.0 * s.spectrumMean;
    // The test is written negated so that a NaN mean or peak fails it, as it does in the quiet-bin
    // loops.
    if (!(threeMeans < s.peakHigh && threeMeans < s.peakLow)) {
        return result;
    }
    for (int step : kQuietBesideLow) {
        if (!(s.slowAt(s.binLow + step) < s.spectrumMean)) {
            return result;
        }
    }
    for (int step : kQuietBesideHigh) {
        if (!(s.slowAt(s.binHigh + step) < s.spectrumMean)) {
            return result;
        }
    }
    result.present = true;
    // For example, binLow 95 and binHigh 127 give (222 - 251) / 2 = -14, where floor would give
    // -15. hzText then shows "-150 Hz".
    result.tuningOffset = (s.binLow + s.binHigh - kToneCentreTwice) / 2;  // C++ truncates toward zero
    const double products =
        static_cast<double>(s.slowAt(s.binHigh - kImdProductDistance)) + s.slowAt(s.binLow + kImdProductDistance);
    // A product level of exactly zero (only ever from synthetic input) has no ratio to show.
    if (products > 0.0) {
        result.imdRatio = static_cast<float>((static_cast<double>(s.peakHigh) + s.peakLow) / products);
    }
    // The tones count as steady while the fast level at both tones stays above 80% of the slow
    // level.
    result.steady = static_cast<double>(s.fastAt(s.binLow)) + s.fastAt(s.binHigh) >
                    0.8 * (static_cast<double>(s.slowAt(s.binLow)) + s.slowAt(s.binHigh));
    return result;
}

// A missing or short file resets its slot to unloaded, so reloading also drops templates loaded
// earlier.
void DetectionTemplates::load(const std::filesystem::path& folder) {
    for (std::size_t i = 0; i < kTemplateFiles.size(); ++i) {
        if (auto t = DetectionTemplate::load(folder / std::string(kTemplateFiles[i]))) {
            m_templates[i] = *t;
        } else {
            m_templates[i] = {};
        }
    }
}

CorrelationResult DetectionTemplates::correlate(std::span<const float> fast, int captureRange) const {
    CorrelationResult result;
    const DetectionTemplate& leader = m_templates[index(Pattern::Leader)];
    const DetectionTemplate& trailer = m_templates[index(Pattern::Trailer)];
    const DetectionTemplate& abort = m_templates[index(Pattern::Abort)];
    // Only the leader and trailer offsets are recorded; the abort pattern keeps just its best
    // value.
    const DetectionTemplate* all[3] = {&leader, &trailer, &abort};
    float best[3] = {kNoCorrelation, kNoCorrelation, kNoCorrelation};

    for (int o = -captureRange; o <= captureRange; ++o) {
        // With range 14, o = -14 starts the slice at bin 29. Bins 29 and 30 read as 0 there.
        const int first = 1 + kTemplateBinOffset + o;
        double sumY = 0.0;
        double sumYY = 0.0;
        double sumTY[3] = {0.0, 0.0, 0.0};
        for (int j = 0; j < kTemplateBins; ++j) {
            const double y = binValue(fast, first + j);
            sumY += y;
            sumYY += y * y;
            sumTY[0] += leader.values[static_cast<std::size_t>(j)] * y;
            sumTY[1] += trailer.values[static_cast<std::size_t>(j)] * y;
            sumTY[2] += abort.values[static_cast<std::size_t>(j)] * y;
        }
        // Equals 172 x (sum of squares) - (sum)^2, which is 0 only for a flat slice.
        const double spreadY = kTemplateBins * sumYY - sumY * sumY;
        for (int t = 0; t < 3; ++t) {
            const DetectionTemplate& tpl = *all[t];
            const double denominator = static_cast<double>(tpl.spread) * spreadY;
            // A missing or flat template, or a flat slice (silence), correlates with nothing.
            if (!tpl.loaded || !(denominator > 0.0)) {
                continue;
            }
            // Pearson r: (N x sum(t y) - sum(t) x sum(y)) / sqrt(spread_t x spread_y), with N =
            // 172.
            const float r = static_cast<float>((kTemplateBins * sumTY[t] - static_cast<double>(tpl.sum) * sumY) /
                                               std::sqrt(denominator));
            if (r > best[t]) {
                best[t] = r;
                if (t == 0) {
                    result.leaderOffset = o;
                } else if (t == 1) {
                    result.trailerOffset = o;
                }
            }
        }
    }
    result.leader = best[0];
    result.trailer = best[1];
    result.abort = best[2];
    return result;
}

void SignalDetector::clearFlags() {
    m_state.tonesDetected = false;
    m_state.leaderDetected = false;
    m_state.trailerLastBlock = false;
    m_state.trailerSeen = false;
}

// The flag is cleared first, so any block that fails the test leaves tonesDetected false.
DetectorReadout SignalDetector::measureTones(const SpectrumStats& stats) {
    DetectorReadout out;
    m_state.tonesDetected = false;
    const ToneTest tones = testTuningTones(stats);
    if (!tones.present) {
        return out;
    }
    m_state.tuningOffset = tones.tuningOffset;
    out.tuningError = hzText(tones.tuningOffset);
    out.freqShift = "---";
    m_state.tonesDetected = true;
    // With no measurable ratio, the ratio stored from an earlier block is kept.
    if (tones.imdRatio > 0.0F) {
        m_state.imdRatio = tones.imdRatio;
        if (tones.steady) {
            out.imd = imdText(tones.imdRatio);
            out.showScopeTab = true;
        }
    }
    return out;
}

DetectorReadout SignalDetector::correlate(std::span<const float> fast) {
    DetectorReadout out;
    m_last = m_templates.correlate(fast, m_state.captureRange);
    m_state.abortCorrelation = m_last.abort;
    // The offset follows the best leader match whenever one beat -0.4, even below the detection
    // threshold.
    if (m_last.leaderOffset) {
        m_state.tuningOffset = *m_last.leaderOffset;
    }
    m_state.leaderDetected = m_last.leader > kDetectionThreshold;
    if (m_state.leaderDetected) {
        m_state.trailerSeen = false;
        out.tuningError = hzText(m_state.tuningOffset);
        // This snapshot is the reference that a later trailer's frequency shift is measured from.
        m_state.leaderOffset = m_state.tuningOffset;
        out.freqShift = "---";
    }
    const bool trailerNow = m_last.trailer > kDetectionThreshold;
    // For example, a trailer at 0.7 with trailerLastBlock false only sets the flag. If the next
    // block is at 0.65, the trailer is confirmed.
    if (trailerNow && m_state.trailerLastBlock) {
        m_state.trailerSeen = true;
        m_state.leaderDetected = false;
        // For example, trailer offset 3 and leader offset 1 give 2 bins, shown as "21 Hz".
        out.freqShift = hzText(m_last.trailerOffset - m_state.leaderOffset);
    }
    m_state.trailerLastBlock = trailerNow;
    return out;
}

std::string hzText(int bins) { return std::to_string(static_cast<long>(std::trunc(bins * kHzPerBinText))) + " Hz"; }

std::string imdText(float ratio) {
    // 8.686 is about 20 / ln 10, so this is -20 log10(ratio): a ratio of 100 reads "-40 dB".
    const double db = -8.686 * std::log(static_cast<double>(ratio));
    return std::to_string(static_cast<long>(std::nearbyint(db))) + " dB";
}

}  // namespace tavolk::dsp
