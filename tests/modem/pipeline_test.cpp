// The real tools as the station runs them: the batch files in a scratch
// install folder, the channel simulator between coder and decoder, and the
// files they leave read the way the station reads them.
#include "lib/coded_stream.h"
#include "lib/frame_code.h"
#include "lib/signals.h"
#include "lib/transmitter.h"
#include "lib/wav_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tavolk::modem;

namespace {

const std::string kStation = TAVOLK_STATION_DIR;
const std::string kChannel = TAVOLK_HFCHANNEL;

std::vector<uint8_t> randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

std::vector<uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::vector<uint8_t>& v) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(v.size()));
}

std::vector<std::string> readLines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// A scratch install folder per test.
class Install {
public:
    explicit Install(const std::string& name)
        : m_dir(fs::temp_directory_path() / ("tavolk-modem-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    ~Install() { fs::remove_all(m_dir); }
    const fs::path& dir() const { return m_dir; }
    fs::path operator/(const std::string& name) const { return m_dir / name; }

    int run(const std::string& command) const {
        const std::string full = "cd '" + m_dir.string() + "' && " + command + " >/dev/null 2>&1";
        return std::system(full.c_str());
    }
    void code(const std::string& argument) const { run("sh '" + kStation + "/txkqv.bat' " + argument); }
    void decode(bool fast = false) const { run("sh '" + kStation + (fast ? "/rxkqvf.bat'" : "/rxkqv.bat'")); }
    void channel(const std::string& in, const std::string& out, const std::string& options) const {
        ASSERT_EQ(run("'" + kChannel + "' " + in + " " + out + " " + options), 0);
    }

private:
    fs::path m_dir;
};

// What the station reads from the decoder log.
struct StationView {
    std::string status;
    std::string rxFile;
    bool failed = true;
};

StationView stationReads(const std::vector<std::string>& log) {
    StationView v;
    if (log.size() < 3) return v;
    v.status = log.back().substr(0, 7);
    const std::string& nameLine = log[log.size() - 3];
    if (nameLine.rfind("Deco", 0) == 0 && nameLine.size() > 24) v.rxFile = nameLine.substr(24, 255);
    v.failed = v.rxFile == "Fenzo1x-decode-default.out" || v.status != "  0 bad";
    return v;
}

// The first log line that starts with prefix, or "" when there is none.
std::string lineStarting(const std::vector<std::string>& log, const std::string& prefix) {
    for (const auto& l : log)
        if (l.rfind(prefix, 0) == 0) return l;
    return {};
}

// Seconds of the recording the decoder demodulated, from its log.
double demodulatedSeconds(const std::vector<std::string>& log) {
    const std::string line = lineStarting(log, "Data signal: ");
    return line.find("not heard") != std::string::npos ? 0 : std::atof(line.c_str() + 13);
}

std::vector<float> whiteNoiseSamples(double seconds, double rms, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> g(0.0f, static_cast<float>(rms));
    std::vector<float> v(static_cast<size_t>(seconds * 11025));
    for (auto& x : v) x = g(rng);
    return v;
}

// Every column rule of the decoder log; returns the number of bad blocks seen.
int checkLogColumns(const std::vector<std::string>& log, int expectedBlocks) {
    EXPECT_LE(log.size(), 1000u);
    EXPECT_GE(log.size(), 25u);
    if (log.size() < 25) return -1;
    size_t firstBlock = 0;
    while (firstBlock < log.size() && log[firstBlock].find("||") == std::string::npos) ++firstBlock;
    EXPECT_GE(firstBlock, 20u);
    EXPECT_EQ(log[firstBlock].substr(0, 5), "  0  ");

    // "Mode Index" and its four score rows.
    size_t modeLine = 0;
    while (modeLine < log.size() && log[modeLine].find("Mode Index") == std::string::npos) ++modeLine;
    EXPECT_LT(modeLine + 4, firstBlock);
    std::vector<double> scores;
    for (int i = 1; i <= 4 && modeLine + i < log.size(); ++i)
        scores.push_back(std::stod(log[modeLine + i].substr(15, 8)));
    EXPECT_EQ(log[modeLine + 2].substr(0, 13), "  20% redund.");

    int bad = 0;
    size_t line = firstBlock;
    for (int k = 0; k < expectedBlocks; ++k, ++line) {
        const std::string& l = log[line];
        EXPECT_NE(l.find("||"), std::string::npos) << l;
        EXPECT_EQ(std::stoi(l.substr(0, 3)), k) << l;
        EXPECT_GE(l.size(), 72u);
        const char state = l[71];
        EXPECT_TRUE(state == '+' || state == '-' || state == '*') << l;
        EXPECT_EQ(l.find_first_of("+-*"), 71u) << l;
        bad += state != '+';
    }
    EXPECT_EQ(line, log.size() - 3);
    const std::string& name = log[log.size() - 3];
    EXPECT_EQ(name.substr(0, 4), "Deco");
    EXPECT_EQ(name.substr(15, 8), "is file:");
    char detected[64];
    std::snprintf(detected, sizeof detected, "%3d bad blocks detected", bad);
    EXPECT_EQ(log[log.size() - 2], detected);
    const std::string& last = log.back();
    EXPECT_EQ(std::stoi(last.substr(0, 3)), bad);
    EXPECT_EQ(last.substr(3, 4), " bad");
    EXPECT_EQ(std::stoi(last.substr(32, 3)), expectedBlocks);
    return bad;
}

struct ModeCase {
    const char* percent;
    Mode mode;
    const char* channel;
};

class EveryMode : public ::testing::TestWithParam<ModeCase> {};

}  // namespace

TEST_P(EveryMode, FileCrossesANoisyChannelWhole) {
    const auto c = GetParam();
    Install station(std::string("mode") + c.percent);
    const std::string name = "NOCALL-pic_1.jp2";
    const auto file = randomBytes(1500, static_cast<unsigned>(std::atoi(c.percent)));
    writeBytes(station / name, file);

    station.code("'" + name + " " + c.percent + "'");  // one argument string, as the station passes it
    const auto coderLog = readLines(station / "xkqv.txt");
    ASSERT_GE(coderLog.size(), 2u);
    EXPECT_EQ(coderLog[coderLog.size() - 2].substr(0, 7), "The cli");

    const auto wav = readBytes(station / "woutkqv.wav");
    ASSERT_GT(wav.size(), 44u);
    const auto audio = readAudio((station / "woutkqv.wav").string());
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->rate, 11025);
    EXPECT_EQ(audio->samples.size() * 2 + 44, wav.size());  // 16-bit mono, 44-byte header
    const double seconds = (wav.size() - 44) / 22050.0;
    const double estimate = estimatedAirSeconds(static_cast<int64_t>(file.size()), c.mode);
    EXPECT_NEAR(seconds / estimate, 1.0, 0.15);

