/*
 * Maps redundancy percentages to block sizes and back, and gives each block's length in the coded
 * stream.
 */
#include "repair/block_geometry.h"

namespace tavolk {

std::optional<int> BlockGeometry::blockSizeFor(int redundancyPercent) {
    switch (redundancyPercent) {
    case 10: return 274;
    case 20: return 242;
    case 40: return 178;
    case 70: return 92;
    case 100: return 92;  // the weak-signal mode
    default: return std::nullopt;
    }
}

std::optional<int> BlockGeometry::redundancyFor(int blockSize) {
    for (int redundancy : {10, 20, 40, 70})
        if (blockSizeFor(redundancy) == blockSize) return redundancy;
    return std::nullopt;
}

std::int64_t BlockGeometry::blockLength(int k) const {
    if (k < blocks - 1) return blockSize;
    // The last block takes what is left after T - 1 full blocks: S = 1000, L = 10, B = 274, T = 4
    // gives 1015 - 822 = 193.
    return fileSize + headerLength() - std::int64_t(blocks - 1) * blockSize;
}

}  // namespace tavolk
