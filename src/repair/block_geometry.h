#pragma once
// Where each block of a coded transmission lies in the received file. The
// coded stream is a header of L + 5 bytes (name length, name, size) followed
// by the S bytes of the file, cut into blocks of B bytes; the Bad Block Report
// and MapMaker both cut and patch files by this arithmetic.
#include <cstdint>
#include <optional>

namespace tavolk {

struct BlockGeometry {
    int nameLength = 0;         // L: the name as it was transmitted
    std::int64_t fileSize = 0;  // S
    int blockSize = 0;          // B
    int blocks = 0;             // T

    // B for a redundancy of 10, 20, 40 or 70 %; nullopt for anything else.
    static std::optional<int> blockSizeFor(int redundancyPercent);
    // The redundancy of a block size B; nullopt for a size no mode has.
    static std::optional<int> redundancyFor(int blockSize);

    std::int64_t headerLength() const { return nameLength + 5; }
    // Bytes of the file carried by block 0 (F): B - L - 5.
    std::int64_t firstBlockLength() const { return blockSize - headerLength(); }
    // File offset of block k >= 1: k·B - L - 5.
    std::int64_t fileOffset(int k) const { return std::int64_t(k) * blockSize - headerLength(); }
    // Length of block k >= 1: B, and for the last block S + L + 5 - (T - 1)·B.
    std::int64_t blockLength(int k) const;
};

}  // namespace tavolk