    fs::remove(station / name);
    station.channel("woutkqv.wav", "rxkqv.wav", c.channel);
    station.decode();
    const auto log = readLines(station / "wkqv.txt");
    const auto geometry = StreamGeometry::of(static_cast<int>(name.size()), 1500, c.mode);
    EXPECT_EQ(checkLogColumns(log, geometry.blocks), 0);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log[0].find(c.mode == Mode::R100 ? "DATAC3 frames" : "DATAC1 frames"), std::string::npos) << log[0];
    const auto view = stationReads(log);
    EXPECT_FALSE(view.failed);
    EXPECT_EQ(view.rxFile, name);
    EXPECT_EQ(readBytes(station / name), file);
}

INSTANTIATE_TEST_SUITE_P(Pipeline, EveryMode,
                         ::testing::Values(ModeCase{"10", Mode::R10, "--snr 6 --seed 1"},
                                           ModeCase{"20", Mode::R20, "--snr 6 --seed 2"},
                                           ModeCase{"40", Mode::R40, "--snr 6 --seed 3"},
                                           ModeCase{"70", Mode::R70, "--snr 6 --seed 4"},
                                           // The weak-signal mode, where no other mode gets through.
                                           ModeCase{"100", Mode::R100, "--snr -3 --freq 40 --ppm 100 --seed 6"},
                                           ModeCase{"20", Mode::R20, "--moderate --snr 12 --seed 5"}));

