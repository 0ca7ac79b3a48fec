/*
 * Writes mono 16-bit PCM WAV files and reads 16-bit audio back as floats. readAudioLayout looks
 * only at the file's size and header chunks to find where the samples lie and at what rate.
 * readAudio calls it first, then reads the sample bytes in slices from that offset and keeps the
 * first channel of each frame. A file that does not start with RIFF and WAVE is taken as raw
 * samples from byte 0 to its end, at the caller's default rate.
 */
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
// The top byte is widened to uint32_t before its 24-bit shift, so it is not shifted as a signed
// int.
uint32_t get32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

bool writeWav(const std::string& path, const std::vector<float>& samples, int rate) {
    std::vector<char> bytes;
    // Two bytes per mono 16-bit sample; the RIFF size below is this plus the 36 header bytes that
    // follow that field.
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    bytes.reserve(44 + dataBytes);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    put32(bytes, 36 + dataBytes);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(bytes, 16);
    put16(bytes, 1);  // PCM
    put16(bytes, 1);  // mono
    put32(bytes, static_cast<uint32_t>(rate));
    // The byte rate is the sample rate times 2 bytes per frame; the next field, 2, is the block
    // align.
    put32(bytes, static_cast<uint32_t>(rate * 2));
    put16(bytes, 2);
    put16(bytes, 16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put32(bytes, dataBytes);
    for (float s : samples) {
        // Scaled by 32767, so 1.0 and -1.0 become 32767 and -32767; the cast through int16_t
        // stores the two's-complement bits.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(bytes, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::optional<AudioLayout> readAudioLayout(const std::string& path, int defaultRate) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0) return std::nullopt;
    const auto fileBytes = static_cast<std::uint64_t>(length);
    auto readAt = [&](std::uint64_t pos, unsigned char* to, std::size_t n) {
        // A read that would run past the file's end is refused, so a truncated header fails the
        // test instead of filling a buffer only in part.
        if (pos + n > fileBytes) return false;
        // Clears the end-of-file and fail flags left by an earlier read, so that the seek and read
        // that follow can work.
        in.clear();
        in.seekg(static_cast<std::streamoff>(pos));
        return static_cast<bool>(in.read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(n)));
    };
    AudioLayout layout;
    layout.rate = defaultRate;
    layout.end = fileBytes;
    unsigned char riff[12];
    if (readAt(0, riff, 12) && std::memcmp(riff, "RIFF", 4) == 0 && std::memcmp(riff + 8, "WAVE", 4) == 0) {
        // Walk the chunks; a recording whose header was never finished still
        // has its samples right after the first 44 bytes.
        layout.start = std::min<std::uint64_t>(44, fileBytes);
        std::uint64_t pos = 12;
        unsigned char chunk[8 + 16];
        // A header of a few chunks is all any recorder writes.
        for (int chunks = 0; chunks < 1000 && readAt(pos, chunk, 8); ++chunks) {
            // Chunks are padded to even length: a 7-byte chunk at offset 12 puts the next one at
            // 12 + 8 + 7 + 1 = 28.
            const uint32_t size = get32(chunk + 4);
            if (std::memcmp(chunk, "fmt ", 4) == 0 && readAt(pos + 8, chunk + 8, 16)) {
                // A channel count of zero becomes 1, which keeps frames() from dividing by zero.
                layout.channels = std::max<int>(1, get16(chunk + 10));
                const uint32_t rate = get32(chunk + 12);
                // A rate outside 4000 to 192000 Hz is ignored and defaultRate is kept.
                if (rate >= 4000 && rate <= 192000) layout.rate = static_cast<int>(rate);
            } else if (std::memcmp(chunk, "data", 4) == 0) {
                layout.start = pos + 8;
                // A data size of zero, or one that runs past the file, leaves end at the file's
                // end, which is what an unfinished header needs.
                if (size > 0 && layout.start + size <= fileBytes) layout.end = layout.start + size;
                break;
            }
            // A chunk claiming more than the whole file cannot be stepped over, so the walk stops
            // and the 44-byte start stands.
            if (size > fileBytes) break;
            pos += 8 + std::uint64_t(size) + (size & 1);
        }
    }
    return layout;
}

std::optional<Audio> readAudio(const std::string& path, int defaultRate) {
    const auto layout = readAudioLayout(path, defaultRate);
    if (!layout) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(static_cast<std::streamoff>(layout->start));
    Audio audio;
    audio.rate = layout->rate;
    // frames() already divides by the channel count, so this holds one sample per frame.
    audio.samples.resize(layout->frames());
    const std::size_t frameBytes = 2 * static_cast<std::size_t>(layout->channels);
    // A slice at a time: the file's bytes are never held whole beside the samples.
    std::vector<unsigned char> slice(frameBytes * 65536);
    std::size_t done = 0;
    while (done < audio.samples.size()) {
        const std::size_t count = std::min<std::size_t>(65536, audio.samples.size() - done);
        if (!in.read(reinterpret_cast<char*>(slice.data()), static_cast<std::streamsize>(count * frameBytes))) {
            audio.samples.resize(done);  // cut short under us: what was there
            break;
        }
        for (std::size_t i = 0; i < count; ++i)
            audio.samples[done + i] = static_cast<int16_t>(get16(&slice[i * frameBytes])) / 32768.0f;
        done += count;
    }
    return audio;
}

}  // namespace tavolk::modem
