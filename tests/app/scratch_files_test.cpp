// The close deletes the scratch files of the run, and never one of the
// station folder's own files, whatever name a reception left in them.
#include <gtest/gtest.h>

#include "support/station_fixture.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;

TEST(ScratchFiles, TheCloseNeverDeletesAStationFile) {
    test::StationFixture f;
    Station& s = f.started();
    for (const char* own : {"i_view32.exe", "wav2bin", "txkqv.bat"}) test::touch(f.dir / own, "station's own");
    test::touch(f.dir / "pic.jp2", "received");
    // As a reception under another decoder could leave them.
    s.scratch().rxFile = "i_view32.exe";
    s.scratch().capturedPicture = "TXKQV.BAT";
    s.FormClose();
    for (const char* own : {"i_view32.exe", "wav2bin", "txkqv.bat"}) EXPECT_TRUE(fs::exists(f.dir / own)) << own;

    // A received file's own name is deleted as before.
    test::StationFixture g;
    Station& t = g.started();
    test::touch(g.dir / "pic.jp2", "received");
    t.scratch().rxFile = "pic.jp2";
    t.FormClose();
    EXPECT_FALSE(fs::exists(g.dir / "pic.jp2"));
}

}  // namespace
}  // namespace tavolk
