// Leader, trailer and abort detection and the tuning measurements on synthetic spectra and
// synthetic templates: template files, the tuning-tone test, the correlation over the capture
// range and the leader/trailer logic from block to block.
#include "dsp/detection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tavolk::dsp {
namespace {

using Values = std::vector<float>;

void writeFloats(const std::filesystem::path& file, const Values& values) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (float v : values) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        const char le[4] = {char(bits & 0xFF), char((bits >> 8) & 0xFF), char((bits >> 16) & 0xFF),
                            char((bits >> 24) & 0xFF)};
        out.write(le, 4);
    }
}

Values ramp(std::size_t n) {
    Values v(n);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = static_cast<float>(i + 1);
    }
    return v;
}

// A template with no structure at any shift: its correlation with itself moved by a bin or more
// is near zero, so only the right offset finds it.
Values randomTemplate(unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(1.0F, 2.0F);
    Values v(kTemplateBins);
    for (float& x : v) {
        x = uniform(generator);
    }
    return v;
}

// Fast averages (indexed by bin) holding `values` at bins 43 + shift onward, zero elsewhere.
std::vector<float> placed(const Values& values, int shift, float scale = 1.0F) {
    std::vector<float> fast(kLastBin + 1, 0.0F);
    for (int j = 0; j < kTemplateBins; ++j) {
        const int bin = 1 + kTemplateBinOffset + shift + j;
        if (bin >= kFirstBin && bin <= kLastBin) {
            fast[static_cast<std::size_t>(bin)] += scale * values[static_cast<std::size_t>(j)];
        }
    }
    return fast;
}

std::vector<float> sum(const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<float> s(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        s[i] = a[i] + b[i];
    }
    return s;
}

TEST(DetectionTemplates, FilesLoadWithTheirStatisticsAndMissingOrShortOnesStayUnloaded) {
    test::TempDir dir;
    writeFloats(dir / "ccrefl3c.flt", ramp(172));
    writeFloats(dir / "ccreft3c.flt", ramp(200));  // longer: the first 172 values count
    writeFloats(dir / "ccrefa4f.flt", ramp(171));  // shorter: unusable
    DetectionTemplates templates;
    templates.load(dir.path());

    // 1 .. 172: sum 14878, sum of squares 1710970.
    for (Pattern p : {Pattern::Leader, Pattern::Trailer}) {
        const DetectionTemplate& t = templates.get(p);
        ASSERT_TRUE(t.loaded);
        EXPECT_EQ(t.values[0], 1.0F);
        EXPECT_EQ(t.values[171], 172.0F);
        EXPECT_FLOAT_EQ(t.sum, 14878.0F);
        EXPECT_FLOAT_EQ(t.spread, static_cast<float>(172.0 * 1710970.0 - 14878.0 * 14878.0));
    }
    EXPECT_FALSE(templates.get(Pattern::Abort).loaded);

    std::filesystem::remove(dir / "ccrefl3c.flt");
    templates.load(dir.path());
    EXPECT_FALSE(templates.get(Pattern::Leader).loaded);
    EXPECT_TRUE(templates.get(Pattern::Trailer).loaded);
}

TEST(DetectionTemplates, ValuesAreReadLittleEndian) {
    test::TempDir dir;
    std::ofstream out(dir / "ccrefl3c.flt", std::ios::binary);
    // 1.5f is 0x3FC00000; written low byte first.
    for (int j = 0; j < kTemplateBins; ++j) {
        const unsigned char le[4] = {0x00, 0x00, 0xC0, 0x3F};
        out.write(reinterpret_cast<const char*>(le), 4);
    }
    out.close();
    const auto t = DetectionTemplate::load(dir / "ccrefl3c.flt");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->values[17], 1.5F);
    EXPECT_FLOAT_EQ(t->spread, 0.0F);  // flat: it can never correlate
}

