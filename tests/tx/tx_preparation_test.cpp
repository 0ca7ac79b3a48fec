/*
 * Exercises the preparation half of the transmit chain through TxFixture, a started station on
 * fakes with a manual clock. Each test chooses or hands over a file, then checks what the chain
 * decides: the size checks, the coded name and coder arguments, the redundancy used, and the
 * labels, menus and flags it sets. A file counts as coded only after the fixture writes the
 * coder's WAV and log and a codingMonitorTick reads them, so tests keep that order. The mode
 * window, the preview and the split coding loop follow the same path to the coder.
 */
#include <gtest/gtest.h>

#include "tx/transmit_chain.h"
#include "tx_fixture.h"

namespace tavolk::test {
namespace {

namespace fs = std::filesystem;

// One row of the size table: the file size written, whether a confirm box must appear, whether the
// coder must start, and the warning expected if the file is refused.
struct SizeCase {
    std::int64_t bytes;
    bool asks;
    bool coded;           // with a Yes to any question
    const char* warning;  // nullptr: none
};

// Pins the thresholds: up to 12000 bytes is coded without a question, 12001 to 63999 asks first,
// and 64000 or more is refused; a missing or empty file is "File not found !".
TEST(TxPreparation, SizeChecksDecideBetweenCodingAskingAndRefusing) {
    const SizeCase cases[] = {
        {12000, false, true, nullptr},
        {12001, true, true, nullptr},
        {63999, true, true, nullptr},
        {64000, false, false, "File too large: 64000 bytes !\r\rFile size must be less than 64 kB !"},
        {-1, false, false, "File not found !"},
        {0, false, false, "File not found !"},
    };
    // Each case gets its own fixture so the boxes, the launcher and the TX file from one case
    // cannot leak into the next.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.bytes);
        TxFixture f;
        // A previous TX file is planted so a refusal can be seen to leave it untouched.
        f.tx().state().txFile = "/earlier/choice.jpg";
        // A queued Yes lets the asking cases go on to the coder, so coded is true for all three
        // accepted sizes.
        f.op.answers.push_back(true);
        // A negative size writes no file at all, so the chosen path does not exist; size 0 writes
        // an empty file, and both give the same warning.
        const fs::path file = k.bytes < 0 ? f.dir / "outside" / "gone.jpg" : f.outside("f.jpg", k.bytes);
        f.choose(file);
        // Asked is true only if some box of kind "confirm" was shown; warnings alone do not count.
        const bool asked = !f.op.boxes.empty() && std::any_of(f.op.boxes.begin(), f.op.boxes.end(),
                                                              [](const auto& b) { return b.kind == "confirm"; });
        EXPECT_EQ(asked, k.asks);
        EXPECT_EQ(f.launcher.coderStarted(), k.coded);
        if (k.warning) {
            ASSERT_EQ(f.op.boxes.back().kind, "warn");
            EXPECT_EQ(f.op.boxes.back().text, k.warning);
            EXPECT_EQ(f.tx().state().txFile, "/earlier/choice.jpg");
        } else {
            EXPECT_EQ(f.tx().state().txFile, file.string());
        }
    }
}

// The last received file goes out again from a copy in "tavtemp": files in
// the install folder are never sent. The copy of the time before goes first;
// a name that is gone is "File not found !" and leaves the TX file as it was.
TEST(TxPreparation, TheReceivedFileIsCodedAgainFromACopyInTavtemp) {
    // The received file sits in the install folder itself, which is where the scratch rxFile name
    // is looked up.
    TxFixture f;
    f.sized(f.dir / "first.txt", 3000);
    f.st().scratch().rxFile = "first.txt";
    f.tx().recodeReceivedFile();
    const fs::path tavtemp = f.dir / "tavtemp";
    EXPECT_EQ(f.tx().state().txFile, (tavtemp / "first.txt").string());
    EXPECT_EQ(f.tx().state().txFolder, tavtemp.string());
    EXPECT_TRUE(fs::exists(tavtemp / "first.txt"));
    EXPECT_TRUE(fs::exists(f.dir / "first.txt")) << "the received file itself stays";
    std::string args;
    ASSERT_TRUE(f.launcher.coderStarted(&args));
    // The coded name gains the "NOCALL-" prefix and the default redundancy 20 follows it as the
    // coder's arguments.
    EXPECT_EQ(args, "NOCALL-first.txt 20");
    // While the coder runs, the decode self-test stays off; it comes back only once a coded file
    // is ready.
    EXPECT_FALSE(f.c().menu(Menu::DecodeSelfTest).enabled);

    // The first coding is finished before the second recode, so the chain is free to start again.
    f.coderSucceeds(44100);
    f.clock.advance(1000);
    f.tx().codingMonitorTick();
    f.sized(f.dir / "second.txt", 2000);
    f.st().scratch().rxFile = "second.txt";
    f.tx().recodeReceivedFile();
    // The earlier tavtemp copy is deleted before the new one is made, so tavtemp holds one
    // received copy at a time.
    EXPECT_FALSE(fs::exists(tavtemp / "first.txt"));
    EXPECT_TRUE(fs::exists(tavtemp / "second.txt"));

    f.st().scratch().rxFile = "gone.txt";
    f.tx().recodeReceivedFile();
    EXPECT_EQ(f.op.boxes.back().text, "File not found !");
    EXPECT_EQ(f.tx().state().txFile, (tavtemp / "second.txt").string());
}

// With 20000 bytes at redundancy 20 the question quotes 224 seconds; the table below pins the
// estimate for each redundancy at that size.
TEST(TxPreparation, QuestionEstimatesTheAirTimeAndNoKeepsThePreviousFile) {
    TxFixture f;
    f.tx().state().txFile = "/earlier/choice.jpg";
    // A queued No makes the chain drop the new choice and start nothing.
    f.op.answers.push_back(false);
    f.choose(f.outside("big.zip", 20000));
    ASSERT_EQ(f.op.boxes.back().kind, "confirm");
    EXPECT_EQ(f.op.boxes.back().text,
              "This file has  20000 bytes, and will take\r\rabout   224  seconds to transmit,\r\r"
              "using the selected redundancy of  20 %. \r\rDo you want to continue ?");
    EXPECT_EQ(f.tx().state().txFile, "/earlier/choice.jpg");
    EXPECT_FALSE(f.launcher.coderStarted());

    const std::pair<const char*, std::int64_t> k[] = {{"10", 204}, {"20", 224}, {"40", 304}, {"70", 564}, {"100", 704}};
    for (const auto& [mode, seconds] : k) EXPECT_EQ(estimatedSeconds(20000, mode), seconds) << mode;
}

// Three fixtures: blanks and ampersands become underscores; a name already carrying the prefix is
// not prefixed twice; with AddIdToFileName off no prefix is added.
TEST(TxPreparation, CodedNameReplacesBlanksAndAmpersandsAndCarriesTheCall) {
    TxFixture f;
    f.choose(f.outside("my pic&1.jpg", 3000));
    std::string args;
    ASSERT_TRUE(f.launcher.coderStarted(&args));
    EXPECT_EQ(args, "NOCALL-my_pic_1.jpg 20");
    // The coder is given a copy under the coded name in the install folder; a later test shows
    // that copy removed once coding succeeds.
    EXPECT_TRUE(fs::exists(f.dir / "NOCALL-my_pic_1.jpg"));
    EXPECT_EQ(f.c().label(Label::TxFile).text, " File : NOCALL-my_pic_1.jpg    3000 bytes");
    EXPECT_EQ(f.c().label(Label::TxInfo).text, " Coding file for TX.  Wait...");
    EXPECT_TRUE(f.st().flags().codingInProgress);
    // Loading another file is blocked while this one is being coded.
    EXPECT_FALSE(f.c().menu(Menu::LoadAnyFile).enabled);

    TxFixture g;
    g.choose(g.outside("NOCALL-x.jpg", 3000));
    ASSERT_TRUE(g.launcher.coderStarted(&args));
    EXPECT_EQ(args, "NOCALL-x.jpg 20");

    TxFixture h;
    h.st().settings().AddIdToFileName = false;
    h.choose(h.outside("a b.txt", 3000));
    ASSERT_TRUE(h.launcher.coderStarted(&args));
    EXPECT_EQ(args, "a_b.txt 20");
}

// Files under 160 bytes are coded with at least 40: modes 10 and 20 become 40, while 70 and 100
// are kept; at 160 bytes the chosen mode 10 is used as it is.
TEST(TxPreparation, ShortFilesGoOutWithFortyPercentUnlessSeventy) {
    const struct {
        std::int64_t bytes;
        const char* mode;
        const char* args;
    } cases[] = {{100, "10", "NOCALL-s.txt 40"},   {100, "20", "NOCALL-s.txt 40"}, {100, "70", "NOCALL-s.txt 70"},
                 {100, "100", "NOCALL-s.txt 100"}, {159, "20", "NOCALL-s.txt 40"}, {160, "10", "NOCALL-s.txt 10"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.bytes) + " at " + k.mode);
        TxFixture f;
        f.st().settings().TxMode = k.mode;
        f.choose(f.outside("s.txt", k.bytes));
        std::string args;
        ASSERT_TRUE(f.launcher.coderStarted(&args));
        EXPECT_EQ(args, k.args);
    }
}

