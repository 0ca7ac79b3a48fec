// Waterfall pictures on the air: Tessaro (a tone per column) against ChirpPix
// (one swept tone), both made from the same photographs, both scaled to the
// same peak amplitude, sent through the channel simulator and read back from
// the waterfall of the station's own per-block processing. Prints Markdown:
// the correlation of the waterfall picture (its lines averaged over each
// picture row's time, as a picture is shrunk) with the picture sent, without
// noise and by SNR, for plain noise and for the poor two-path channel; the SNR
// at which each mode falls below 0.6 (read off a straight line between the two
// SNRs measured either side); each sound's peak-to-RMS ratio; the synthesis
// time and the air time. ChirpPix is measured as the tool makes it and with
// each of its refinements changed on its own (ChirpShape).
//
// The SNR is that of the transmitter's peak power: the noise in 3 kHz is set
// against a full sine of the same peak amplitude, so a mode that packs more
// average power under the same peak shows it. (The channel simulator's own SNR
// is against a signal's mean power; the report converts.)
//
// Run: build/bench/wfpic_report  (needs `bash scripts/deps.sh --bench` for the photographs)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "modem/lib/hf_channel.h"
#include "photos.h"
#include "support/waterfall_readback.h"
#include "waterfall/chirp_synthesis.h"
#include "waterfall/picture_synthesis.h"

namespace {

using namespace tavolk;
using namespace tavolk::waterfall;

constexpr double kPeak = 30000.0;
const double kSnrs[] = {INFINITY, 20, 15, 10, 5, 0, -5, -10};  // the first without noise

// What one mode sends and how to read it back.
struct Sent {
    std::string mode;
    Bitmap picture;  // the grey picture at the mode's size, top row first
    std::vector<std::int16_t> samples;
    std::function<double(int)> columnHz;
    std::function<double(int)> rowSample;
    double rowSpan;  // samples per picture row
};

std::uint64_t seedFor(double snr, bool poor, int photo) {
    return std::uint64_t(1000 + (std::isfinite(snr) ? int(snr * 10) * 7 : 0) + (poor ? 3 : 0) + photo * 101);
}

std::vector<std::int16_t> channel(const std::vector<std::int16_t>& in, double pepSnr, bool poor, std::uint64_t seed) {
    // Same peak for every mode.
    double peak = 1;
    for (auto v : in) peak = std::max(peak, std::fabs(double(v)));
    std::vector<float> x(in.size());
    double mean = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        x[i] = float(in[i] * (kPeak / peak) / 32768.0);
        mean += double(x[i]) * x[i];
    }
    mean /= double(x.size());
    const double pep = std::pow(kPeak / 32768.0, 2) / 2;  // a full sine of the same peak
    modem::ChannelSettings s = poor ? modem::ChannelSettings::poor() : modem::ChannelSettings{};
    s.noise = std::isfinite(pepSnr);
    if (s.noise) s.snrDb = pepSnr + 10 * std::log10(mean / pep);
    s.seed = seed;
    const auto y = modem::applyChannel(x, 11025, s);
    std::vector<std::int16_t> out(y.size());
    for (std::size_t i = 0; i < y.size(); ++i)
        out[i] = std::int16_t(std::lround(std::clamp(y[i] * 32767.0, -32767.0, 32767.0)));
    return out;
}

Sent tessaro(const Bitmap& photo, double* seconds = nullptr) {
    const PreparedPicture p = preparePicture(photo);
    const AdjustedPicture a = adjustPicture(p.tessaro, automaticLevels(p.gMin, p.gMax), true);
    double u = 0;
    const auto tones = tessaroToneTable([&] { return u = std::fmod(u + 0.37, 1.0); });
    const auto start = std::chrono::steady_clock::now();
    TessaroSynthesis s(a, p.tessaro.width, p.tessaro.height, tones);
    while (!s.done()) s.step(2);
    if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int w = p.tessaro.width, h = p.tessaro.height, offset = tessaroOffset(w);
    return {"Tessaro",
            p.tessaro,
            s.samples(),
            [tones, offset](int j) {
                return double(tones[std::size_t(offset + 1 + j)]) * 11025.0 / (2 * std::numbers::pi);
            },
            [h](int i) { return double(h - 1 - i) * kTessaroRowSamples; },
            double(kTessaroRowSamples)};
}

