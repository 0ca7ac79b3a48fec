#pragma once
// A WAV file of one steady tone, 16-bit mono at 11025 Hz, as the station plays
// and records them.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace tavolk::test {

inline void writeToneWav(const std::filesystem::path& file, double hz, double seconds, double amplitude) {
    const std::uint32_t n = std::uint32_t(seconds * 11025);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + 2 * n);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(11025);
    u32(22050);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(2 * n);
    for (std::uint32_t i = 0; i < n; ++i)
        u16(std::uint16_t(std::int16_t(amplitude * std::sin(2.0 * M_PI * hz * i / 11025.0))));
}

}  // namespace tavolk::test