// One coded transmission, handed to the decoder the ways the station and the
// air can hand it over.
TEST(Pipeline, RecordingsAsTheStationMakesThem) {
    Install station("recordings");
    const auto file = randomBytes(2500, 77);
    writeBytes(station / "report.txt", file);
    station.code("report.txt 20");
    station.channel("woutkqv.wav", "air.wav", "--snr 10 --seed 9");
    station.channel("woutkqv.wav", "mistuned.wav", "--snr 10 --freq 140 --ppm 150 --seed 10");
    station.channel("woutkqv.wav", "faint.wav", "--snr 10 --gain -40 --ppm -200 --seed 11");
    station.channel("woutkqv.wav", "clipped.wav", "--snr 10 --gain 20 --freq -150 --seed 12");
    const auto air = readBytes(station / "air.wav");
    const std::vector<uint8_t> header(air.begin(), air.begin() + 44);
    const std::vector<uint8_t> samples(air.begin() + 44, air.end());
    const size_t lateStart = static_cast<size_t>(1.6 * 11025) * 2;  // 0.4 s of leader left

    struct Variant {
        const char* what;
        std::vector<uint8_t> recording;
        bool fast;
    };
    std::vector<uint8_t> late(samples.begin() + lateStart, samples.end());
    std::vector<uint8_t> lateWithHeader = late;
    std::copy(header.begin(), header.end(), lateWithHeader.begin());  // first 22 samples replaced
    const Variant variants[] = {
        {"with header", air, false},
        {"plain samples", samples, false},
        {"late in the leader, header over the first samples", lateWithHeader, false},
        {"late in the leader, fast", late, true},
        {"mistuned 140 Hz", readBytes(station / "mistuned.wav"), false},
        {"mistuned 140 Hz, fast", readBytes(station / "mistuned.wav"), true},
        {"-40 dB, clock -200 ppm", readBytes(station / "faint.wav"), false},
        {"clipped, mistuned -150 Hz", readBytes(station / "clipped.wav"), true},
    };
    const auto mistuned = readBytes(station / "mistuned.wav");
    std::vector<uint8_t> bare(header);
    bare.insert(bare.end(), mistuned.begin() + 44 + 2 * static_cast<long>(2.1 * 11025), mistuned.end() - 2 * 11025);
    std::vector<Variant> all(std::begin(variants), std::end(variants));
    all.push_back({"no leader or trailer, mistuned 140 Hz", bare, false});
    for (const auto& v : all) {
        fs::remove(station / "report.txt");
        fs::remove(station / "wkqv.txt");
        writeBytes(station / "rxkqv.wav", v.recording);
        station.decode(v.fast);
        const auto view = stationReads(readLines(station / "wkqv.txt"));
        EXPECT_FALSE(view.failed) << v.what;
        EXPECT_EQ(view.rxFile, "report.txt") << v.what;
        EXPECT_EQ(readBytes(station / "report.txt"), file) << v.what;
    }
}

