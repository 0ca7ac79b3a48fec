/*
 * Checks how a file becomes the stream the modem sends. buildStream puts a name-length byte, the
 * name and four more bytes before the file's bytes, and parseStreamHeader reads that header back.
 * StreamGeometry cuts the stream into blocks whose size depends on the mode. planCoding's air time
 * is held near the station's estimate.
 */
#include "lib/coded_stream.h"
#include "lib/transmitter.h"

#include <gtest/gtest.h>

using namespace tavolk::modem;

TEST(StreamGeometry, OffsetsAndLengthsFollowTheBlockSize) {
    // A name of length 7 plus 5 gives a 12-byte header, so the stream is 10012 bytes. That makes
    // 37 blocks of 274, the last one 10012 - 36*274 = 148, and block 3 starts at file byte 3*274 -
    // 12 = 810.
    const auto g = StreamGeometry::of(7, 10000, Mode::R10);
    EXPECT_EQ(g.block, 274);
    EXPECT_EQ(g.blocks, 37);
    EXPECT_EQ(g.fileOffset(3), 810);
    EXPECT_EQ(g.blockLength(3), 274);
    EXPECT_EQ(g.blockLength(36), 148);
    EXPECT_EQ(g.blockLength(0), 274);  // header plus the first 262 file bytes
}

TEST(StreamGeometry, BlockSizePerMode) {
    EXPECT_EQ(blockSize(Mode::R10), 274);
    EXPECT_EQ(blockSize(Mode::R20), 242);
    EXPECT_EQ(blockSize(Mode::R40), 178);
    EXPECT_EQ(blockSize(Mode::R70), 92);
    EXPECT_EQ(modeFromPercent(40), Mode::R40);
    // 30 is no mode, so the result is empty.
    EXPECT_FALSE(modeFromPercent(30));
    EXPECT_EQ(estimatedAirSeconds(20000, Mode::R20), 224);
}

TEST(CodedStream, HeaderIsNamePlusFiveBytes) {
    const std::vector<uint8_t> file{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const auto stream = buildStream("pic.jp2", file);
    ASSERT_EQ(stream.size(), 7 + 5 + file.size());
    EXPECT_EQ(stream[0], 7);
    EXPECT_EQ(std::string(stream.begin() + 1, stream.begin() + 8), "pic.jp2");
    EXPECT_EQ(std::vector<uint8_t>(stream.begin() + 12, stream.end()), file);

    const auto h = parseStreamHeader(stream, static_cast<int64_t>(stream.size()));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->name, "pic.jp2");
    EXPECT_EQ(h->fileSize, 10);
    // A header that disagrees with the announced length is not believed.
    EXPECT_FALSE(parseStreamHeader(stream, static_cast<int64_t>(stream.size()) + 1));
}

TEST(CodedStream, NamesFromTheAirBecomeBareFileNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"pic.jp2", "pic.jp2"},
        {"../../etc/passwd", "passwd"},
        {"C:\\temp\\x.txt", "x.txt"},
        {"..", ""},
        {"/abs/dir/", ""},
        {"..hidden", "hidden"},
        {"we\x01ird\nname.txt", "weirdname.txt"},
        {"NOCALL-my_pic_1.jpg", "NOCALL-my_pic_1.jpg"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(bareFileName(in), out) << in;
}

TEST(CodingPlan, AirTimeFollowsTheStationsEstimate) {
    for (int m = 0; m < kModeCount; ++m) {
        const auto mode = static_cast<Mode>(m);
        for (int64_t size = 1000; size < 64000; size += 1499) {
            for (int nameLength : {7, 20, 40}) {
                // nameLength + 5 + size is the stream length, as in the header test above.
                const auto plan = planCoding(mode, nameLength + 5 + size, size);
                const double ratio = plan.airSeconds / plan.estimateSeconds;
                EXPECT_GT(ratio, 0.85) << "mode " << m << " size " << size;
                EXPECT_LT(ratio, 1.15) << "mode " << m << " size " << size << " name " << nameLength << " frames "
                                       << plan.frames << " air " << plan.airSeconds;
            }
        }
        const auto last = planCoding(mode, 12 + 63999, 63999);
        EXPECT_NEAR(last.airSeconds / last.estimateSeconds, 1.0, 0.15);
    }
    // The weak-signal mode carries 5000 bytes in at most three minutes.
    const auto weak = planCoding(Mode::R100, 21 + 5000, 5000);
    EXPECT_LE(weak.airSeconds, 180.0);
    EXPECT_GT(weak.airSeconds, 170.0);
}
