#include "wav_io.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tavolk::modem {

namespace {

void put16(std::vector<char>& v, uint16_t x) {
    v.push_back(static_cast<char>(x & 0xff));
    v.push_back(static_cast<char>(x >> 8));
}
void put32(std::vector<char>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<char>((x >> (8 * i)) & 0xff));
}
uint32_t get32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

bool writeWav(const std::string& path, const std::vector<float>& samples, int rate) {
    std::vector<char> bytes;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    bytes.reserve(44 + dataBytes);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    put32(bytes, 36 + dataBytes);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(bytes, 16);
    put16(bytes, 1);  // PCM
    put16(bytes, 1);  // mono
    put32(bytes, static_cast<uint32_t>(rate));
    put32(bytes, static_cast<uint32_t>(rate * 2));
    put16(bytes, 2);
    put16(bytes, 16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put32(bytes, dataBytes);
    for (float s : samples) {
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(bytes, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::optional<Audio> readAudio(const std::string& path, int defaultRate) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Audio audio;
    audio.rate = defaultRate;
    size_t start = 0;
    size_t end = bytes.size();
    int channels = 1;
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
        std::memcmp(bytes.data() + 8, "WAVE", 4) == 0) {
        // Walk the chunks; a recording whose header was never finished still
        // has its samples right after the first 44 bytes.
        start = std::min<size_t>(44, bytes.size());
        size_t pos = 12;
        while (pos + 8 <= bytes.size()) {
            const uint32_t size = get32(&bytes[pos + 4]);
            if (std::memcmp(&bytes[pos], "fmt ", 4) == 0 && pos + 8 + 16 <= bytes.size()) {
                channels = std::max<int>(1, get16(&bytes[pos + 10]));
                const uint32_t rate = get32(&bytes[pos + 12]);
                if (rate >= 4000 && rate <= 192000) audio.rate = static_cast<int>(rate);
            } else if (std::memcmp(&bytes[pos], "data", 4) == 0) {
                start = pos + 8;
                if (size > 0 && start + size <= bytes.size()) end = start + size;
                break;
            }
            if (size > bytes.size()) break;
            pos += 8 + size + (size & 1);
        }
    }
    const size_t frameBytes = 2 * static_cast<size_t>(channels);
    const size_t count = end > start ? (end - start) / frameBytes : 0;
    audio.samples.resize(count);
    for (size_t i = 0; i < count; ++i)
        audio.samples[i] = static_cast<int16_t>(get16(&bytes[start + i * frameBytes])) / 32768.0f;
    return audio;
}

}  // namespace tavolk::modem
