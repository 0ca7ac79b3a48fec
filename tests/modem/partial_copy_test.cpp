// A reception whose block 0 a fade took: the name and size still come with
// the frames of the other groups, so the damaged copy is kept under its name
// with its good blocks, and the log says what was lost.
#include "lib/datac1_modem.h"
#include "lib/frame_code.h"
#include "lib/hf_channel.h"
#include "lib/receiver.h"
#include "lib/signals.h"
#include "lib/transmitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace tavolk::modem;

namespace {

struct Sent {
    std::string name;
    std::vector<uint8_t> file;
    std::vector<float> audio;  // 11025 Hz, leader to trailer
    CodingPlan plan;
};

Sent send(const std::string& name, size_t size, Mode mode) {
    Sent s{name, std::vector<uint8_t>(size), {}, {}};
    std::mt19937 rng(static_cast<unsigned>(size));
    for (auto& b : s.file) b = static_cast<uint8_t>(rng());
    const auto stream = buildStream(name, s.file);
    s.plan = planCoding(mode, static_cast<int64_t>(stream.size()), static_cast<int64_t>(size));
    s.audio = assembleTransmission(modulateCodedFrames(encodeFrames(stream, mode, s.plan.frames)));
    return s;
}

// Silence from `from` seconds after the leader for `seconds`, the rest
// through noise at +15 dB.
std::vector<float> fadedAfterLeader(const std::vector<float>& audio, double from, double seconds) {
    auto faded = audio;
    const auto start = static_cast<size_t>((kLeaderSeconds + from) * kAudioRate);
    const auto end = std::min(faded.size(), start + static_cast<size_t>(seconds * kAudioRate));
    std::fill(faded.begin() + static_cast<long>(start), faded.begin() + static_cast<long>(end), 0.0f);
    ChannelSettings s;
    s.noise = true;
    s.snrDb = 15;
    s.seed = 3;
    return applyChannel(faded, kAudioRate, s);
}

}  // namespace

TEST(PartialCopy, AFadeOverTheFirstGroupKeepsTheNameAndTheOtherGroupsBlocks) {
    // 14 kB at Z12: two groups; a 22-second fade over the first takes block 0.
    const Sent sent = send("NOCALL-harbour.jp2", 14000, Mode::R20);
    const CodeLayout layout(Mode::R20, static_cast<int64_t>(sent.name.size() + 5 + sent.file.size()), sent.plan.frames);
    ASSERT_EQ(layout.groups(), 2);
    const auto r = receive(fadedAfterLeader(sent.audio, 0, 22), kAudioRate, ReceiveOptions{});

    ASSERT_TRUE(r.haveTransmission);
    ASSERT_NE(r.blocks[0].state, BlockState::Good);
    EXPECT_TRUE(r.nameRecovered);
    EXPECT_EQ(r.outputName, sent.name);
    ASSERT_EQ(r.fileBytes.size(), sent.file.size());
    // The second group's blocks arrive whole and in their place.
    const auto g = StreamGeometry::of(static_cast<int>(sent.name.size()), 14000, Mode::R20);
    int good = 0;
    for (int k = 1; k < g.blocks; ++k) {
        if (r.blocks[static_cast<size_t>(k)].state != BlockState::Good) continue;
        ++good;
        const auto at = static_cast<size_t>(g.fileOffset(k));
        EXPECT_TRUE(std::equal(sent.file.begin() + static_cast<long>(at),
                               sent.file.begin() + static_cast<long>(at + g.blockLength(k)),
                               r.fileBytes.begin() + static_cast<long>(at)))
            << "block " << k;
    }
    EXPECT_GE(good, g.blocks / 3);

    const auto log = decoderLog(r, "rxkqv.wav", false);
    EXPECT_NE(std::find(log.begin(), log.end(), "Decoded output is file: " + sent.name), log.end());
    const int missing = g.blockLength(0) - g.headerLength();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "Block 0 lost: name and size came with the other frames; the first " + std::to_string(missing) +
                            " bytes of the file are missing"),
              log.end());
}

TEST(PartialCopy, WithoutABlockZeroOrAllTheSlicesTheNameIsNotGuessed) {
    // Headers put together from slices: whole, a slice missing, a name whose
    // length disagrees with the stream.
    const auto stream = buildStream("NOCALL-harbour.jp2", std::vector<uint8_t>(3000, 7));
    const int frames = planCoding(Mode::R20, static_cast<int64_t>(stream.size()), 3000).frames;
    const auto coded = encodeFrames(stream, Mode::R20, frames);
    const auto info = *FrameHeader::read(coded[0]);
    std::map<int, std::vector<uint8_t>> all;
    for (int f = 0; f < frames; ++f) all.emplace(f, coded[static_cast<size_t>(f)]);
    const auto whole = headerFromSlices(all, info);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->name, "NOCALL-harbour.jp2");
    EXPECT_EQ(whole->fileSize, 3000);

    // 23 header bytes make 4 slices: frames 1, 5, 9... carry slice 1.
    auto gap = all;
    for (int f = 1; f < frames; f += 4) gap.erase(f);
    EXPECT_FALSE(headerFromSlices(gap, info));

    auto wrongLength = info;
    wrongLength.streamLength += 1;
    EXPECT_FALSE(headerFromSlices(all, wrongLength));
}
