/*
 * Tests how captured sound blocks travel from the fixture's sound input, through pumpCapture or
 * the fixture's feed, into the open recording and its controls. Each block holds 1024 samples. The
 * written file is read back as raw native-endian 16-bit samples, so the expected sizes assume that
 * nothing but samples is written. The tests cover order, the stop and pause flags, the wrapping
 * block counter, the one-minute limit, the blinking caption, the recorded seconds and kilobytes, a
 * failing write, and the bounded BlockRing that drops blocks when it is full.
 */
#include "capture/capture_engine.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/station_fixture.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;
using test::StationFixture;

// Reads two bytes at a time until a short read, so a trailing odd byte is ignored and a missing
// file gives an empty vector.
std::vector<std::int16_t> fileSamples(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<std::int16_t> v;
    std::int16_t s;
    while (in.read(reinterpret_cast<char*>(&s), 2)) v.push_back(s);
    return v;
}

// Every sample carries n, so the first and last sample of any block in the file show which
// delivered block it was.
Block numbered(int n) {
    Block b;
    b.fill(std::int16_t(n));
    return b;
}

TEST(CaptureEngine, BlocksReachTheRecordingInOrder) {
    StationFixture f;
    Station& s = f.started();
    ASSERT_TRUE(s.recording().open(f.dir / "rxkqv.wav"));
    for (int i = 1; i <= 20; ++i) f.soundIn.deliver(numbered(i));
    // pumpCapture returns how many queued blocks it handled; all 20 were delivered before this
    // single pump.
    EXPECT_EQ(s.pumpCapture(), 20u);
    s.recording().close();
    const auto samples = fileSamples(f.dir / "rxkqv.wav");
    ASSERT_EQ(samples.size(), 20u * 1024);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(samples[std::size_t(i) * 1024], i + 1);
        EXPECT_EQ(samples[std::size_t(i) * 1024 + 1023], i + 1);
    }
}

// Block 1 is written, block 2 is skipped while paused, block 3 is dropped while stopped, and block
// 4 is written; the counter still advances on all four calls.
TEST(CaptureEngine, StoppedDropsAndPausedSkipsButBothCountCalls) {
    StationFixture f;
    Station& s = f.started();
    ASSERT_TRUE(s.recording().open(f.dir / "rxkqv.wav"));
    const std::uint32_t before = s.capture().BlockCounter;
    f.soundIn.deliver(numbered(1));
    s.pumpCapture();
    s.flags().processingPaused = true;
    f.soundIn.deliver(numbered(2));
    s.pumpCapture();
    s.flags().processingPaused = false;
    s.flags().captureStopped = true;
    f.soundIn.deliver(numbered(3));
    s.pumpCapture();
    s.flags().captureStopped = false;
    f.soundIn.deliver(numbered(4));
    s.pumpCapture();
    EXPECT_EQ(s.recording().recordedBlocks, 2u);
    s.recording().close();
    const auto samples = fileSamples(f.dir / "rxkqv.wav");
    ASSERT_EQ(samples.size(), 2048u);
    EXPECT_EQ(samples[0], 1);
    EXPECT_EQ(samples[1024], 4);
    // The counter runs modulo 10, so four calls from any starting value give (before + 4) % 10.
    EXPECT_EQ(s.capture().BlockCounter, (before + 4) % 10);
}

TEST(CaptureEngine, BlockCounterWrapsAfterNine) {
    StationFixture f;
    Station& s = f.started();
    f.feed(9);
    EXPECT_EQ(s.capture().BlockCounter, 9u);
    // 9 + 1 = 10 wraps to 0; 13 more gives 13 % 10 = 3.
    f.feed(1);
    EXPECT_EQ(s.capture().BlockCounter, 0u);
    f.feed(13);
    EXPECT_EQ(s.capture().BlockCounter, 3u);
}

