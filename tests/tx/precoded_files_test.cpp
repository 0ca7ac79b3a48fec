/*
 * Covers the ten-slot transmit history with its copies in last-tx, and the naming of precoded
 * files. It also covers saving and quick-loading precoded, waterfall message and waterfall picture
 * files. Each test drives a TxFixture: files are made with outside or sized, and the next file
 * dialog answer is pushed onto op.files. Results are read from the settings, the labels, the
 * status line and the files left in the fixture folder.
 */
#include <gtest/gtest.h>

#include "tx/transmit_chain.h"
#include "tx_fixture.h"

namespace tavolk::test {
namespace {

namespace fs = std::filesystem;

// Starts (and at once ends) an RDFT transmission of `file`: the history records it.
void send(TxFixture& f, const fs::path& file) {
    // send skips coding by setting the file name and a one-second count directly. One second after
    // Transmit the countdown ends and the history is written.
    f.tx().state().txFile = file.string();
    f.tx().state().txSeconds = 1;
    f.press(Button::Transmit);
    f.second();
}

TEST(TxHistory, ElevenFilesKeepTheLastTen) {
    TxFixture f;
    for (int i = 1; i <= 11; ++i) send(f, f.outside("f" + std::to_string(i) + ".jpg", 100 + i));
    const auto& h = f.st().settings().TxHistory;
    // Eleven sends go into ten slots, so f1 falls out: slot 0 holds f2, slot 9 holds f11, and f1's
    // copy in last-tx is deleted with it.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(h[std::size_t(i)], "f" + std::to_string(i + 2) + ".jpg");
    EXPECT_FALSE(fs::exists(f.dir / "last-tx" / "f1.jpg"));
    for (int i = 2; i <= 11; ++i) EXPECT_TRUE(fs::exists(f.dir / "last-tx" / ("f" + std::to_string(i) + ".jpg")));
}

TEST(TxHistory, TheSameFileTwiceKeepsOneEntryAndRefreshesItsCopy) {
    TxFixture f;
    send(f, f.outside("a.txt", 10));
    send(f, f.outside("a.txt", 20));
    const auto& h = f.st().settings().TxHistory;
    // A repeat is moved, not added. a.txt appears once, slot 8 stays empty, and its copy takes the
    // new 20-byte size.
    EXPECT_EQ(std::count(h.begin(), h.end(), "a.txt"), 1);
    EXPECT_EQ(h[8], "");
    EXPECT_EQ(fs::file_size(f.dir / "last-tx" / "a.txt"), 20u);
}

TEST(TxHistory, SplitPiecesKeepTheirSourceUntilTheLastPieceGoes) {
    TxFixture f;
    f.outside("pic.jp2", 3000);
    // Pieces named pic.jp2.01of02 and pic.jp2.02of02 make last-tx keep a copy of the whole
    // 3000-byte pic.jp2, not of the 1000-byte pieces.
    for (int n = 1; n <= 2; ++n) send(f, f.outside("pic.jp2.0" + std::to_string(n) + "of02", 1000));
    EXPECT_EQ(fs::file_size(f.dir / "last-tx" / "pic.jp2"), 3000u);
    // Two pieces plus eight files fill the ten slots. g9 then pushes out the first piece and g10
    // the second, and only then does the source copy go.
    for (int i = 1; i <= 8; ++i) send(f, f.outside("g" + std::to_string(i) + ".txt", 10));
    EXPECT_TRUE(fs::exists(f.dir / "last-tx" / "pic.jp2"));  // both pieces still listed
    send(f, f.outside("g9.txt", 10));
    EXPECT_TRUE(fs::exists(f.dir / "last-tx" / "pic.jp2"));  // one piece left
    send(f, f.outside("g10.txt", 10));
    EXPECT_FALSE(fs::exists(f.dir / "last-tx" / "pic.jp2"));
}

TEST(Precoded, NamesOfPrecodedFiles) {
    const std::pair<const char*, const char*> names[] = {{"pic.jp2", "pic-jp2.pcw"},
                                                         {"NOCALL-pic.jp2", "NOCALL-pic-jp2.pcw"},
                                                         {"noext", "noext.pcw"},
                                                         {"a.b.c", "a-b.c.pcw"}};
    // The first dot becomes a hyphen and .pcw is added: a.b.c gives a-b.c.pcw, and a name with no
    // dot only gets .pcw.
    for (const auto& [coded, pcw] : names) EXPECT_EQ(precodedName(coded), pcw);
    const std::pair<const char*, const char*> shown[] = {
        {"pic-jp2.pcw", "pic.jp2"}, {"x-html.pcw", "x-html"}, {"NOCALL-a-gif.pcw", "NOCALL-a.gif"}, {"ab.pcw", "ab"}};
    // Display names drop .pcw and restore a dot in pic-jp2 and NOCALL-a-gif, yet x-html is left as
    // it is.
    for (const auto& [file, display] : shown) EXPECT_EQ(precodedDisplayName(file), display);
}

TEST(Precoded, SavedPictureIsFoundAgainByTheImageQuickLoad) {
    TxFixture f;
    f.choose(f.outside("pic.jp2", 4000));
    // The coder yields 661500 bytes. One second later the coding monitor sees the coding done and
    // enables saving.
    f.coderSucceeds(661500);
    f.clock.advance(1000);
    f.tx().codingMonitorTick();
    ASSERT_TRUE(f.c().menu(Menu::SaveAsPrecoded).enabled);
    f.tx().saveAsPrecoded();
    EXPECT_EQ(f.status(), " Saved in precoded folder.");
    EXPECT_FALSE(f.c().menu(Menu::SaveAsPrecoded).enabled);
    // Saved names take the call sign prefix, NOCALL here, and the picture is copied beside its
    // .pcw.
    EXPECT_EQ(fs::file_size(f.dir / "precoded" / "NOCALL-pic-jp2.pcw"), 661500u);
    EXPECT_EQ(fs::file_size(f.dir / "precoded" / "NOCALL-pic.jp2"), 4000u);

    // The working wav and the ready flag are both removed, so the load below must rebuild them
    // from the precoded folder.
    fs::remove(f.dir / "woutkqv.wav");
    f.st().flags().codedFileReady = false;
    f.op.files.push_back((f.dir / "precoded" / "NOCALL-pic.jp2").string());
    f.tx().loadPrecodedWav();
    EXPECT_EQ(fs::file_size(f.dir / "woutkqv.wav"), 661500u);
    // 661500 bytes at 22050 a second are 30 s, and the label shows 30 while the count is 31.
    // 661500 / 1024 gives 645 Kb, rounded down.
    EXPECT_EQ(f.tx().state().txSeconds, 31);
    EXPECT_EQ(f.c().label(Label::TxInfo).text, " Time for TX = 30 sec.     Coded Wav file = 645 Kb");
    EXPECT_EQ(f.c().label(Label::TxFile).text, " Precoded file : NOCALL-pic.jp2");
    EXPECT_TRUE(f.st().flags().codedFileReady);
    EXPECT_TRUE(f.c().button(Button::Transmit).enabled);
    EXPECT_EQ(f.tx().state().picture.file, (f.dir / "precoded" / "NOCALL-pic.jp2").string());
}

TEST(Precoded, AutosaveAfterCodingWhenTicked) {
    TxFixture f;
    f.st().settings().SaveTxAsPrecoded = true;
    f.ready(22050, "note.txt");
    EXPECT_EQ(f.status(), " Autosaved in precoded folder.");
    EXPECT_TRUE(fs::exists(f.dir / "precoded" / "NOCALL-note-txt.pcw"));
    EXPECT_FALSE(fs::exists(f.dir / "precoded" / "NOCALL-note.txt")) << "only pictures are copied beside";
}

TEST(Precoded, MissingPcwBesideAPictureIsReported) {
    TxFixture f;
    // Only the picture exists, so the load looks for lonely-jpg.pcw beside it and fails.
    const fs::path pic = f.sized(f.dir / "precoded" / "lonely.jpg", 100);
    f.op.files.push_back(pic.string());
    f.tx().loadPrecodedWav();
    EXPECT_EQ(f.op.boxes.back().text,
              "Precoded wav file not found !\r\r" + (f.dir / "precoded" / "lonely-jpg.pcw").string());
    EXPECT_FALSE(f.st().flags().codedFileReady);
    EXPECT_EQ(f.tx().state().txFile, pic.string());
}

TEST(Precoded, QuickLoadsSetTheirSecondsAndLines) {
    TxFixture f;
    f.sized(f.dir / "precoded" / "x-html.pcw", 661500);
    f.op.files.push_back((f.dir / "precoded" / "x-html.pcw").string());
    f.tx().quickLoadPrecoded();
    // The same 661500 bytes give a count of 31 here, and a .pcw turns the abort tone on.
    EXPECT_EQ(f.tx().state().txSeconds, 31);
    EXPECT_EQ(f.c().label(Label::TxFile).text, " Precoded file : x-html");
    EXPECT_TRUE(f.st().flags().abortTone);
    ASSERT_EQ(f.tx().state().picture.texts.size(), 1u);
    EXPECT_EQ(f.tx().state().picture.texts[0].text, "Precoded file for TX. No preview !");

    // Waterfall message: (W + 11027) / 22050 to the nearest; no abort tone.
    f.sized(f.dir / "precoded" / "hi.pmw", 22050 * 3 - 11027 + 11025);  // exactly 3.5 s: to the even 4
    f.op.files.push_back((f.dir / "precoded" / "hi.pmw").string());
    f.tx().quickLoadWaterfallMessage();
    EXPECT_EQ(f.tx().state().txSeconds, 4);
    EXPECT_EQ(f.c().label(Label::TxFile).text, " WF msg: hi");
    EXPECT_FALSE(f.st().flags().abortTone);

    // Waterfall picture: W / 22050 to the nearest, halves to even; preview from the ".wfi".
    f.sized(f.dir / "precoded" / "pic.wfp", 22050 * 2 + 11025);
    f.sized(f.dir / "precoded" / "pic.wfi", 500);
    f.op.files.push_back((f.dir / "precoded" / "pic.wfp").string());
    // 55125 bytes are 2.5 s, which goes to the even 2, and 55125 / 1024 gives 53 Kb. The temporary
    // preview picture is not left behind.
    f.tx().quickLoadWaterfallPicture();
    EXPECT_EQ(f.tx().state().txSeconds, 2);
    EXPECT_EQ(f.c().label(Label::TxInfo).text, " Time for TX = 2 sec.     Coded WF picture = 53 Kb");
    EXPECT_EQ(f.c().label(Label::TxFile).text, " Waterfall picture : pic.wfp");
    EXPECT_FALSE(f.tx().state().picture.file.empty());
    EXPECT_FALSE(fs::exists(f.dir / "precoded" / "wfpictmp.jpg"));
    EXPECT_EQ(f.tx().state().audioTxPath, (f.dir / "woutkqv.wav").string());
}

}  // namespace
}  // namespace tavolk::test
