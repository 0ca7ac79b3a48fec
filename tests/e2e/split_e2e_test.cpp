// A picture too long for one transmission goes over in pieces: the sending
// station cuts it and codes every piece with the real coder, each coded piece
// goes through the channel simulator with silence around it, and the receiving
// station hears them one after another through its capture path, decodes them
// with the real decoder, lights their slots and joins the picture.
#include <gtest/gtest.h>

#include "e2e/e2e_station.h"
#include "repair/split_rules.h"

namespace tavolk {
namespace {

using namespace e2e;
namespace fs = std::filesystem;

// A JPEG of a few kilobytes: noise does not compress.
std::vector<std::uint8_t> noisyPicture(const fs::path& dir) {
    Bitmap pic = Bitmap::rgb(128, 96);
    std::uint32_t x = 12345;
    for (int row = 0; row < pic.height; ++row)
        for (int i = 0; i < 3 * pic.width; ++i) {
            x = x * 1664525u + 1013904223u;
            pic.row(row)[i] = std::uint8_t(x >> 24);
        }
    PictureFiles().save(pic, dir / "photo.jpg", 50);
    return bytesOf(dir / "photo.jpg");
}

std::vector<std::int16_t> onAir(const fs::path& coded, unsigned seed) {
    test::TempDir dir;
    auto samples = wavSamples(coded);
    std::vector<std::int16_t> air(std::size_t(2.0 * kRate), 0);
    air.insert(air.end(), samples.begin(), samples.end());
    air.resize(air.size() + std::size_t(3.0 * kRate), 0);
    writeWav(dir / "clean.wav", air);
    EXPECT_EQ(run(dir.path(), "'" + kChannel + "' clean.wav air.wav --snr 15 --seed " + std::to_string(seed)), 0);
    return wavSamples(dir / "air.wav");
}

TEST(SplitEndToEnd, ThreePiecesCodedSentHeardAndJoined) {
    test::TempDir outside;
    const auto picture = noisyPicture(outside.path());
    ASSERT_GE(picture.size(), 4500u);
    ASSERT_LE(picture.size(), 12000u);

    TestStation tx;
    tx.station->settings().AddIdToFileName = false;
    tx.station->tx().setMode(11);  // 10 %: the shortest air time
    SplitSender& sender = tx.station->splitSender();
    sender.openWithFile((outside / "photo.jpg").string());
    sender.setPieceCount(3);
    ASSERT_EQ(sender.newFile().count, 3) << sender.newFile().summary;
    sender.splitAndCodify();
    ASSERT_TRUE(tx.waitForCoder(std::chrono::seconds(300)));
    ASSERT_FALSE(tx.station->tx().state().split.coding);
    ASSERT_TRUE(sender.current().sendAllEnabled) << sender.current().codingText;

    TestStation rx;
    for (int k = 1; k <= 3; ++k) {
        const std::string piece = split::pieceName("photo.jpg", k, 3);
        rx.hear(onAir(tx.install / "tx-split" / (piece + ".pcw"), 40u + unsigned(k)));
        ASSERT_TRUE(rx.waitForDecoder()) << piece;
        if (k < 3) {
            EXPECT_EQ(rx.station->rx().state().rxFile, piece);
            EXPECT_TRUE(rx.station->splitStatus().visible());
            EXPECT_EQ(rx.station->splitStatus().receivedCount(), std::to_string(k));
            EXPECT_TRUE(rx.station->splitStatus().lit()[std::size_t(k - 1)]);
            EXPECT_FALSE(fs::exists(rx.install / "autosave" / piece)) << "a piece is not autosaved";
        }
    }
    EXPECT_EQ(rx.controls().label(Label::RxStatus).text, SplitStatus::kJoinedText);
    EXPECT_EQ(bytesOf(rx.install / "autosave" / "photo.jpg"), picture);
    EXPECT_TRUE(fs::is_empty(rx.install / "rx-split"));
    EXPECT_TRUE(rx.station->receivedFiles().picture().hasPicture());
}

}  // namespace
}  // namespace tavolk