// The chain checks the chosen file's folder, not its size: a 500-byte file that would otherwise be
// coded at once is refused because it lies in the install folder.
TEST(TxPreparation, FilesOfTheInstallFolderAreNeverCoded) {
    TxFixture f;
    const fs::path inside = f.sized(f.dir / "mine.txt", 500);
    f.op.files.push_back(inside.string());
    f.tx().loadPictureWithPreview();
    ASSERT_FALSE(f.op.boxes.empty());
    // The warning must begin with this text; rfind at position 0 returns 0 only on a prefix match.
    EXPECT_EQ(f.op.boxes.back().text.rfind("Do NOT send files from this folder :\r\r", 0), 0u);
    EXPECT_NE(f.op.boxes.back().text.find("\r\rThis folder is used for TAVOLK installation and scratch."),
              std::string::npos);
    EXPECT_FALSE(f.launcher.coderStarted());
}

TEST(TxPreparation, CoderSuccessMakesTheFileReadyToSend) {
    TxFixture f;
    // The coding speed is bytes per second; the progress bar's maximum is the file size over it,
    // 6000 / 300 = 20.
    f.st().settings().CodingSpeed = 300;
    f.choose(f.outside("pic.jpg", 6000));
    EXPECT_TRUE(f.c().progress(ProgressBar::Coding).visible);
    EXPECT_EQ(f.c().progress(ProgressBar::Coding).maximum, 20);
    EXPECT_FALSE(f.c().button(Button::Transmit).enabled);

    // Each monitor tick counts one second of coding, even with the clock not advanced, as the "1
    // sec." and "2 sec." labels show.
    f.tx().codingMonitorTick();  // the coder still works
    EXPECT_EQ(f.c().label(Label::TxInfo).text, " Coding file for TX.  1 sec.");
    const ColourValue first = f.c().label(Label::TxInfo).background;
    f.tx().codingMonitorTick();
    EXPECT_EQ(f.c().label(Label::TxInfo).text, " Coding file for TX.  2 sec.");
    const ColourValue second = f.c().label(Label::TxInfo).background;
    // The info line alternates between SkyBlue and Aqua on each tick; either may come first.
    EXPECT_NE(first, second) << "the line blinks";
    EXPECT_TRUE((first == Colour::SkyBlue && second == Colour::Aqua) ||
                (first == Colour::Aqua && second == Colour::SkyBlue));
    // A click on the TX status while the coder runs shows the abort advice; after coding it shows
    // nothing.
    f.tx().txStatusClick();
    EXPECT_EQ(f.op.boxes.back().text, TransmitChain::kAbortCodingAdvice);

    f.coderSucceeds(441000);
    f.tx().codingMonitorTick();
    // 441000 bytes of WAV read as 20 seconds and 441000 / 1024 rounds down to 430 Kb; the coding
    // took the three ticks counted so far.
    EXPECT_EQ(f.c().label(Label::TxInfo).text, " Time for TX = 20 sec.      Coded Wav file = 430 Kb in 3 sec.");
    // The stored TX time is one second more than the label's, the same as 882000 bytes giving 41
    // in the mode-change test.
    EXPECT_EQ(f.tx().state().txSeconds, 21);
    EXPECT_TRUE(f.st().flags().codedFileReady);
    EXPECT_FALSE(f.st().flags().codingInProgress);
    EXPECT_TRUE(f.c().button(Button::Transmit).enabled);
    EXPECT_TRUE(f.c().menu(Menu::SaveTxFileAsPrecoded).enabled);
    EXPECT_TRUE(f.c().menu(Menu::DecodeSelfTest).enabled);
    EXPECT_TRUE(f.c().menu(Menu::LoadAnyFile).enabled);
    EXPECT_FALSE(f.c().progress(ProgressBar::Coding).visible);
    EXPECT_FALSE(f.tx().state().timer3);
    EXPECT_FALSE(fs::exists(f.dir / "NOCALL-pic.jpg")) << "the coded-name copy is removed";
    // The speed is updated as a weighted mean: this coding ran 6000 / 3 = 2000 bytes per second,
    // so (2 × 2000 + 300) / 3 = 1433.
    EXPECT_EQ(f.st().settings().CodingSpeed, (2 * (6000 / 3) + 300) / 3);
    const std::size_t boxes = f.op.boxes.size();
    f.tx().txStatusClick();
    EXPECT_EQ(f.op.boxes.size(), boxes) << "no advice once coding is over";
}

