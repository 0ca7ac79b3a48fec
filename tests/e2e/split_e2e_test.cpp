// A picture too long for one transmission goes over in pieces: the sending
// station cuts it and codes every piece with the real coder; the receiving
// station hears the coded pieces one after another, decodes them with the real
// decoder, lights their slots and joins the picture. Once through the channel
// simulator into a station core's capture path, once played into a PulseAudio
// null sink that the running station executable listens to.
#include <gtest/gtest.h>

#include "e2e/e2e_station.h"
#include "platform/pulse_session.h"
#include "repair/split_rules.h"
#include "support/station_process.h"

namespace tavolk {
namespace {

using namespace e2e;
namespace fs = std::filesystem;

// A JPEG of a few kilobytes: noise does not compress.
std::vector<std::uint8_t> noisyPicture(const fs::path& dir, int width = 128, int height = 96) {
    Bitmap pic = Bitmap::rgb(width, height);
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

// The sending station cuts "photo.jpg" into three pieces and codes them.
void splitAndCodeThree(TestStation& tx, const fs::path& picture) {
    tx.station->settings().AddIdToFileName = false;
    tx.station->tx().setMode(11);  // 10 %: the shortest air time
    SplitSender& sender = tx.station->splitSender();
    sender.openWithFile(picture.string());
    sender.setPieceCount(3);
    ASSERT_EQ(sender.newFile().count, 3) << sender.newFile().summary;
    sender.splitAndCodify();
    ASSERT_TRUE(tx.waitForCoder(std::chrono::seconds(300)));
    ASSERT_FALSE(tx.station->tx().state().split.coding);
    ASSERT_TRUE(sender.current().sendAllEnabled) << sender.current().codingText;
}

TEST(SplitEndToEnd, ThreePiecesCodedSentHeardAndJoined) {
    test::TempDir outside;
    const auto picture = noisyPicture(outside.path());
    ASSERT_GE(picture.size(), 4500u);
    ASSERT_LE(picture.size(), 12000u);

    TestStation tx;
    splitAndCodeThree(tx, outside / "photo.jpg");
    if (HasFatalFailure()) return;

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
    EXPECT_EQ(rx.controls().label(Label::RxStatus).text, std::string(SplitStatus::kJoinedText) + " photo.jpg");
    EXPECT_EQ(bytesOf(rx.install / "autosave" / "photo.jpg"), picture);
    EXPECT_TRUE(fs::is_empty(rx.install / "rx-split"));
    EXPECT_TRUE(rx.station->receivedFiles().picture().hasPicture());
}

TEST(SplitEndToEnd, ThreePiecesPlayedIntoASinkAreJoinedByTheRunningStation) {
    if (!fs::exists(kStation / "tavolk")) GTEST_SKIP() << "the station executable is built with the UI only";
    test::PulseSession pulse;
    if (!pulse.running()) GTEST_SKIP() << "no PulseAudio here: " << pulse.why();

    // Real sound runs in real time: the smallest picture that still splits
    // into three pieces (1500 bytes a piece at least).
    test::TempDir outside;
    const auto picture = noisyPicture(outside.path(), 120, 80);
    ASSERT_GE(picture.size(), 4500u);
    ASSERT_LE(picture.size(), 6000u);
    TestStation tx;
    splitAndCodeThree(tx, outside / "photo.jpg");
    if (HasFatalFailure()) return;

    // The three coded pieces one after another, with silence between them
    // for the decoder to finish before the next leader.
    std::vector<std::int16_t> air(std::size_t(kRate), 0);
    for (int k = 1; k <= 3; ++k) {
        const auto coded = wavSamples(tx.install / "tx-split" / (split::pieceName("photo.jpg", k, 3) + ".pcw"));
        ASSERT_GT(coded.size(), std::size_t(kRate));
        air.insert(air.end(), coded.begin(), coded.end());
        air.resize(air.size() + std::size_t(2 * kRate), 0);
    }

    test::TempDir install;
    test::copyReceivingFiles(kStation, install.path());
    test::StationProcess station(kStation / "tavolk", install.path());
    ASSERT_TRUE(station.started());
    test::waitUntilListening(install.path());

    ASSERT_TRUE(pulse.play(air));
    const fs::path joined = install / "autosave" / "photo.jpg";
    // A last piece whose trailer fades ends its recording after 30 s of silence.
    for (int i = 0; i < 600 && !fs::exists(joined); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto log = bytesOf(install / "wkqv.txt");
    ASSERT_TRUE(fs::exists(joined)) << "the pieces were not joined; decoder log:\n"
                                    << std::string(log.begin(), log.end());
    EXPECT_EQ(bytesOf(joined), picture);
    EXPECT_TRUE(fs::is_empty(install / "rx-split"));
    EXPECT_TRUE(station.terminate(SIGTERM, 10));
}

}  // namespace
}  // namespace tavolk