// A recording started early and stopped late: the same transmission through
// the same channel, with 3 s of the channel's noise alone before and after.
// The decoder hears the leader and trailer where they are, keeps the tuning
// they give, spends nothing on the noise, and receives exactly as well.
TEST(Pipeline, NoiseBeforeAndAfterTheTransmissionChangesNothing) {
    Install station("padded");
    const auto big = randomBytes(2000, 31);
    const auto small = randomBytes(700, 32);
    writeBytes(station / "big.bin", big);
    station.code("big.bin 20");
    fs::rename(station / "woutkqv.wav", station / "big.wav");
    writeBytes(station / "small.bin", small);
    station.code("small.bin 20");
    fs::rename(station / "woutkqv.wav", station / "small.wav");

    struct Case {
        const char* channel;
        bool whole;  // received whole, with or without the noise around it
    };
    // Plain noise at +15 dB, then faint and fading channels down to where
    // the file no longer arrives whole.
    const std::pair<std::string, Case> cases[] = {
        {"big", {"--snr 15 --seed 1", true}},
        {"small", {"--snr 1 --freq 45 --seed 2", true}},
        {"small", {"--poor --snr 1 --freq 45 --seed 3", false}},
        {"small", {"--poor --snr 3 --freq -70 --seed 4", true}},
        {"small", {"--poor --snr 5 --freq 45 --seed 4", true}},
        {"small", {"--poor --snr 7 --freq 120 --seed 5", true}},
        {"small", {"--poor --snr 9 --freq -45 --seed 6", true}},
    };
    for (const auto& [which, c] : cases) {
        SCOPED_TRACE(c.channel);
        const auto& file = which == "big" ? big : small;
        std::vector<std::string> logs[2];
        for (int padded = 0; padded < 2; ++padded) {
            fs::remove(station / (which + ".bin"));
            fs::remove(station / "wkqv.txt");
            station.channel(which + ".wav", "rxkqv.wav", std::string(c.channel) + (padded ? " --pad 3" : ""));
            station.decode();
            logs[padded] = readLines(station / "wkqv.txt");
            const auto& log = logs[padded];
            EXPECT_NE(lineStarting(log, "Tuning offset: ").find("measured on leader or trailer"), std::string::npos);
            // The leader is heard where it is (the trailer, shorter, may fade away).
            const std::string heard = lineStarting(log, "Leader heard at ");
            EXPECT_NEAR(std::atof(heard.c_str() + 16), padded ? 3.0 : 0.0, 0.6) << heard;
            const auto view = stationReads(log);
            EXPECT_EQ(!view.failed, c.whole);
            if (c.whole) {
                EXPECT_EQ(readBytes(station / view.rxFile), file);
            }
        }
        // The same markers, tuning, frames and blocks.
        const auto trailerHeard = [](const std::vector<std::string>& log) {
            return lineStarting(log, "Leader ").find("trailer heard at") != std::string::npos;
        };
        EXPECT_EQ(trailerHeard(logs[1]), trailerHeard(logs[0]));
        EXPECT_EQ(lineStarting(logs[1], "Tuning offset: "), lineStarting(logs[0], "Tuning offset: "));
        EXPECT_EQ(lineStarting(logs[1], "Frames received: "), lineStarting(logs[0], "Frames received: "));
        EXPECT_EQ(logs[1].back(), logs[0].back());
        // The noise before the leader is never demodulated, nor the noise after
        // a trailer (give or take a step of the symbol scan); without a
        // trailer, at most the 3 s after the end.
        EXPECT_LT(demodulatedSeconds(logs[1]), demodulatedSeconds(logs[0]) + (trailerHeard(logs[1]) ? 1.0 : 3.5));
    }
}

// Noise alone, however long, and whatever steady tones ride on it, is a
// failed reception: no marker, no data signal, nothing demodulated.
TEST(Pipeline, NoiseAloneGivesAFailedLogWithoutDemodulating) {
    Install station("noise");
    auto withTones = whiteNoiseSamples(20, 0.05, 4);
    const auto tones = toneSignal({1180.0, 1520.0}, 20.0, 0.3);         // tuning tones
    const auto carrier = toneSignal({60 * kBinHz, 1750.0}, 20.0, 0.3);  // one on a leader tone
    for (size_t i = 0; i < withTones.size(); ++i) withTones[i] += tones[i] + carrier[i];
    const std::pair<const char*, std::vector<float>> cases[] = {
        {"two minutes of noise", whiteNoiseSamples(120, 0.1, 3)},
        {"noise with tuning tones and carriers", withTones},
    };
    for (const auto& [what, audio] : cases) {
        SCOPED_TRACE(what);
        writeWav((station / "rxkqv.wav").string(), audio, 11025);
        fs::remove(station / "wkqv.txt");
        station.decode();
        const auto log = readLines(station / "wkqv.txt");
        checkLogColumns(log, 1);
        const auto view = stationReads(log);
        EXPECT_TRUE(view.failed);
        EXPECT_EQ(view.rxFile, "Fenzo1x-decode-default.out");
        EXPECT_EQ(lineStarting(log, "Tuning offset: "),
                  "Tuning offset: no leader or trailer heard, 0 tunings tried, used +0 Hz");
        EXPECT_EQ(lineStarting(log, "Leader "), "Leader not heard, trailer not heard");
        EXPECT_EQ(lineStarting(log, "Data signal: "), "Data signal: not heard, nothing demodulated");
        EXPECT_EQ(lineStarting(log, "Frames received: "), "Frames received: 0 of 0");
    }
}