// On failure the transmit state stays off as before the choice: no coded file, no Transmit, no
// precoded save, but loading is possible again.
TEST(TxPreparation, CoderFailureLeavesTransmitAsItWas) {
    TxFixture f;
    f.choose(f.outside("pic.jpg", 6000));
    f.coderFails();
    f.tx().codingMonitorTick();
    EXPECT_EQ(f.c().label(Label::TxInfo).text, " Coding error !");
    EXPECT_FALSE(f.st().flags().codedFileReady);
    EXPECT_FALSE(f.c().button(Button::Transmit).enabled);
    EXPECT_FALSE(f.c().menu(Menu::SaveTxFileAsPrecoded).enabled);
    EXPECT_TRUE(f.c().menu(Menu::LoadAnyFile).enabled);
    EXPECT_FALSE(f.tx().state().timer3);
    // The blink stops on the SkyBlue colour, not on whichever colour the last tick left.
    EXPECT_EQ(f.c().label(Label::TxInfo).background, Colour::SkyBlue);
}

// The status is the first seven characters of the log's second-to-last line; a log of one line
// gives an empty status.
TEST(TxPreparation, CoderStatusIsTheSecondToLastLine) {
    TempDir d;
    const struct {
        std::vector<std::string> lines;
        const char* status;
    } cases[] = {{{"a", "The client x", "end"}, "The cli"},
                 {{"The client x", "Coding failed"}, "The cli"},
                 {{"x", "Coding failed: y", "end"}, "Coding "},
                 {{"only one line"}, ""}};
    // One temporary folder serves all cases because writeLines rewrites the same log each time.
    for (const auto& k : cases) {
        writeLines(d / "xkqv.txt", k.lines);
        EXPECT_EQ(coderStatus(d / "xkqv.txt"), k.status);
    }
}

