// Reception statistics and speed of the modem, measured through the same
// channel simulator the tests use.
//
// BM_Reception/<mode>/<channel>/<snr>/<size>: ten files of <size> bytes per
// point, each through its own seeded channel, mistuned 45 Hz and with the
// receiver's clock 100 ppm fast, as on air. Counters: whole = share of files
// received whole, blocks = share of blocks good, frames = share of raw modem
// frames that passed codec2's frame check (the uncoded anchor), x_median and
// x_worst = the decoder's speed over the ten runs (audio seconds per second
// of CPU), the median and the slowest. Modes 0..4 are Z11..Z15.
// channel 0 = plain noise, 1 = ITU poor (2 ms, 1 Hz), 2 = ITU moderate (1 ms, 0.5 Hz).
// BM_Coding / BM_Decoding: speed; counter x_realtime = audio seconds per second.
// BM_NoiseOnly/<seconds>/<deep>: how fast the decoder gives up on a recording
// of nothing but noise (x_realtime), with the deep search the station's
// decoder uses (1) or the measured tuning only (0).
// BM_PaddedRecording/<pad>: a 2000-byte file at 20 % through plain noise at
// +15 dB, with <pad> seconds of noise before and after, as a manual recording
// started early: CPU time per decoder run, x_realtime, marker = 1 when the
// leader or trailer gave the tuning, whole = file received whole.
// BM_PaddedReception/<channel>/<snr>/<pad>: ten 2000-byte files at 20 %,
// mistuned 45 Hz, with <pad> seconds of noise before and after, decoded with
// the deep search; counters as BM_Reception, plus marker = share of trials
// whose tuning came from the leader or trailer.
#include "lib/coded_stream.h"
#include "lib/datac1_modem.h"
#include "lib/frame_code.h"
#include "lib/hf_channel.h"
#include "lib/receiver.h"
#include "lib/transmitter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <random>

using namespace tavolk::modem;

