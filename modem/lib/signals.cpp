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

// Energy share of a slice that sits in the six tones of a marker shifted by
// each candidate offset (1 Hz steps); fills best offset and share.
void scanSlice(const float* x, int n, Marker marker, double& bestShare, double& bestOffset) {
    double total = 0;
    for (int i = 0; i < n; ++i) total += double(x[i]) * x[i];
    if (total <= 0) return;
    for (int o = -200; o <= 200; ++o) {
        double sum = 0;
        for (int b : markerBins(marker)) {
            const double w = 2 * std::numbers::pi * (b * kBinHz + o) / 11025.0;
            const double c = 2 * std::cos(w);
            double s1 = 0, s2 = 0;
            for (int i = 0; i < n; ++i) {
                const double s0 = x[i] + c * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            sum += s1 * s1 + s2 * s2 - c * s1 * s2;
        }
        // A pure marker puts all of the slice's energy in its six tones: share 1.
        const double share = sum / (total * n / 2.0);
        if (share > bestShare) {
            bestShare = share;
            bestOffset = o;
        }
    }
}

}  // namespace

bool estimateMarkerOffset(const std::vector<float>& audio, double& offsetHz) {
    // Half-second slices every quarter second over the first 3 s (leader) and
    // the last 2 s (trailer): a recording started late in the leader still
    // leaves a slice or two that is mostly leader, and the trailer backs it up.
    const int slice = 11025 / 2;
    const int hop = 11025 / 4;
    const int total = static_cast<int>(audio.size());
    double bestShare = 0;
    double bestOffset = 0;
    for (int at = 0; at + slice <= std::min(total, 3 * 11025); at += hop)
        scanSlice(audio.data() + at, slice, Marker::Leader, bestShare, bestOffset);
    for (int at = std::max(0, total - 2 * 11025); at + slice <= total; at += hop)
        scanSlice(audio.data() + at, slice, Marker::Trailer, bestShare, bestOffset);
    if (bestShare < 0.25) return false;
    offsetHz = bestOffset;
    return true;
}

}  // namespace tavolk::modem