TEST(Pipeline, LostStretchGivesBadBlocksInTheLog) {
    Install station("badblocks");
    const auto file = randomBytes(4000, 5);
    writeBytes(station / "big.bin", file);
    station.code("big.bin 10");
    auto wav = readBytes(station / "woutkqv.wav");
    // Silence a third of the data: more than the mode's parity can carry.
    const size_t from = 44 + 2 * static_cast<size_t>(12 * 11025);
    std::fill(wav.begin() + from, wav.begin() + from + 2 * 15 * 11025, 0);
    writeBytes(station / "rxkqv.wav", wav);
    fs::remove(station / "big.bin");
    station.decode();
    const auto log = readLines(station / "wkqv.txt");
    const int bad = checkLogColumns(log, StreamGeometry::of(7, 4000, Mode::R10).blocks);
    EXPECT_GT(bad, 0);
    EXPECT_TRUE(stationReads(log).failed);
}

TEST(Pipeline, BrokenRecordingsGiveAFailedReceptionNeverACrash) {
    Install station("broken");
    writeWav((station / "noise.wav").string(), whiteNoiseSamples(8, 0.1, 3), 11025);
    writeWav((station / "silence.wav").string(), std::vector<float>(11025 * 8, 0.0f), 11025);
    const auto noise = readBytes(station / "noise.wav");

    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases{
        {"empty", {}},
        {"header only", std::vector<uint8_t>(noise.begin(), noise.begin() + 44)},
        {"truncated header", std::vector<uint8_t>(noise.begin(), noise.begin() + 30)},
        {"noise", noise},
        {"silence", readBytes(station / "silence.wav")},
    };
    for (const auto& [what, bytes] : cases) {
        fs::remove(station / "wkqv.txt");
        writeBytes(station / "rxkqv.wav", bytes);
        station.decode();
        const auto log = readLines(station / "wkqv.txt");
        ASSERT_GE(log.size(), 3u) << what;
        checkLogColumns(log, 1);
        const auto view = stationReads(log);
        EXPECT_TRUE(view.failed) << what;
        EXPECT_EQ(view.rxFile, "Fenzo1x-decode-default.out") << what;
        EXPECT_TRUE(fs::exists(station / "Fenzo1x-decode-default.out")) << what;
    }
    // No recording at all.
    fs::remove(station / "rxkqv.wav");
    fs::remove(station / "wkqv.txt");
    station.decode(true);
    EXPECT_TRUE(stationReads(readLines(station / "wkqv.txt")).failed);
}

TEST(Pipeline, CoderFailuresSayWhatFailed) {
    Install station("coderfail");
    writeBytes(station / "there.txt", randomBytes(300, 1));
    fs::create_directories(station / "afolder");
    const std::pair<const char*, const char*> cases[] = {
        {"missing.jpg 20", "missing.jpg"},
        {"afolder 20", "afolder"},
        {"there.txt 30", "redundancy"},
        {"there.txt", "redundancy"},
    };
    for (const auto& [argument, mention] : cases) {
        fs::remove(station / "xkqv.txt");
        station.code(argument);
        const auto log = readLines(station / "xkqv.txt");
        ASSERT_GE(log.size(), 2u) << argument;
        const std::string& status = log[log.size() - 2];
        EXPECT_NE(status.substr(0, 7), "The cli") << argument;
        EXPECT_NE(status.find(mention), std::string::npos) << status;
        EXPECT_FALSE(fs::exists(station / "woutkqv.wav")) << argument;
    }
}

TEST(Pipeline, ReceivedNamesStayInTheInstallFolder) {
    Install station("names");
    fs::create_directories(station / "tx");
    fs::create_directories(station / "rx");
    const auto file = randomBytes(1200, 9);
    writeBytes(station / "evil.txt", file);
    station.run("cd tx && sh '" + kStation + "/txkqv.bat' ../evil.txt 40");
    fs::remove(station / "evil.txt");
    fs::copy_file(station / "tx" / "woutkqv.wav", station / "rx" / "rxkqv.wav");
    station.run("cd rx && sh '" + kStation + "/rxkqv.bat'");
    const auto view = stationReads(readLines(station / "rx" / "wkqv.txt"));
    EXPECT_EQ(view.rxFile, "evil.txt");
    EXPECT_FALSE(fs::exists(station / "evil.txt"));
    EXPECT_EQ(readBytes(station / "rx" / "evil.txt"), file);
}

