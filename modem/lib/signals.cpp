#include "signals.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace tavolk::modem {

const std::array<int, 6>& markerBins(Marker marker) {
    static constexpr std::array<int, 6> leader{60, 77, 86, 152, 172, 190};
    static constexpr std::array<int, 6> trailer{92, 114, 129, 154, 170, 192};
    static constexpr std::array<int, 6> abort{62, 82, 126, 133, 179, 187};
    switch (marker) {
    case Marker::Leader: return leader;
    case Marker::Trailer: return trailer;
    case Marker::Abort: break;
    }
    return abort;
}

std::vector<float> toneSignal(const std::vector<double>& hz, double seconds, double peak) {
    const int n = static_cast<int>(std::lround(seconds * 11025));
    const int ramp = std::min(n / 2, 110);  // 10 ms edges keep the spectrum clean
    std::vector<float> out(n);
    const double each = peak / hz.size();
    for (int i = 0; i < n; ++i) {
        double v = 0;
        for (size_t k = 0; k < hz.size(); ++k)
            // Spread the starting phases so the tones do not pile up at the start.
            v += std::sin(2 * std::numbers::pi * hz[k] * i / 11025.0 + 1.7 * k * k);
        double edge = 1;
        if (i < ramp)
            edge = 0.5 - 0.5 * std::cos(std::numbers::pi * i / ramp);
        else if (i >= n - ramp)
            edge = 0.5 - 0.5 * std::cos(std::numbers::pi * (n - 1 - i) / ramp);
        out[i] = static_cast<float>(v * each * edge);
    }
    return out;
}

std::vector<float> markerSignal(Marker marker, double seconds) {
    std::vector<double> hz;
    for (int b : markerBins(marker)) hz.push_back(b * kBinHz);
    // Six tones of 0.1 each: about 0.17 rms, close to the data signal.
    return toneSignal(hz, seconds, 0.6);
}