namespace {

double cpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

constexpr size_t kFileSize = 5000;
constexpr int kTrials = 10;
// Large enough for several interleaving groups at every mode.
constexpr size_t kLargeFileSize = 20000;

struct Coded {
    std::vector<uint8_t> file;
    std::vector<float> audio;
};

const Coded& coded(Mode mode, size_t size = kFileSize) {
    static std::map<std::pair<int, size_t>, Coded> cache;
    auto& c = cache[{static_cast<int>(mode), size}];
    if (c.audio.empty()) {
        std::mt19937 rng(42);
        c.file.resize(size);
        for (auto& b : c.file) b = static_cast<uint8_t>(rng());
        const auto stream = buildStream("NOCALL-bench.jp2", c.file);
        const auto plan = planCoding(mode, static_cast<int64_t>(stream.size()), static_cast<int64_t>(size));
        c.audio = assembleTransmission(modulateCodedFrames(encodeFrames(stream, mode, plan.frames)));
    }
    return c;
}

ChannelSettings channelOf(int channel) {
    return channel == 1 ? ChannelSettings::poor() : (channel == 2 ? ChannelSettings::moderate() : ChannelSettings{});
}

void BM_Reception(benchmark::State& state) {
    const auto mode = static_cast<Mode>(state.range(0));
    const int channel = static_cast<int>(state.range(1));
    const double snr = static_cast<double>(state.range(2));
    const auto size = static_cast<size_t>(state.range(3));
    const Coded& c = coded(mode, size);
    int whole = 0;
    long blocksGood = 0, blocks = 0, framesGood = 0, frames = 0;
    std::vector<double> speeds;
    for (auto _ : state) {
        for (int trial = 0; trial < kTrials; ++trial) {
            ChannelSettings s = channelOf(channel);
            s.noise = true;
            s.snrDb = snr;
            s.frequencyHz = 45;
            s.clockPpm = 100;
            s.seed = 1000 * static_cast<uint64_t>(state.range(0)) + 100 * channel + trial +
                     7 * static_cast<uint64_t>(snr + 20);
            const auto air = applyChannel(c.audio, kAudioRate, s);
            // The deep search's extra tunings only matter when the mistuning is
            // beyond the modem's own pull-in; 45 Hz is within it. Measure the
            // single pass the fast decoder makes.
            const double start = cpuSeconds();
            const auto r = receive(air, kAudioRate, ReceiveOptions{.deepSearch = false});
            speeds.push_back(air.size() / double(kAudioRate) / std::max(1e-6, cpuSeconds() - start));
            const auto plan = planCoding(mode, static_cast<int64_t>(16 + 5 + size), static_cast<int64_t>(size));
            frames += plan.frames;
            framesGood += r.framesDecoded;
            blocks += plan.blocks;
            for (const auto& b : r.blocks) blocksGood += b.state == BlockState::Good;
            whole += r.nameRecovered && r.badBlocks() == 0 && r.fileBytes == c.file;
        }
    }
    state.counters["whole"] = double(whole) / kTrials;
    state.counters["blocks"] = double(blocksGood) / blocks;
    state.counters["frames"] = double(framesGood) / frames;
    std::sort(speeds.begin(), speeds.end());
    state.counters["x_median"] = speeds[speeds.size() / 2];
    state.counters["x_worst"] = speeds.front();
}

void receptionPoints(benchmark::internal::Benchmark* b) {
    const int size = static_cast<int>(kFileSize);
    // Every mode from where it holds to where it fails, on plain noise and on
    // the poor channel.
    for (int snr : {1, 3, 5}) b->Args({0, 0, snr, size});
    for (int snr : {6, 8, 10}) b->Args({0, 1, snr, size});
    for (int snr : {-1, 1, 3}) b->Args({1, 0, snr, size});
    for (int snr : {4, 6, 8}) b->Args({1, 1, snr, size});
    for (int snr : {-1, 1, 3}) b->Args({2, 0, snr, size});
    for (int snr : {2, 4, 6}) b->Args({2, 1, snr, size});
    for (int snr : {-2, 0, 2}) b->Args({3, 0, snr, size});
    for (int snr : {2, 4, 6}) b->Args({3, 1, snr, size});
    for (int snr : {-6, -4, -2}) b->Args({4, 0, snr, size});
    for (int snr : {0, 2, 4}) b->Args({4, 1, snr, size});
    for (int snr : {3, 5, 7, 9}) b->Args({1, 2, snr, size});
    // Long transmissions: how the frame groups share out a fade.
    for (int snr : {5, 6, 7, 9}) b->Args({1, 1, snr, static_cast<int>(kLargeFileSize)});
}

void BM_Coding(benchmark::State& state) {
    const auto mode = static_cast<Mode>(state.range(0));
    std::vector<uint8_t> file(kFileSize, 0x5a);
    double seconds = 0;
    for (auto _ : state) {
        const auto stream = buildStream("NOCALL-bench.jp2", file);
        const auto plan = planCoding(mode, static_cast<int64_t>(stream.size()), kFileSize);
        const auto audio = assembleTransmission(modulateCodedFrames(encodeFrames(stream, mode, plan.frames)));
        seconds += audio.size() / double(kAudioRate);
        benchmark::DoNotOptimize(audio.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

void BM_Decoding(benchmark::State& state) {
    const auto mode = static_cast<Mode>(state.range(0));
    const Coded& c = coded(mode);
    ChannelSettings s;
    s.noise = true;
    s.snrDb = 10;
    const auto air = applyChannel(c.audio, kAudioRate, s);
    double seconds = 0;
    for (auto _ : state) {
        const auto r = receive(air, kAudioRate, ReceiveOptions{});
        seconds += air.size() / double(kAudioRate);
        benchmark::DoNotOptimize(r.fileBytes.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

void BM_NoiseOnly(benchmark::State& state) {
    const auto seconds = static_cast<double>(state.range(0));
    std::mt19937_64 rng(5);
    std::normal_distribution<float> g(0.0f, 0.1f);
    std::vector<float> noise(static_cast<size_t>(seconds * kAudioRate));
    for (auto& v : noise) v = g(rng);
    double audio = 0;
    bool heard = false;
    for (auto _ : state) {
        const auto r = receive(noise, kAudioRate, ReceiveOptions{.deepSearch = state.range(1) != 0});
        audio += seconds;
        heard = heard || r.haveTransmission;
    }
    state.counters["x_realtime"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
    state.counters["heard"] = heard;
}

constexpr size_t kPaddedFileSize = 2000;

void BM_PaddedRecording(benchmark::State& state) {
    const Coded& c = coded(Mode::R20, kPaddedFileSize);
    ChannelSettings s;
    s.noise = true;
    s.snrDb = 15;
    s.seed = 1;
    s.padSeconds = static_cast<double>(state.range(0));
    const auto air = applyChannel(c.audio, kAudioRate, s);
    double audio = 0;
    bool marker = true, whole = true;
    for (auto _ : state) {
        const auto r = receive(air, kAudioRate, ReceiveOptions{});
        audio += air.size() / double(kAudioRate);
        marker = marker && r.offsetFromMarker;
        whole = whole && r.nameRecovered && r.badBlocks() == 0 && r.fileBytes == c.file;
    }
    state.counters["x_realtime"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
    state.counters["marker"] = marker;
    state.counters["whole"] = whole;
}

void BM_PaddedReception(benchmark::State& state) {
    const int channel = static_cast<int>(state.range(0));
    const double snr = static_cast<double>(state.range(1));
    const Coded& c = coded(Mode::R20, kPaddedFileSize);
    const auto plan = planCoding(Mode::R20, static_cast<int64_t>(16 + 5 + kPaddedFileSize), kPaddedFileSize);
    int whole = 0, marker = 0;
    long blocksGood = 0, blocks = 0, framesGood = 0, frames = 0;
    for (auto _ : state) {
        for (int trial = 0; trial < kTrials; ++trial) {
            ChannelSettings s = channelOf(channel);
            s.noise = true;
            s.snrDb = snr;
            s.frequencyHz = 45;
            s.padSeconds = static_cast<double>(state.range(2));
            s.seed = 5000 + 100 * static_cast<uint64_t>(channel) + trial + 7 * static_cast<uint64_t>(snr);
            const auto r = receive(applyChannel(c.audio, kAudioRate, s), kAudioRate, ReceiveOptions{});
            frames += plan.frames;
            framesGood += r.framesDecoded;
            blocks += plan.blocks;
            for (const auto& b : r.blocks) blocksGood += b.state == BlockState::Good;
            whole += r.nameRecovered && r.badBlocks() == 0 && r.fileBytes == c.file;
            marker += r.offsetFromMarker;
        }
    }
    state.counters["whole"] = double(whole) / kTrials;
    state.counters["blocks"] = double(blocksGood) / blocks;
    state.counters["frames"] = double(framesGood) / frames;
    state.counters["marker"] = double(marker) / kTrials;
}

void paddedPoints(benchmark::internal::Benchmark* b) {
    for (int pad : {0, 3}) {
        for (int snr : {1, 2, 3}) b->Args({0, snr, pad});
        for (int snr : {5, 7, 9}) b->Args({1, snr, pad});
    }
}

}  // namespace

BENCHMARK(BM_NoiseOnly)->Args({120, 1})->Args({120, 0})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PaddedRecording)->Arg(0)->Arg(3)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_PaddedReception)->Apply(paddedPoints)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Coding)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decoding)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reception)->Apply(receptionPoints)->Iterations(1)->Unit(benchmark::kSecond);