// A folder under "precoded" is not remembered, so the pictures folder chosen before stays as
// LastOpenFolder.
TEST(TxPreparation, BrowsingIntoPrecodedKeepsTheLastOpenFolder) {
    TxFixture f;
    f.tx().openFolderChanged("/home/op/pictures");
    f.tx().openFolderChanged("/home/op/tavolk/precoded");
    EXPECT_EQ(f.st().settings().LastOpenFolder, "/home/op/pictures");
}

// Rows of the mode window are indexed by mode minus 11: Z12 is row 1, Z14 row 3, Z15 row 4; Lime
// marks the chosen mode, Aqua the hovered row, ButtonFace the others.
TEST(TxPreparation, ModeWindowSetsRedundancyCaptionAndColours) {
    TxFixture f;
    f.tx().clickMode();
    EXPECT_TRUE(f.tx().modeWindow().visible());
    // Before any choice the default mode Z12 is the one marked.
    EXPECT_EQ(f.tx().modeWindow().rowColours()[1], Colour::Lime);
    f.tx().modeRowHover(14);
    EXPECT_EQ(f.tx().modeWindow().rowColours()[3], Colour::Aqua);
    f.tx().modeRowClick(14);
    EXPECT_FALSE(f.tx().modeWindow().visible());
    // Choosing Z14 stores redundancy "70" in the settings while the button caption shows the mode
    // number.
    EXPECT_EQ(f.st().settings().TxMode, "70");
    EXPECT_EQ(f.c().button(Button::TxMode).caption, "Z14");
    EXPECT_EQ(f.tx().modeWindow().rowColours()[3], Colour::Lime);
    EXPECT_EQ(f.tx().modeWindow().rowColours()[1], Colour::ButtonFace);

    // The fifth row: the weak-signal mode, kept as "100".
    f.tx().clickMode();
    f.tx().modeRowHover(15);
    EXPECT_EQ(f.tx().modeWindow().rowColours()[4], Colour::Aqua);
    f.tx().modeRowClick(15);
    EXPECT_EQ(f.st().settings().TxMode, "100");
    EXPECT_EQ(f.c().button(Button::TxMode).caption, "Z15");
    EXPECT_EQ(f.tx().modeWindow().rowColours()[4], Colour::Lime);
    EXPECT_EQ(f.tx().modeWindow().rowColours()[3], Colour::ButtonFace);
}