TEST(DetectionTemplates, AMissingOrFlatTemplateIsNeverDetected) {
    SignalDetector detector;
    const Values flat(kTemplateBins, 3.0F);
    detector.templates().set(Pattern::Trailer, flat);
    // The spectrum is exactly the shape of each: still nothing may count.
    for (int block = 0; block < 3; ++block) {
        detector.correlate(placed(flat, 0));
        detector.correlate(placed(randomTemplate(4), 0));
    }
    EXPECT_EQ(detector.lastCorrelation().leader, kNoCorrelation);
    EXPECT_EQ(detector.lastCorrelation().trailer, kNoCorrelation);
    EXPECT_EQ(detector.state().abortCorrelation, kNoCorrelation);
    EXPECT_FALSE(detector.state().leaderDetected);
    EXPECT_FALSE(detector.state().trailerLastBlock);
}

// Spectrum of a steady test signal: `floor` across the watched band, `peak` at each tone bin and
// `extra` at any further bins, fed until both averages have settled on it.
struct ToneSpectrum {
    std::vector<std::pair<int, float>> bins;
    float floor = 1.0F;
};

std::vector<float> spectrumOf(const ToneSpectrum& t) {
    std::vector<float> s(1024, 0.0F);
    for (int k = kFirstBin; k <= kLastBin; ++k) {
        s[static_cast<std::size_t>(k)] = t.floor;
    }
    for (const auto& [bin, value] : t.bins) {
        s[static_cast<std::size_t>(bin)] = value;
    }
    return s;
}

void settle(SpectrumAverages& averages, const std::vector<float>& spectrum) {
    for (int i = 0; i < 200; ++i) {
        averages.process(spectrum);
    }
}

TEST(TuningTones, PairsAreAcceptedOnlyWithTheRightSpacingPlaceAndQuietSurroundings) {
    struct Case {
        const char* what;
        ToneSpectrum spectrum;
        std::optional<std::string> tuningError;  // empty: not accepted
    };
    const Case cases[] = {
        {"1180 and 1520 Hz", {{{110, 100.0F}, {141, 100.0F}}}, "0 Hz"},
        {"both 21.5 Hz higher", {{{112, 100.0F}, {143, 100.0F}}}, "21 Hz"},
        {"32 bins apart, half a bin up", {{{110, 100.0F}, {142, 100.0F}}}, "0 Hz"},
        {"half a bin down truncates toward zero", {{{109, 100.0F}, {141, 100.0F}}}, "0 Hz"},
        {"lowest accepted pair", {{{94, 100.0F}, {126, 100.0F}}}, "-161 Hz"},
        {"both 150 Hz lower", {{{96, 100.0F}, {127, 100.0F}}}, "-150 Hz"},
        {"400 Hz apart", {{{110, 100.0F}, {147, 100.0F}}}, std::nullopt},
        {"30 bins apart", {{{110, 100.0F}, {140, 100.0F}}}, std::nullopt},
        {"too low: 1000 and 1340 Hz", {{{93, 100.0F}, {124, 100.0F}}}, std::nullopt},
        {"too weak against the mean", {{{110, 2.0F}, {141, 2.0F}}}, std::nullopt},
        {"signal 8 bins above the low tone", {{{110, 100.0F}, {141, 100.0F}, {118, 30.0F}}}, std::nullopt},
        {"signal 38 bins below the low tone", {{{110, 100.0F}, {141, 100.0F}, {72, 30.0F}}}, std::nullopt},
        {"signal 51 bins above the high tone", {{{110, 100.0F}, {141, 100.0F}, {192, 30.0F}}}, std::nullopt},
        {"signal 9 bins above the high tone", {{{110, 100.0F}, {141, 100.0F}, {150, 30.0F}}}, std::nullopt},
        {"signal 7 bins above the low tone is not looked at", {{{110, 100.0F}, {141, 100.0F}, {117, 30.0F}}}, "0 Hz"},
    };
    for (const Case& c : cases) {
        SpectrumAverages averages;
        settle(averages, spectrumOf(c.spectrum));
        SignalDetector detector;
        const DetectorReadout out = detector.measureTones(SpectrumStats::of(averages));
        EXPECT_EQ(detector.state().tonesDetected, c.tuningError.has_value()) << c.what;
        EXPECT_EQ(out.tuningError, c.tuningError) << c.what;
        if (c.tuningError) {
            EXPECT_EQ(out.freqShift, "---") << c.what;
        } else {
            EXPECT_FALSE(out.freqShift || out.imd || out.showScopeTab) << c.what;
        }
    }
}