TEST(CaptureEngine, OneMinuteLimitEndsTheRecordingAfter647Blocks) {
    StationFixture f;
    Station& s = f.started();
    s.options().recordingTimeLimitClick(Menu::Limit1);
    Controls& c = s.controls();
    c.button(Button::Record).down = true;
    c.button(Button::Record).caption = "Stop rec.";
    s.flags().recording = true;
    ASSERT_TRUE(s.recording().open(f.dir / "rxkqv.wav"));

    // A signal all along: silence would end the recording before its limit.
    f.feed(646, 1000);
    EXPECT_FALSE(s.recording().stopRequested);
    EXPECT_TRUE(f.spy.calls.empty());
    // The 647th block reaches the limit: the stop is only requested and the controls are reset,
    // while the file stays open.
    f.feed(1, 1000);
    EXPECT_TRUE(s.recording().stopRequested);
    EXPECT_TRUE(s.recording().isOpen());
    EXPECT_FALSE(c.button(Button::Record).down);
    EXPECT_EQ(c.button(Button::Record).caption, "Record");
    EXPECT_EQ(c.button(Button::Record).hint, "Records the received signal. ( F2 )");
    EXPECT_EQ(c.label(Label::RxFile).text, "  Recording time limit reached ! Recording aborted. File too large !");
    EXPECT_FALSE(s.flags().recording);
    EXPECT_EQ(f.spy.calls, std::vector<std::string>{"desligamute"});

    f.feed(1);  // the next block closes the file and is not written
    EXPECT_FALSE(s.recording().isOpen());
    EXPECT_EQ(c.label(Label::RecordCaption).background, Colour::MoneyGreen);
    // 647 blocks of 1024 two-byte samples make 1,325,056 bytes; the block after the limit adds
    // nothing.
    EXPECT_EQ(fs::file_size(f.dir / "rxkqv.wav"), 647u * 2048);
    // The figures of the last recording stay.
    EXPECT_EQ(c.label(Label::RecordedKbytes).text, "1294");
    EXPECT_EQ(c.label(Label::RecordedSeconds).text, "60");
    EXPECT_EQ(c.progress(ProgressBar::Recording).position, 647);
}

TEST(CaptureEngine, RecordingCaptionBlinksEveryTenBlocks) {
    StationFixture f;
    Station& s = f.started();
    ASSERT_TRUE(s.recording().open(f.dir / "rxkqv.wav"));
    std::string pattern;
    for (int i = 1; i <= 20; ++i) {
        f.feed(1);
        pattern += s.controls().label(Label::RecordCaption).background == Colour::Yellow ? 'Y' : 'g';
    }
    // count 1..4 yellow, 5..9 green, 10..14 yellow, 15..19 green, 20 yellow
    EXPECT_EQ(pattern, "YYYYgggggYYYYYgggggY");
}

TEST(CaptureEngine, RecordedFiguresFollowTheCount) {
    StationFixture f;
    Station& s = f.started();
    ASSERT_TRUE(s.recording().open(f.dir / "rxkqv.wav"));
    // The counts are cumulative, 5, 6, 22 and 108 blocks. The expected seconds agree with blocks ×
    // 1024 / 11025 rounded to nearest: 0.46 → 0, 0.56 → 1, 2.04 → 2, 10.03 → 10.
    const std::pair<int, const char*> cases[] = {{5, "0"}, {1, "1"}, {16, "2"}, {86, "10"}};
    for (const auto& [n, seconds] : cases) {
        f.feed(n);
        EXPECT_EQ(s.controls().label(Label::RecordedSeconds).text, seconds) << s.recording().recordedBlocks;
        // Each block is 2048 bytes, so the kilobytes shown are twice the block count.
        EXPECT_EQ(s.controls().label(Label::RecordedKbytes).text, std::to_string(s.recording().recordedBlocks * 2));
    }
}

TEST(CaptureEngine, WriteFailureEndsTheRecordingWithTheSystemsMessage) {
    StationFixture f;
    Station& s = f.started();
    // /dev/full can be opened but fails every write for lack of space; where it does not exist,
    // the test is skipped.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fill";
    ASSERT_TRUE(s.recording().open("/dev/full"));
    f.feed(3);
    EXPECT_FALSE(s.recording().isOpen());
    ASSERT_FALSE(f.op.boxes.empty());
    EXPECT_EQ(f.op.boxes[0].kind, "error");
    EXPECT_NE(f.op.boxes[0].text.find("space"), std::string::npos) << f.op.boxes[0].text;
}

// A ring of four slots takes four blocks; the fifth push fails, counts as one overrun and
// displaces no stored block.
TEST(BlockRing, FullRingDropsAndCounts) {
    BlockRing ring(4);
    Block b{};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(ring.push(b));
    EXPECT_FALSE(ring.push(b));
    EXPECT_EQ(ring.overruns(), 1u);
    Block out;
    int n = 0;
    while (ring.pop(out)) ++n;
    EXPECT_EQ(n, 4);
}

}  // namespace
}  // namespace tavolk
