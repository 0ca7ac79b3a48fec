#include "waterfall/waterfall_id.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>

namespace tavolk::waterfall {

std::function<double()> clockSeededUniform() {
    auto engine = std::make_shared<std::mt19937_64>(
        std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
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
        const int y = 26 - k;
        for (int i = 0; i < kIdColumns; ++i) {
            const bool ink = i < cell.width && y < cell.height && (cell.at(i, y) & 0xFFFFFFu) != 0;
            a[std::size_t(i)][std::size_t(k)] = ink ? 100 : 0;
        }
    }
    return a;
}

std::array<float, kIdColumns> toneTable(const std::function<double()>& uniform) {
    std::array<float, kIdColumns> w{};
    for (int i = 0; i < kIdColumns; ++i)
        w[std::size_t(i)] = float((550.0 + 15.0 * i + 2.0 * uniform()) * 2.0 * std::numbers::pi / 11025.0);
    return w;
}

std::array<float, 101> rampTable() {
    std::array<float, 101> r{};
    for (int m = 0; m <= 100; ++m) r[std::size_t(m)] = float(0.5 - 0.5 * std::cos(std::numbers::pi * m / 100.0));
    return r;
}

std::vector<std::int16_t> synthesise(const AmplitudeGrid& a, const std::array<float, kIdColumns>& tones) {
    const std::array<float, 101> ramp = rampTable();
    // Both passes produce the same sums from the same counter, so the sums of
    // the first are kept for the second.
    std::vector<float> sums(static_cast<std::size_t>(kIdSamples));
    float t = 1000000.0f;  // exact integers all the way: 1041600 < 2^24
    float peak = 0.0f;
    std::size_t n = 0;
    for (int r = 0; r < kIdSegments; ++r) {
        for (int s = 0; s < kIdSegmentSamples; ++s) {
            const float w = ramp[std::size_t(s * 100 / kIdSegmentSamples)];
            float sum = 0.0f;
            for (int i = 0; i < kIdColumns; ++i) {
                const float from = a[std::size_t(i)][std::size_t(r)];
                const float to = a[std::size_t(i)][std::size_t(r + 1)];
                // A silent tone adds an exact zero: skipping it changes no sum.
                if (from == 0.0f && to == 0.0f) continue;
                const float level = from + (to - from) * w;
                // The product of a counter near 10^6 and the tone's step
                // needs more than single precision: taken in double.
                const double phase = double(t) * double(tones[std::size_t(i)]);
                sum += float(std::sin(phase)) * level;
            }
            sums[n++] = sum;
            peak = std::max(peak, std::fabs(sum));
            t += 1.0f;
        }
    }
    std::vector<std::int16_t> out(sums.size(), 0);
    if (peak <= 0.0f) return out;
    for (std::size_t k = 0; k < sums.size(); ++k) {
        const double y = 38000.0 * double(sums[k]) / double(peak);
        if (y > 32700.0) out[k] = 32700;
        else if (y < -32700.0) out[k] = -32700;
        else out[k] = std::int16_t(std::nearbyint(y));  // to nearest, halves to even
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
    const std::uint32_t data = samples * 2;
    tag(0, "RIFF");
    put4(4, data + 36);
    tag(8, "WAVE");
    tag(12, "fmt ");
    put4(16, 16);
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
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const auto header = wavHeader(std::uint32_t(samples.size()));
    out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    std::vector<char> bytes(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto v = std::uint16_t(samples[i]);
        bytes[2 * i] = char(v & 0xFF);
        bytes[2 * i + 1] = char(v >> 8);
    }
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace tavolk::waterfall
