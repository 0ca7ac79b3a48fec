/*
 * Builds and reads the coded stream: one name-length byte, the name, the file size as four bytes
 * with the low byte first, then the file. StreamGeometry cuts that stream into blocks of the
 * mode's size. The per-mode tables are indexed by the enum's value, so their entries must stay in
 * R10…R100 order.
 */
#include "coded_stream.h"

#include <stdexcept>

namespace tavolk::modem {

int blockSize(Mode mode) {
    // R70 and R100 share the 92-byte block, so blockSize alone cannot tell those two modes apart.
    static constexpr int sizes[] = {274, 242, 178, 92, 92};
    return sizes[static_cast<int>(mode)];
}

int redundancyPercent(Mode mode) {
    static constexpr int percents[] = {10, 20, 40, 70, 100};
    return percents[static_cast<int>(mode)];
}

int airTimeFactor(Mode mode) {
    static constexpr int factors[] = {10, 11, 15, 28, 35};
    return factors[static_cast<int>(mode)];
}

// This is a linear search over the codes, so a code not in the table, such as 50, gives nullopt.
std::optional<Mode> modeFromPercent(int percent) {
    for (int m = 0; m < kModeCount; ++m)
        if (redundancyPercent(static_cast<Mode>(m)) == percent) return static_cast<Mode>(m);
    return std::nullopt;
}

int estimatedAirSeconds(int64_t fileSize, Mode mode) {
    // Integer division truncates. For example, 5000 bytes at R40 gives 5000 × 15 / 1000 + 4 = 79
    // seconds.
    return static_cast<int>(fileSize * airTimeFactor(mode) / 1000 + 4);
}

StreamGeometry StreamGeometry::of(int nameLength, int64_t fileSize, Mode mode) {
    StreamGeometry g;
    g.nameLength = nameLength;
    g.fileSize = fileSize;
    g.block = blockSize(mode);
    // This rounds up. A name of 8 and a file of 1000 make a 1013-byte stream; at R10 (274) that is
    // 4 blocks.
    g.blocks = static_cast<int>((g.streamLength() + g.block - 1) / g.block);
    return g;
}

// Block 0 gives minus the header length. In the example above, block 1 starts at file byte 274 −
// 13 = 261.
int64_t StreamGeometry::fileOffset(int k) const { return static_cast<int64_t>(k) * block - headerLength(); }

int StreamGeometry::blockLength(int k) const {
    if (k < blocks - 1) return block;
    // In the example, the last block carries 1013 − 3 × 274 = 191 bytes.
    return static_cast<int>(streamLength() - static_cast<int64_t>(blocks - 1) * block);
}

std::vector<uint8_t> buildStream(const std::string& name, std::span<const uint8_t> file) {
    if (name.empty() || name.size() > kMaxNameLength) throw std::invalid_argument("name length out of range");
    std::vector<uint8_t> stream;
    stream.reserve(name.size() + 5 + file.size());
    stream.push_back(static_cast<uint8_t>(name.size()));
    stream.insert(stream.end(), name.begin(), name.end());
    const uint32_t size = static_cast<uint32_t>(file.size());
    for (int i = 0; i < 4; ++i) stream.push_back(static_cast<uint8_t>(size >> (8 * i)));
    stream.insert(stream.end(), file.begin(), file.end());
    return stream;
}

std::optional<StreamHeader> parseStreamHeader(std::span<const uint8_t> stream, int64_t streamLength) {
    if (stream.empty()) return std::nullopt;
    // The name length is one byte, so it lies between 0 and 255.
    const int nameLength = stream[0];
    // A header may carry no name at all; the receiver gives the file one.
    if (static_cast<int64_t>(stream.size()) < nameLength + 5) return std::nullopt;
    StreamHeader h;
    h.name.assign(stream.begin() + 1, stream.begin() + 1 + nameLength);
    uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size |= static_cast<uint32_t>(stream[1 + nameLength + i]) << (8 * i);
    h.fileSize = size;
    // This rejects a header whose name and size disagree with the length the frames announced.
    if (nameLength + 5 + h.fileSize != streamLength) return std::nullopt;
    return h;
}

std::string bareFileName(const std::string& name) {
    std::string base = name;
    const auto slash = base.find_last_of("/\\");
    if (slash != std::string::npos) base = base.substr(slash + 1);
    std::string clean;
    for (char c : base) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == ':') continue;
        clean.push_back(c);
    }
    // Leading dots would make ".." or a hidden file; keep the rest of the name.
    size_t start = 0;
    while (start < clean.size() && (clean[start] == '.' || clean[start] == ' ')) ++start;
    // For example, "../x" is already "x" after the slash cut, and "..hidden" becomes "hidden".
    clean = clean.substr(start);
    while (!clean.empty() && clean.back() == ' ') clean.pop_back();
    return clean;
}

}  // namespace tavolk::modem
