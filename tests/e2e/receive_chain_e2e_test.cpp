// A file travels from the coder to the decoded copy the way it does on the
// air: the real coder makes the transmission, silence goes before and after,
// the channel simulator adds noise, and the station core hears it block by
// block through its capture path. Detection starts and ends the recording,
// the real decoder runs through "rxkqv.bat", and the decode monitor reads its
// log.
#include <gtest/gtest.h>

#include "e2e/e2e_station.h"
#include "tools/reception_log.h"

namespace tavolk {
namespace {

using namespace e2e;
namespace fs = std::filesystem;

// A small JPEG picture, as a station sends it.
std::vector<std::uint8_t> picturePayload() {
    Bitmap pic = Bitmap::rgb(80, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
            std::uint8_t* p = pic.row(y) + 3 * x;
            p[0] = std::uint8_t(x * 3);
            p[1] = std::uint8_t(y * 4);
            p[2] = 90;
        }
    test::TempDir dir;
    PictureFiles().save(pic, dir / "p.jpg", 60);
    return readWholeFile(dir / "p.jpg");
}

TEST(ReceiveEndToEnd, LeaderStartsTrailerEndsAndTheDecodedFileIsTheSent) {
    const auto payload = picturePayload();
    const auto air = transmission(payload, "photo.jpg", "20", 2.0, 3.0, "--snr 12 --seed 21");
    TestStation rx;
    rx.hear(air);
    EXPECT_TRUE(rx.recordingSeen) << "the leader did not start a recording";
    EXPECT_FALSE(rx.station->recording().isOpen()) << "the trailer did not end the recording";
    ASSERT_TRUE(rx.station->flags().decoding) << "the decoder was not started";
    // Ended by the trailer: no header, the first bytes are samples.
    const auto recorded = bytesOf(rx.install / "rxkqv.wav");
    ASSERT_GT(recorded.size(), 44u);
    EXPECT_NE(std::string(recorded.begin(), recorded.begin() + 4), "RIFF");
    EXPECT_EQ(recorded.size() % 2048, 0u);

    ASSERT_TRUE(rx.waitForDecoder());
    const RxState& state = rx.station->rx().state();
    EXPECT_EQ(state.outcome, DecodeOutcome::Clean);
    EXPECT_EQ(state.rxFile, "photo.jpg");
    EXPECT_EQ(rx.controls().label(Label::RxStatus).text.substr(0, 7), "  0 bad");
    const std::string size = std::to_string(payload.size());
    EXPECT_EQ(rx.controls().label(Label::RxFile).text, " Saved: photo.jpg  " + size + " bytes");
    EXPECT_EQ(bytesOf(rx.install / "photo.jpg"), payload);
    // Kept in the RX history and shown in the RX picture.
    EXPECT_EQ(bytesOf(rx.install / "autosave" / "photo.jpg"), payload);
    const PictureView& shown = rx.station->receivedFiles().picture();
    ASSERT_TRUE(shown.hasPicture());
    EXPECT_EQ(shown.picture->width, 80);
    EXPECT_EQ(shown.picture->height, 60);
    EXPECT_EQ(rx.controls().tab, Tab::Rx);
    EXPECT_TRUE(fs::exists(rx.install / "wkqv.txt"));
    EXPECT_TRUE(rx.station->flags().decodeFinished);
    EXPECT_GT(rx.station->settings().DecodingSpeed, 0);
    // The reception log reads the real decoder's log: the mode sent, every block good.
    const std::vector<ReceptionRecord> log = readReceptionLog(rx.install.path());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].file, "autosave/photo.jpg");
    EXPECT_EQ(log[0].size, std::int64_t(payload.size()));
    EXPECT_EQ(log[0].mode, 20);
    EXPECT_GT(log[0].blocks, 0);
    EXPECT_EQ(log[0].badBlocks, 0);
}

TEST(ReceiveEndToEnd, ManualRecordingWithItsHeaderSavedAndDecodedAsAnyCodedFile) {
    const auto payload = randomPayload(500, 2);
    const auto air = transmission(payload, "notes.txt", "40", 1.0, 1.0, "--snr 12 --seed 22");
    // Without the templates nothing is detected: the operator records by hand.
    TestStation rx(false);
    rx.station->shortcut(Shortcut::F2);
    ASSERT_TRUE(rx.station->recording().isOpen());
    rx.hear(air);
    rx.station->shortcut(Shortcut::F2);
    rx.silence(0.1);  // the next block closes the file
    ASSERT_FALSE(rx.station->recording().isOpen());
    const auto recorded = bytesOf(rx.install / "rxkqv.wav");
    ASSERT_EQ(std::string(recorded.begin(), recorded.begin() + 4), "RIFF");

    // "Save last recorded audio file", then "Decode any RDFT coded wav file" on the copy.
    const fs::path saved = rx.install / "qso.wav";
    rx.op.files = {saved.string(), saved.string()};
    rx.station->rx().saveRecordedAudio();
    ASSERT_EQ(bytesOf(saved), recorded);
    rx.station->rx().decodeWavFile();
    ASSERT_TRUE(rx.waitForDecoder());
    EXPECT_EQ(rx.station->rx().state().outcome, DecodeOutcome::Clean);
    EXPECT_EQ(rx.controls().label(Label::RxFile).text, " Saved: notes.txt  500 bytes");
    EXPECT_EQ(bytesOf(rx.install / "notes.txt"), payload);
}

