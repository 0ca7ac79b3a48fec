#pragma once
// The air and a station for the end-to-end tests: files coded by the real
// coder, silence around them, the channel simulator, bursts of noise, and a
// station core in an install folder of its own that hears the air block by
// block through its capture path and runs the real tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "app/station.h"
#include "platform/linux/spawn_launcher.h"
#include "support/fakes.h"
#include "support/hook_spy.h"
#include "support/temp_dir.h"

namespace tavolk::e2e {

namespace fs = std::filesystem;

inline const fs::path kStation = TAVOLK_STATION_DIR;
inline const std::string kChannel = TAVOLK_HFCHANNEL;
constexpr int kRate = 11025;

inline std::vector<std::uint8_t> bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& p, const std::vector<std::uint8_t>& v) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size()));
}

// 16-bit mono samples of a WAV file: those of its "data" chunk.
inline std::vector<std::int16_t> wavSamples(const fs::path& p) {
    const auto b = bytesOf(p);
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | std::uint32_t(b[at + 7]) << 24;
        if (std::string(b.begin() + long(at), b.begin() + long(at) + 4) == "data") {
            std::vector<std::int16_t> s(std::min<std::size_t>(size, b.size() - at - 8) / 2);
            std::memcpy(s.data(), &b[at + 8], s.size() * 2);
            return s;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

inline void writeWav(const fs::path& p, const std::vector<std::int16_t>& s) {
    std::vector<std::uint8_t> b(44 + s.size() * 2);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
    };
    std::memcpy(&b[0], "RIFF", 4);
    put32(4, std::uint32_t(b.size() - 8));
    std::memcpy(&b[8], "WAVEfmt ", 8);
    put32(16, 16);
    put32(20, 1 | 1 << 16);
    put32(24, kRate);
    put32(28, kRate * 2);
    put32(32, 2 | 16 << 16);
    std::memcpy(&b[36], "data", 4);
    put32(40, std::uint32_t(s.size() * 2));
    std::memcpy(&b[44], s.data(), s.size() * 2);
    writeBytes(p, b);
}

inline int run(const fs::path& dir, const std::string& command) {
    const std::string full = "cd '" + dir.string() + "' && " + command + " >/dev/null 2>&1";
    return std::system(full.c_str());
}

// The coded file of `payload` with `before` and `after` seconds of silence,
// as it leaves the sender.
inline std::vector<std::int16_t> codedTransmission(const std::vector<std::uint8_t>& payload, const std::string& name,
                                                   const std::string& mode, double before, double after) {
    test::TempDir coder;
    writeBytes(coder / name, payload);
    EXPECT_EQ(run(coder.path(), "sh '" + (kStation / "txkqv.bat").string() + "' '" + name + " " + mode + "'"), 0);
    const auto coded = wavSamples(coder / "woutkqv.wav");
    EXPECT_GT(coded.size(), std::size_t(kRate));
    std::vector<std::int16_t> air(std::size_t(before * kRate), 0);
    air.insert(air.end(), coded.begin(), coded.end());
    air.resize(air.size() + std::size_t(after * kRate), 0);
    return air;
}

// What one listener hears of `sent`: the channel simulator with `channel` options.
inline std::vector<std::int16_t> throughChannel(const std::vector<std::int16_t>& sent, const std::string& channel) {
    test::TempDir sim;
    writeWav(sim / "clean.wav", sent);
    EXPECT_EQ(run(sim.path(), "'" + kChannel + "' clean.wav air.wav " + channel), 0);
    return wavSamples(sim / "air.wav");
}

// The air: the coded file of `payload` with `before` and `after` seconds of
// silence, through the channel simulator with `channel` options.
inline std::vector<std::int16_t> transmission(const std::vector<std::uint8_t>& payload, const std::string& name,
                                              const std::string& mode, double before, double after,
                                              const std::string& channel) {
    return throughChannel(codedTransmission(payload, name, mode, before, after), channel);
}

inline std::vector<std::uint8_t> randomPayload(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = std::uint8_t(rng());
    return v;
}

// A station core in a fresh install folder holding what an installation
// holds: batch files, coder and decoder, and (unless left out) the detection
// templates.
struct TestStation {
    test::TempDir install;
    test::FakeOperator op;
    test::FakeSoundInput soundIn;
    test::FakeSoundOutput soundOut;
    test::FakeSerial serial;
    SpawnLauncher launcher;
    test::FakeClipboard clipboard;
    SystemClock clock;
    test::HookSpy spy;
    std::unique_ptr<Station> station;
    bool recordingSeen = false;

    explicit TestStation(bool templates = true) {
        for (const char* f : {"rxkqv.bat", "rxkqvf.bat", "wav2bin", "txkqv.bat", "bin2sym", "modpm", "flt2wav"})
            fs::copy_file(kStation / f, install / f);
        if (templates)
            for (const char* f : {"ccrefl3c.flt", "ccreft3c.flt", "ccrefa4f.flt"})
                fs::copy_file(kStation / f, install / f);
        station = std::make_unique<Station>(Platform{op, soundIn, soundOut, serial, launcher, clipboard, &clock},
                                            install.path());
        spy.attach(*station);
        station->FormCreate();
        station->FormActivate();
    }
    ~TestStation() {
        station->FormClose();
        // Never leave a decoder behind.
        for (int i = 0; i < 100 && launcher.running() > 0; ++i) {
            launcher.reap();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // The station made its folder current; that folder goes now.
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
    }

    // The sound card delivers the samples block by block.
    void hear(const std::vector<std::int16_t>& samples) {
        Block b{};
        for (std::size_t at = 0; at + b.size() <= samples.size(); at += b.size()) {
            std::copy_n(samples.begin() + long(at), b.size(), b.begin());
            soundIn.deliver(b);
            station->pumpCapture();
            recordingSeen = recordingSeen || station->recording().isOpen();
        }
    }
    void silence(double seconds) { hear(std::vector<std::int16_t>(std::size_t(seconds * kRate) + 1024, 0)); }

    // The one-second monitor, ticked until the decoding flag drops.
    bool waitForDecoder(std::chrono::seconds limit = std::chrono::seconds(120)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (station->flags().decoding && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            station->rx().decodeMonitorTick();
            launcher.reap();
        }
        return !station->flags().decoding;
    }
    // The coding monitor, ticked until the coder's log has been read.
    bool waitForCoder(std::chrono::seconds limit = std::chrono::seconds(120)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (station->tx().state().timer3 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            station->tx().codingMonitorTick();
            launcher.reap();
        }
        return !station->tx().state().timer3;
    }
    const Controls& controls() { return station->controls(); }
};

// Text as a station might send it: printable lines.
inline std::vector<std::uint8_t> textPayload(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = i % 64 == 63 ? '\n' : std::uint8_t(' ' + rng() % 95);
    return v;
}

// A burst of loud noise (static crash, a neighbour's carrier) over part of
// the transmission: the frames under it are lost.
inline void addBurst(std::vector<std::int16_t>& air, double fromSeconds, double seconds, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 20000.0);
    const std::size_t from = std::size_t(fromSeconds * kRate);
    const std::size_t to = std::min(air.size(), from + std::size_t(seconds * kRate));
    for (std::size_t i = from; i < to; ++i)
        air[i] = std::int16_t(std::clamp(double(air[i]) + noise(rng), -32767.0, 32767.0));
}

// A deep fade on the sender's own path: its signal is gone for `seconds`
// from `fromSeconds`, for every listener alike.
inline void addFade(std::vector<std::int16_t>& sent, double fromSeconds, double seconds) {
    const std::size_t from = std::min(sent.size(), std::size_t(fromSeconds * kRate));
    const std::size_t to = std::min(sent.size(), from + std::size_t(seconds * kRate));
    std::fill(sent.begin() + long(from), sent.begin() + long(to), std::int16_t(0));
}

}  // namespace tavolk::e2e
