#include "lib/frame_code.h"
#include "lib/transmitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace tavolk::modem;

namespace {

std::vector<uint8_t> randomFile(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

struct Coded {
    std::vector<uint8_t> stream;
    std::vector<std::vector<uint8_t>> frames;
    FrameHeader info;
};

Coded code(Mode mode, size_t size) {
    Coded c;
    c.stream = buildStream("photo.jp2", randomFile(size, static_cast<unsigned>(size)));
    const auto plan = planCoding(mode, static_cast<int64_t>(c.stream.size()), static_cast<int64_t>(size));
    c.frames = encodeFrames(c.stream, mode, plan.frames);
    c.info = *FrameHeader::read(c.frames[0]);
    return c;
}

}  // namespace

TEST(FrameHeader, RoundTripsAndRejectsForeignFrames) {
    FrameHeader h;
    h.mode = Mode::R70;
    h.fileId = 0xBEEF;
    h.index = 300;
    h.count = 407;
    h.streamLength = 64011;
    std::vector<uint8_t> payload(kFramePayload);
    h.write(payload);
    const auto back = FrameHeader::read(payload);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mode, Mode::R70);
    EXPECT_EQ(back->fileId, 0xBEEF);
    EXPECT_EQ(back->index, 300);
    EXPECT_EQ(back->count, 407);
    EXPECT_EQ(back->streamLength, 64011u);
    EXPECT_EQ(back->format, FrameFormat::Sliced);
    payload[0] ^= 0x80;  // neither magic
    EXPECT_FALSE(FrameHeader::read(payload));
    payload[0] ^= 0x80;

    // A mode travels on one modem only: a frame of the other modem's size
    // that names it is not ours.
    std::vector<uint8_t> weak(kWeakFramePayload);
    h.write(weak);
    EXPECT_FALSE(FrameHeader::read(weak));
    // The weak-signal mode's frames carry their header in 8 bytes, and its
    // frames coded one to a burst before that are still read.
    h.mode = Mode::R100;
    h.count = 700;  // the slower modem needs more frames for the same stream
    for (FrameFormat format : {FrameFormat::Bursts, FrameFormat::Plain}) {
        h.format = format;
        h.write(weak);
        const auto w = FrameHeader::read(weak);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->format, format);
        EXPECT_EQ(w->mode, Mode::R100);
        EXPECT_EQ(w->fileId, 0xBEEF);
        EXPECT_EQ(w->index, 300);
        EXPECT_EQ(w->count, 700);
        EXPECT_EQ(w->streamLength, 64011u);
        h.write(payload);
        EXPECT_FALSE(FrameHeader::read(payload)) << "a weak-signal frame of the other modem's size";
    }
    h.format = FrameFormat::Sliced;
    h.write(weak);
    EXPECT_FALSE(FrameHeader::read(weak)) << "no slices on the weak-signal modem";
    h.mode = Mode::R70;
    h.format = FrameFormat::Bursts;
    h.write(payload);
    EXPECT_FALSE(FrameHeader::read(payload)) << "no bursts on the ordinary modem";
    h.format = FrameFormat::Sliced;

    // Shapes our coder never makes are refused: too few frames for the stream,
    // a stream beyond any file the station sends.
    h.count = 20;
    h.index = 3;
    h.write(payload);
    EXPECT_FALSE(FrameHeader::read(payload));
    h.count = 900;
    h.streamLength = 2'000'000;
    h.write(payload);
    EXPECT_FALSE(FrameHeader::read(payload));
}