namespace {

constexpr int kBlock = 1024;  // the station's spectrum block: marker tones sit on its bins
constexpr int kSliceSamples = 11025 / 2;
constexpr int kMaxOffsetHz = 200;
// Blocks summed per window of the coarse search, about half a second.
constexpr int kWindowBlocks = 5;
// The coarse search keeps windows above this score; the fine measurement
// accepts a marker at kMarkerShare. A marker alone reads near 1, white noise
// over the whole band near 0.002 (0.02 coarse); the leader still reads 0.15
// at -2 dB in plain noise and at 0 dB in a poor channel, where no frame of
// the data survives.
constexpr double kCoarseShare = 0.10;
constexpr double kMarkerShare = 0.15;
// Most stretches checked finely per marker, strongest first.
constexpr size_t kMaxChecks = 64;

// Share of a stretch's energy that sits in a marker's six tones, counting no
// tone for more than twice the fourth strongest: a marker puts its energy in
// all six (a pair of tones may fade), stray carriers or harmonics that happen
// to sit on its frequencies in fewer than four.
double markerScore(std::array<double, 6> tones, double total) {
    if (total <= 0) return 0;
    auto sorted = tones;
    std::sort(sorted.begin(), sorted.end());
    const double cap = 2 * sorted[2];  // twice the fourth strongest
    double sum = 0;
    for (double e : tones) sum += std::min(e, cap);
    return sum / total;
}

// Fine measurement over one slice: the score of a marker shifted by each
// whole Hz in [fromHz, toHz]; fills the best offset and score.
void scanSlice(const float* x, int n, Marker marker, int fromHz, int toHz, double& bestShare, double& bestOffset) {
    double total = 0;
    for (int i = 0; i < n; ++i) total += double(x[i]) * x[i];
    if (total <= 0) return;
    for (int o = fromHz; o <= toHz; ++o) {
        std::array<double, 6> tones{};
        for (int t = 0; t < 6; ++t) {
            const double w = 2 * std::numbers::pi * (markerBins(marker)[t] * kBinHz + o) / 11025.0;
            const double c = 2 * std::cos(w);
            double s1 = 0, s2 = 0;
            for (int i = 0; i < n; ++i) {
                const double s0 = x[i] + c * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            // A pure tone of the slice's whole energy gives 1.
            tones[t] = (s1 * s1 + s2 * s2 - c * s1 * s2) * 2.0 / n;
        }
        const double share = markerScore(tones, total);
        if (share > bestShare) {
            bestShare = share;
            bestOffset = o;
        }
    }
}

// Power spectra of consecutive blocks (rectangular window, so a tone on a bin
// centre stays in its bin), each bin scaled so that a tone holding all of the
// block's energy reads 1 against the block's energy.
class BlockSpectra {
public:
    BlockSpectra() : m_twiddle(kBlock / 2), m_reversed(kBlock) {
        for (int k = 0; k < kBlock / 2; ++k) m_twiddle[k] = std::polar(1.0, -2 * std::numbers::pi * k / kBlock);
        int bits = 0;
        while ((1 << bits) < kBlock) ++bits;
        for (int i = 0; i < kBlock; ++i) {
            int r = 0;
            for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
            m_reversed[i] = r;
        }
    }

    // Two real blocks through one complex transform; bins 0 .. kBlock/2.
    void transform(const float* a, const float* b, std::vector<double>& pa, std::vector<double>& pb) {
        std::vector<std::complex<double>>& x = m_scratch;
        x.resize(kBlock);
        for (int i = 0; i < kBlock; ++i) x[m_reversed[i]] = {a[i], b ? b[i] : 0.0};
        for (int size = 2; size <= kBlock; size *= 2) {
            const int step = kBlock / size;
            for (int start = 0; start < kBlock; start += size)
                for (int k = 0; k < size / 2; ++k) {
                    const auto t = m_twiddle[k * step] * x[start + k + size / 2];
                    x[start + k + size / 2] = x[start + k] - t;
                    x[start + k] += t;
                }
        }
        pa.resize(kBlock / 2 + 1);
        pb.resize(kBlock / 2 + 1);
        for (int k = 0; k <= kBlock / 2; ++k) {
            const auto xk = x[k % kBlock];
            const auto xm = std::conj(x[(kBlock - k) % kBlock]);
            const auto ak = 0.5 * (xk + xm);
            const auto bk = std::complex<double>(0, -0.5) * (xk - xm);
            pa[k] = std::norm(ak) * 2.0 / kBlock;
            pb[k] = std::norm(bk) * 2.0 / kBlock;
        }
    }

private:
    std::vector<std::complex<double>> m_twiddle;
    std::vector<int> m_reversed;
    std::vector<std::complex<double>> m_scratch;
};

struct Run {
    int firstWindow = 0;
    int lastWindow = 0;
    int peakWindow = 0;
    int peakShift = 0;  // in bins
    double peakScore = 0;
};

constexpr int kMaxShiftBins = static_cast<int>(kMaxOffsetHz / kBinHz) + 1;
constexpr int kShifts = 2 * kMaxShiftBins;  // shift s: bins b + s - kMaxShiftBins and the one above
const Marker kSearched[] = {Marker::Leader, Marker::Trailer};

// One block's share of the coarse search: each marker's six tone energies at
// every whole-bin shift (a tone between two bins is caught by the pair), and
// the block's energy.
struct BlockTones {
    std::array<std::array<std::array<double, 6>, kShifts>, 2> tones;
    double energy = 0;
};

void measureBlock(const float* x, const std::vector<double>& power, BlockTones& out) {
    double e = 0;
    for (int i = 0; i < kBlock; ++i) e += double(x[i]) * x[i];
    out.energy = e;
    for (int m = 0; m < 2; ++m)
        for (int s = 0; s < kShifts; ++s)
            for (int t = 0; t < 6; ++t) {
                const int bin = markerBins(kSearched[m])[t] + s - kMaxShiftBins;
                out.tones[m][s][t] = power[bin] + power[bin + 1];
            }
}

}  // namespace

MarkersHeard findMarkers(const std::vector<float>& audio) {
    MarkersHeard heard;
    const int blocks = static_cast<int>(audio.size() / kBlock);
    if (blocks < 1) return heard;
    const int perWindow = std::min(blocks, kWindowBlocks);

    // Coarse: windows of a few blocks, sliding a block at a time; runs of
    // windows whose best shift scores above the coarse threshold.
    std::vector<Run> runs[2];
    bool inRun[2] = {false, false};
    std::vector<BlockTones> ring(perWindow);
    BlockSpectra spectra;
    std::vector<double> pa, pb;
    auto window = [&](int w) {
        double total = 0;
        for (const auto& b : ring) total += b.energy;
        for (int m = 0; m < 2; ++m) {
            double best = 0;
            int bestShift = 0;
            for (int s = 0; s < kShifts; ++s) {
                std::array<double, 6> sum{};
                for (const auto& b : ring)
                    for (int t = 0; t < 6; ++t) sum[t] += b.tones[m][s][t];
                const double score = markerScore(sum, total);
                if (score > best) {
                    best = score;
                    bestShift = s - kMaxShiftBins;
                }
            }
            if (best < kCoarseShare) {
                inRun[m] = false;
                continue;
            }
            if (!inRun[m]) runs[m].push_back({w, w, w, bestShift, best});
            inRun[m] = true;
            Run& r = runs[m].back();
            r.lastWindow = w;
            if (best > r.peakScore) {
                r.peakScore = best;
                r.peakWindow = w;
                r.peakShift = bestShift;
            }
        }
    };
    auto take = [&](int block, const std::vector<double>& power) {
        measureBlock(audio.data() + static_cast<size_t>(block) * kBlock, power, ring[block % perWindow]);
        if (block + 1 >= perWindow) window(block + 1 - perWindow);
    };
    for (int b = 0; b < blocks; b += 2) {
        const bool pair = b + 1 < blocks;
        spectra.transform(audio.data() + static_cast<size_t>(b) * kBlock,
                          pair ? audio.data() + static_cast<size_t>(b + 1) * kBlock : nullptr, pa, pb);
        take(b, pa);
        if (pair) take(b + 1, pb);
    }

    // Fine: the strongest runs measured at their peak, in 1 Hz steps around
    // the coarse shift; the clearest of all gives the tuning.
    const double blockSeconds = double(kBlock) / 11025.0;
    double bestShare = 0;
    for (int m = 0; m < 2; ++m) {
        auto& found = runs[m];
        std::sort(found.begin(), found.end(), [](const Run& a, const Run& b) { return a.peakScore > b.peakScore; });
        if (found.size() > kMaxChecks) found.resize(kMaxChecks);
        for (const Run& r : found) {
            const size_t at = static_cast<size_t>(r.peakWindow) * kBlock;
            const int n = static_cast<int>(std::min<size_t>(kSliceSamples, audio.size() - at));
            const int from = std::max(-kMaxOffsetHz, static_cast<int>(std::floor(r.peakShift * kBinHz)) - 4);
            const int to = std::min(kMaxOffsetHz, static_cast<int>(std::ceil((r.peakShift + 1) * kBinHz)) + 4);
            double share = 0, offset = 0;
            scanSlice(audio.data() + at, n, kSearched[m], from, to, share, offset);
            if (share < kMarkerShare) continue;
            MarkerHeard h;
            h.fromSeconds = r.firstWindow * blockSeconds;
            h.toSeconds = (r.lastWindow + perWindow) * blockSeconds;
            h.offsetHz = offset;
            h.share = share;
            if (share > bestShare) {
                bestShare = share;
                heard.tuned = true;
                heard.offsetHz = offset;
            }
            (m == 0 ? heard.leaders : heard.trailers).push_back(h);
        }
    }
    for (auto* list : {&heard.leaders, &heard.trailers})
        std::sort(list->begin(), list->end(),
                  [](const MarkerHeard& a, const MarkerHeard& b) { return a.fromSeconds < b.fromSeconds; });
    return heard;
}

}  // namespace tavolk::modem
