#include "lib/frame_code.h"
#include "lib/transmitter.h"

#include <gtest/gtest.h>

#include <random>

using namespace tavolk::modem;

namespace {

std::vector<uint8_t> randomFile(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = static_cast<uint8_t>(rng());
    return v;
}

struct Coded {
    std::vector<uint8_t> stream;
    std::vector<std::vector<uint8_t>> frames;
    FrameHeader info;
};

Coded code(Mode mode, size_t size)
{
    Coded c;
    c.stream = buildStream("photo.jp2", randomFile(size, static_cast<unsigned>(size)));
    const auto plan = planCoding(mode, static_cast<int64_t>(c.stream.size()), static_cast<int64_t>(size));
    c.frames = encodeFrames(c.stream, mode, plan.frames);
    c.info = *FrameHeader::read(c.frames[0]);
    return c;
}

} // namespace

TEST(FrameHeader, RoundTripsAndRejectsForeignFrames)
{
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
    payload[0] ^= 1;
    EXPECT_FALSE(FrameHeader::read(payload));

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

// The heart of the design: with frames lost up to the mode's share, every block
// still comes back; the spread means the loss position does not matter.
class LostFrames : public ::testing::TestWithParam<std::tuple<Mode, double>> {};

TEST_P(LostFrames, BlocksSurviveLossUpToTheModesShare)
{
    const auto [mode, share] = GetParam();
    const auto c = code(mode, 6000);
    const int lose = static_cast<int>(c.frames.size() * share);
    for (int start : {0, static_cast<int>(c.frames.size()) / 3, static_cast<int>(c.frames.size()) - lose}) {
        std::map<int, std::vector<uint8_t>> got;
        for (int f = 0; f < static_cast<int>(c.frames.size()); ++f)
            if (f < start || f >= start + lose)
                got.emplace(f, c.frames[f]);
        const auto d = decodeFrames(got, c.info);
        for (size_t k = 0; k < d.blocks.size(); ++k)
            EXPECT_EQ(d.blocks[k].state, BlockState::Good) << "block " << k << " lost " << lose << " from " << start;
        EXPECT_EQ(d.stream, c.stream);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, LostFrames,
                         ::testing::Values(std::make_tuple(Mode::R10, 0.10), std::make_tuple(Mode::R20, 0.18),
                                           std::make_tuple(Mode::R40, 0.35), std::make_tuple(Mode::R70, 0.6)));

TEST(FrameCode, TooManyLostFramesGiveBadBlocksWithTheReceivedBytesKept)
{
    const auto c = code(Mode::R10, 6000);
    std::map<int, std::vector<uint8_t>> got;
    for (int f = 0; f < static_cast<int>(c.frames.size()); ++f)
        if (f % 2 == 0)
            got.emplace(f, c.frames[f]);
    const auto d = decodeFrames(got, c.info);
    int bad = 0;
    for (const auto& b : d.blocks) {
        bad += b.state == BlockState::Bad;
        EXPECT_GT(b.erasures, 0);
    }
    EXPECT_EQ(bad, static_cast<int>(d.blocks.size()));
    // Data symbols that did arrive are where they belong.
    int matching = 0;
    for (size_t i = 0; i < d.stream.size(); ++i)
        matching += d.stream[i] == c.stream[i];
    EXPECT_GT(matching, static_cast<int>(d.stream.size() * 0.45));
}

TEST(FrameCode, NothingReceivedMeansEveryBlockMissing)
{
    const auto c = code(Mode::R40, 1500);
    const auto d = decodeFrames({}, c.info);
    for (const auto& b : d.blocks)
        EXPECT_EQ(b.state, BlockState::Missing);
}

TEST(FrameCode, EachCodewordIsSpreadOverTheFrames)
{
    // One lost frame costs any codeword at most ceil(n / frames) symbols.
    const CodeLayout layout(Mode::R20, 20012, 60);
    for (int k = 0; k < layout.blocks(); k += 7) {
        for (int c = 0; c < layout.codewordsPerBlock(); ++c) {
            const int n = layout.codewordData(c) + layout.codewordParity(c);
            std::map<int, int> perFrame;
            for (int s = 0; s < n; ++s)
                ++perFrame[layout.frameOf(int64_t(k) * layout.symbolsPerBlock() + layout.codewordStart(c) + s)];
            for (const auto& [frame, count] : perFrame)
                EXPECT_LE(count, (n + layout.frames() - 1) / layout.frames());
        }
    }
}