// A file coded before the frames carried the stream header's slices, or
// before the weak-signal mode's short header (a precoded file kept from then)
// is still read whole, with its own layout.
TEST(FrameCode, FramesCodedBeforeTheSlicesAreStillRead) {
    for (Mode mode : {Mode::R10, Mode::R20, Mode::R40, Mode::R70, Mode::R100}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const std::vector<uint8_t> stream = buildStream("old.jp2", randomFile(3000, 5));
        // As many frames as the plan of the time gave: the longer header leaves less room.
        const int frames =
            std::max(planCoding(mode, static_cast<int64_t>(stream.size()), 3000).frames,
                     CodeLayout::minimumFrames(mode, static_cast<int64_t>(stream.size()), FrameFormat::Plain));
        EXPECT_EQ(encodeFrames(stream, mode, frames)[0][0], mode == Mode::R100 ? kBurstFrameMagic : kSlicedFrameMagic);
        const auto old = encodeFrames(stream, mode, frames, FrameFormat::Plain);
        EXPECT_EQ(old[0][0], kFrameMagic);
        const auto info = FrameHeader::read(old[0]);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->format, FrameFormat::Plain);
        std::map<int, std::vector<uint8_t>> got;
        for (int f = 0; f < static_cast<int>(old.size()); ++f) got.emplace(f, old[f]);
        const auto d = decodeFrames(got, *info);
        EXPECT_EQ(d.stream, stream);
        for (const auto& b : d.blocks) EXPECT_EQ(b.state, BlockState::Good);
        EXPECT_FALSE(headerFromSlices(got, *info)) << "no slices to read in an old file";
    }
}

static int smallestGroup(const CodeLayout& layout) {
    int smallest = layout.frames();
    for (int g = 0; g < layout.groups(); ++g)
        smallest = std::min(smallest, layout.groupStart(g + 1) - layout.groupStart(g));
    return smallest;
}

// The heart of the design: a fade that takes frames up to the mode's share of
// a group costs nothing, wherever it falls (inside a group or across two).
class LostFrames : public ::testing::TestWithParam<std::tuple<Mode, double>> {};