// The mode kept in the settings and the mode the chain runs are one table:
// the settings' redundancy comes back as the mode it was saved from.
TEST(TxPreparation, TheSettingsRedundancyAndTheModeAreOneTable) {
    // Each redundancy maps to one mode; an empty or unknown value falls back to mode 12, the same
    // as "20".
    const std::pair<const char*, int> cases[] = {{"10", 11},  {"20", 12}, {"40", 13}, {"70", 14},
                                                 {"100", 15}, {"", 12},   {"55", 12}};
    for (const auto& [redundancy, mode] : cases) EXPECT_EQ(txModeOf(redundancy), mode) << redundancy;
    TxFixture f;
    // Setting each mode and reading the saved redundancy back must give the same mode, so the two
    // directions of the table agree.
    for (int mode : {11, 12, 13, 14, 15}) {
        f.tx().setMode(mode);
        EXPECT_EQ(txModeOf(f.st().settings().TxMode), mode);
        EXPECT_EQ(f.c().button(Button::TxMode).caption, "Z" + std::to_string(mode));
    }
}

// One way to hand a file to the coder (the converter, the thumbnails and the
// text editor all use it): taken, the coder runs on it after `taken`; refused,
// the chain keeps the file it had and a file already coded stays ready.
TEST(TxPreparation, CodifyTakesAFileOrKeepsWhatWasCoded) {
    // ready() leaves a file coded, so the refusal below can be checked against a chain that
    // already has something to send.
    TxFixture f;
    f.ready();
    const std::string coded = f.tx().state().txFile;
    ASSERT_TRUE(f.st().flags().codedFileReady);
    int taken = 0;
    // 64000 bytes is over the limit, so codify returns false and the callback is never run.
    EXPECT_FALSE(f.tx().codify(f.outside("big.jpg", 64000).string(), [&] { ++taken; }));
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(f.tx().state().txFile, coded);
    EXPECT_TRUE(f.st().flags().codedFileReady) << "the coded file of before is still there to send";
    EXPECT_TRUE(f.c().button(Button::Transmit).enabled);

    // The launcher's record is cleared so coderStarted reflects only the accepted codify below.
    f.launcher.started.clear();
    const fs::path next = f.outside("next.txt", 3000);
    EXPECT_TRUE(f.tx().codify(next.string(), [&] { ++taken; }));
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(f.tx().state().txFile, next.string());
    // An accepted file also moves the TX folder to the file's own folder.
    EXPECT_EQ(f.tx().state().txFolder, next.parent_path().string());
    EXPECT_FALSE(f.st().flags().codedFileReady);
    EXPECT_TRUE(f.launcher.coderStarted());
}

