/*
 * Checks BlockGeometry's arithmetic: block 0 is shortened by the name, later blocks run at full
 * size, and each redundancy maps to a block size.
 */
#include "repair/block_geometry.h"

#include <gtest/gtest.h>

namespace tavolk {
namespace {

TEST(BlockGeometry, OffsetsAndLengthsFollowTheCodedStream) {
    // A 7-character name, 10 % redundancy, a 10000-byte file: 37 blocks.
    const BlockGeometry g{.nameLength = 7, .fileSize = 10000, .blockSize = 274, .blocks = 37};
    // Block 0 loses the name and 5 bytes: 274 - 7 - 5 = 262.
    EXPECT_EQ(g.firstBlockLength(), 262);
    EXPECT_EQ(g.fileOffset(1), 262);
    EXPECT_EQ(g.fileOffset(3), 810);
    EXPECT_EQ(g.blockLength(3), 274);
    // The last block keeps the rest: 10000 - (262 + 35 * 274) = 148.
    EXPECT_EQ(g.blockLength(36), 148);
    // The blocks tile the file exactly.
    std::int64_t covered = g.firstBlockLength();
    for (int k = 1; k < g.blocks; ++k) {
        EXPECT_EQ(g.fileOffset(k), covered) << k;
        covered += g.blockLength(k);
    }
    EXPECT_EQ(covered, g.fileSize);
}

TEST(BlockGeometry, BlockSizeByRedundancy) {
    EXPECT_EQ(BlockGeometry::blockSizeFor(10), 274);
    EXPECT_EQ(BlockGeometry::blockSizeFor(20), 242);
    EXPECT_EQ(BlockGeometry::blockSizeFor(40), 178);
    EXPECT_EQ(BlockGeometry::blockSizeFor(70), 92);
    // 30 % has no block size.
    EXPECT_FALSE(BlockGeometry::blockSizeFor(30));
}

}  // namespace
}  // namespace tavolk
