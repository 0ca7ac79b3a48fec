#include "datac1_modem.h"

#include <codec2/comp.h>
#include <codec2/freedv_api.h>
#include <codec2/modem_stats.h>
#include <samplerate.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace tavolk::modem {

namespace {

struct FreedvCloser {
    void operator()(freedv* f) const { freedv_close(f); }
};
using FreedvPtr = std::unique_ptr<freedv, FreedvCloser>;

FreedvPtr openModem(Waveform waveform) {
    const bool weak = waveform == Waveform::Datac3;
    FreedvPtr f(freedv_open(weak ? FREEDV_MODE_DATAC3 : FREEDV_MODE_DATAC1));
    if (!f) throw std::runtime_error(weak ? "codec2 could not open DATAC3" : "codec2 could not open DATAC1");
    if (freedv_get_bits_per_modem_frame(f.get()) / 8 != framePayload(waveform) + 2)
        throw std::runtime_error("unexpected modem frame size");
    return f;
}

// Input level, in 16-bit units, that the demodulator is fed at.
constexpr double kModemInputRms = 4000.0;

// The error vector's power over the symbols' power, for the frame whose
// symbols the modem last put out. Fading moves each carrier's amplitude, so
// every symbol is judged against its own carrier's mean amplitude over the
// nine symbols around it, and against the nearest point of the QPSK
// constellation codec2 uses (at 45, 135, 225 and 315 degrees).
double constellationScatter(const MODEM_STATS& stats) {
    const int rows = std::min(stats.nr, MODEM_STATS_NR_MAX);
    const int carriers = std::min(stats.Nc, MODEM_STATS_NC_MAX);
    constexpr int kReach = 4;
    double sum = 0;
    int count = 0;
    for (int c = 0; c < carriers; ++c) {
        for (int r = 0; r < rows; ++r) {
            const int from = std::max(0, r - kReach), to = std::min(rows - 1, r + kReach);
            double amplitude = 0;
            for (int q = from; q <= to; ++q)
                amplitude += std::hypot(stats.rx_symbols[q][c].real, stats.rx_symbols[q][c].imag);
            amplitude /= to - from + 1;
            if (amplitude <= 0) continue;
            const double axis = amplitude / std::numbers::sqrt2;
            double error = 0;
            for (int q = from; q <= to; ++q) {
                const double re = std::abs(stats.rx_symbols[q][c].real) - axis;
                const double im = std::abs(stats.rx_symbols[q][c].imag) - axis;
                error += re * re + im * im;
            }
            sum += error / (to - from + 1) / (amplitude * amplitude);
            ++count;
        }
    }
    return count ? sum / count : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

ModemTiming modemTiming(Waveform waveform) {
    static const std::array<ModemTiming, 2> timings = [] {
        std::array<ModemTiming, 2> t;
        for (auto w : {Waveform::Datac1, Waveform::Datac3}) {
            auto f = openModem(w);
            t[static_cast<int>(w)] = {freedv_get_n_tx_preamble_modem_samples(f.get()),
                                      freedv_get_n_tx_modem_samples(f.get()),
                                      freedv_get_n_tx_postamble_modem_samples(f.get())};
        }
        return t;
    }();
    return timings[static_cast<int>(waveform)];
}

std::vector<float> modulateFrames(const std::vector<std::vector<uint8_t>>& payloads, Waveform waveform, int perBurst) {
    auto f = openModem(waveform);
    const int payloadBytes = framePayload(waveform);
    const int maxSamples =
        std::max({freedv_get_n_tx_modem_samples(f.get()), freedv_get_n_tx_preamble_modem_samples(f.get()),
                  freedv_get_n_tx_postamble_modem_samples(f.get())});
    std::vector<short> buf(maxSamples);
    std::vector<float> out;
    auto append = [&](int n) {
        for (int i = 0; i < n; ++i) out.push_back(buf[i] / 32768.0f);
    };
    std::vector<uint8_t> bytes(payloadBytes + 2);
    for (size_t i = 0; i < payloads.size(); ++i) {
        const bool first = i % static_cast<size_t>(perBurst) == 0;
        const bool last = (i + 1) % static_cast<size_t>(perBurst) == 0 || i + 1 == payloads.size();
        if (first) append(freedv_rawdatapreambletx(f.get(), buf.data()));
        std::copy_n(payloads[i].begin(), payloadBytes, bytes.begin());
        const uint16_t crc = freedv_gen_crc16(bytes.data(), payloadBytes);
        bytes[payloadBytes] = static_cast<uint8_t>(crc >> 8);
        bytes[payloadBytes + 1] = static_cast<uint8_t>(crc & 0xff);
        freedv_rawdatatx(f.get(), buf.data(), bytes.data());
        append(freedv_get_n_tx_modem_samples(f.get()));
        if (last) append(freedv_rawdatapostambletx(f.get(), buf.data()));
    }
    return out;
}

namespace {

// A burst's preamble as codec2's transmitter makes it, in 16-bit units.
const std::vector<float>& cleanPreamble(Waveform waveform) {
    static const std::array<std::vector<float>, 2> preambles = [] {
        std::array<std::vector<float>, 2> p;
        for (auto w : {Waveform::Datac1, Waveform::Datac3}) {
            auto f = openModem(w);
            std::vector<short> buf(freedv_get_n_tx_preamble_modem_samples(f.get()));
            const int n = freedv_rawdatapreambletx(f.get(), buf.data());
            p[static_cast<int>(w)].assign(buf.begin(), buf.begin() + n);
        }
        return p;
    }();
    return preambles[static_cast<int>(waveform)];
}

}  // namespace

std::vector<ReceivedFrame> demodulateFrames(const std::vector<float>& samples, const Demodulation& how) {
    auto f = openModem(how.waveform);
    freedv_set_frames_per_burst(f.get(), 1);
    if (!freedv_set_tuning_range(f.get(), static_cast<float>(-how.searchHz), static_cast<float>(how.searchHz)))
        throw std::runtime_error("codec2 would not narrow its burst search");
    const int maxIn = freedv_get_n_max_modem_samples(f.get());
    const int payloadBytes = framePayload(how.waveform);
    std::vector<COMP> in(maxIn);
    std::vector<uint8_t> bytes(payloadBytes + 2);
    std::vector<ReceivedFrame> frames;

    // The clean preamble goes in after the mistuning is undone, at the
    // transmitter's own level; the audio is heard from its end on.
    const std::vector<float>* preamble = how.knownPreambleAt ? &cleanPreamble(how.waveform) : nullptr;
    const size_t preambleAt = how.knownPreambleAt.value_or(0);
    const size_t heardFrom = preamble ? preambleAt + preamble->size() : 0;

    // Keep the modem input near the level codec2's own transmitter produces.
    double power = 0;
    for (size_t i = heardFrom; i < samples.size(); ++i) power += double(samples[i]) * samples[i];
    const double rms = samples.size() > heardFrom ? std::sqrt(power / double(samples.size() - heardFrom)) : 0;
    const double gain = rms > 1e-9 ? kModemInputRms / rms : 1.0;

    const double step = -2.0 * std::numbers::pi * how.shiftHz / kModemRate;
    double phase = 0;
    size_t pos = 0;
    bool locked = false;
    const auto stats = std::make_unique<MODEM_STATS>();
    for (;;) {
        const int nin = freedv_nin(f.get());
        if (pos + nin > samples.size()) break;
        for (int i = 0; i < nin; ++i) {
            const size_t at = pos + static_cast<size_t>(i);
            const double v = at >= heardFrom ? samples[at] * gain : 0.0;
            in[i].real = static_cast<float>(v * std::cos(phase));
            in[i].imag = static_cast<float>(v * std::sin(phase));
            phase += step;
            if (preamble && at >= preambleAt && at < heardFrom) in[i].real = (*preamble)[at - preambleAt];
        }
        phase = std::fmod(phase, 2.0 * std::numbers::pi);
        pos += nin;
        const int n = freedv_rawdatacomprx(f.get(), bytes.data(), in.data());
        const int status = freedv_get_rx_status(f.get());
        const bool nowLocked = (status & (FREEDV_RX_SYNC | FREEDV_RX_TRIAL_SYNC)) != 0;
        // A frame demodulated: passed, or failed its parity checks.
        if (how.scatter && (status & (FREEDV_RX_BITS | FREEDV_RX_BIT_ERRORS))) {
            freedv_get_modem_extended_stats(f.get(), stats.get());
            *how.scatter = constellationScatter(*stats);
        }
        if (how.syncs && nowLocked && !locked) ++*how.syncs;
        locked = nowLocked;
        if (n == payloadBytes + 2) {
            const uint16_t crc = freedv_gen_crc16(bytes.data(), payloadBytes);
            if (bytes[payloadBytes] == (crc >> 8) && bytes[payloadBytes + 1] == (crc & 0xff)) {
                freedv_get_modem_extended_stats(f.get(), stats.get());
                frames.push_back({std::vector<uint8_t>(bytes.begin(), bytes.begin() + payloadBytes),
                                  pos / double(kModemRate), static_cast<double>(stats->foff)});
            }
        }
    }
    return frames;
}

size_t frameLatencySamples(Waveform waveform) {
    // Measured once on a clean burst after a second of quiet hiss.
    static const std::array<size_t, 2> latencies = [] {
        std::array<size_t, 2> l{};
        for (auto w : {Waveform::Datac1, Waveform::Datac3}) {
            const size_t lead = kModemRate;
            std::vector<float> audio(lead, 0.0f);
            uint32_t seed = 1;
            for (auto& v : audio) {
                seed = seed * 1664525u + 1013904223u;
                v = 1e-3f * (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f);
            }
            const auto burst = modulateFrames({std::vector<uint8_t>(static_cast<size_t>(framePayload(w)), 0x5A)}, w);
            audio.insert(audio.end(), burst.begin(), burst.end());
            audio.resize(audio.size() + lead, 0.0f);
            const auto frames = demodulateFrames(audio, Demodulation{.waveform = w});
            if (frames.size() != 1) throw std::runtime_error("codec2 did not read its own clean burst");
            l[static_cast<int>(w)] = static_cast<size_t>(std::lround(frames[0].position * kModemRate)) - lead;
        }
        return l;
    }();
    return latencies[static_cast<int>(waveform)];
}

namespace {

// The symbol at 8000 Hz, the same for DATAC1 and DATAC3: a body of 128
// samples (16 ms, the carrier spacing's period) after a cyclic prefix of 48
// (6 ms).
constexpr int kSymbolBody = 128;
constexpr int kCyclicPrefix = 48;
constexpr int kSymbolSamples = kSymbolBody + kCyclicPrefix;
// Stretches of 50 symbols (1.1 s), every half stretch.
constexpr int kScanWindow = 50 * kSymbolSamples;

// The analytic signal of the band the modem can occupy (1500 Hz +-1100 Hz,
// which holds its 1.7 kHz and a mistuning of 200 Hz either way): a low-pass
// moved up to 1500 Hz, so the negative frequencies are gone. Real and
// imaginary parts apart, so the filter runs as two plain dot products.
struct Analytic {
    std::vector<float> re, im;
};

Analytic analyticBand(const std::vector<float>& x) {
    constexpr int half = 23;
    constexpr int taps = 2 * half + 1;
    std::array<float, taps> hre, him;  // hre[k] weighs x[i + k - half] for output i
    const double cutoff = 1100.0 / kModemRate;
    const double centre = 1500.0 / kModemRate;
    for (int n = -half; n <= half; ++n) {
        const double sinc = n == 0 ? 2 * cutoff : std::sin(2 * std::numbers::pi * cutoff * n) / (std::numbers::pi * n);
        const double hamming = 0.54 + 0.46 * std::cos(std::numbers::pi * n / (half + 1));
        const auto h = std::polar(sinc * hamming, 2 * std::numbers::pi * centre * n);
        hre[half - n] = static_cast<float>(h.real());
        him[half - n] = static_cast<float>(h.imag());
    }
    std::vector<float> padded(x.size() + 2 * half, 0.0f);
    std::copy(x.begin(), x.end(), padded.begin() + half);
    Analytic y;
    y.re.resize(x.size());
    y.im.resize(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        const float* in = padded.data() + i;
        float re = 0, im = 0;
        for (int k = 0; k < taps; ++k) {
            re += hre[k] * in[k];
            im += him[k] * in[k];
        }
        y.re[i] = re;
        y.im[i] = im;
    }
    return y;
}

// Each sample times the conjugate of the one a body later, folded onto its
// place in the symbol, over [from, to): over a prefix this is the signal's
// power, turned by the mistuning but the same turn in every symbol; elsewhere
// it averages away. Adds into fold and power.
void foldProducts(const Analytic& y, size_t from, size_t to, std::array<std::complex<double>, kSymbolSamples>& fold,
                  double& power) {
    for (size_t n = from; n < to; ++n) {
        const double ar = y.re[n], ai = y.im[n];
        const double br = y.re[n + kSymbolBody], bi = y.im[n + kSymbolBody];
        fold[(n - from) % kSymbolSamples] += std::complex<double>(ar * br + ai * bi, ai * br - ar * bi);
        power += ar * ar + ai * ai;
    }
}

// How much of a fold sits in one prefix-long run of places, beyond what a
// steady tone (the same at every place) would put there; against what a clean
// signal would put there.
double prefixStrength(const std::array<std::complex<double>, kSymbolSamples>& fold, double power) {
    std::complex<double> mean = 0;
    for (const auto& f : fold) mean += f;
    mean /= double(kSymbolSamples);
    std::complex<double> sum = 0;
    for (int j = 0; j < kCyclicPrefix; ++j) sum += fold[j] - mean;
    double best = std::abs(sum);
    for (int start = 1; start < kSymbolSamples; ++start) {
        sum += fold[(start + kCyclicPrefix - 1) % kSymbolSamples] - fold[start - 1];
        best = std::max(best, std::abs(sum));
    }
    const double expected = power * kCyclicPrefix / kSymbolSamples;
    return expected > 0 ? best / expected : 0;
}

}  // namespace

SymbolScan scanForSymbols(const std::vector<float>& samples) {
    SymbolScan scan;
    scan.window = kScanWindow;
    scan.hop = kScanWindow / 2;  // a whole number of symbols, so folds of hops add up
    if (samples.size() < static_cast<size_t>(kSymbolSamples + kSymbolBody)) return scan;
    const auto y = analyticBand(samples);
    const size_t products = samples.size() - kSymbolBody;
    using Fold = std::array<std::complex<double>, kSymbolSamples>;
    if (products < static_cast<size_t>(kScanWindow)) {
        // Shorter than a stretch: the whole of it as one.
        Fold fold{};
        double power = 0;
        foldProducts(y, 0, products, fold, power);
        scan.strength.push_back(prefixStrength(fold, power));
        return scan;
    }
    // Each stretch is two hops: fold every hop once and add neighbours.
    const size_t hop = static_cast<size_t>(scan.hop);
    const size_t hops = products / hop;
    std::vector<Fold> folds(hops, Fold{});
    std::vector<double> powers(hops, 0.0);
    for (size_t h = 0; h < hops; ++h) foldProducts(y, h * hop, (h + 1) * hop, folds[h], powers[h]);
    for (size_t h = 0; h + 1 < hops; ++h) {
        Fold fold;
        for (int j = 0; j < kSymbolSamples; ++j) fold[j] = folds[h][j] + folds[h + 1][j];
        scan.strength.push_back(prefixStrength(fold, powers[h] + powers[h + 1]));
    }
    return scan;
}

namespace {

// The preamble search works on the waveform's band moved down to 0 Hz and
// kept at a lower rate: DATAC1's +-850 Hz at 2000 complex samples a second,
// DATAC3's +-280 Hz at 1000. Outside the band there is only noise.
struct Band {
    int decimation;
    double cutoffHz;
};
Band bandOf(Waveform waveform) { return waveform == Waveform::Datac3 ? Band{8, 360} : Band{4, 950}; }

std::vector<std::complex<float>> baseband(const std::vector<float>& x, Band band) {
    // A low-pass, worked out only at the samples kept.
    const int half = 6 * band.decimation;
    std::vector<float> taps(static_cast<size_t>(2 * half + 1));
    const double cutoff = band.cutoffHz / kModemRate;
    for (int n = -half; n <= half; ++n) {
        const double sinc = n == 0 ? 2 * cutoff : std::sin(2 * std::numbers::pi * cutoff * n) / (std::numbers::pi * n);
        const double hamming = 0.54 + 0.46 * std::cos(std::numbers::pi * n / (half + 1));
        taps[static_cast<size_t>(n + half)] = static_cast<float>(sinc * hamming);
    }
    // The audio turned down by the modem's centre, 1500 Hz: 3/16 of a turn a
    // sample, so a table of 16 covers it exactly.
    std::array<std::complex<float>, 16> turn;
    for (int k = 0; k < 16; ++k)
        turn[static_cast<size_t>(k)] = std::polar(1.0f, float(-2 * std::numbers::pi * 1500.0 * k / kModemRate));
    std::vector<std::complex<float>> mixed(x.size());
    for (size_t i = 0; i < x.size(); ++i) mixed[i] = x[i] * turn[i % 16];
    std::vector<std::complex<float>> out(x.size() / static_cast<size_t>(band.decimation));
    for (size_t m = 0; m < out.size(); ++m) {
        const auto centre = static_cast<long>(m) * band.decimation;
        std::complex<float> sum = 0;
        for (int k = -half; k <= half; ++k) {
            const long i = centre + k;
            if (i >= 0 && static_cast<size_t>(i) < mixed.size())
                sum += taps[static_cast<size_t>(k + half)] * mixed[static_cast<size_t>(i)];
        }
        out[m] = sum;
    }
    return out;
}

// The clean preamble as an analytic signal, for the match at every sample.
const Analytic& analyticPreamble(Waveform waveform) {
    static const std::array<Analytic, 2> preambles = [] {
        std::array<Analytic, 2> p;
        for (auto w : {Waveform::Datac1, Waveform::Datac3}) p[static_cast<int>(w)] = analyticBand(cleanPreamble(w));
        return p;
    }();
    return preambles[static_cast<int>(waveform)];
}

// The clean preamble on its waveform's band.
const std::vector<std::complex<float>>& basebandPreamble(Waveform waveform) {
    static const std::array<std::vector<std::complex<float>>, 2> preambles = [] {
        std::array<std::vector<std::complex<float>>, 2> p;
        for (auto w : {Waveform::Datac1, Waveform::Datac3})
            p[static_cast<int>(w)] = baseband(cleanPreamble(w), bandOf(w));
        return p;
    }();
    return preambles[static_cast<int>(waveform)];
}

// How well the preamble, mistuned by shiftHz, matches the band y (as
// baseband() gives it) at each of its samples: the share of y's power there
// that the preamble explains. Empty when y is shorter than the preamble.
std::vector<float> bandMatches(const std::vector<std::complex<float>>& y, Waveform waveform, double shiftHz) {
    const auto& clean = basebandPreamble(waveform);
    const size_t n = clean.size();
    if (y.size() < n) return {};
    const double rate = double(kModemRate) / bandOf(waveform).decimation;
    double templatePower = 0;
    for (const auto& v : clean) templatePower += std::norm(v);
    std::vector<std::complex<float>> t(n);
    for (size_t k = 0; k < n; ++k)
        t[k] = std::conj(clean[k] * std::polar(1.0f, float(2 * std::numbers::pi * shiftHz * double(k) / rate)));
    const size_t positions = y.size() - n + 1;
    std::vector<float> strength(positions);
    // Power of the audio under the template, slid along.
    double p = 0;
    for (size_t i = 0; i < n; ++i) p += std::norm(y[i]);
    for (size_t m = 0; m < positions; ++m) {
        if (m > 0) p += std::norm(y[m + n - 1]) - std::norm(y[m - 1]);
        float re = 0, im = 0;
        const std::complex<float>* in = y.data() + m;
        for (size_t k = 0; k < n; ++k) {
            re += in[k].real() * t[k].real() - in[k].imag() * t[k].imag();
            im += in[k].real() * t[k].imag() + in[k].imag() * t[k].real();
        }
        strength[m] = static_cast<float>((double(re) * re + double(im) * im) / (templatePower * std::max(p, 1e-30)));
    }
    return strength;
}

// matchPreamble at every sample of [from, to).
PreambleMatch exactMatch(const std::vector<float>& samples, Waveform waveform, double shiftHz, size_t from, size_t to) {
    const auto& clean = cleanPreamble(waveform);
    const size_t n = clean.size();
    PreambleMatch best;
    to = std::min(to, samples.size() >= n ? samples.size() - n + 1 : 0);
    if (from >= to) return best;
    // The preamble as it would arrive mistuned by shiftHz, and the stretch of
    // audio, both as analytic signals: the match is then blind to the phase.
    const auto& p = analyticPreamble(waveform);
    std::vector<std::complex<float>> t(n);
    double templatePower = 0;
    for (size_t i = 0; i < n; ++i) {
        const double turn = 2 * std::numbers::pi * shiftHz * double(i) / kModemRate;
        t[i] = std::conj(std::complex<float>(p.re[i], p.im[i]) *
                         std::complex<float>(static_cast<float>(std::cos(turn)), static_cast<float>(std::sin(turn))));
        templatePower += std::norm(t[i]);
    }
    const auto a = analyticBand(
        std::vector<float>(samples.begin() + static_cast<long>(from), samples.begin() + static_cast<long>(to + n - 1)));
    // Power of the audio under the template, slid along.
    double power = 0;
    for (size_t i = 0; i < n; ++i) power += double(a.re[i]) * a.re[i] + double(a.im[i]) * a.im[i];
    for (size_t at = 0; at + from < to; ++at) {
        if (at > 0) {
            const size_t out = at - 1, in = at + n - 1;
            power += double(a.re[in]) * a.re[in] + double(a.im[in]) * a.im[in] - double(a.re[out]) * a.re[out] -
                     double(a.im[out]) * a.im[out];
        }
        float re = 0, im = 0;
        for (size_t i = 0; i < n; ++i) {
            const float xr = a.re[at + i], xi = a.im[at + i];
            re += xr * t[i].real() - xi * t[i].imag();
            im += xr * t[i].imag() + xi * t[i].real();
        }
        const double strength =
            power > 0 ? (double(re) * re + double(im) * im) / (templatePower * std::max(power, 1e-30)) : 0;
        if (strength > best.strength) best = {from + at, strength};
    }
    return best;
}

}  // namespace

double frameCapacity(const std::vector<float>& samples, size_t frameStart, size_t frameSamples) {
    // Room for the last symbol's prefix to be looked for a little late.
    constexpr int kLate = 16;
    if (frameStart >= samples.size()) return 0;
    // A recording that ends inside the frame is judged on what it holds.
    const size_t end = std::min(samples.size(), frameStart + frameSamples + kLate);
    const auto y = analyticBand(
        std::vector<float>(samples.begin() + static_cast<long>(frameStart), samples.begin() + static_cast<long>(end)));
    // Each run's prefix is looked for a little either side of where the
    // preamble put it (the clocks drift, multipath smears), over the part of
    // the prefix that the paths' spread leaves clean.
    constexpr int kRun = 5, kUsed = kCyclicPrefix - 8;
    // The symbols held: those whose prefix, looked for as late as it may be,
    // and its copy a body later lie in the samples.
    constexpr size_t kReach = kLate + kUsed + kSymbolBody;
    const size_t held = y.re.size() >= kReach ? (y.re.size() - kReach) / kSymbolSamples + 1 : 0;
    const size_t symbols = std::min(frameSamples / kSymbolSamples, held);
    double sum = 0;
    int runs = 0;
    for (size_t first = 0; first + kRun <= symbols; first += kRun) {
        double best = 0;
        for (int offset = 0; offset <= kLate; offset += 2) {
            std::complex<double> c = 0;
            double power = 0;
            for (size_t s = first; s < first + kRun; ++s) {
                for (int i = 0; i < kUsed; ++i) {
                    const size_t k = s * kSymbolSamples + static_cast<size_t>(offset + i);
                    const std::complex<double> a(y.re[k], y.im[k]), b(y.re[k + kSymbolBody], y.im[k + kSymbolBody]);
                    c += std::conj(a) * b;
                    power += 0.5 * (std::norm(a) + std::norm(b));
                }
            }
            if (power > 0) best = std::max(best, std::abs(c) / power);
        }
        const double rho = std::min(best, 0.999);
        sum += std::log2(1 + rho / (1 - rho));
        ++runs;
    }
    return runs ? sum / runs : 0;
}

PreambleMatch matchPreamble(const std::vector<float>& samples, Waveform waveform, double shiftHz, size_t from,
                            size_t to) {
    const size_t n = cleanPreamble(waveform).size();
    to = std::min(to, samples.size() >= n ? samples.size() - n + 1 : 0);
    if (from >= to) return {};
    // Over a wide stretch, a DATAC1 preamble's place first to a sample of the
    // band alone, then to the sample around it. DATAC3's few bursts are
    // matched at every sample: on its narrow band the first place missed
    // often enough to cost frames (3 % on the poor channel at 0 dB).
    const Band band = bandOf(waveform);
    const auto step = static_cast<size_t>(band.decimation);
    if (waveform == Waveform::Datac1 && to - from > 16 * step) {
        const auto strength = bandMatches(baseband(std::vector<float>(samples.begin() + static_cast<long>(from),
                                                                      samples.begin() + static_cast<long>(to + n - 1)),
                                                   band),
                                          waveform, shiftHz);
        if (!strength.empty()) {
            const auto m = static_cast<size_t>(std::max_element(strength.begin(), strength.end()) - strength.begin());
            const size_t at = from + m * step;
            return exactMatch(samples, waveform, shiftHz, at >= from + 2 * step ? at - 2 * step : from,
                              std::min(to, at + 2 * step + 1));
        }
    }
    return exactMatch(samples, waveform, shiftHz, from, to);
}

double preambleThreshold(Waveform waveform) { return waveform == Waveform::Datac3 ? 0.3 : 0.12; }

std::vector<PreambleHit> findPreambles(const std::vector<float>& samples, Waveform waveform,
                                       const std::vector<double>& shifts, double threshold) {
    std::vector<PreambleHit> hits;
    const Band band = bandOf(waveform);
    const auto y = baseband(samples, band);
    const size_t n = basebandPreamble(waveform).size();
    if (y.size() < n + 1 || shifts.empty()) return hits;
    const size_t positions = y.size() - n + 1;
    // The best match at each place over the mistunings asked about.
    std::vector<float> strength(positions, 0.0f);
    std::vector<float> shiftAt(positions, 0.0f);
    for (double shift : shifts) {
        const auto s = bandMatches(y, waveform, shift);
        for (size_t m = 0; m < positions; ++m) {
            if (s[m] > strength[m]) {
                strength[m] = s[m];
                shiftAt[m] = static_cast<float>(shift);
            }
        }
    }
    // The strongest place within a preamble's length either way, where it
    // clears the threshold, then its start to the sample at full rate.
    for (size_t m = 0; m < positions; ++m) {
        if (strength[m] < threshold) continue;
        const size_t from = m >= n ? m - n : 0, to = std::min(positions, m + n + 1);
        bool peak = true;
        for (size_t j = from; j < to && peak; ++j)
            peak = strength[j] < strength[m] || (strength[j] == strength[m] && j >= m);
        if (!peak) continue;
        const size_t step = static_cast<size_t>(band.decimation);
        const size_t at = m * step;
        const auto exact =
            matchPreamble(samples, waveform, shiftAt[m], at > 2 * step ? at - 2 * step : 0, at + 2 * step + 1);
        hits.push_back({exact.strength > 0 ? exact.at : at, strength[m], shiftAt[m]});
    }
    return hits;
}

std::vector<float> resample(const std::vector<float>& in, double ratio, bool fast) {
    if (in.empty()) return {};
    std::vector<float> out(static_cast<size_t>(in.size() * ratio) + 64);
    SRC_DATA d{};
    d.data_in = in.data();
    d.input_frames = static_cast<long>(in.size());
    d.data_out = out.data();
    d.output_frames = static_cast<long>(out.size());
    d.src_ratio = ratio;
    const int err = src_simple(&d, fast ? SRC_SINC_FASTEST : SRC_SINC_MEDIUM_QUALITY, 1);
    if (err != 0) throw std::runtime_error(src_strerror(err));
    out.resize(d.output_frames_gen);
    return out;
}

}  // namespace tavolk::modem