// Names a stranger may send: nothing the station would load or run, none of
// the station folder's own names, nothing written through a folder or a link;
// each stored under a safe name that the log tells, never lost.
TEST(Pipeline, RiskyNamesAreStoredUnderSafeNames) {
    Install station("risky");
    fs::create_directories(station / "tx");
    fs::create_directories(station / "rx" / "autosave");
    const auto original = std::vector<uint8_t>{'o', 'w', 'n'};
    writeBytes(station / "rx" / "i_view32.exe", original);
    writeBytes(station / "elsewhere.txt", original);
    fs::create_symlink(station / "elsewhere.txt", station / "rx" / "link.txt");

    const std::string longBatch = std::string(250, 'n') + ".bat";
    const std::pair<std::string, std::string> cases[] = {
        {"evil.so", "rx_evil_so"},           {"jp2.so", "rx_jp2_so"},
        {"i_view32.exe", "rx_i_view32.exe"}, {"wkqv.txt", "rx_wkqv.txt"},
        {"tavolkcf.cfg", "rx_tavolkcf.cfg"}, {"autosave", "rx_autosave"},
        {"link.txt", "rx_link.txt"},         {longBatch, "rx_" + std::string(248, 'n') + "_bat"},
        {"qt.conf", "rx_qt.conf"},           {"qt6.conf", "rx_qt6.conf"},
        {"plain.txt", "plain.txt"},
    };
    unsigned seed = 20;
    for (const auto& [sent, stored] : cases) {
        SCOPED_TRACE(sent);
        const auto file = randomBytes(400, ++seed);
        writeBytes(station / "tx" / sent, file);
        station.run("cd tx && sh '" + kStation + "/txkqv.bat' '" + sent + "' 70");
        fs::copy_file(station / "tx" / "woutkqv.wav", station / "rx" / "rxkqv.wav",
                      fs::copy_options::overwrite_existing);
        fs::remove(station / "rx" / "wkqv.txt");
        station.run("cd rx && sh '" + kStation + "/rxkqv.bat'");
        const auto log = readLines(station / "rx" / "wkqv.txt");
        const auto view = stationReads(log);
        EXPECT_FALSE(view.failed);
        EXPECT_EQ(view.rxFile, stored);
        EXPECT_EQ(readBytes(station / "rx" / stored), file);
        const bool told = std::find(log.begin(), log.end(), "Stored under a safe name, sent as: " + sent) != log.end();
        EXPECT_EQ(told, sent != stored);
    }
    EXPECT_EQ(readBytes(station / "rx" / "i_view32.exe"), original);
    EXPECT_EQ(readBytes(station / "elsewhere.txt"), original);
    EXPECT_TRUE(fs::is_directory(station / "rx" / "autosave"));
    EXPECT_FALSE(fs::exists(station / "rx" / "evil.so"));
}