// The coded WAV always carries the mode the button shows: a change codes the
// file again, at once when the coder and the transmitter are free, otherwise
// once they are; a precoded file keeps the mode it was coded in.
TEST(TxPreparation, ChangingTheModeCodesTheFileAgain) {
    TxFixture f;
    // The redundancy here is 20, so clicking row 14 changes it to 70 and forces a new coding.
    f.ready();  // coded at Z12
    ASSERT_TRUE(f.c().button(Button::Transmit).enabled);
    f.launcher.started.clear();
    f.tx().modeRowClick(14);
    std::string args;
    ASSERT_TRUE(f.launcher.coderStarted(&args));
    EXPECT_EQ(args, "NOCALL-pic.jpg 70");
    // Transmit is disabled at once so the WAV of the old mode cannot be sent while the new one is
    // made.
    EXPECT_FALSE(f.c().button(Button::Transmit).enabled) << "no Transmit of the Z12 coding";
    EXPECT_FALSE(f.st().flags().codedFileReady);
    f.coderSucceeds(882000);
    f.clock.advance(1000);
    f.tx().codingMonitorTick();
    EXPECT_TRUE(f.c().button(Button::Transmit).enabled);
    // 882000 bytes is 40 seconds of WAV, stored as 41.
    EXPECT_EQ(f.tx().state().txSeconds, 41);

    // Back to the same redundancy: nothing to code.
    f.launcher.started.clear();
    // The mode already in force is clicked again, and since the redundancy is unchanged no coder
    // is started.
    f.tx().modeRowClick(14);
    EXPECT_FALSE(f.launcher.coderStarted());

    // Chosen while the coder runs: coded again when it ends.
    TxFixture g;
    g.choose(g.outside("pic.jpg", 5000));
    // The mode is chosen while the first coding is still running; the chain waits for it to finish
    // rather than starting a second coder.
    g.tx().modeRowClick(11);
    g.launcher.started.clear();
    // Clearing the launcher before the first coder finishes isolates the new start that its
    // completion triggers.
    g.coderSucceeds(441000);
    g.clock.advance(1000);
    g.tx().codingMonitorTick();
    ASSERT_TRUE(g.launcher.coderStarted(&args));
    EXPECT_EQ(args, "NOCALL-pic.jpg 10");
    EXPECT_FALSE(g.c().button(Button::Transmit).enabled);

    // Chosen while sending: the file goes out as it is, and is coded again after.
    TxFixture h;
    h.ready();
    h.press(Button::Transmit);
    ASSERT_TRUE(h.tx().state().keyed);
    h.launcher.started.clear();
    // While keyed the change is only noted; the recoding waits until the Transmit button stops
    // sending.
    h.tx().modeRowClick(13);
    EXPECT_FALSE(h.launcher.coderStarted());
    h.press(Button::Transmit);  // Stop TX
    ASSERT_TRUE(h.launcher.coderStarted(&args));
    EXPECT_EQ(args, "NOCALL-pic.jpg 40");

    // A precoded file is not coded here: it keeps its own mode.
    TxFixture k;
    // A file of the precoded folder is already WAV data, so it is loaded ready to send and no
    // coding applies.
    k.sized(k.dir / "precoded" / "x-html.pcw", 661500);
    k.op.files.push_back((k.dir / "precoded" / "x-html.pcw").string());
    k.tx().quickLoadPrecoded();
    k.launcher.started.clear();
    k.tx().modeRowClick(14);
    EXPECT_FALSE(k.launcher.coderStarted());
    EXPECT_TRUE(k.c().button(Button::Transmit).enabled);
}

}  // namespace
}  // namespace tavolk::test

