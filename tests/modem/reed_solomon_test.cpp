/*
 * Exercises the GF(256) helpers and the Reed-Solomon coder. Encode writes the parity bytes into
 * the tail of the same buffer, straight after the data. Decode repairs that whole word in place,
 * given the erased positions, and returns how many bytes it changed or -1. The tests cover
 * correction up to capacity, a clean word, and refusal once the damage goes past what the parity
 * can repair.
 */
#include "lib/reed_solomon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

using namespace tavolk::modem;

// Stepping a by 7 and b by 5 samples the nonzero elements rather than all pairs; zero is left out
// because it has no inverse.
TEST(GaloisField, MultiplicationAndDivisionAreInverse) {
    for (int a = 1; a < 256; a += 7)
        for (int b = 1; b < 256; b += 5) {
            const uint8_t p = gf::mul(static_cast<uint8_t>(a), static_cast<uint8_t>(b));
            EXPECT_EQ(gf::div(p, static_cast<uint8_t>(b)), a);
        }
    // The nonzero elements form a group of order 255, so the generator raised to 255 returns to 1.
    EXPECT_EQ(gf::pow(255), 1);
    EXPECT_EQ(gf::pow(8), 0x1d);  // x^8 reduces by the field polynomial
}

struct RsCase {
    int data;
    int parity;
    int errors;
    int erasures;
};

class ReedSolomonCorrects : public ::testing::TestWithParam<RsCase> {};

TEST_P(ReedSolomonCorrects, RestoresTheCodewordWithinCapacity) {
    const auto c = GetParam();
    const ReedSolomon rs(c.parity);
    // The seed is built from the case's shape, so every case is reproducible and differs from the
    // others.
    std::mt19937 rng(c.data * 1000 + c.parity * 10 + c.errors);
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<uint8_t> word(c.data + c.parity);
        for (int i = 0; i < c.data; ++i) word[i] = static_cast<uint8_t>(rng());
        rs.encode(std::span<const uint8_t>(word.data(), c.data), std::span<uint8_t>(word.data() + c.data, c.parity));
        const auto sent = word;

        std::vector<int> positions(word.size());
        std::iota(positions.begin(), positions.end(), 0);
        std::shuffle(positions.begin(), positions.end(), rng);
        std::vector<int> erased(positions.begin(), positions.begin() + c.erasures);
        // The first c.erasures shuffled positions are both reported and damaged, and the next
        // c.errors are damaged silently. XOR with 1..255 is never zero, so every chosen byte
        // really changes.
        for (int i = 0; i < c.erasures + c.errors; ++i) word[positions[i]] ^= static_cast<uint8_t>(1 + rng() % 255);

        const int fixedCount = rs.decode(word, erased);
        ASSERT_GE(fixedCount, 0) << "trial " << trial;
        EXPECT_EQ(word, sent);
        EXPECT_EQ(fixedCount, c.errors + c.erasures);
    }
}

// Most shapes use the bound 2e + f <= parity exactly; 9 errors with 19 parity uses 18.
INSTANTIATE_TEST_SUITE_P(Shapes, ReedSolomonCorrects,
                         ::testing::Values(RsCase{137, 19, 0, 19},    // erasures only, full use
                                           RsCase{137, 19, 9, 0},     // errors only, full use
                                           RsCase{137, 19, 4, 11},    // mixed, 2e + f = 19
                                           RsCase{46, 108, 0, 108},   // the heavy mode's shape
                                           RsCase{223, 32, 16, 0},    // the classic (255, 223)
                                           RsCase{10, 2, 1, 0},       // tiny
                                           RsCase{1, 254, 0, 254}));  // longest parity

TEST(ReedSolomon, CleanWordNeedsNoWork) {
    const ReedSolomon rs(8);
    std::vector<uint8_t> word(40, 0x33);
    rs.encode(std::span<const uint8_t>(word.data(), 32), std::span<uint8_t>(word.data() + 32, 8));
    EXPECT_EQ(rs.decode(word, {}), 0);
}

// Seven erasures against six parity bytes exceeds f <= parity, so decoding must refuse without
// writing to the word.
TEST(ReedSolomon, TooManyErasuresFailAndLeaveTheWordAlone) {
    const ReedSolomon rs(6);
    std::vector<uint8_t> word(30);
    for (size_t i = 0; i < 24; ++i) word[i] = static_cast<uint8_t>(i * 11);
    rs.encode(std::span<const uint8_t>(word.data(), 24), std::span<uint8_t>(word.data() + 24, 6));
    const std::vector<int> erased{0, 3, 5, 8, 13, 21, 29};
    for (int p : erased) word[p] ^= 0x5a;
    const auto damaged = word;
    EXPECT_EQ(rs.decode(word, erased), -1);
    EXPECT_EQ(word, damaged);
}

TEST(ReedSolomon, TooManyErrorsAreNotPassedOffAsTheSentWord) {
    const ReedSolomon rs(10);
    std::mt19937 rng(5);
    int refused = 0;
    for (int trial = 0; trial < 50; ++trial) {
        std::vector<uint8_t> word(60);
        for (int i = 0; i < 50; ++i) word[i] = static_cast<uint8_t>(rng());
        rs.encode(std::span<const uint8_t>(word.data(), 50), std::span<uint8_t>(word.data() + 50, 10));
        const auto sent = word;
        // Because 7i mod 60 differs for i = 0..7, this damages eight distinct bytes, past the five
        // errors that ten parity bytes can correct.
        for (int i = 0; i < 8; ++i) word[(i * 7 + trial) % 60] ^= static_cast<uint8_t>(1 + rng() % 255);
        const int r = rs.decode(word, {});
        // Even when decode reports success, the sent word must not come back.
        EXPECT_NE(word, sent);
        refused += r < 0;
    }
    EXPECT_GT(refused, 40);  // beyond capacity the decoder says so nearly always
}