TEST(ReceiveEndToEnd, BadBlocksAreAcceptedOnlyWhenTheOptionIsTicked) {
    // Long enough for the coder to use two interleaving groups; the burst
    // lies in the second, so block 0 (and the name) comes through.
    const auto payload = textPayload(15000, 5);
    auto air = transmission(payload, "report.txt", "10", 1.0, 2.0, "--snr 12 --seed 23");
    ASSERT_GT(air.size(), std::size_t(150 * kRate));
    // Frames 20 to 24 of 34, all in the second group of 17.
    addBurst(air, 1.0 + 2.0 + 4.4 * 20.5, 4.4 * 4, 24);

    TestStation rx;
    ASSERT_TRUE(rx.station->settings().AcceptBadBlocks);
    rx.hear(air);
    ASSERT_TRUE(rx.station->flags().decoding) << "the decoder was not started";
    ASSERT_TRUE(rx.waitForDecoder());
    const std::string status = rx.controls().label(Label::RxStatus).text;
    EXPECT_EQ(rx.station->rx().state().outcome, DecodeOutcome::Accepted) << status;
    EXPECT_NE(status.rfind("  0 bad", 0), 0u) << status;
    EXPECT_NE(status.find(" bad blocks"), std::string::npos) << status;
    EXPECT_EQ(rx.controls().label(Label::RxStatus).background, Colour::LightRed);
    EXPECT_FALSE(rx.station->rx().state().blockZeroBad);
    // The copy is kept at its full size with the blocks that did arrive in place.
    const auto copy = bytesOf(rx.install / "report.txt");
    ASSERT_EQ(copy.size(), payload.size());
    EXPECT_TRUE(std::equal(payload.begin(), payload.begin() + 2000, copy.begin()));
    EXPECT_NE(copy, payload);
    // Good block 0: MapMaker (on by default) stored the copy for repair.
    EXPECT_EQ(bytesOf(rx.install / "corrupt-#1" / "report.txt"), copy);
    EXPECT_EQ(rx.controls().label(Label::RxFile).text, " Saved by MapMaker: report.txt");

    // The same recording decoded again with the option off is a failure,
    // though MapMaker still keeps the copy.
    rx.station->options().toggleOption(Menu::AcceptBadBlocks);
    ASSERT_FALSE(rx.station->settings().AcceptBadBlocks);
    rx.station->rx().startDecoder();
    ASSERT_TRUE(rx.waitForDecoder());
    EXPECT_EQ(rx.station->rx().state().outcome, DecodeOutcome::Failed);
    EXPECT_EQ(rx.controls().label(Label::RxStatus).text,
              "  Decoding error!  ( no leader / trailer / too many errors )");
    EXPECT_EQ(bytesOf(rx.install / "corrupt-#2" / "report.txt"), copy);
}

TEST(ReceiveEndToEnd, NoTransmissionInTheRecordingIsADecodingError) {
    TestStation rx(false);
    rx.station->shortcut(Shortcut::F2);
    rx.silence(3.0);
    rx.station->shortcut(Shortcut::F2);
    rx.silence(0.1);
    rx.station->rx().startDecoder();
    ASSERT_TRUE(rx.waitForDecoder());
    EXPECT_EQ(rx.station->rx().state().outcome, DecodeOutcome::Failed);
    EXPECT_EQ(rx.controls().label(Label::RxStatus).text,
              "  Decoding error!  ( no leader / trailer / too many errors )");
    for (const auto& hook : rx.spy.hooks) EXPECT_TRUE(hook != "autosalva" && hook != "mostraetum") << hook;
}

TEST(ReceiveEndToEnd, MissingDecoderBatchFileLeavesTheRunGoingAndTheAdviceWorks) {
    TestStation rx(false);
    fs::remove(rx.install / "rxkqv.bat");
    rx.station->shortcut(Shortcut::F2);
    rx.silence(1.0);
    rx.station->shortcut(Shortcut::F2);
    rx.silence(0.1);
    rx.station->rx().startDecoder();
    EXPECT_FALSE(rx.waitForDecoder(std::chrono::seconds(2)));
    EXPECT_TRUE(rx.station->flags().decoding);
    EXPECT_EQ(rx.controls().label(Label::RxStatus).text.rfind("  Decoding...    Please wait...    ", 0), 0u);
    rx.station->rx().rxStatusClick();
    ASSERT_FALSE(rx.op.boxes.empty());
    EXPECT_EQ(rx.op.boxes.back().text.rfind("If you want ABORT DECODING:", 0), 0u);
    // The shell that found no batch file has ended and been reaped.
    rx.launcher.reap();
    EXPECT_EQ(rx.launcher.running(), 0u);
}

}  // namespace
}  // namespace tavolk
