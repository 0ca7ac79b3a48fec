// Recognises the leader, trailer and abort signals of a transmission by correlating the fast-averaged
// spectrum with three reference templates, and measures the tuning error, frequency shift and IMD
// from the tuning tones and the leader. Owns the templates and the detector's state between blocks.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dsp/spectrum_averages.h"

namespace tavolk::dsp {

inline constexpr int kTemplateBins = 172;
// Template value j (1 to 172) is compared with bin j + 42 + offset: bins 43 to 214 at offset 0.
inline constexpr int kTemplateBinOffset = 42;
// A correlation above this counts as the pattern being present.
inline constexpr double kDetectionThreshold = 0.6;
// Every search starts from this value, so a correlation must beat it to count at all.
inline constexpr float kNoCorrelation = -0.4F;

enum class Pattern : std::uint8_t { Leader, Trailer, Abort };
inline constexpr std::array<std::string_view, 3> kTemplateFiles{"ccrefl3c.flt", "ccreft3c.flt", "ccrefa4f.flt"};

// "Auto Rx capture range": half-width of the offset search in bins (1, 5, 10 or 14).
inline constexpr std::string_view kCaptureRangeMenuTitle = "Auto Rx capture range";
inline constexpr int kDefaultCaptureRange = 14;

// One reference template with the statistics the correlation needs, computed once.
struct DetectionTemplate {
    std::array<float, kTemplateBins> values{};
    float sum = 0.0F;     // `TemplateSum`
    float spread = 0.0F;  // `TemplateSpread`: 172 x (sum of squares) - (sum)^2
    bool loaded = false;  // false: the pattern is never detected

    static DetectionTemplate fromValues(std::span<const float> values);  // the first 172 are used
    // The first 172 little-endian floats of the file; nullopt when it is missing or shorter.
    static std::optional<DetectionTemplate> load(const std::filesystem::path& file);
};

// What the measurements read off the current block's averages. `fast` and `slow` are indexed by bin
// (entries 0..263); bins outside 31..263 read as 0.
struct SpectrumStats {
    std::span<const float> fast;
    std::span<const float> slow;
    float peakLow = 0.0F;
    int binLow = 0;
    float peakHigh = 0.0F;
    int binHigh = 0;
    float spectrumMean = 0.0F;

    static SpectrumStats of(const SpectrumAverages& averages);
    float fastAt(int bin) const;
    float slowAt(int bin) const;
};

// The tuning-tone test of one block.
struct ToneTest {
    bool present = false;
    int tuningOffset = 0;   // bins from the nominal centre, truncated toward zero
    float imdRatio = 0.0F;  // tone power over third-order product power; 0 when not measurable
    bool steady = false;    // the tones are not fading: the IMD reading is worth showing
};
ToneTest testTuningTones(const SpectrumStats& stats);

// The best correlation of each template over the offsets -range..+range of one block.
struct CorrelationResult {
    float leader = kNoCorrelation;
    float trailer = kNoCorrelation;
    float abort = kNoCorrelation;
    std::optional<int> leaderOffset;  // offset of the best leader correlation, if any beat the start value
    int trailerOffset = 0;
};

class DetectionTemplates {
public:
    // Loads each of the three files that exists in `folder`; the others stay unloaded.
    void load(const std::filesystem::path& folder);
    void set(Pattern p, std::span<const float> values) {
        m_templates[index(p)] = DetectionTemplate::fromValues(values);
    }
    void clear(Pattern p) { m_templates[index(p)] = {}; }
    const DetectionTemplate& get(Pattern p) const { return m_templates[index(p)]; }

    // Pearson correlation of each template with the 172-bin slice of `fast` (indexed by bin, bins
    // below 31 and beyond the span count as 0) at every offset; among equal values the lowest
    // offset wins.
    CorrelationResult correlate(std::span<const float> fast, int captureRange) const;

private:
    static std::size_t index(Pattern p) { return static_cast<std::size_t>(p); }
    std::array<DetectionTemplate, 3> m_templates{};
};

// The detector's state, shared with the automatic recording and the spectrum trace. The window
// thread may change the capture range; everything else is the detector's.
struct DetectionState {
    int captureRange = kDefaultCaptureRange;  // `CaptureRange`
    int tuningOffset = 0;                     // `TuningOffset`
    int leaderOffset = 0;                     // `LeaderOffset`
    bool tonesDetected = false;               // `TonesDetected`
    bool leaderDetected = false;              // `LeaderDetected`
    bool trailerLastBlock = false;            // `TrailerLastBlock`
    bool trailerSeen = false;                 // `TrailerSeen`: confirmed and not yet acted on
    float abortCorrelation = 0.0F;            // `AbortCorrelation` of the latest block
    float imdRatio = 0.0F;                    // `ImdRatio`
};

// Label texts a block's detection changes; a field left empty leaves its label alone.
struct DetectorReadout {
    std::optional<std::string> tuningError;  // under "Tuning error:"
    std::optional<std::string> freqShift;    // under "Freq. shift :"
    std::optional<std::string> imd;          // under "I M D :"
    bool showScopeTab = false;               // steady tones: bring the "Scope / Status" tab forward
};

class SignalDetector {
public:
    void loadTemplates(const std::filesystem::path& folder) { m_templates.load(folder); }
    DetectionTemplates& templates() { return m_templates; }
    const DetectionTemplates& templates() const { return m_templates; }

    DetectionState& state() { return m_state; }
    const DetectionState& state() const { return m_state; }
    // The start-up reset of the detection flags; the capture range and templates stay.
    void clearFlags();

    // Tuning tones, tuning error and IMD of the current block.
    DetectorReadout measureTones(const SpectrumStats& stats);
    // Pattern correlation, leader and trailer of the current block (`fast` indexed by bin).
    DetectorReadout correlate(std::span<const float> fast);

    const CorrelationResult& lastCorrelation() const { return m_last; }

private:
    DetectionTemplates m_templates;
    DetectionState m_state;
    CorrelationResult m_last;
};

// Whole part (toward zero) of bins x 10.7666, then " Hz": 2 bins read "21 Hz", -1 reads "-10 Hz".
std::string hzText(int bins);
// -8.686 x ln(ratio) rounded to the nearest integer, then " dB".
std::string imdText(float ratio);

}  // namespace tavolk::dsp