Sent chirpPix(const Bitmap& photo, ChirpShape shape, const std::string& name, double* seconds = nullptr) {
    const PreparedPicture p = preparePicture(photo);
    const int w = p.chirp.width, rows = p.chirp.height;
    const int f0 = chirpStartHz(w);
    const auto start = std::chrono::steady_clock::now();
    const Bitmap input = chirpInput(p.chirp, automaticLevels(p.gMin, p.gMax), true);
    auto samples = chirpSynthesis(input, f0, shape);
    if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The source at the tool's size, the right way round: every fourth row of the unmirrored picture.
    Bitmap picture = Bitmap::rgb(w, rows / kChirpRowsPerPictureRow);
    for (int i = 0; i < picture.height; ++i)
        for (int j = 0; j < w; ++j) {
            const auto v = std::uint8_t(p.chirp.rgbAt(w - 1 - j, 4 * i + 1) & 0xFF);
            picture.row(i)[3 * j] = picture.row(i)[3 * j + 1] = picture.row(i)[3 * j + 2] = v;
        }
    const double rowSamples = double(shape.sweepsPerRow) * kChirpSweepSamples;
    return {name,
            picture,
            std::move(samples),
            [f0](int j) { return double(f0 + kChirpColumnHz * j); },
            [rows, rowSamples](int i) { return (rows - 4.0 * i - 2.0) * rowSamples; },
            4 * rowSamples};
}

// Peak over RMS of the sound, in dB (a steady sine: 3 dB).
double crestFactorDb(const std::vector<std::int16_t>& x) {
    double peak = 0, sum = 0;
    for (auto v : x) peak = std::max(peak, std::fabs(double(v))), sum += double(v) * v;
    return sum > 0 ? 20 * std::log10(peak / std::sqrt(sum / double(x.size()))) : 0.0;
}

double correlationAt(const Sent& s, double snr, bool poor, int photo) {
    const auto received = channel(s.samples, snr, poor, seedFor(snr, poor, photo));
    const test::WaterfallReadback rb(received);
    return rb.correlation(s.picture, s.columnHz, s.rowSample, s.rowSpan);
}

}  // namespace