namespace tavolk::test {
namespace {

// Pictures are shown at their size when they fit within 384 by 288 and stretched otherwise; other
// files get three text lines and open in the text viewer.
TEST(TxPreparation, PreviewShowsPicturesAtTheirSizeOrStretchedAndOtherFilesAsText) {
    TxFixture f;
    const fs::path small = f.dir / "outside" / "small.bmp";
    f.st().pictureFiles().save(Bitmap::rgb(60, 40), small);
    f.choose(small);
    EXPECT_EQ(f.c().tab, Tab::Tx);
    EXPECT_EQ(f.tx().state().picture.file, small.string());
    // 60 × 40 fits the 384 × 288 view, so stretch starts off; the toggle turns it on and stores
    // the choice in the settings.
    EXPECT_FALSE(f.tx().state().picture.stretch) << "narrower than 384 and lower than 288";
    f.tx().toggleStretchSmallTx();
    EXPECT_TRUE(f.tx().state().picture.stretch);
    EXPECT_TRUE(f.st().settings().StretchTxPicture);
    const unsigned shown = f.st().pictureViewer().showRequests();
    f.tx().txPreviewClick();
    EXPECT_EQ(f.st().pictureViewer().showRequests(), shown + 1) << "a click opens the picture viewer";

    TxFixture g;
    // 400 pixels is wider than 384, so this picture is stretched even though it is only 8 pixels
    // high.
    const fs::path wide = g.dir / "outside" / "wide.bmp";
    g.st().pictureFiles().save(Bitmap::rgb(400, 8), wide);
    g.choose(wide);
    EXPECT_TRUE(g.tx().state().picture.stretch);

    TxFixture h;
    h.choose(h.outside("notes.txt", 300));
    const auto& texts = h.tx().state().picture.texts;
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "File codified for TX :");
    EXPECT_EQ(texts[1].text, "notes.txt");
    EXPECT_EQ(texts[2].text, "Click to open.");
    // The third line is placed at y = 55 in the preview.
    EXPECT_EQ(texts[2].y, 55);
    h.tx().txPreviewClick();
    EXPECT_EQ(h.st().textViewer().caption(), " TAVOLK  Coded file: notes.txt");
}

}  // namespace
}  // namespace tavolk::test

namespace tavolk::test {
namespace {

// Split pieces are coded from the highest number down to 1; each WAV is kept beside its piece as a
// .pcw file, and the neighbour's callback runs when the first piece is done.
TEST(TxPreparation, SplitCodingCodesEveryPieceDownToTheFirst) {
    TxFixture f;
    // Three 3000-byte pieces named .01of03 to .03of03 are laid in tx-split so the coder can find
    // each one.
    for (int n = 1; n <= 3; ++n) f.sized(f.dir / "tx-split" / ("pic.jp2.0" + std::to_string(n) + "of03"), 3000);
    bool handedBack = false;
    f.tx().neighbours.splitCodingDone = [&] { handedBack = true; };
    SplitTx& split = f.tx().state().split;
    split = {true, false, false, "pic.jp2", 3, 3};
    f.tx().state().txFile = (f.dir / "tx-split" / "pic.jp2.03of03").string();
    f.tx().state().txFolder = (f.dir / "tx-split").string();
    f.tx().prepareTxFile();
    std::vector<std::string> coded;
    // Each round reads the coder's arguments for the current piece, then finishes that coding so
    // the chain moves to the next piece.
    for (int round = 0; round < 3; ++round) {
        ASSERT_FALSE(f.launcher.started.empty());
        coded.push_back(f.launcher.started.back().args.at(1));
        // Rounds write 44100, 66150 and 88200 bytes; the loop starts at piece 3, so piece n gets
        // 22050 × (5 − n), as checked below.
        f.coderSucceeds(22050 * (round + 2));
        f.tx().codingMonitorTick();
    }
    EXPECT_EQ(coded, (std::vector<std::string>{"NOCALL-pic.jp2.03of03 20", "NOCALL-pic.jp2.02of03 20",
                                               "NOCALL-pic.jp2.01of03 20"}));
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(fs::file_size(f.dir / "tx-split" / ("pic.jp2.0" + std::to_string(n) + "of03.pcw")),
                  std::uintmax_t(22050 * (5 - n)))
            << n;
    EXPECT_FALSE(split.coding);
    // The split loop ends with its coding flag off, the callback run, a coded file ready and the
    // coding timer stopped.
    EXPECT_TRUE(handedBack);
    EXPECT_TRUE(f.st().flags().codedFileReady);
    EXPECT_FALSE(f.tx().state().timer3);
}

}  // namespace
}  // namespace tavolk::test
