// 16-bit mono WAV files as the station writes and plays them: 44-byte header,
// 11025 samples per second. Reading also accepts plain samples with no header
// (an automatic recording) and stops quietly at a truncated end.
#pragma once

#include <cstdint>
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

// Where the samples of a file lie and how many there are, from its header
// alone: nothing of the samples is read, so a recording can be judged by its
// length before it costs any memory.
struct AudioLayout {
    int rate = 11025;
    int channels = 1;
    std::uint64_t start = 0;  // byte offset of the first sample
    std::uint64_t end = 0;    // byte offset past the last
    std::uint64_t frames() const { return end > start ? (end - start) / (2 * std::uint64_t(channels)) : 0; }
    double seconds() const { return double(frames()) / rate; }
};

// A file that starts with "RIFF....WAVE" is read through its header (rate
// and channel count honoured); anything else is taken as raw 16-bit
// little-endian mono at defaultRate. nullopt when unreadable.
std::optional<AudioLayout> readAudioLayout(const std::string& path, int defaultRate = 11025);

// The samples `layout` finds (the first channel kept). nullopt when unreadable.
std::optional<Audio> readAudio(const std::string& path, int defaultRate = 11025);

}  // namespace tavolk::modem
