// The coded stream every transmission carries and every receiver reports on:
// a header of L + 5 bytes (name length, the transmitted name, the file size)
// followed by the file, cut into T blocks of B bytes. Bad Block Report and
// MapMaker compute file offsets from exactly this geometry.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavolk::modem {

// The redundancy choices, in the order the decoder log lists them: four on
// the ordinary modem, and the weak-signal mode on a slower, sturdier one,
// whose code "100" names the mode rather than its parity.
enum class Mode : uint8_t { R10 = 0, R20 = 1, R40 = 2, R70 = 3, R100 = 4 };

constexpr int kModeCount = 5;

int blockSize(Mode mode);          // B: 274, 242, 178, 92, 92
int redundancyPercent(Mode mode);  // the mode code: 10, 20, 40, 70, 100
int airTimeFactor(Mode mode);      // k of the station's estimate: 10, 11, 15, 28, 35
std::optional<Mode> modeFromPercent(int percent);

// The station's own air-time estimate, in seconds: S x k div 1000 + 4.
int estimatedAirSeconds(int64_t fileSize, Mode mode);

struct StreamGeometry {
    int nameLength = 0;    // L
    int64_t fileSize = 0;  // S
    int block = 0;         // B
    int blocks = 0;        // T

    static StreamGeometry of(int nameLength, int64_t fileSize, Mode mode);
    int64_t streamLength() const { return nameLength + 5 + fileSize; }
    int headerLength() const { return nameLength + 5; }
    // For k >= 1 the file offset of block k; block 0 starts at the header.
    int64_t fileOffset(int k) const;
    // Stream bytes carried by block k (the last block is short).
    int blockLength(int k) const;
};

// Longest name the one-byte length field can carry.
constexpr int kMaxNameLength = 255;

std::vector<uint8_t> buildStream(const std::string& name, std::span<const uint8_t> file);

struct StreamHeader {
    std::string name;
    int64_t fileSize = 0;
};
// Reads the header from the front of a stream; nullopt when it is not self-consistent
// with the stream length the frames announced.
std::optional<StreamHeader> parseStreamHeader(std::span<const uint8_t> stream, int64_t streamLength);

// A name that arrives from the air, reduced to a bare file name: no folder part,
// no "..", no control characters. Empty when nothing usable is left.
std::string bareFileName(const std::string& name);

}  // namespace tavolk::modem
