// 16-bit mono WAV files as the station writes and plays them: 44-byte header,
// 11025 samples per second. Reading also accepts plain samples with no header
// (an automatic recording) and stops quietly at a truncated end.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavolk::modem {

struct Audio {
    int rate = 11025;
    std::vector<float> samples;  // full scale = 1.0
};

// Writes with a canonical 44-byte header; samples are clipped to 16 bits.
bool writeWav(const std::string& path, const std::vector<float>& samples, int rate);

// A file that starts with "RIFF....WAVE" is read through its header (rate
// and channel count honoured, the first channel kept); anything else is taken
// as raw 16-bit little-endian mono at defaultRate. nullopt when unreadable.
std::optional<Audio> readAudio(const std::string& path, int defaultRate = 11025);

}  // namespace tavolk::modem