TEST(TuningTones, ImdIsShownForSteadyTonesOnly) {
    // Tones 100, third-order products (bins 78 and 173) 1, the rest 0.5: ratio 200 / 2 = 100.
    const ToneSpectrum steady{{{110, 100.0F}, {141, 100.0F}, {78, 1.0F}, {173, 1.0F}}, 0.5F};
    SpectrumAverages averages;
    settle(averages, spectrumOf(steady));
    SignalDetector detector;
    DetectorReadout out = detector.measureTones(SpectrumStats::of(averages));
    EXPECT_NEAR(detector.state().imdRatio, 100.0F, 1e-3F);
    EXPECT_EQ(out.imd, "-40 dB");
    EXPECT_TRUE(out.showScopeTab);

    // The tones fade to a third in one block: the slow average still sees them, the fast one
    // no longer agrees, so the tuning error is measured but the IMD reading is held back.
    const ToneSpectrum faded{{{110, 33.0F}, {141, 33.0F}, {78, 1.0F}, {173, 1.0F}}, 0.5F};
    averages.process(spectrumOf(faded));
    out = detector.measureTones(SpectrumStats::of(averages));
    EXPECT_TRUE(detector.state().tonesDetected);
    EXPECT_EQ(out.tuningError, "0 Hz");
    EXPECT_FALSE(out.imd);
    EXPECT_FALSE(out.showScopeTab);
}

TEST(TuningTones, HzAndDbTexts) {
    const std::pair<int, const char*> hz[] = {{0, "0 Hz"},  {1, "10 Hz"},   {-1, "-10 Hz"},  {2, "21 Hz"},
                                              {3, "32 Hz"}, {14, "150 Hz"}, {-14, "-150 Hz"}};
    for (const auto& [bins, text] : hz) {
        EXPECT_EQ(hzText(bins), text) << bins;
    }
    const std::pair<float, const char*> db[] = {
        {100.0F, "-40 dB"}, {1.0F, "0 dB"}, {0.5F, "6 dB"}, {1000.0F, "-60 dB"}};
    for (const auto& [ratio, text] : db) {
        EXPECT_EQ(imdText(ratio), text) << ratio;
    }
}

struct ThreeTemplates {
    Values leader = randomTemplate(1);
    Values trailer = randomTemplate(2);
    Values abort = randomTemplate(3);

    SignalDetector detector(int captureRange = kDefaultCaptureRange) const {
        SignalDetector d;
        d.templates().set(Pattern::Leader, leader);
        d.templates().set(Pattern::Trailer, trailer);
        d.templates().set(Pattern::Abort, abort);
        d.state().captureRange = captureRange;
        return d;
    }
};

TEST(Correlation, TheLeaderIsFoundAtItsOffsetWithinTheCaptureRangeOnly) {
    const ThreeTemplates t;
    struct Case {
        int range;
        int shift;
        std::optional<std::string> tuningError;  // empty: no leader
    };
    const Case cases[] = {
        {14, 0, "0 Hz"},   {14, 14, "150 Hz"},   {14, -14, "-150 Hz"},   {14, -7, "-75 Hz"},   {14, 15, std::nullopt},
        {1, -1, "-10 Hz"}, {1, 0, "0 Hz"},       {1, 1, "10 Hz"},        {1, 5, std::nullopt}, {1, -2, std::nullopt},
        {5, 5, "53 Hz"},   {10, -10, "-107 Hz"}, {10, 11, std::nullopt},
    };
    for (const Case& c : cases) {
        SignalDetector d = t.detector(c.range);
        // Scale does not matter to a correlation.
        const DetectorReadout out = d.correlate(placed(t.leader, c.shift, 37.0F));
        EXPECT_EQ(d.state().leaderDetected, c.tuningError.has_value()) << c.range << " " << c.shift;
        EXPECT_EQ(out.tuningError, c.tuningError) << c.range << " " << c.shift;
        if (c.tuningError) {
            // 1 where the whole slice lies in the band; at -14 two bins fall below it and read 0.
            EXPECT_GT(d.lastCorrelation().leader, c.shift == -14 ? 0.8F : 0.9999F);
            EXPECT_EQ(d.state().leaderOffset, c.shift);
            EXPECT_EQ(out.freqShift, "---");
        }
        EXPECT_LT(d.lastCorrelation().trailer, 0.6F);
        EXPECT_LT(d.state().abortCorrelation, 0.6F);
    }
}

