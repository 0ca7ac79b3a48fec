// Received-file handling as the station runs it: the decode monitor finds the
// decoder's log and hands the file over; what lands in "autosave" and in the
// RX picture.
#include <gtest/gtest.h>

#include "imaging/test_pictures.h"
#include "support/decoder_log_fixture.h"
#include "support/station_fixture.h"
#include "tools/reception_log.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;
using test::LogShape;

struct Reception : test::StationFixture {
    Station& s;
    Reception() : s(started()) {}
    // A decode whose decoder leaves `name` (a 640 x 480 picture when `picture`) and its log.
    void decode(const LogShape& spec, bool picture) {
        s.rx().startDecoder();
        if (picture)
            s.pictureFiles().save(test::rampPicture(640, 480), dir / spec.name);
        else
            test::touch(dir / spec.name, "piece bytes");
        test::writeLines(dir / "wkqv.txt", test::decoderLog(spec));
        clock.advance(1000);
        s.rx().decodeMonitorTick();
    }
};

TEST(ReceivedFilesInTheStation, CleanPictureIsAutosavedAndShownOnTheRxTab) {
    Reception r;
    r.decode({.name = "pic.jpg"}, true);
    EXPECT_TRUE(fs::exists(r.dir / "autosave" / "pic.jpg"));
    const PictureView& p = r.s.receivedFiles().picture();
    ASSERT_TRUE(p.hasPicture());
    EXPECT_EQ(p.picture->width, 640);
    EXPECT_TRUE(p.stretch);
    EXPECT_EQ(r.s.controls().tab, Tab::Rx);
    EXPECT_TRUE(r.s.receivedFiles().pictureCommandsEnabled());
    EXPECT_EQ(r.s.controls().label(Label::RxFile).text.substr(0, 16), " Saved: pic.jpg ");

    // A new decode deletes the received file; a click opens the autosaved copy.
    r.s.rx().startDecoder();
    ASSERT_FALSE(fs::exists(r.dir / "pic.jpg"));
    r.s.receivedFiles().rxPictureClick();
    EXPECT_EQ(r.s.pictureViewer().showRequests(), 1u);
    EXPECT_EQ(r.s.pictureViewer().caption(), "pic.jpg  640x480");
}

TEST(ReceivedFilesInTheStation, SplitPiecesAreShownButNeverAutosaved) {
    Reception r;
    r.decode({.name = "holiday.jpg.01of05"}, false);
    EXPECT_FALSE(fs::exists(r.dir / "autosave" / "holiday.jpg.01of05"));
    EXPECT_TRUE(fs::exists(r.dir / "rx-split" / "holiday.jpg.01of05"));
    EXPECT_EQ(r.s.receivedFiles().picture().texts,
              (std::vector<PictureText>{{10, 15, "Received file:"}, {10, 35, "holiday.jpg.01of05"}}));
}

TEST(ReceivedFilesInTheStation, PictureWithBadBlocksGoesToTheRendererInTheStationFolder) {
    Reception r;
    r.s.settings().UseIrfanView = true;
    r.s.settings().AcceptBadBlocks = true;
    r.decode({.name = "pic.jpg", .marks = test::blockMarks(4, {3})}, true);
    const auto& started = r.launcher.started;
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.back().program, (r.dir / "i_view32.exe").string());
    EXPECT_EQ(started.back().args.at(1), "/clipcopy");
    EXPECT_TRUE(r.s.receivedFiles().watchingClipboard());
    EXPECT_EQ(r.clipboard.text, "nada");
    EXPECT_FALSE(fs::exists(r.dir / "autosave" / "pic.jpg"));  // bad blocks are not kept by default
}

TEST(ReceivedFilesInTheStation, EveryReceptionIsLoggedWhereItIsKept) {
    Reception r;
    r.s.settings().AcceptBadBlocks = true;
    r.decode({.name = "pic.jpg", .scores = {0.1, 0.8, 0.05, 0.05}}, true);
    r.decode({.name = "bad,\"one\".jpg", .marks = test::blockMarks(6, {2, 4})}, true);  // not autosaved
    r.decode({.name = "holiday.jpg.01of05"}, false);                                    // a piece: logged once joined
    r.s.settings().SaveWithTimeStamp = true;
    r.decode({.name = "note.txt", .scores = {0.0, 0.0, 0.1, 0.9}}, false);

    const std::vector<ReceptionRecord> log = readReceptionLog(r.dir.path());
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].file, "autosave/pic.jpg");
    EXPECT_EQ(log[0].size, std::int64_t(fs::file_size(r.dir / "autosave" / "pic.jpg")));
    EXPECT_EQ(log[0].mode, 20);
    EXPECT_EQ(log[0].blocks, 4);
    EXPECT_EQ(log[0].badBlocks, 0);
    EXPECT_FALSE(log[0].repaired);
    EXPECT_EQ(log[1].file, "bad,\"one\".jpg");
    EXPECT_EQ(log[1].blocks, 6);
    EXPECT_EQ(log[1].badBlocks, 2);
    EXPECT_EQ(log[1].mode, 10);
    // Stamped by the autosave: the log names the stamped copy.
    EXPECT_EQ(log[2].file.rfind("autosave/", 0), 0u);
    EXPECT_EQ(log[2].file.substr(log[2].file.size() - 9), "-note.txt");
    EXPECT_TRUE(fs::exists(r.dir / log[2].file));
    EXPECT_EQ(log[2].mode, 70);
    EXPECT_EQ(log[2].time.size(), 19u);  // "2026-12-13 20:15:02"
}

}  // namespace
}  // namespace tavolk