TEST_P(LostFrames, BlocksSurviveLossUpToTheModesShareOfAGroup) {
    const auto [mode, share] = GetParam();
    const auto c = code(mode, 6000);
    const CodeLayout layout(c.info.mode, c.info.streamLength, c.info.count);
    const int frames = static_cast<int>(c.frames.size());
    const int lose = static_cast<int>(smallestGroup(layout) * share);
    ASSERT_GE(lose, 1);
    for (int start = 0; start + lose <= frames; ++start) {
        std::map<int, std::vector<uint8_t>> got;
        for (int f = 0; f < frames; ++f)
            if (f < start || f >= start + lose) got.emplace(f, c.frames[f]);
        const auto d = decodeFrames(got, c.info);
        for (size_t k = 0; k < d.blocks.size(); ++k)
            EXPECT_EQ(d.blocks[k].state, BlockState::Good) << "block " << k << " lost " << lose << " from " << start;
        EXPECT_EQ(d.stream, c.stream) << "lost " << lose << " from " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, LostFrames,
                         ::testing::Values(std::make_tuple(Mode::R10, 0.10), std::make_tuple(Mode::R20, 0.18),
                                           std::make_tuple(Mode::R40, 0.30), std::make_tuple(Mode::R70, 0.55),
                                           std::make_tuple(Mode::R100, 0.12)));

// A fade longer than a group can bear spoils that group's blocks and no
// others: the rest of the file, its header among them, still arrives.
TEST(FrameCode, AGroupLostWholeLeavesTheOtherGroupsBlocksGood) {
    const auto c = code(Mode::R20, 40000);
    const CodeLayout layout(c.info.mode, c.info.streamLength, c.info.count);
    ASSERT_GE(layout.groups(), 3);
    const int from = layout.groupStart(1), to = layout.groupStart(2);
    std::map<int, std::vector<uint8_t>> got;
    for (int f = 0; f < static_cast<int>(c.frames.size()); ++f)
        if (f < from || f >= to) got.emplace(f, c.frames[f]);
    const auto d = decodeFrames(got, c.info);

    const int64_t spb = layout.symbolsPerBlock();
    int good = 0, spoiled = 0;
    for (int k = 0; k < layout.blocks(); ++k) {
        // Which frames the block's symbols travel in.
        bool inLost = false, inKept = false;
        for (int64_t s = 0; s < spb; ++s) {
            const int f = layout.frameOf(k * spb + s);
            (f >= from && f < to ? inLost : inKept) = true;
        }
        // A block across the edge of the lost group may still be mended by
        // its parity; one wholly in it never arrived at all.
        if (!inLost)
            EXPECT_EQ(d.blocks[k].state, BlockState::Good) << "block " << k;
        else if (!inKept)
            EXPECT_EQ(d.blocks[k].state, BlockState::Missing) << "block " << k;
        else
            EXPECT_NE(d.blocks[k].state, BlockState::Missing) << "block " << k;
        const int64_t begin = int64_t(k) * layout.blockBytes();
        const int64_t end = std::min<int64_t>(begin + layout.blockBytes(), c.stream.size());
        if (!inLost) {
            ++good;
            EXPECT_TRUE(std::equal(c.stream.begin() + begin, c.stream.begin() + end, d.stream.begin() + begin))
                << "block " << k;
        } else {
            ++spoiled;
        }
    }
    EXPECT_EQ(d.blocks[0].state, BlockState::Good);
    EXPECT_GT(good, spoiled * 2);
    EXPECT_GT(spoiled, 0);
}

TEST(FrameCode, TooManyLostFramesGiveBadBlocksWithTheReceivedBytesKept) {
    const auto c = code(Mode::R10, 6000);
    std::map<int, std::vector<uint8_t>> got;
    for (int f = 0; f < static_cast<int>(c.frames.size()); ++f)
        if (f % 2 == 0) got.emplace(f, c.frames[f]);
    const auto d = decodeFrames(got, c.info);
    int bad = 0;
    for (const auto& b : d.blocks) {
        bad += b.state == BlockState::Bad;
        EXPECT_GT(b.erasures, 0);
    }
    EXPECT_EQ(bad, static_cast<int>(d.blocks.size()));
    // Data symbols that did arrive are where they belong.
    int matching = 0;
    for (size_t i = 0; i < d.stream.size(); ++i) matching += d.stream[i] == c.stream[i];
    EXPECT_GT(matching, static_cast<int>(d.stream.size() * 0.45));
}

TEST(FrameCode, NothingReceivedMeansEveryBlockMissing) {
    const auto c = code(Mode::R40, 1500);
    const auto d = decodeFrames({}, c.info);
    for (const auto& b : d.blocks) EXPECT_EQ(b.state, BlockState::Missing);
}

TEST(FrameCode, EachSymbolHasItsOwnPlaceAndEachCodewordIsSpreadOverItsGroup) {
    const CodeLayout layout(Mode::R20, 40012, 130);
    EXPECT_EQ(layout.groups(), 5);
    const int smallest = smallestGroup(layout);
    EXPECT_EQ(smallest, 26);

    // No two symbols share a place, and none is out of its frame.
    std::vector<bool> used(static_cast<size_t>(layout.frames()) * layout.frameSymbols());
    const int64_t total = int64_t(layout.blocks()) * layout.symbolsPerBlock();
    for (int64_t i = 0; i < total; ++i) {
        const auto at = layout.placeOf(i);
        ASSERT_GE(at.frame, 0);
        ASSERT_LT(at.frame, layout.frames());
        ASSERT_GE(at.slot, 0);
        ASSERT_LT(at.slot, layout.frameSymbols());
        const size_t cell = static_cast<size_t>(at.frame) * layout.frameSymbols() + at.slot;
        ASSERT_FALSE(used[cell]) << "symbol " << i;
        used[cell] = true;
    }

    // One lost frame costs any codeword at most ceil(n / group size) symbols.
    for (int k = 0; k < layout.blocks(); ++k) {
        for (int c = 0; c < layout.codewordsPerBlock(); ++c) {
            const int n = layout.codewordData(c) + layout.codewordParity(c);
            std::map<int, int> perFrame;
            for (int s = 0; s < n; ++s)
                ++perFrame[layout.frameOf(int64_t(k) * layout.symbolsPerBlock() + layout.codewordStart(c) + s)];
            for (const auto& [frame, count] : perFrame)
                EXPECT_LE(count, (n + smallest - 1) / smallest) << "block " << k << " codeword " << c;
        }
    }
}