TEST(Correlation, BinsBelowTheWatchedBandCountAsZero) {
    const ThreeTemplates t;
    SignalDetector a = t.detector();
    SignalDetector b = t.detector();
    std::vector<float> fast = placed(t.leader, -14);
    std::vector<float> withJunk = fast;
    withJunk[29] = 500.0F;  // bins 29 and 30 fall in the slice at offset -14
    withJunk[30] = 500.0F;
    a.correlate(fast);
    b.correlate(withJunk);
    EXPECT_EQ(a.lastCorrelation().leader, b.lastCorrelation().leader);
    EXPECT_TRUE(b.state().leaderDetected);
    EXPECT_EQ(b.state().leaderOffset, -14);
}

TEST(Correlation, TrailerCountsInTwoBlocksInARowAndMeasuresTheShift) {
    const ThreeTemplates t;
    SignalDetector d = t.detector();
    const auto leader = placed(t.leader, 2);
    const auto trailer = placed(t.trailer, 5);
    const auto noise = placed(randomTemplate(9), 0);

    d.correlate(leader);
    EXPECT_TRUE(d.state().leaderDetected);
    EXPECT_EQ(d.state().leaderOffset, 2);

    // One trailer block, then something else: nothing is confirmed.
    DetectorReadout out = d.correlate(trailer);
    EXPECT_TRUE(d.state().trailerLastBlock);
    EXPECT_FALSE(d.state().trailerSeen);
    EXPECT_FALSE(out.freqShift);
    d.correlate(noise);
    EXPECT_FALSE(d.state().trailerLastBlock);
    d.correlate(trailer);
    EXPECT_FALSE(d.state().trailerSeen);

    // The second block in a row confirms it; the shift is trailer offset minus leader offset.
    out = d.correlate(trailer);
    EXPECT_TRUE(d.state().trailerSeen);
    EXPECT_FALSE(d.state().leaderDetected);
    EXPECT_EQ(out.freqShift, "32 Hz");
    EXPECT_FALSE(out.tuningError);

    // A new leader withdraws a trailer that nobody acted on.
    d.correlate(leader);
    EXPECT_FALSE(d.state().trailerSeen);
    EXPECT_TRUE(d.state().leaderDetected);
}

TEST(Correlation, ATrailerConfirmedInTheSameBlockCancelsThatBlocksLeader) {
    const ThreeTemplates t;
    SignalDetector d = t.detector();
    d.correlate(placed(t.trailer, 0));
    const DetectorReadout out = d.correlate(sum(placed(t.leader, 0), placed(t.trailer, 0)));
    EXPECT_GT(d.lastCorrelation().leader, 0.6F);
    EXPECT_GT(d.lastCorrelation().trailer, 0.6F);
    EXPECT_FALSE(d.state().leaderDetected);
    EXPECT_TRUE(d.state().trailerSeen);
    EXPECT_EQ(out.tuningError, "0 Hz");  // the leader's reading is still shown
    EXPECT_EQ(out.freqShift, "0 Hz");
}

TEST(Correlation, AbortCorrelationIsTheBestOverAllOffsetsOfTheLatestBlock) {
    const ThreeTemplates t;
    SignalDetector d = t.detector();
    d.correlate(placed(t.abort, -9));
    EXPECT_NEAR(d.state().abortCorrelation, 1.0F, 1e-4F);
    EXPECT_FALSE(d.state().leaderDetected);
    d.correlate(placed(t.leader, 0));
    EXPECT_LT(d.state().abortCorrelation, 0.6F);
    // Silence is flat: nothing correlates and the start value stays.
    d.correlate(std::vector<float>(kLastBin + 1, 0.0F));
    EXPECT_EQ(d.state().abortCorrelation, kNoCorrelation);
    EXPECT_FALSE(d.state().leaderDetected);
}

}  // namespace
}  // namespace tavolk::dsp
