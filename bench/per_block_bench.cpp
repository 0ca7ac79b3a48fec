// Cost of the station's per-block processing of a captured block (oscilloscope, level meter,
// spectrum, averages, tuning-tone test, AGC, spectrum trace, correlation with the three detection
// templates over 29 offsets, automatic recording, waterfall line, status labels), run by the
// station's own block processor on blocks of the two tuning tones in noise. A block lasts 1024 / 11025 s = 92.9 ms;
// "pct_of_block" is the share of that period one block's processing takes (the goal is well under 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "capture/block_processor.h"
#include "dsp/detection.h"

namespace {

using namespace tavolk;

constexpr double kBlockSeconds = 1024.0 / 11025.0;
constexpr int kBlockCount = 64;

// 64 consecutive blocks (about 6 s) of 1180 Hz and 1520 Hz with a slow fade, in band noise.
std::vector<std::vector<std::int16_t>> realisticBlocks() {
    std::mt19937 generator(2026);
    std::normal_distribution<double> noise(0.0, 900.0);
    std::vector<std::vector<std::int16_t>> blocks(kBlockCount, std::vector<std::int16_t>(1024));
    std::size_t n = 0;
    for (auto& block : blocks) {
        for (auto& sample : block) {
            const double t = static_cast<double>(n++) / 11025.0;
            const double fade = 0.6 + 0.4 * std::sin(2.0 * std::numbers::pi * 0.3 * t);
            const double v = fade * (7000.0 * std::sin(2.0 * std::numbers::pi * 1180.0 * t) +
                                     7000.0 * std::sin(2.0 * std::numbers::pi * 1520.0 * t + 0.7)) +
                             noise(generator);
            sample = static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
        }
    }
    return blocks;
}

// Nobody answers message boxes in a benchmark.
class SilentOperator final : public Operator {
public:
    void inform(const std::string&) override {}
    void warn(const std::string&) override {}
    void error(const std::string&) override {}
    bool confirm(const std::string&) override { return false; }
    std::optional<std::uint32_t> chooseColour(std::uint32_t) override { return std::nullopt; }
};

// No port is connected.
class NoSerial final : public SerialLines {
public:
    bool open(const std::string&) override { return false; }
    void close() override {}
    bool isOpen() const override { return false; }
    bool setRts(bool) override { return false; }
    bool setDtr(bool) override { return false; }
    bool setBreak(bool) override { return false; }
    std::vector<std::string> listPorts() override { return {}; }
    std::string lastError() const override { return {}; }
};

// Three smooth, distinct template shapes: the correlation costs the same whatever they hold,
// and all three loaded means none of the work is skipped.
void loadSyntheticTemplates(dsp::SignalDetector& detector) {
    for (int p = 0; p < 3; ++p) {
        std::vector<float> values(dsp::kTemplateBins);
        for (int j = 0; j < dsp::kTemplateBins; ++j) {
            values[static_cast<std::size_t>(j)] =
                1.0F + static_cast<float>(std::sin(0.05 * (p + 2) * j + p) * std::cos(0.013 * j));
        }
        detector.templates().set(static_cast<dsp::Pattern>(p), values);
    }
}

// The station's own per-block processing with everything it owns, the
// oscilloscope's tab shown, the detection templates loaded and the widest capture range.
struct Receiver {
    Controls controls;
    Settings settings;
    StationFlags flags;
    RecordingFile recording;
    FrontEnd frontEnd;
    SilentOperator op;
    NoSerial serial;
    LinuxSettings linuxSettings;
    NoRig rig;
    ComPortSetup comPort{controls, settings, linuxSettings, serial, rig, op};
    BlockProcessor processor{controls, settings, flags, recording, frontEnd, op, comPort};

    Receiver() { loadSyntheticTemplates(frontEnd.detection); }

    void processBlock(std::span<const std::int16_t> block) { processor.process(block); }
};

// Wall time of the timed loop, as a share of the block period.
class BlockShare {
public:
    BlockShare() : m_start(std::chrono::steady_clock::now()) {}
    void report(benchmark::State& state) const {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_start;
        const double perBlock =
            elapsed.count() / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["us_per_block"] = perBlock * 1e6;
        state.counters["pct_of_block"] = 100.0 * perBlock / kBlockSeconds;
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

void BM_PerBlock(benchmark::State& state) {
    const auto blocks = realisticBlocks();
    Receiver receiver;
    std::size_t i = 0;
    const BlockShare share;
    for (auto _ : state) {
        receiver.processBlock(blocks[i]);
        i = (i + 1) % blocks.size();
        benchmark::ClobberMemory();
    }
    if (!receiver.frontEnd.levelMeter.aboveSquelch()) {
        state.SkipWithError("the test signal fell below the squelch: the waterfall was not drawn");
    }
    share.report(state);
}
BENCHMARK(BM_PerBlock)->UseRealTime();

// The steps on their own, to see where the time goes.
void BM_PerBlockSpectrumOnly(benchmark::State& state) {
    const auto blocks = realisticBlocks();
    dsp::SpectrumAnalyser analyser;
    std::size_t i = 0;
    const BlockShare share;
    for (auto _ : state) {
        analyser.process(blocks[i]);
        benchmark::DoNotOptimize(analyser.spectrum().data());
        i = (i + 1) % blocks.size();
    }
    share.report(state);
}
BENCHMARK(BM_PerBlockSpectrumOnly)->UseRealTime();

void BM_PerBlockDisplaysOnly(benchmark::State& state) {
    const auto blocks = realisticBlocks();
    Receiver receiver;
    for (const auto& block : blocks) {
        receiver.processBlock(block);
    }
    FrontEnd& frontEnd = receiver.frontEnd;
    const float scale = frontEnd.agc.displayScale();
    const BlockShare share;
    for (auto _ : state) {
        frontEnd.oscilloscope.draw();
        frontEnd.trace.process(frontEnd.analyser.spectrum(), frontEnd.averages.slowAverages(), scale, {});
        frontEnd.waterfall.process(frontEnd.analyser.spectrum(), frontEnd.averages.fastAverages(), scale, true);
        benchmark::ClobberMemory();
    }
    share.report(state);
}
BENCHMARK(BM_PerBlockDisplaysOnly)->UseRealTime();

// The correlation alone: 29 offsets x 172 bins x 3 templates.
void BM_PerBlockCorrelationOnly(benchmark::State& state) {
    const auto blocks = realisticBlocks();
    Receiver receiver;
    for (const auto& block : blocks) {
        receiver.processBlock(block);
    }
    dsp::SignalDetector& detector = receiver.frontEnd.detection;
    const auto fast = receiver.frontEnd.averages.fastAverages();
    const BlockShare share;
    for (auto _ : state) {
        benchmark::DoNotOptimize(detector.correlate(fast));
        benchmark::ClobberMemory();
    }
    if (detector.state().captureRange != dsp::kDefaultCaptureRange) {
        state.SkipWithError("the capture range is not the widest one");
    }
    share.report(state);
}
BENCHMARK(BM_PerBlockCorrelationOnly)->UseRealTime();

}  // namespace
