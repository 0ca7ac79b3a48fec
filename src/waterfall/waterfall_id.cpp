/*
 * Turns a rendered call-sign cell into the ID sound and writes it as a 16-bit mono WAV file.
 * amplitudeGrid lays the band-edge bars and the cell's ink into a loudness grid of tones by rows.
 * toneTable draws one tone per column with a random offset. synthesise renders the 26 segments
 * through appendToneSums and scales them by their peak, and writeWav puts wavHeader in front of
 * the samples and hands the bytes to replaceFile.
 */
#include "waterfall/waterfall_id.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "tools/file_replace.h"

namespace tavolk::waterfall {

// The engine sits in a shared_ptr, so every copy of the returned function advances the same
// generator. Seeding it from the steady_clock count makes each run's offsets differ.
std::function<double()> clockSeededUniform() {
    auto engine =
        std::make_shared<std::mt19937_64>(std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

TextStyle yellowOnBlack(const std::string& font, int pixelHeight) {
    TextStyle s;
    s.font = font;
    s.pixelHeight = pixelHeight;
    s.ink = 0xFFFF00;
    s.background = 0x000000;
    s.centred = true;
    return s;
}

AmplitudeGrid amplitudeGrid(const TextCell& cell) {
    AmplitudeGrid a{};
    // The band edges: two short bars at each side, so the receiving operator
    // sees where the ID starts and ends even when the text is faint.
    const std::uint8_t left[3] = {100, 255, 100};
    const std::uint8_t right[3] = {100, 200, 100};
    for (int k = 1; k <= 2; ++k)
        for (int j = 0; j < 3; ++j) {
            a[std::size_t(j)][std::size_t(k)] = left[j];
            a[std::size_t(122 + j)][std::size_t(k)] = right[j];
        }
    // Time runs down the waterfall, so the bottom pixel row is sent first.
    for (int k = 3; k <= 26; ++k) {
        // k = 3 reads cell row 23 and k = 26 reads row 0. Pixels outside the cell count as
        // background.
        const int y = 26 - k;
        for (int i = 0; i < kIdColumns; ++i) {
            // Only the low 24 colour bits are tested, so any non-black pixel counts as ink
            // whatever the top byte holds.
            const bool ink = i < cell.width && y < cell.height && (cell.at(i, y) & 0xFFFFFFu) != 0;
            a[std::size_t(i)][std::size_t(k)] = ink ? 100 : 0;
        }
    }
    return a;
}

std::array<float, kIdColumns> toneTable(const std::function<double()>& uniform) {
    return toneSteps<kIdColumns>(550.0, uniform);
}

std::vector<std::int16_t> synthesise(const AmplitudeGrid& a, const std::array<float, kIdColumns>& tones) {
    // Both passes produce the same sums from the same counter, so the sums of
    // the first are kept for the second.
    std::vector<float> sums;
    appendToneSums(a, tones, 0, kIdSegments, kIdSegmentSamples, sums);
    float peak = 0.0f;
    for (float s : sums) peak = std::max(peak, std::fabs(s));
    std::vector<std::int16_t> out(sums.size(), 0);
    // An all-silent grid gives all-zero samples instead of dividing by a zero peak.
    if (peak <= 0.0f) return out;
    for (std::size_t k = 0; k < sums.size(); ++k) {
        // Scaling to 38000 over the peak drives the loudest samples past the clip level: any sum
        // above about 86% of the peak ends up at ±32700.
        const double y = 38000.0 * double(sums[k]) / double(peak);
        if (y > 32700.0)
            out[k] = 32700;
        else if (y < -32700.0)
            out[k] = -32700;
        else
            out[k] = std::int16_t(std::nearbyint(y));  // to nearest, halves to even
    }
    return out;
}

std::array<std::uint8_t, 44> wavHeader(std::uint32_t samples) {
    std::array<std::uint8_t, 44> h{};
    auto put4 = [&](std::size_t at, std::uint32_t v) {
        for (int b = 0; b < 4; ++b) h[at + std::size_t(b)] = std::uint8_t(v >> (8 * b));
    };
    auto put2 = [&](std::size_t at, std::uint16_t v) {
        h[at] = std::uint8_t(v);
        h[at + 1] = std::uint8_t(v >> 8);
    };
    auto tag = [&](std::size_t at, const char* t) {
        for (int b = 0; b < 4; ++b) h[at + std::size_t(b)] = std::uint8_t(t[b]);
    };
    // Two bytes per sample. The RIFF size adds the 36 header bytes that follow it, so 41600
    // samples give 83200 data bytes and a RIFF size of 83236.
    const std::uint32_t data = samples * 2;
    tag(0, "RIFF");
    put4(4, data + 36);
    tag(8, "WAVE");
    tag(12, "fmt ");
    put4(16, 16);
    // PCM format 1, one channel, 11025 Hz, byte rate 22050 = 11025 x 2, block align 2 and 16 bits
    // per sample.
    put2(20, 1);
    put2(22, 1);
    put4(24, 11025);
    put4(28, 22050);
    put2(32, 2);
    put2(34, 16);
    tag(36, "data");
    put4(40, data);
    return h;
}

bool writeWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples) {
    const auto header = wavHeader(std::uint32_t(samples.size()));
    std::string bytes(header.begin(), header.end());
    bytes.reserve(header.size() + samples.size() * 2);
    for (const std::int16_t sample : samples) {
        // Going through uint16 writes the two's-complement bytes low byte first, in the
        // little-endian order the format uses.
        const auto v = std::uint16_t(sample);
        bytes += char(v & 0xFF);
        bytes += char(v >> 8);
    }
    std::string error;
    // The error text from replaceFile is dropped; only success or failure is returned.
    return replaceFile(file, bytes, error);
}

}  // namespace tavolk::waterfall
