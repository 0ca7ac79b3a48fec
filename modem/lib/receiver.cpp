#include "receiver.h"

#include "datac1_modem.h"
#include "signals.h"

#include "names/station_names.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <system_error>

namespace tavolk::modem {

int Reception::badBlocks() const {
    return static_cast<int>(
        std::count_if(blocks.begin(), blocks.end(), [](const BlockReport& b) { return b.state != BlockState::Good; }));
}

namespace {

struct Candidate {
    std::map<int, std::vector<uint8_t>> frames;  // by frame number
    std::map<int, double> ends;                  // and where each was handed over, in seconds
    std::vector<double> offsets;                 // the mistuning the modem measured on each, in Hz
    FrameHeader info;
};

// Frames grouped by transmission (file identity and shape); the group with
// the most frames wins.
void collect(const std::vector<ReceivedFrame>& frames, std::map<uint64_t, Candidate>& groups) {
    for (const auto& f : frames) {
        const auto h = FrameHeader::read(f.payload);
        if (!h) continue;
        const uint64_t key = uint64_t(h->fileId) << 40 | uint64_t(h->count) << 24 | h->streamLength;
        auto& g = groups[key];
        g.info = *h;
        if (!g.frames.emplace(h->index, f.payload).second) continue;
        g.ends.emplace(h->index, f.position);
        g.offsets.push_back(f.offsetHz);
    }
}

// A stretch of the 8000 Hz audio, [from, to) in samples.
struct Stretch {
    size_t from = 0;
    size_t to = 0;
};

// Where the demodulator is run: wherever the symbol scan hears data, each
// stretch widened by a whole burst and a little either way so that a burst
// only partly heard (a fade, the edge of a stretch) is demodulated whole, but
// never back past a leader or on past a trailer; and after every leader and
// before every trailer, where the first and last bursts lie whatever the scan
// says. Nothing else in a recording is worth the demodulator's time.
std::vector<Stretch> stretchesToDemodulate(const MarkersHeard& markers, const SymbolScan& scan, size_t total) {
    // DATAC1's burst, the longer of the two.
    const auto timing = modemTiming(Waveform::Datac1);
    const size_t burst = static_cast<size_t>(timing.preambleSamples + timing.frameSamples + timing.postambleSamples);
    // Where a marker was heard is known to about a block; half a second is plenty.
    const size_t slack = kModemRate / 2;
    const size_t margin = burst + slack;
    auto sample = [&](double seconds) {
        return std::min(total, static_cast<size_t>(std::max(0.0, seconds) * kModemRate));
    };
    std::vector<size_t> leaderEnds, trailerStarts;
    for (const auto& l : markers.leaders)
        leaderEnds.push_back(sample(l.toSeconds) - std::min(slack, sample(l.toSeconds)));
    for (const auto& t : markers.trailers) trailerStarts.push_back(std::min(total, sample(t.fromSeconds) + slack));

    std::vector<Stretch> stretches;
    for (size_t i = 0; i < scan.strength.size(); ++i) {
        if (scan.strength[i] < kSymbolThreshold) continue;
        const size_t from = std::min(total, i * static_cast<size_t>(scan.hop));
        const size_t to = std::min(total, from + static_cast<size_t>(scan.window));
        size_t start = from > margin ? from - margin : 0;
        size_t end = std::min(total, to + margin);
        for (size_t e : leaderEnds)
            if (e > start && e <= to) start = std::max(start, std::min(e, from));
        for (size_t b : trailerStarts)
            if (b < end && b >= from) end = std::min(end, std::max(b, to));
        stretches.push_back({start, end});
    }
    for (size_t e : leaderEnds) stretches.push_back({e, std::min(total, e + margin + slack)});
    for (size_t b : trailerStarts) stretches.push_back({b > margin + slack ? b - margin - slack : 0, b});

    std::sort(stretches.begin(), stretches.end(), [](const Stretch& a, const Stretch& b) { return a.from < b.from; });
    std::vector<Stretch> merged;
    for (const auto& s : stretches) {
        if (s.from >= s.to) continue;
        if (!merged.empty() && s.from <= merged.back().to)
            merged.back().to = std::max(merged.back().to, s.to);
        else
            merged.push_back(s);
    }
    return merged;
}

// A tuning to demodulate at: the mistuning to undo, and how far either way
// of it the modem searches.
struct Tuning {
    double shiftHz = 0;
    double searchHz = kGuessedTuningSearchHz;
};

// Frames of one waveform from the stretches at one tuning, from at most
// `limit` samples of them after the first `skip`.
std::vector<ReceivedFrame> demodulateStretches(const std::vector<float>& audio, Waveform waveform,
                                               const std::vector<Stretch>& stretches, Tuning tuning, size_t skip = 0,
                                               size_t limit = SIZE_MAX, int* syncs = nullptr) {
    std::vector<ReceivedFrame> frames;
    for (const auto& s : stretches) {
        if (limit == 0) break;
        const size_t skipped = std::min(skip, s.to - s.from);
        skip -= skipped;
        const size_t from = s.from + skipped;
        if (from == s.to) continue;
        const size_t to = from + std::min(s.to - from, limit);
        limit -= to - from;
        const std::vector<float> part(audio.begin() + static_cast<long>(from), audio.begin() + static_cast<long>(to));
        for (auto& f : demodulateFrames(
                 part,
                 Demodulation{
                     .waveform = waveform, .shiftHz = tuning.shiftHz, .searchHz = tuning.searchHz, .syncs = syncs})) {
            f.position += from / double(kModemRate);
            f.offsetHz += tuning.shiftHz;
            frames.push_back(std::move(f));
        }
    }
    return frames;
}

size_t burstSamples(Waveform waveform) {
    const auto t = modemTiming(waveform);
    return static_cast<size_t>(t.preambleSamples + t.frameSamples + t.postambleSamples);
}

// The stretches demodulated with each waveform at one tuning, `step`
// samples at a time, until one passes a frame: that one carries the
// transmission (the symbol scan cannot tell them apart). When neither does
// by the end (`length`), the one that locked on more often is named.
struct WaveformProbe {
    Waveform waveform = Waveform::Datac1;
    std::vector<ReceivedFrame> frames;
    int syncs = 0;
    size_t probed = 0;  // samples of the stretches both waveforms went through
};

WaveformProbe probeWaveforms(const std::vector<float>& audio, const std::vector<Stretch>& stretches, Tuning tuning,
                             size_t step, size_t length) {
    std::array<WaveformProbe, 2> probes;
    probes[1].waveform = Waveform::Datac3;
    for (size_t at = 0; at < std::max<size_t>(length, 1); at += step) {
        for (auto& p : probes) {
            // From a burst back, so that a burst the last step cut is heard whole.
            const size_t back = std::min(at, burstSamples(p.waveform));
            auto frames = demodulateStretches(audio, p.waveform, stretches, tuning, at - back, step + back, &p.syncs);
            p.frames.insert(p.frames.end(), std::make_move_iterator(frames.begin()),
                            std::make_move_iterator(frames.end()));
            p.probed = at + step;
            if (!p.frames.empty()) return std::move(p);
        }
    }
    return std::move(probes[probes[1].syncs > probes[0].syncs ? 1 : 0]);
}

template <typename Container>
double median(Container values) {
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

double medianOffset(const std::vector<ReceivedFrame>& frames) {
    std::vector<double> offsets;
    for (const auto& f : frames) offsets.push_back(f.offsetHz);
    return median(std::move(offsets));
}

// All the frames at one tuning: the probe's, then the rest of the stretches
// with the probe's waveform, from a burst before the probe's end so that the
// burst it cut is heard whole.
std::vector<ReceivedFrame> framesAfterProbe(const std::vector<float>& audio, const std::vector<Stretch>& stretches,
                                            Tuning tuning, WaveformProbe&& probe, size_t length, int* syncs = nullptr) {
    auto frames = std::move(probe.frames);
    const size_t probed = probe.probed;
    // The frames read tell the mistuning to within a hertz or so: the modem's
    // search for the rest of the bursts can then stay close to it.
    if (!frames.empty()) tuning = Tuning{medianOffset(frames), kMeasuredTuningSearchHz};
    if (length > probed) {
        const size_t burst = burstSamples(probe.waveform);
        auto rest = demodulateStretches(audio, probe.waveform, stretches, tuning, probed - std::min(probed, burst),
                                        SIZE_MAX, syncs);
        frames.insert(frames.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    }
    return frames;
}

// Where frame i is handed over, counted from where frame 0 is, at the
// transmitter's pace: bursts of `perBurst` frames, each burst's frames back to
// back between its preamble and postamble. A frame inside a burst is read as
// if a preamble came right before it, so every frame is handed over the same
// time after its (real or supposed) preamble.
double nominalHandover(int i, const FrameFormat format, Waveform waveform) {
    const auto t = modemTiming(waveform);
    const int perBurst = framesPerBurst(format);
    const int burst = i / perBurst, inBurst = i % perBurst;
    return double(burst) * (double(perBurst) * t.frameSamples + t.preambleSamples + t.postambleSamples) +
           double(inBurst) * t.frameSamples;
}

// Audio [from, to) in samples, quiet where the recording does not reach.
std::vector<float> excerpt(const std::vector<float>& audio, long from, long to) {
    std::vector<float> part(static_cast<size_t>(std::max(0L, to - from)), 0.0f);
    const long a = std::max(from, 0L), b = std::min(to, static_cast<long>(audio.size()));
    if (a < b) std::copy(audio.begin() + a, audio.begin() + b, part.begin() + (a - from));
    return part;
}

// The least-squares line through the chosen points; false when fewer than
// two distinct ones.
bool leastSquares(const std::vector<std::pair<double, double>>& points, const std::vector<size_t>& chosen,
                  double& start, double& pace) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t j : chosen) {
        const auto& [x, y] = points[j];
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double spread = n * sxx - sx * sx;
    if (n < 2 || spread <= 1e-9 * std::max(1.0, sxx * n)) return false;
    pace = (n * sxy - sx * sy) / spread;
    start = (sy - pace * sx) / n;
    return true;
}

// A straight line y = start + pace x through the points (x, y) that lie on
// one within `slack`, the pace within `paceError` of 1: each point in turn
// proposes the line of pace 1 through itself, the one most others agree with
// (within `slack` plus what the pace error allows) wins, a least-squares line
// goes through it and its supporters, and again through those of them within
// `slack` of that line, so that a stray point the pace error let in does not
// bend it. False when fewer than two distinct points agree.
bool fitLine(const std::vector<std::pair<double, double>>& points, double slack, double paceError, double& start,
             double& pace) {
    std::vector<size_t> best;
    for (const auto& [xi, yi] : points) {
        std::vector<size_t> support;
        for (size_t j = 0; j < points.size(); ++j) {
            const auto& [xj, yj] = points[j];
            if (std::abs((yj - xj) - (yi - xi)) <= slack + paceError * std::abs(xj - xi)) support.push_back(j);
        }
        if (support.size() > best.size()) best = std::move(support);
    }
    if (!leastSquares(points, best, start, pace)) return false;
    std::vector<size_t> close;
    for (size_t j : best)
        if (std::abs(start + pace * points[j].first - points[j].second) <= slack) close.push_back(j);
    double closeStart = start, closePace = pace;
    if (leastSquares(points, close, closeStart, closePace)) {
        start = closeStart;
        pace = closePace;
    }
    return true;
}

// Frames heard without their own preamble: those inside a burst, and those
// whose burst's preamble a fade took. The bursts follow one another at the
// transmitter's pace (the clocks' error aside): the frames read give a rough
// place for every burst, a clean preamble matched against the audio there
// gives its exact start wherever the preamble came through, and a line
// through those starts puts every frame. Each missing frame is then
// demodulated again over its own stretch with a clean preamble laid right
// before it. A frame whose body a fade took still fails its check.
bool readFramesWithoutPreamble(const std::vector<float>& audio, Candidate& chosen,
                               const std::vector<size_t>& tried = {}) {
    const int count = chosen.info.count;
    if (static_cast<int>(chosen.frames.size()) >= count) return true;
    if (chosen.frames.empty()) return false;
    const auto waveform = waveformOf(chosen.info.mode);
    const auto format = chosen.info.format;
    const auto t = modemTiming(waveform);
    const double latency = static_cast<double>(frameLatencySamples(waveform));

    // Rough: each frame read was handed over about a latency after its burst
    // began, give or take a postamble and a search step.
    std::vector<double> rough;
    for (const auto& [index, end] : chosen.ends)
        rough.push_back(end * kModemRate - nominalHandover(index, format, waveform));
    const double roughStart = median(std::move(rough)) - latency;
    // The mistuning, as the modem measured it on the frames it read.
    const double shiftHz = median(chosen.offsets);

    // Exact, where a preamble came through.
    const int perBurst = framesPerBurst(format);
    const double whole = nominalHandover(count, format, waveform);
    const double reach = 2.0 * t.preambleSamples + 0.003 * whole;
    std::vector<std::pair<double, double>> starts;  // nominal, found
    std::optional<std::pair<double, double>> clearest;
    double clearestStrength = 0;
    for (int first = 0; first < count; first += perBurst) {
        const double x = nominalHandover(first, format, waveform);
        const double guess = roughStart + x;
        if (guess + reach < 0 || guess - reach > static_cast<double>(audio.size())) continue;
        const auto found = matchPreamble(audio, waveform, shiftHz, static_cast<size_t>(std::max(0.0, guess - reach)),
                                         static_cast<size_t>(std::max(0.0, guess + reach)));
        if (found.strength > 0) starts.emplace_back(x, static_cast<double>(found.at));
        if (found.strength > clearestStrength) {
            clearestStrength = found.strength;
            clearest = starts.back();
        }
    }
    // A true start lies on the line within a sample or two; a preamble lost in
    // a fade matches anywhere. Anything but one transmission at the modem's
    // pace (a clock far off, a repeat heard in the same recording) is left
    // as it is.
    constexpr double kPaceError = 0.002;
    double start = 0, pace = 1;
    if (!fitLine(starts, 6, kPaceError, start, pace) || std::abs(pace - 1) > kPaceError) {
        // A transmission of one burst, or of a few with one preamble heard:
        // short enough that the clocks' error (100 ppm is a sample in 10000)
        // moves its frames by a few samples only, which the modem follows.
        constexpr double kShortTransmission = 400000;  // samples, 50 s
        if (!clearest || whole > kShortTransmission) return false;
        start = clearest->second - clearest->first;
        pace = 1;
    }

    const auto margin = static_cast<double>(kModemRate / 4);
    for (int i = 0; i < count; ++i) {
        if (chosen.frames.count(i)) continue;
        const double preambleAt = start + pace * nominalHandover(i, format, waveform);
        // A frame already read after its own preamble, and failed, fails again.
        if (std::any_of(tried.begin(), tried.end(), [&](size_t at) { return std::abs(double(at) - preambleAt) < 40; }))
            continue;
        // The frame itself must lie in the recording; its preamble (heard
        // or supposed) may start before it.
        const double body = preambleAt + t.preambleSamples;
        if (body < 0 || body + t.frameSamples > static_cast<double>(audio.size())) continue;
        const long from = std::lround(preambleAt - margin);
        const auto part =
            excerpt(audio, from,
                    std::lround(preambleAt + std::max<double>(latency, body - preambleAt + t.frameSamples) + margin));
        const auto frames = demodulateFrames(part, Demodulation{.waveform = waveform,
                                                                .shiftHz = shiftHz,
                                                                .searchHz = kKnownTuningSearchHz,
                                                                .knownPreambleAt = static_cast<size_t>(margin)});
        for (const auto& f : frames) {
            const auto h = FrameHeader::read(f.payload);
            if (!h || h->index != i || h->fileId != chosen.info.fileId || h->count != chosen.info.count ||
                h->streamLength != chosen.info.streamLength || h->mode != chosen.info.mode || h->format != format)
                continue;
            chosen.frames.emplace(i, f.payload);
            chosen.ends.emplace(i, f.position + double(from) / kModemRate);
            break;
        }
    }
    return true;
}

Candidate& mostFrames(std::map<uint64_t, Candidate>& groups) {
    return std::max_element(
               groups.begin(), groups.end(),
               [](const auto& a, const auto& b) { return a.second.frames.size() < b.second.frames.size(); })
        ->second;
}

// The transmission at one tuning, once the probe has read some of its frames:
// the probe's frames, the modem's own search over the rest of the stretches,
// then the frames it missed where the bursts' pace puts them. Frames sent
// several to a burst are mostly read that last way in any case, and the
// search, far slower, is left out unless the pace cannot be found.
std::map<uint64_t, Candidate> readAfterProbe(const std::vector<float>& audio, const std::vector<Stretch>& stretches,
                                             Tuning tuning, WaveformProbe&& probe, size_t length,
                                             int* syncs = nullptr) {
    std::map<uint64_t, Candidate> groups;
    collect(probe.frames, groups);
    if (!groups.empty() && mostFrames(groups).info.format == FrameFormat::Bursts &&
        readFramesWithoutPreamble(audio, mostFrames(groups)))
        return groups;
    collect(framesAfterProbe(audio, stretches, tuning, std::move(probe), length, syncs), groups);
    if (!groups.empty()) readFramesWithoutPreamble(audio, mostFrames(groups));
    return groups;
}

// Mistunings to look for preambles at, `spread` either way of `centre`, in
// steps small enough that a preamble is not missed between two (a preamble
// lasts 0.11 s: 3 Hz off costs it a fifth of its match, 5 Hz half).
std::vector<double> tuningsAround(double centre, double spread, double step) {
    std::vector<double> shifts;
    for (double d = -spread; d <= spread + 1e-9; d += step) shifts.push_back(centre + d);
    return shifts;
}

// The frames after every burst preamble heard in the stretches, each read
// after a clean preamble laid where the heard one starts, then those without
// a preamble of their own by the bursts' pace. The modem's own search is
// never run: the preambles are found far more cheaply, and a burst whose
// preamble is lost is found by the pace. The mistunings looked at are
// `shifts`; when `widelyMistuned`, over the first minute of the stretches
// only, and then the whole around the one that heard a preamble most clearly.
std::map<uint64_t, Candidate> readAtHeardPreambles(const std::vector<float>& audio,
                                                   const std::vector<Stretch>& stretches,
                                                   const std::vector<double>& shifts, bool widelyMistuned,
                                                   bool& heardAny) {
    std::map<uint64_t, Candidate> groups;
    std::vector<size_t> tried;
    heardAny = false;
    for (auto waveform : {Waveform::Datac1, Waveform::Datac3}) {
        auto hitsIn = [&](const std::vector<double>& at, size_t limit) {
            std::vector<PreambleHit> hits;
            for (const auto& s : stretches) {
                if (limit == 0) break;
                const size_t to = s.from + std::min(s.to - s.from, limit);
                limit -= to - s.from;
                const std::vector<float> part(audio.begin() + static_cast<long>(s.from),
                                              audio.begin() + static_cast<long>(to));
                for (auto h : findPreambles(part, waveform, at, preambleThreshold(waveform))) {
                    h.at += s.from;
                    hits.push_back(h);
                }
            }
            return hits;
        };
        std::vector<double> tunings = shifts;
        if (widelyMistuned) {
            // The tuning from the first minute's clearest preamble, then the
            // whole at it.
            const auto first = hitsIn(shifts, 60 * kModemRate);
            if (first.empty()) continue;
            const auto clearest = std::max_element(
                first.begin(), first.end(), [](const auto& a, const auto& b) { return a.strength < b.strength; });
            tunings = tuningsAround(clearest->shiftHz, 3, 3);
        }
        const auto hits = hitsIn(tunings, SIZE_MAX);
        heardAny = heardAny || !hits.empty();
        const auto margin = static_cast<size_t>(kModemRate / 4);
        const size_t latency = frameLatencySamples(waveform);
        const auto timing = modemTiming(waveform);
        std::vector<ReceivedFrame> frames;
        // A burst read after a clean preamble laid where its own was heard;
        // or, on the second try, with the modem's own lock on the burst, from
        // its preamble or its postamble. Near the modem's limit, and in fades,
        // each try reads frames the other misses (on the poor channel about
        // one in ten of those the first one read).
        auto readAt = [&](const PreambleHit& h, bool secondTry, double* scatter = nullptr) {
            const long from = static_cast<long>(h.at) - static_cast<long>(margin);
            const auto read =
                secondTry
                    ? demodulateFrames(
                          excerpt(audio, from, static_cast<long>(h.at + latency + timing.postambleSamples + margin)),
                          Demodulation{.waveform = waveform, .shiftHz = h.shiftHz, .searchHz = kKnownTuningSearchHz})
                    : demodulateFrames(excerpt(audio, from, static_cast<long>(h.at + latency + margin)),
                                       Demodulation{.waveform = waveform,
                                                    .shiftHz = h.shiftHz,
                                                    .searchHz = kKnownTuningSearchHz,
                                                    .knownPreambleAt = margin,
                                                    .scatter = scatter});
            for (auto f : read) {
                f.position += double(from) / kModemRate;
                f.offsetHz += h.shiftHz;
                frames.push_back(std::move(f));
            }
            return !read.empty();
        };
        // A frame that fails costs the modem's decoder its longest work. While
        // none has passed, after a run of failures only every fourth burst is
        // tried; the others, and the second tries, only once a frame has
        // passed: a signal too weak to read costs a fraction of its bursts,
        // and one within reach loses nothing. A DATAC1 frame the channel
        // offered too little is not read at all, and a burst whose first
        // reading came out too scattered for the code is not read again:
        // what they would cost is the decoder's longest work, for nothing.
        constexpr int kFailuresBeforeSkipping = 6, kSkipStride = 4;
        std::vector<const PreambleHit*> skipped, failed;
        int failures = 0, skipping = 0;
        auto firstTry = [&](const PreambleHit& h) {
            tried.push_back(h.at);
            if (waveform == Waveform::Datac1 &&
                frameCapacity(audio, h.at + timing.preambleSamples, timing.frameSamples) < kTooLittleCapacity)
                return false;
            double scatter = std::numeric_limits<double>::quiet_NaN();
            const bool read = readAt(h, false, &scatter);
            if (!read && !(scatter > kBeyondReachScatter)) failed.push_back(&h);
            return read;
        };
        for (const auto& h : hits) {
            if (frames.empty() && failures >= kFailuresBeforeSkipping && skipping++ % kSkipStride != 0) {
                skipped.push_back(&h);
                continue;
            }
            failures = firstTry(h) ? 0 : failures + 1;
        }
        if (!frames.empty()) {
            for (const PreambleHit* h : skipped) firstTry(*h);
            for (const PreambleHit* h : failed) readAt(*h, true);
        }
        collect(frames, groups);
    }
    if (!groups.empty()) readFramesWithoutPreamble(audio, mostFrames(groups), tried);
    return groups;
}

}  // namespace

std::string safeOutputName(const std::string& transmittedName) {
    return names::safeReceivedName(bareFileName(transmittedName));
}

std::string unusedOutputName(const std::string& name, const std::filesystem::path& folder) {
    // Only a missing name or a plain file (an earlier copy of the same file)
    // may be written; a folder, link or device of that name never is.
    auto usable = [&](const std::string& n) {
        std::error_code ec;
        const auto st = std::filesystem::symlink_status(folder / n, ec);
        return !std::filesystem::exists(st) || std::filesystem::is_regular_file(st);
    };
    if (name.empty() || usable(name)) return name;
    for (int k = 1; k < 1000; ++k) {
        const std::string prefix = k == 1 ? std::string(names::kSafePrefix) : "rx" + std::to_string(k) + "_";
        const std::string candidate = names::safeReceivedName(prefix + name);
        if (!names::isStationFolderName(candidate) && usable(candidate)) return candidate;
    }
    return {};
}

std::string printableName(const std::string& name) {
    std::string out = name;
    for (auto& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

Reception receive(const std::vector<float>& samples, int rate, const ReceiveOptions& options) {
    Reception r;
    r.haveAudio = samples.size() > static_cast<size_t>(rate) / 10;
    r.audioSeconds = samples.size() / double(rate);
    if (!r.haveAudio) return r;

    const auto audio = rate == kAudioRate ? samples : resample(samples, double(kAudioRate) / rate);
    const auto markers = findMarkers(audio);
    r.offsetFromMarker = markers.tuned;
    r.offsetHz = markers.offsetHz;
    r.leaderHeard = !markers.leaders.empty();
    if (r.leaderHeard) r.leaderSeconds = markers.leaders.front().fromSeconds;
    r.trailerHeard = !markers.trailers.empty();
    if (r.trailerHeard) r.trailerSeconds = markers.trailers.back().fromSeconds;
    const auto modemAudio = resample(audio, double(kModemRate) / kAudioRate);
    const auto stretches = stretchesToDemodulate(markers, scanForSymbols(modemAudio), modemAudio.size());
    size_t length = 0;
    for (const auto& s : stretches) length += s.to - s.from;
    r.demodulatedSeconds = length / double(kModemRate);

    // Decode at the measured tuning. Without a marker (or when the measured
    // tuning gives nothing), probe a spread of tunings on the first minute
    // only, which with the modem's own pull-in of about +-50 Hz covers the
    // whole capture range, then decode everything at the tuning that worked.
    // A measured tuning on which the modem locked but no frame passed is
    // right; the signal is too weak, and no other tuning does better.
    std::map<uint64_t, Candidate> groups;
    // The bursts' preambles first, at the measured tuning or over the modem's
    // capture range. Only when none is heard anywhere (a signal the preamble
    // search cannot follow) does the modem's own search go through the
    // stretches.
    bool heardAny = false;
    if (!stretches.empty()) {
        ++r.tuningsTried;
        groups = r.offsetFromMarker
                     ? readAtHeardPreambles(modemAudio, stretches, tuningsAround(r.offsetHz, 3, 3), false, heardAny)
                     : readAtHeardPreambles(modemAudio, stretches, tuningsAround(0, options.deepSearch ? 200 : 50, 5),
                                            true, heardAny);
        if (!groups.empty() && !r.offsetFromMarker) r.offsetHz = median(mostFrames(groups).offsets);
    }
    int syncs = 0;
    // Enough of the stretches for several bursts of either waveform; on a
    // signal too weak to pass a frame, the first minute's locks name the
    // modem, as DATAC3's search is slow on anything but its own bursts.
    const size_t measuredProbe = 20 * kModemRate;
    const size_t kProbeLimit = 60 * kModemRate;
    if (!heardAny && r.offsetFromMarker) {
        ++r.tuningsTried;
        const Tuning measured{r.offsetHz, kMeasuredTuningSearchHz};
        auto probe = probeWaveforms(modemAudio, stretches, measured, measuredProbe, kProbeLimit);
        syncs = probe.syncs;
        groups = readAfterProbe(modemAudio, stretches, measured, std::move(probe), length, &syncs);
    }
    if (!heardAny && groups.empty() && options.deepSearch && !stretches.empty() && syncs == 0) {
        const size_t probeLength = 60 * kModemRate;
        double bestShift = 0;
        WaveformProbe best;
        for (double shift : {0.0, -90.0, 90.0, -150.0, 150.0}) {
            if (r.offsetFromMarker && shift == r.offsetHz) continue;
            ++r.tuningsTried;
            auto probe = probeWaveforms(modemAudio, stretches, Tuning{shift}, probeLength, probeLength);
            if (probe.frames.size() > best.frames.size()) {
                bestShift = shift;
                best = std::move(probe);
            }
            // Any tuning that passed a frame will do: the modem measured the
            // mistuning on it, and the rest is read at that.
            if (!best.frames.empty()) break;
        }
        if (!best.frames.empty()) {
            r.offsetHz = bestShift;
            groups = readAfterProbe(modemAudio, stretches, Tuning{bestShift}, std::move(best), length);
        }
    } else if (!heardAny && groups.empty() && !options.deepSearch && !r.offsetFromMarker && !stretches.empty()) {
        ++r.tuningsTried;
        groups = readAfterProbe(modemAudio, stretches, Tuning{},
                                probeWaveforms(modemAudio, stretches, Tuning{}, measuredProbe, kProbeLimit), length);
    }
    if (groups.empty()) return r;

    const Candidate& chosen = mostFrames(groups);
    r.haveTransmission = true;
    r.info = chosen.info;
    r.framesDecoded = static_cast<int>(chosen.frames.size());
    r.framesExpected = chosen.info.count;
    // Every frame names its mode; the score is the share of frames that agree.
    for (const auto& [key, g] : groups)
        if (g.info.fileId == chosen.info.fileId) r.modeScores[static_cast<int>(g.info.mode)] += double(g.frames.size());
    double total = 0;
    for (double s : r.modeScores) total += s;
    for (double& s : r.modeScores) s = total > 0 ? s / total : 0;

    const CodeLayout layout(chosen.info.mode, chosen.info.streamLength, chosen.info.count, chosen.info.format);
    r.codewordsPerBlock = layout.codewordsPerBlock();
    r.symbolsPerBlock = layout.symbolsPerBlock();
    auto decoded = decodeFrames(chosen.frames, chosen.info);
    r.blocks = std::move(decoded.blocks);

    // The header lives in block 0. When a fade took block 0, the slices of it
    // that every frame carries give the name and size; failing those, a bad
    // block 0 may still hold the header intact, but its name is not trusted.
    const auto fromBlock = parseStreamHeader(decoded.stream, chosen.info.streamLength);
    const bool blockZeroGood = r.blocks[0].state == BlockState::Good;
    const auto trusted = blockZeroGood ? fromBlock : headerFromSlices(chosen.frames, chosen.info);
    const auto header = trusted ? trusted : fromBlock;
    if (header) {
        r.transmittedName = header->name;
        r.outputName = safeOutputName(header->name);
        r.nameRecovered = !r.outputName.empty() && trusted.has_value();
        r.nameFromSlices = r.nameRecovered && !blockZeroGood;
        const size_t from = header->name.size() + 5;
        r.fileBytes.assign(decoded.stream.begin() + from, decoded.stream.end());
    } else {
        r.fileBytes = std::move(decoded.stream);
    }
    if (!r.nameRecovered) r.outputName = kDefaultOutputName;
    return r;
}

std::vector<std::string> decoderLog(const Reception& r, const std::string& inputName, bool fast) {
    std::vector<std::string> lines;
    char buf[256];
    auto add = [&](const std::string& s) { lines.push_back(s); };
    auto seconds = [](double s) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f s", s);
        return std::string(text);
    };

    const char* frames = !r.haveTransmission                           ? "DATAC1 and DATAC3"
                         : waveformOf(r.info.mode) == Waveform::Datac3 ? "DATAC3"
                                                                       : "DATAC1";
    add(std::string("TAVOLK modem decoder (wav2bin), ") + frames + " frames with Reed-Solomon blocks");
    add(std::string("Search: ") + (fast ? "fast (measured tuning only)" : "deep (several tunings when needed)"));
    std::snprintf(buf, sizeof buf, "Input file: %s, %.1f s of audio", inputName.c_str(), r.audioSeconds);
    add(buf);
    if (r.offsetFromMarker)
        std::snprintf(buf, sizeof buf, "Tuning offset: %+.0f Hz, measured on leader or trailer", r.offsetHz);
    else
        std::snprintf(buf, sizeof buf, "Tuning offset: no leader or trailer heard, %d tunings tried, used %+.0f Hz",
                      r.tuningsTried, r.offsetHz);
    add(buf);
    std::string heard = r.leaderHeard ? "Leader heard at " + seconds(r.leaderSeconds) : "Leader not heard";
    heard += r.trailerHeard ? ", trailer heard at " + seconds(r.trailerSeconds) : ", trailer not heard";
    add(heard);
    if (r.demodulatedSeconds > 0)
        std::snprintf(buf, sizeof buf, "Data signal: %.1f s of the recording demodulated", r.demodulatedSeconds);
    else
        std::snprintf(buf, sizeof buf, "Data signal: not heard, nothing demodulated");
    add(buf);
    std::snprintf(buf, sizeof buf, "Frames received: %d of %d", r.framesDecoded, r.framesExpected);
    add(buf);
    std::snprintf(buf, sizeof buf, "File identity: %04X", r.haveTransmission ? r.info.fileId : 0);
    add(buf);
    std::snprintf(buf, sizeof buf, "Stream length: %u bytes", r.haveTransmission ? r.info.streamLength : 0u);
    add(buf);
    std::snprintf(buf, sizeof buf, "Block size: %d bytes", r.haveTransmission ? blockSize(r.info.mode) : 0);
    add(buf);
    std::snprintf(buf, sizeof buf, "Symbols per block: %d in %d codewords", r.symbolsPerBlock, r.codewordsPerBlock);
    add(buf);
    std::snprintf(buf, sizeof buf, "Transmitted name length: %d", static_cast<int>(r.transmittedName.size()));
    add(buf);
    std::snprintf(buf, sizeof buf, "File size: %zu bytes", r.fileBytes.size());
    add(buf);
    // A name changed on its way to the disk is told, so the station can say so.
    if (r.nameRecovered && r.outputName != r.transmittedName)
        add(std::string(names::kSentAsPrefix) + printableName(r.transmittedName));
    else
        add("");
    add("Mode Index");
    for (int m = 0; m < kModeCount; ++m) {
        std::snprintf(buf, sizeof buf, "%4d%% redund.  %8.4f", redundancyPercent(static_cast<Mode>(m)),
                      r.modeScores[m]);
        add(buf);
    }
    add("");
    if (r.nameFromSlices) {
        const auto g =
            StreamGeometry::of(static_cast<int>(r.transmittedName.size()),
                               r.info.streamLength - 5 - static_cast<int64_t>(r.transmittedName.size()), r.info.mode);
        std::snprintf(buf, sizeof buf, "%s; the first %d bytes of the file are missing", names::kBlockZeroLostPrefix,
                      g.blockLength(0) - g.headerLength());
        add(buf);
    }
    add("Block lines: number, first stream byte, length, erasures, corrections, state");
    add("State: good when the block checks, bad when it does not, never when nothing came");
    add("");
    while (lines.size() < 21) add("");

    auto blockLine = [&](int k, long long at, int len, const BlockReport& b) {
        const char* state = b.state == BlockState::Good ? "good " : (b.state == BlockState::Bad ? "bad  " : "never");
        std::snprintf(buf, sizeof buf, "%3d  at %6lld  len %3d  erasures %3d  corrected %3d  %s", k, at, len,
                      b.erasures, b.corrected, state);
        std::string s = buf;
        s.resize(64, ' ');
        s += "||     ";
        s += b.state == BlockState::Good ? '+' : (b.state == BlockState::Bad ? '-' : '*');
        add(s);
    };
    int blocks = 0;
    int bad = 0;
    if (r.haveTransmission) {
        const auto g = StreamGeometry::of(0, r.info.streamLength - 5, r.info.mode);
        blocks = static_cast<int>(r.blocks.size());
        for (int k = 0; k < blocks; ++k) {
            blockLine(k, static_cast<long long>(k) * g.block, g.blockLength(k), r.blocks[k]);
            bad += r.blocks[k].state != BlockState::Good;
        }
    } else {
        // Nothing heard: report one block never received, so that the log reads
        // as a failed reception everywhere it is looked at.
        blocks = 1;
        bad = 1;
        blockLine(0, 0, 0, BlockReport{});
    }
    add("Decoded output is file: " + r.outputName);
    std::snprintf(buf, sizeof buf, "%3d bad blocks detected", bad);
    add(buf);
    std::snprintf(buf, sizeof buf, "%3d bad blocks, total of blocks:%3d", bad, blocks);
    add(buf);
    return lines;
}

}  // namespace tavolk::modem
