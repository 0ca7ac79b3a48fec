// Repairing a corrupt reception through the real coder and decoder: the
// station hears transmissions spoilt by bursts of noise or fades, keeps the
// corrupt copies, and mends them either by merging two receptions (MapMaker)
// or by asking the sender for the bad blocks alone (the Bad Block Report).
#include <gtest/gtest.h>

#include "e2e/e2e_station.h"
#include "repair/report_file.h"

namespace tavolk {
namespace {

using namespace e2e;
namespace fs = std::filesystem;

// Two receptions of one long transmission, each spoilt by a burst in a
// different part: MapMaker stores the first corrupt copy with its map and
// report, and merges the second into a whole file.
TEST(RepairEndToEnd, TwoCorruptReceptionsAreMergedIntoTheWholeFile) {
    const auto payload = textPayload(30000, 6);
    const auto clean = transmission(payload, "logbook.txt", "10", 1.0, 2.0, "--snr 12 --seed 25");
    ASSERT_GT(clean.size(), std::size_t(290 * kRate));  // 68 frames: three groups
    auto first = clean, second = clean;
    addBurst(first, 1.0 + 2.0 + 4.4 * 30.5, 4.4 * 4, 26);   // the second group
    addBurst(second, 1.0 + 2.0 + 4.4 * 52.5, 4.4 * 4, 27);  // the third

    TestStation rx;
    ASSERT_TRUE(rx.station->settings().OpenMapMakerOrBbr);
    rx.hear(first);
    ASSERT_TRUE(rx.waitForDecoder());
    ASSERT_EQ(rx.station->rx().state().outcome, DecodeOutcome::Accepted) << rx.controls().label(Label::RxStatus).text;
    // Stored by itself: the copy, the log, the map and the report.
    const fs::path corrupt1 = rx.install / "corrupt-#1";
    for (const char* f : {"logbook.txt", "logbook.txt.log", "logbook.txt.map", "logbook.txt.bbr"})
        EXPECT_TRUE(fs::exists(corrupt1 / f)) << f;
    const auto map = bytesOf(corrupt1 / "logbook.txt.map");
    ASSERT_EQ(map.size(), payload.size());
    EXPECT_EQ(map.front(), '1');
    EXPECT_NE(std::find(map.begin(), map.end(), '0'), map.end());
    // Bytes the map calls good are the sent ones.
    const auto copy = bytesOf(corrupt1 / "logbook.txt");
    ASSERT_EQ(copy.size(), payload.size());
    for (std::size_t i = 0; i < map.size(); ++i) {
        if (map[i] == '1') {
            ASSERT_EQ(copy[i], payload[i]) << "byte " << i;
        }
    }

    rx.silence(1.0);
    rx.hear(second);
    ASSERT_TRUE(rx.waitForDecoder());
    EXPECT_EQ(rx.controls().label(Label::RxStatus).text, " The data file has been fixed and contains NO errors !");
    EXPECT_EQ(bytesOf(rx.install / "logbook.txt"), payload);
    EXPECT_EQ(bytesOf(rx.install / "autosave" / "logbook.txt"), payload);
    // Nothing left to repair: the stored copies are gone.
    EXPECT_FALSE(fs::exists(corrupt1 / "logbook.txt"));
    EXPECT_FALSE(fs::exists(rx.install / "corrupt-#2" / "logbook.txt"));
}

// What the station coded last, as it goes on the air: its coded WAV.
std::vector<std::int16_t> codedAir(TestStation& s) {
    std::vector<std::int16_t> air(std::size_t(kRate), 0);
    const auto coded = wavSamples(s.install / "woutkqv.wav");
    air.insert(air.end(), coded.begin(), coded.end());
    air.resize(air.size() + std::size_t(2 * kRate), 0);
    return air;
}

// A sender that sent "report.txt" under its call sign and keeps it in its history.
void keepsInHistory(TestStation& sender, const std::vector<std::uint8_t>& payload) {
    sender.station->settings().CallSign = "PY2ABC";
    fs::create_directories(sender.install / "last-tx");
    writeBytes(sender.install / "last-tx" / "report.txt", payload);
    sender.station->settings().TxHistory[0] = "report.txt";
}

// The operator picks the report in the chooser: it is coded as the request.
void codeTheRequest(TestStation& requester) {
    BadBlockReport& ask = requester.station->badBlockReport();
    ask.clickBbr();
    ASSERT_EQ(ask.chooser().files(), std::vector<std::string>{"PY2ABC-report.txt.bbr"});
    ask.chooseReport("PY2ABC-report.txt.bbr");
    ASSERT_TRUE(requester.waitForCoder());
    ASSERT_TRUE(requester.station->flags().codedFileReady);
}

// The sender hears the request and codes the blocks by itself.
void serveTheRequest(TestStation& sender, TestStation& requester) {
    sender.hear(codedAir(requester));
    ASSERT_TRUE(sender.waitForDecoder());
    ASSERT_EQ(sender.station->rx().state().rxFile, "bbreport.rpt");
    const std::string blockFile = sender.station->scratch().bbrBlockFile;
    ASSERT_EQ(blockFile.rfind("BBR-PY2ABC-report.txt-#-", 0), 0u) << blockFile;
    ASSERT_TRUE(sender.waitForCoder());
    ASSERT_TRUE(sender.station->flags().codedFileReady);
}

// A listener hears the block file and mends its stored copy with it.
void hearsTheBlocksAndIsMended(TestStation& listener, const std::vector<std::int16_t>& air,
                               const std::vector<std::uint8_t>& payload) {
    const fs::path corrupt1 = listener.install / "corrupt-#1";
    listener.hear(air);
    ASSERT_TRUE(listener.waitForDecoder());
    EXPECT_EQ(listener.station->rx().state().rxFile, "PY2ABC-report.txt");
    EXPECT_EQ(listener.controls().label(Label::RxStatus).text, " File repaired !");
    EXPECT_EQ(bytesOf(listener.install / "PY2ABC-report.txt"), payload);
    EXPECT_FALSE(fs::exists(corrupt1 / "PY2ABC-report.txt"));
    EXPECT_FALSE(fs::exists(corrupt1 / "PY2ABC-report.txt.bbr"));
}

// The requester gets a corrupt copy, sends its report; the sender finds the
// file in its TX history and codes just the bad blocks; the requester patches
// its copy with them. Every file crosses the air through the real coder and
// decoder.
TEST(RepairEndToEnd, BadBlocksAskedForAreSentAloneAndMendTheCopy) {
    const auto payload = textPayload(15000, 7);
    TestStation sender, requester;
    keepsInHistory(sender, payload);
    requester.station->settings().CallSign = "LU1XYZ";

    auto air = transmission(payload, "PY2ABC-report.txt", "10", 1.0, 2.0, "--snr 12 --seed 31");
    addBurst(air, 1.0 + 2.0 + 4.4 * 20.5, 4.4 * 4, 32);  // the second group of frames
    requester.hear(air);
    ASSERT_TRUE(requester.waitForDecoder());
    ASSERT_EQ(requester.station->rx().state().outcome, DecodeOutcome::Accepted);
    ASSERT_TRUE(fs::exists(requester.install / "corrupt-#1" / "PY2ABC-report.txt.bbr"));

    codeTheRequest(requester);
    serveTheRequest(sender, requester);
    hearsTheBlocksAndIsMended(requester, codedAir(sender), payload);
}

// The bad blocks a stored copy's report lists.
std::vector<std::uint16_t> reportedBlocks(TestStation& listener) {
    std::string problem;
    const BbrRequest r = readReport(listener.install / "corrupt-#1" / "PY2ABC-report.txt.bbr", problem);
    EXPECT_EQ(problem, "");
    return r.blocks;
}

// Two listeners hear one transmission through a fade on the sender's path,
// each on its own noise, and keep the same damaged copy. Only the first asks
// for the bad blocks; both hear the request and the block file, and the one
// block file mends both copies.
TEST(RepairEndToEnd, OneServedBlockFileMendsEveryListenersCopy) {
    const auto payload = textPayload(15000, 7);
    TestStation sender, asking, listening;
    keepsInHistory(sender, payload);
    asking.station->settings().CallSign = "LU1XYZ";
    listening.station->settings().CallSign = "CE3QRS";

    auto sent = codedTransmission(payload, "PY2ABC-report.txt", "10", 1.0, 2.0);
    addFade(sent, 1.0 + 2.0 + 4.4 * 20.5, 4.4 * 4);  // the second group of frames
    for (auto [listener, seed] : {std::pair{&asking, 33}, std::pair{&listening, 34}}) {
        listener->hear(throughChannel(sent, "--snr 12 --seed " + std::to_string(seed)));
        ASSERT_TRUE(listener->waitForDecoder());
        ASSERT_EQ(listener->station->rx().state().outcome, DecodeOutcome::Accepted);
    }
    const auto lost = reportedBlocks(asking);
    ASSERT_FALSE(lost.empty());
    ASSERT_EQ(reportedBlocks(listening), lost);

    codeTheRequest(asking);
    const auto request = codedAir(asking);
    // The request is not for the listener: it serves nothing and keeps its copy.
    listening.hear(request);
    ASSERT_TRUE(listening.waitForDecoder());
    EXPECT_EQ(listening.station->rx().state().rxFile, "bbreport.rpt");
    EXPECT_FALSE(listening.station->flags().codedFileReady);
    ASSERT_TRUE(fs::exists(listening.install / "corrupt-#1" / "PY2ABC-report.txt"));

    serveTheRequest(sender, asking);
    const auto blocks = codedAir(sender);
    hearsTheBlocksAndIsMended(asking, blocks, payload);
    hearsTheBlocksAndIsMended(listening, blocks, payload);
    // Never asked, the listener keeps no request.
    EXPECT_FALSE(fs::exists(listening.install / "corrupt-#1" / "bbreport.rpt"));
}

}  // namespace
}  // namespace tavolk