// Names no coder of ours sends but a stranger's may: no name at all, or one
// that names a folder. The file came whole, so it is kept under a name of its
// own and the reception is clean; before, it went to the decoder's scratch
// name as a failed reception.
TEST(Pipeline, FilesWithoutANameAreStoredUnderASafeName) {
    Install station("nameless");
    const std::string cases[] = {"", ".", "..", "   ", "sub/..", "./"};
    unsigned seed = 40;
    for (const std::string& sent : cases) {
        SCOPED_TRACE("'" + sent + "'");
        const auto file = randomBytes(300, ++seed);
        // The coder's first stage, with the name written as the stranger wrote it.
        std::vector<uint8_t> stream{static_cast<uint8_t>(sent.size())};
        stream.insert(stream.end(), sent.begin(), sent.end());
        for (int i = 0; i < 4; ++i) stream.push_back(static_cast<uint8_t>(file.size() >> (8 * i)));
        stream.insert(stream.end(), file.begin(), file.end());
        const auto plan = planCoding(Mode::R40, static_cast<int64_t>(stream.size()), static_cast<int64_t>(file.size()));
        std::vector<uint8_t> symbols;
        for (const auto& f : encodeFrames(stream, Mode::R40, plan.frames))
            symbols.insert(symbols.end(), f.begin(), f.end());
        writeBytes(station / "kqvsym.bin", symbols);
        ASSERT_EQ(station.run("'" + kStation + "/modpm' && '" + kStation + "/flt2wav'"), 0);
        fs::rename(station / "woutkqv.wav", station / "rxkqv.wav");
        fs::remove(station / "wkqv.txt");
        fs::remove(station / "rx_unnamed");
        station.decode();
        const auto log = readLines(station / "wkqv.txt");
        const auto view = stationReads(log);
        EXPECT_FALSE(view.failed);
        EXPECT_EQ(view.rxFile, "rx_unnamed");
        EXPECT_EQ(readBytes(station / "rx_unnamed"), file);
        EXPECT_FALSE(fs::exists(station / "Fenzo1x-decode-default.out"));
        EXPECT_NE(std::find(log.begin(), log.end(), "Stored under a safe name, sent as: " + sent), log.end());
    }
}

// The decoder run in `folder` on `recording`; its peak memory in MB, -1 when
// it could not be run or did not end well.
static long decoderPeakMegabytes(const fs::path& folder, const fs::path& recording) {
    const std::string decoder = kStation + "/wav2bin";
    std::string arg = recording.string();
    char* argv[] = {const_cast<char*>(decoder.c_str()), arg.data(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, folder.c_str());
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, decoder.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    if (spawned != 0) return -1;
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss / 1024;
}

// A recording hours long under the size any recording may have (172 MB of
// 11025 Hz mono, 2 h) is refused from its header: before, all of it was read
// and turned into samples (half a gigabyte) only to be refused then.
TEST(Pipeline, AnOverlongRecordingIsRefusedBeforeItIsRead) {
    Install station("header");
    writeWav((station / "rxkqv.wav").string(), std::vector<float>(11025, 0.0f), 11025);
    const std::uintmax_t bytes = 172ull * 1000 * 1000;
    {
        // The header as a recorder that finished its file would leave it.
        std::fstream wav(station / "rxkqv.wav", std::ios::in | std::ios::out | std::ios::binary);
        auto put32 = [&](std::streamoff at, uint32_t v) {
            wav.seekp(at);
            for (int i = 0; i < 4; ++i) wav.put(static_cast<char>((v >> (8 * i)) & 0xff));
        };
        put32(4, static_cast<uint32_t>(bytes - 8));
        put32(40, static_cast<uint32_t>(bytes - 44));
    }
    fs::resize_file(station / "rxkqv.wav", bytes);  // sparse: zeros on disk for free
    const long peak = decoderPeakMegabytes(station.dir(), station / "rxkqv.wav");
    ASSERT_GE(peak, 0);
    EXPECT_LT(peak, 100) << "the decoder held the recording in memory";
    const auto log = readLines(station / "wkqv.txt");
    EXPECT_TRUE(stationReads(log).failed);
    EXPECT_NE(std::find(log.begin(), log.end(), "Recording refused: longer than 900 s."), log.end());
}

// A recording far longer than the station makes is refused at once with a log
// that reads as a failed reception, instead of a decoder run of many minutes.
TEST(Pipeline, OverlongRecordingsAreRefusedWithAFailedLog) {
    Install station("overlong");
    const std::pair<const char*, std::uintmax_t> cases[] = {
        {"16 minutes", 16ull * 60 * 11025 * 2},
        {"far too big to read", 400ull * 1024 * 1024},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        { std::ofstream(station / "rxkqv.wav", std::ios::binary | std::ios::trunc); }
        fs::resize_file(station / "rxkqv.wav", bytes);  // sparse: zeros on disk for free
        fs::remove(station / "wkqv.txt");
        station.decode(true);
        const auto log = readLines(station / "wkqv.txt");
        checkLogColumns(log, 1);
        EXPECT_TRUE(stationReads(log).failed);
        EXPECT_NE(std::find_if(log.begin(), log.end(),
                               [](const std::string& l) { return l.rfind("Recording refused", 0) == 0; }),
                  log.end());
    }
}