int main() {
    const auto photos = bench::naturalPhotos();
    if (photos.empty()) {
        std::fprintf(stderr, "No photographs in %s: run `bash scripts/deps.sh --bench` first.\n",
                     bench::kPhotoFolder.string().c_str());
        return 1;
    }
    const PictureFiles files;
    const int kPhotos = std::min<int>(3, int(photos.size()));
    std::vector<Bitmap> pictures;
    for (int k = 0; k < kPhotos; ++k)
        pictures.push_back(bench::photoAt(files.loadPicture(photos[std::size_t(k)]), 400, 300));

    struct Mode {
        std::string name;
        std::function<Sent(const Bitmap&)> make;
    };
    auto chirp = [](const std::string& name, ChirpShape shape) {
        return Mode{name, [shape, name](const Bitmap& b) { return chirpPix(b, shape, name); }};
    };
    const ChirpShape schroeder{.levelPower = 1.0, .continuePhases = false, .flattenRounds = 0, .ceiling = 0};
    const std::vector<Mode> modes = {
        {"Tessaro", [](const Bitmap& b) { return tessaro(b); }},
        chirp("ChirpPix (the tool: 1 sweep/row)", {}),
        chirp("the tool, first sweep down", {.upward = false}),
        chirp("the tool, 2 sweeps/row", {.sweepsPerRow = 2}),
        chirp("no ceiling", {.ceiling = 0}),
        chirp("ceiling 0.7", {.ceiling = 0.7}),
        chirp("ceiling 0.9", {.ceiling = 0.9}),
        chirp("amplitude = level", {.levelPower = 1.0}),
        chirp("amplitude = level^1.25", {.levelPower = 1.25}),
        chirp("amplitude = level^1.75", {.levelPower = 1.75}),
        chirp("amplitude = level^2", {.levelPower = 2.0}),
        chirp("phases continued from the row before", {.continuePhases = true}),
        chirp("envelope not flattened", {.flattenRounds = 0}),
        chirp("Schroeder's sweep alone", schroeder),
        chirp("Schroeder's sweep alone, down",
              {.upward = false, .levelPower = 1.0, .continuePhases = false, .flattenRounds = 0, .ceiling = 0}),
        chirp("Schroeder's sweep alone, 2 sweeps/row",
              {.sweepsPerRow = 2, .levelPower = 1.0, .continuePhases = false, .flattenRounds = 0, .ceiling = 0}),
        chirp("linear sweep, envelope = pixels", {.method = ChirpMethod::EnvelopeSweep}),
    };

    std::printf("Waterfall picture correlation (mean of %d photographs at 4:3), SNR of the peak power in 3 kHz\n\n",
                kPhotos);
    for (bool poor : {false, true}) {
        std::printf("%s\n\n| mode | air time | crest |",
                    poor ? "ITU poor channel (2 ms, 1 Hz Doppler) and noise" : "Plain noise");
        for (double snr : kSnrs) std::isfinite(snr) ? std::printf(" %+.0f dB |", snr) : std::printf(" no noise |");
        std::printf(" below 0.6 at |\n|---|---|---|");
        for (std::size_t i = 0; i <= std::size(kSnrs); ++i) std::printf("---|");
        std::printf("\n");
        for (const Mode& m : modes) {
            std::vector<double> mean(std::size(kSnrs), 0.0);
            double air = 0, crest = 0;
            for (int k = 0; k < kPhotos; ++k) {
                const Sent s = m.make(pictures[std::size_t(k)]);
                air = double(s.samples.size()) / 11025.0;
                crest += crestFactorDb(s.samples) / kPhotos;
                for (std::size_t i = 0; i < std::size(kSnrs); ++i)
                    mean[i] += correlationAt(s, kSnrs[i], poor, k) / kPhotos;
            }
            std::printf("| %s | %.1f s | %.1f dB |", m.name.c_str(), air, crest);
            std::string below = "never";
            for (std::size_t i = 0; i < mean.size(); ++i) {
                std::printf(" %.2f |", mean[i]);
                if (below != "never" || mean[i] >= 0.6) continue;
                if (!std::isfinite(kSnrs[i])) {
                    below = "without noise";
                } else if (i == 0 || !std::isfinite(kSnrs[i - 1])) {
                    below = "above " + std::to_string(int(kSnrs[i])) + " dB";
                } else {  // between the two SNRs measured, in a straight line
                    const double at = kSnrs[i] + (kSnrs[i - 1] - kSnrs[i]) * (0.6 - mean[i]) / (mean[i - 1] - mean[i]);
                    char text[32];
                    const double rounded = std::round(at) == 0 ? 0.0 : std::round(at);  // no "-0"
                    std::snprintf(text, sizeof text, "%+.0f dB", rounded);
                    below = text;
                }
            }
            std::printf(" %s |\n", below.c_str());
        }
        std::printf("\n");
    }

    // Synthesis time of the largest pictures: 130 x 200 and 93 x 140 (4 x 140 tool rows).
    const Bitmap first = files.loadPicture(photos[0]);
    double tSeconds = 0, cSeconds = 0;
    const Sent t = tessaro(bench::photoAt(first, 130, 200), &tSeconds);
    const Sent c = chirpPix(bench::photoAt(first, 93, 140), {}, "ChirpPix", &cSeconds);
    std::printf("Synthesis of the largest pictures\n\n| mode | picture | synthesis | air time |\n|---|---|---|---|\n");
    std::printf("| Tessaro | %d x %d | %.0f ms | %.1f s |\n", t.picture.width, t.picture.height, tSeconds * 1000,
                double(t.samples.size()) / 11025.0);
    std::printf("| ChirpPix | %d x %d | %.0f ms | %.1f s |\n", c.picture.width, c.picture.height, cSeconds * 1000,
                double(c.samples.size()) / 11025.0);
    return 0;
}
