// The decoder run and the decode monitor, driven through the station: the
// decoder's batch file is started on a fake launcher, its log is laid down by
// the test, and the monitor's ticks are counted on a fake clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "rx/receive_chain.h"
#include "support/decoder_log_fixture.h"
#include "support/station_fixture.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;
using test::LogShape;
using test::StationFixture;

// Linear search for an exact match, used to ask whether a hook name was recorded at all, wherever
// it falls in the spy's call order.
bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Fixture for one started station: start() launches the decoder, decoderWrites() plays the
// decoder's part by laying down a file and the log, and tick() lets the monitor look once. Each
// test builds a fresh Decode, so settings, launcher records and spy hooks never carry over between
// cases.
struct Decode : StationFixture {
    Station& s;
    Controls& c;
    Decode() : s(started()), c(s.controls()) {}
    void start() { s.rx().startDecoder(); }
    // The decoder leaves its file, then its log.
    void decoderWrites(const LogShape& spec, const std::string& content = "received bytes") {
        // Only a bare name gets a file: an empty name (a log with no file) or one holding '/'
        // leaves nothing on disk, so no fixture write lands outside the install folder.
        if (!spec.name.empty() && spec.name.find('/') == std::string::npos) test::touch(dir / spec.name, content);
        // The log is written after the file, so by the time it exists the file it names is already
        // in place.
        test::writeLines(dir / "wkqv.txt", test::decoderLog(spec));
    }
    // The clock moves before the tick, so the elapsed time the monitor shows includes this step.
    void tick(std::uint64_t ms = 1000) {
        clock.advance(ms);
        s.rx().decodeMonitorTick();
    }
};

TEST(DecoderRun, DecodificaClearsTheLastRunAndStartsTheDecoderInTheInstallFolder) {
    Decode d;
    for (const char* old : {"w2bkqv.txt", "wkqv.txt", "rxkqvtmp.wav", "last.jp2"}) test::touch(d.dir / old);
    // Setting rxFile makes "last.jp2" the previous reception; start must remove it along with the
    // fixed log and temporary wave names touched above.
    d.s.rx().state().rxFile = "last.jp2";
    d.s.flags().codedFileReady = true;
    d.start();
    for (const char* old : {"w2bkqv.txt", "wkqv.txt", "rxkqvtmp.wav", "last.jp2"})
        EXPECT_FALSE(fs::exists(d.dir / old)) << old;
    // Exactly one launch: the shell running rxkqv.bat with the install folder as working
    // directory.
    ASSERT_EQ(d.launcher.started.size(), 1u);
    EXPECT_EQ(d.launcher.started[0].program, "/bin/sh");
    EXPECT_EQ(d.launcher.started[0].args, std::vector<std::string>{"rxkqv.bat"});
    EXPECT_EQ(fs::path(d.launcher.started[0].dir), d.dir.path());
    EXPECT_TRUE(d.s.flags().decoding);
    EXPECT_FALSE(d.s.flags().decodeFinished);
    EXPECT_EQ(d.c.label(Label::RxStatus).text, "  Decoding...    Please wait...");
    EXPECT_EQ(d.c.label(Label::RxFile).text, " ");
    // While decoding, the log, the RX-while-decoding switch, saving and MapMaker are all
    // unavailable, yet Transmit stays enabled.
    EXPECT_FALSE(d.c.menu(Menu::DecodingLog).enabled);
    EXPECT_FALSE(d.c.menu(Menu::RxOnWhileDecoding).enabled);
    EXPECT_FALSE(d.c.menu(Menu::SaveReceived).enabled);
    EXPECT_FALSE(d.c.button(Button::Mmk).enabled);
    EXPECT_TRUE(d.c.button(Button::Transmit).enabled);
    EXPECT_TRUE(d.c.busyCursor);
    // "RX ON while decod" is ticked by default: the capture goes on.
    EXPECT_TRUE(d.soundIn.running);
    EXPECT_TRUE(d.c.button(Button::Record).enabled);
}

// FastDecode picks rxkqvf.bat; ShowDosWindows wraps the shell in the terminal only when one is
// installed, and otherwise falls back to the hidden shell.
TEST(DecoderRun, FastDecodeAndShownWindowsPickTheScriptAndTheTerminal) {
    struct Case {
        bool fast, shown, terminalInstalled;
        std::string program;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {true, false, false, "/bin/sh", {"rxkqvf.bat"}},
        {false, true, true, "/usr/bin/x-terminal-emulator", {"-e", "/bin/sh", "rxkqv.bat"}},
        {false, true, false, "/bin/sh", {"rxkqv.bat"}},  // no terminal: run hidden
    };
    for (const Case& c : cases) {
        Decode d;
        d.s.settings().FastDecode = c.fast;
        d.s.settings().ShowDosWindows = c.shown;
        // installed lists the programs the fake launcher reports as present.
        if (c.terminalInstalled) d.launcher.installed = {"x-terminal-emulator"};
        d.start();
        ASSERT_EQ(d.launcher.started.size(), 1u);
        EXPECT_EQ(d.launcher.started[0].program, c.program);
        EXPECT_EQ(d.launcher.started[0].args, c.args);
    }
}

// With RxOnWhileDecoding off, capture stops and processing pauses from the start until the tick
// that finds the log; an empty shape is enough to end the run.
TEST(DecoderRun, RxOffWhileDecodingPausesTheCaptureUntilTheLogArrives) {
    Decode d;
    d.s.settings().RxOnWhileDecoding = false;
    d.start();
    EXPECT_FALSE(d.soundIn.running);
    EXPECT_TRUE(d.s.flags().processingPaused);
    EXPECT_FALSE(d.c.button(Button::Record).enabled);
    d.decoderWrites({});
    d.tick();
    EXPECT_TRUE(d.soundIn.running);
    EXPECT_FALSE(d.s.flags().processingPaused);
    EXPECT_TRUE(d.c.button(Button::Record).enabled);
}

TEST(DecodeMonitor, NoLogKeepsCountingAndTheStatusLineOffersTheAdvice) {
    Decode d;
    d.start();
    // A missing or hung decoder: the state never ends by itself.
    d.tick(1000);
    EXPECT_EQ(d.c.label(Label::RxStatus).text, "  Decoding...    Please wait...    1 sec.");
    EXPECT_EQ(d.c.label(Label::RxStatus).background, Colour::Lime);
    d.tick(1000);
    EXPECT_EQ(d.c.label(Label::RxStatus).background, Colour::MoneyGreen);
    // Elapsed time is 1000 + 1000 + 10500 = 12500 ms, shown as 12; one more second makes 13500 ms,
    // shown as 14.
    d.tick(10500);  // 12.5 s: halves go to even
    EXPECT_EQ(d.c.label(Label::RxStatus).text, "  Decoding...    Please wait...    12 sec.");
    d.tick(1000);  // 13.5 s
    EXPECT_EQ(d.c.label(Label::RxStatus).text, "  Decoding...    Please wait...    14 sec.");
    EXPECT_TRUE(d.s.flags().decoding);
    // A click on the status line during decoding gives one "warn" box with the abort advice.
    d.s.rx().rxStatusClick();
    ASSERT_EQ(d.op.boxes.size(), 1u);
    EXPECT_EQ(d.op.boxes[0].kind, "warn");
    EXPECT_EQ(d.op.boxes[0].text,
              "If you want ABORT DECODING:\r\rClose TAVOLK and verify if Wav2bin.exe is not running,\rin task "
              "manager, pressing Ctrl+Alt+Del.\rIf Wav2bin is running, close it.\rThen run TAVOLK again...");

    // Once a log appears the run ends, a click on the status line opens no box, and further ticks
    // leave the line as it was.
    d.decoderWrites({});
    d.tick();
    EXPECT_FALSE(d.s.flags().decoding);
    d.s.rx().rxStatusClick();  // nothing while idle
    EXPECT_EQ(d.op.boxes.size(), 1u);
    // The timer has stopped: more ticks change nothing.
    const std::string line = d.c.label(Label::RxStatus).text;
    d.tick();
    EXPECT_EQ(d.c.label(Label::RxStatus).text, line);
}

TEST(DecodeMonitor, CleanReceptionIsShownSavedAndEndsTheRun) {
    Decode d;
    // A known starting speed lets the update below be checked: 5300 div 3 is 1766, with the
    // remainder dropped.
    d.s.settings().DecodingSpeed = 300;
    // The corrupt store holds copies of pic.jp2 with its .map and .log, plus an unrelated
    // other.jp2.
    fs::create_directories(d.dir / "corrupt-#1");
    for (const char* n : {"pic.jp2", "pic.jp2.map", "pic.jp2.log", "other.jp2"}) test::touch(d.dir / "corrupt-#1" / n);
    d.start();
    d.decoderWrites({.name = "pic.jp2"}, std::string(5000, 'x'));
    // A 2000 ms tick makes the decode time 2 s, as shown in the status line.
    d.tick(2000);
    const RxState& rx = d.s.rx().state();
    EXPECT_EQ(rx.outcome, DecodeOutcome::Clean);
    EXPECT_EQ(rx.rxFile, "pic.jp2");
    EXPECT_EQ(rx.rxType, "JP2");
    EXPECT_EQ(rx.receptionStatus, "  0 bad");
    EXPECT_FALSE(rx.fatalPicture);
    EXPECT_EQ(d.c.label(Label::RxStatus).text, "  0 bad blocks, total of blocks:  4   Decoded in 2 sec.");
    EXPECT_EQ(d.c.label(Label::RxStatus).background, Colour::MoneyGreen);
    // The file line, then the autosave's line over it.
    EXPECT_EQ(d.c.label(Label::RxFile).text, " Saved: pic.jp2  5000 bytes");
    EXPECT_EQ(fs::file_size(d.dir / "autosave" / "pic.jp2"), 5000u);
    // The autosave hook runs before the show hook.
    EXPECT_EQ(d.spy.hooks, (std::vector<std::string>{"autosalva", "mostraetum"}));
    // 2000 * 5000 / 2000 ms = 5000 (twice 2500 bytes/s); (5000 + 300) div 3.
    EXPECT_EQ(d.s.settings().DecodingSpeed, 1766);
    EXPECT_TRUE(d.c.menu(Menu::SaveReceived).enabled);
    EXPECT_TRUE(d.c.menu(Menu::ReplayReceived).enabled);
    EXPECT_TRUE(d.c.menu(Menu::DecodingLog).enabled);
    EXPECT_TRUE(d.c.menu(Menu::RxOnWhileDecoding).enabled);
    // The name offered for saving and the scratch name both hold the received file.
    EXPECT_EQ(rx.saveReceivedName, "pic.jp2");
    EXPECT_EQ(d.s.scratch().rxFile, "pic.jp2");
    EXPECT_FALSE(d.s.flags().decoding);
    EXPECT_TRUE(d.s.flags().decodeFinished);
    EXPECT_FALSE(d.c.busyCursor);
    EXPECT_FALSE(d.c.button(Button::Mmk).enabled);
    // The clean copy makes the stored corrupt copies useless.
    for (const char* n : {"pic.jp2", "pic.jp2.map", "pic.jp2.log"}) EXPECT_FALSE(fs::exists(d.dir / "corrupt-#1" / n));
    // Only the stored copies of the same name are removed; another file in the same folder stays.
    EXPECT_TRUE(fs::exists(d.dir / "corrupt-#1" / "other.jp2"));
}

// The log's total fills its three columns up to the colon from 100 blocks on:
// the status line sets it off, and the log itself stays as written.
TEST(DecodeMonitor, TheStatusLineSetsOffATotalOfThreeFigures) {
    // With 121 blocks the total has three figures and the status line shows a space after the
    // colon; with 40 it shows the same " 40".
    for (const auto& [marks, shown] : {std::pair{std::string(121, '+'), "  0 bad blocks, total of blocks: 121"},
                                       std::pair{std::string(40, '+'), "  0 bad blocks, total of blocks: 40"}}) {
        Decode d;
        d.start();
        d.decoderWrites({.name = "pic.jp2", .marks = marks});
        d.tick(2000);
        EXPECT_EQ(d.c.label(Label::RxStatus).text, std::string(shown) + "   Decoded in 2 sec.");
    }
    Decode d;
    d.start();
    d.decoderWrites({.name = "pic.jp2", .marks = std::string(121, '+')});
    d.tick(2000);
    // The stored log line keeps the text as the decoder wrote it, with no space after the colon.
    EXPECT_EQ(d.s.rx().state().lastLogLine, "  0 bad blocks, total of blocks:121");
}

// Each case gives AcceptBadBlocks, the log's shape and OpenMapMakerOrBbr, then the expected
// outcome, whether the MapMaker button and menu item are enabled, and whether its load step ran.
TEST(DecodeMonitor, BadBlocksAcceptedOrNotAndWhenMapMakerIsOffered) {
    struct Case {
        const char* what;
        bool accept;
        LogShape spec;
        bool openMapMaker;
        DecodeOutcome outcome;
        bool mapMakerOffered;
        bool loadStepRun;
    };
    const Case cases[] = {
        {"accepted", true, {.marks = test::blockMarks(4, {1, 2, 3})}, true, DecodeOutcome::Accepted, true, true},
        {"refused: MapMaker still offered",
         false,
         {.marks = test::blockMarks(4, {1, 2, 3})},
         true,
         DecodeOutcome::Failed,
         true,
         true},
        {"offered, not opened", true, {.marks = test::blockMarks(4, {2})}, false, DecodeOutcome::Accepted, true, false},
        {"block zero bad", true, {.marks = test::blockMarks(4, {0}, '*')}, true, DecodeOutcome::Accepted, false, false},
        {"block zero lost, name from the other frames",
         true,
         {.marks = test::blockMarks(4, {0}, '*'), .blockZeroLost = true},
         false,
         DecodeOutcome::Accepted,
         true,
         false},
        {"a report is never mapped",
         true,
         {.name = "BBR-x.rpt", .marks = test::blockMarks(4, {1})},
         true,
         DecodeOutcome::Accepted,
         false,
         false},
        {"decoder's default name",
         true,
         {.name = "Fenzo1x-decode-default.out", .marks = test::blockMarks(4, {0})},
         true,
         DecodeOutcome::Failed,
         false,
         false},
    };
    for (const Case& c : cases) {
        Decode d;
        d.s.settings().AcceptBadBlocks = c.accept;
        d.s.settings().OpenMapMakerOrBbr = c.openMapMaker;
        // OpenMapMaker is held false in every case, so only OpenMapMakerOrBbr varies.
        d.s.settings().OpenMapMaker = false;
        d.start();
        // MapMaker's own load step stops at once on a log with no single
        // greatest mode score, so the offer stays as the monitor made it.
        LogShape log = c.spec;
        // The same four scores are used in every case, so only the marks and the name differ
        // between them.
        log.scores = {0.4, 0.4, 0.1, 0.1};
        d.decoderWrites(log);
        d.tick();
        EXPECT_EQ(d.s.rx().state().outcome, c.outcome) << c.what;
        // Every case has at least one bad block, so the status line is LightRed even when the
        // blocks are accepted.
        EXPECT_EQ(d.c.label(Label::RxStatus).background, Colour::LightRed) << c.what;
        EXPECT_EQ(d.c.button(Button::Mmk).enabled, c.mapMakerOffered) << c.what;
        EXPECT_EQ(d.c.menu(Menu::MapMakerItem).enabled, c.mapMakerOffered) << c.what;
        EXPECT_EQ(has(d.spy.hooks, "Butt_OpenFileClick"), c.loadStepRun) << c.what;
        // A reception is shown and offered for saving exactly when it did not fail.
        const bool shown = c.outcome != DecodeOutcome::Failed;
        EXPECT_EQ(has(d.spy.hooks, "mostraetum"), shown) << c.what;
        EXPECT_EQ(d.c.menu(Menu::SaveReceived).enabled, shown) << c.what;
        if (!shown) {
            EXPECT_EQ(d.c.label(Label::RxStatus).text, "  Decoding error!  ( no leader / trailer / too many errors )")
                << c.what;
            // Among the failed cases the file line holds the block-zero text only when block zero
            // was bad: the refused case (blocks 1 to 3 bad) leaves it empty, the default-name case
            // (block 0 bad) shows it.
            const bool blockZero = d.s.rx().state().blockZeroBad;
            EXPECT_EQ(d.c.label(Label::RxFile).text, blockZero ? ReceiveChain::kBlockZeroBadText : "") << c.what;
        } else if (c.spec.blockZeroLost) {
            // What was lost, in the file line, never "Sorry : block zero is BAD !".
            EXPECT_EQ(d.c.label(Label::RxFile).text,
                      " File: pic.jp2   14 bytes" + std::string(ReceiveChain::kStartMissingText))
                << c.what;
        }
        EXPECT_TRUE(d.s.flags().decodeFinished) << c.what;
    }
}

TEST(DecodeMonitor, BlockZeroBadIsToldAndClearedByTheNextRecording) {
    Decode d;
    d.start();
    d.decoderWrites({.marks = test::blockMarks(4, {0}, '*')});
    d.tick();
    EXPECT_TRUE(d.s.rx().state().blockZeroBad);
    EXPECT_EQ(d.c.label(Label::RxFile).text, "  Sorry : block zero is BAD !...");
    EXPECT_EQ(d.c.label(Label::RxFile).background, Colour::LightRed);
    // F2 clears the notice: the file line goes back to " " on MoneyGreen.
    d.s.shortcut(Shortcut::F2);
    EXPECT_EQ(d.c.label(Label::RxFile).text, " ");
    EXPECT_EQ(d.c.label(Label::RxFile).background, Colour::MoneyGreen);
}

TEST(DecodeMonitor, FailedReceptionsShowTheErrorAndSaveNothing) {
    // Each of these logs ends in a failed reception: an empty log, one line that names no file, a
    // clean log with no name, a name that reduces to nothing, and a station file's name.
    const std::vector<std::vector<std::string>> logs = {
        {},                                                            // empty log
        {"  0 bad blocks, total of blocks:  1"},                       // too short to name a file
        test::decoderLog({.nameLine = "No file name was recovered"}),  // clean status, no name
        test::decoderLog({.name = "../.."}),                           // a name that is nothing
        test::decoderLog({.name = "rxkqv.bat"}),                       // one of the station's own files
    };
    for (const auto& lines : logs) {
        Decode d;
        // Capture is off while decoding, so finding it running at the end shows that a failed run
        // resumes it too.
        d.s.settings().RxOnWhileDecoding = false;
        d.start();
        // The raw lines are written directly, so no received file is created for any case.
        test::writeLines(d.dir / "wkqv.txt", lines);
        d.tick();
        // The line count labels a failing case.
        EXPECT_EQ(d.s.rx().state().outcome, DecodeOutcome::Failed) << lines.size();
        EXPECT_EQ(d.c.label(Label::RxStatus).text, "  Decoding error!  ( no leader / trailer / too many errors )");
        EXPECT_EQ(d.c.label(Label::RxStatus).background, Colour::LightRed);
        EXPECT_EQ(d.c.label(Label::RecordCaption).text, " Recorded:");
        EXPECT_FALSE(d.c.menu(Menu::SaveReceived).enabled);
        EXPECT_TRUE(d.spy.hooks.empty());
        EXPECT_TRUE(d.s.rx().state().rxFile.empty());
        EXPECT_TRUE(d.soundIn.running);
        EXPECT_FALSE(d.s.flags().decoding);
        EXPECT_TRUE(d.s.flags().decodeFinished);
    }
    // The batch files are still there for the next run.
}

TEST(DecodeMonitor, ANameFromTheAirNeverReachesOutsideTheInstallFolder) {
    test::TempDir outside;
    StationFixture f;
    // The install folder lies inside `outside`'s sibling: aim at a file next to it.
    const fs::path victim = f.dir.path().parent_path() / "victim.txt";
    test::touch(victim, "keep me");
    Station& s = f.started();
    s.rx().startDecoder();
    // The decoder's own file inside the install folder: "received" is 8 bytes, matching the file
    // line below.
    test::touch(f.dir / "victim.txt", "received");
    test::writeLines(f.dir / "wkqv.txt", test::decoderLog({.name = "../victim.txt"}));
    f.clock.advance(1000);
    s.rx().decodeMonitorTick();
    // Only the last path element is used as the name, so the shown, saved and autosaved copies are
    // all inside the install folder.
    EXPECT_EQ(s.rx().state().rxFile, "victim.txt");
    EXPECT_EQ(s.controls().label(Label::RxFile).text, " Saved: victim.txt  8 bytes");
    EXPECT_TRUE(fs::exists(f.dir / "autosave" / "victim.txt"));
    // The next decode deletes the last received file: the one in the install folder only.
    s.rx().startDecoder();
    // Starting again removes the previous reception from the install folder while the file of the
    // same name one level up keeps its contents.
    EXPECT_FALSE(fs::exists(f.dir / "victim.txt"));
    EXPECT_EQ(test::readLines(victim), std::vector<std::string>{"keep me"});
    // And the close deletes nothing outside either.
    s.FormClose();
    EXPECT_TRUE(fs::exists(victim));
    // The victim lies outside the fixture's folder, so the test removes it itself.
    fs::remove(victim);
}

TEST(DecodeMonitor, ReportsAndBlockFilesGoToTheBadBlockReport) {
    struct Case {
        const char* name;
        std::vector<std::string> hooks;
    };
    // As this table shows, "bbreport.rpt" triggers servebbr only in lower case, while the BBR-
    // prefix triggers repairbbr in either case; other .rpt names trigger neither.
    const Case cases[] = {
        {"bbreport.rpt", {"servebbr"}}, {"BBReport.RPT", {}}, {"BBR-pic.jp2.rpt", {"repairbbr"}},
        {"bbr-pic.rpt", {"repairbbr"}}, {"notes.rpt", {}},
    };
    for (const Case& c : cases) {
        Decode d;
        d.start();
        d.decoderWrites({.name = c.name});
        d.tick();
        std::vector<std::string> seen;
        for (const auto& h : d.spy.hooks)
            if (h == "servebbr" || h == "repairbbr") seen.push_back(h);
        EXPECT_EQ(seen, c.hooks) << c.name;
        // The autosave hook still runs for every name in the table.
        EXPECT_EQ(has(d.spy.hooks, "autosalva"), true) << c.name;  // autosave itself refuses reports
    }
}

TEST(DecodeMonitor, BlockFileTooLargeEndsTheTickBeforeTheSplitStep) {
    Decode d;
    // With repairFits false the spy's repair step reports that the block file does not fit, so
    // nothing runs after repairbbr, yet the decoding flag is still cleared.
    d.spy.repairFits = false;
    d.start();
    d.decoderWrites({.name = "BBR-x.rpt"});
    d.tick();
    EXPECT_EQ(d.spy.hooks.back(), "repairbbr");
    EXPECT_FALSE(d.s.flags().decoding);  // the run has still ended
}

TEST(DecodeMonitor, CleanSplitPieceGoesToRxSplitInsteadOfTheAutosave) {
    Decode d;
    // A stale piece of the same name is already in rx-split; afterwards it holds "piece one", so
    // the new piece replaces it.
    test::touch(d.dir / "rx-split" / "holiday.01of05", "old");
    d.start();
    d.decoderWrites({.name = "holiday.01of05"}, "piece one");
    d.tick();
    // The received type is the name's last extension in upper case: "01of05" becomes "01OF05".
    EXPECT_EQ(d.s.rx().state().rxType, "01OF05");
    EXPECT_FALSE(has(d.spy.hooks, "autosalva"));
    // A clean piece skips the autosave: it is shown, its number goes to the split window, the file
    // list is refreshed, then acertaf18 runs.
    EXPECT_EQ(d.spy.hooks,
              (std::vector<std::string>{"mostraetum", "showSplitPiece 01", "refreshSplitFileList", "acertaf18"}));
    EXPECT_EQ(test::readLines(d.dir / "rx-split" / "holiday.01of05"), std::vector<std::string>{"piece one"});

    // A damaged piece is shown but never filed.
    Decode bad;
    bad.start();
    // Block 3 marked bad: the piece never reaches rx-split.
    bad.decoderWrites({.name = "holiday.02of05", .marks = test::blockMarks(4, {3})});
    bad.tick();
    EXPECT_FALSE(fs::exists(bad.dir / "rx-split" / "holiday.02of05"));
}

TEST(DecodeMonitor, GifWithBadBlocksIsAFatalPicture) {
    Decode d;
    d.start();
    // One bad block in a GIF sets fatalPicture; the clean GIF below leaves it unset.
    d.decoderWrites({.name = "photo.gif", .marks = test::blockMarks(4, {2})});
    d.tick();
    EXPECT_TRUE(d.s.rx().state().fatalPicture);
    Decode clean;
    clean.start();
    clean.decoderWrites({.name = "photo.gif"});
    clean.tick();
    EXPECT_FALSE(clean.s.rx().state().fatalPicture);
}

TEST(DecodeMonitor, RecordingMadeWhileDecodingIsNoted) {
    Decode d;
    d.start();
    // decodePending set during the run makes the end of the run write the note into the AutoMode
    // label.
    d.s.flags().decodePending = true;
    d.decoderWrites({});
    d.tick();
    EXPECT_EQ(d.c.label(Label::AutoMode).text, "(Recorded while decoding)  ");
}

TEST(DecodeMonitor, TheEndOfARunGivesBackTheToneButtonsOnlyWhenNotRecording) {
    for (bool recording : {false, true}) {
        Decode d;
        d.start();
        d.s.flags().recording = recording;
        // All four buttons are disabled first, so the checks show what the end of the run
        // re-enables: Record always, Tuning and Tone1750 only when not recording.
        for (Button b : {Button::Tuning, Button::Call, Button::Tone1750, Button::Record}) d.c.button(b).enabled = false;
        d.decoderWrites({});
        d.tick();
        EXPECT_EQ(d.c.button(Button::Tuning).enabled, !recording);
        EXPECT_EQ(d.c.button(Button::Tone1750).enabled, !recording);
        EXPECT_TRUE(d.c.button(Button::Record).enabled);
    }
}

TEST(DecoderRun, SelfTestDecodesTheLastCodedFile) {
    Decode d;
    // Answering No to the confirm box launches nothing.
    d.op.answers = {false};
    d.s.rx().decodeSelfTest();  // No
    EXPECT_TRUE(d.launcher.started.empty());

    // The coded file is 100 * 2048 + 17 = 204817 bytes; it is copied whole to rxkqv.wav, and
    // recordedBlocks counts 100, so the 17 leftover bytes make no block.
    test::touch(d.dir / "woutkqv.wav", std::string(100 * 2048 + 17, 'w'));
    d.op.answers = {true};
    d.s.rx().decodeSelfTest();
    EXPECT_EQ(d.op.boxes.back().text,
              "This is a coding/decoding self-test:\r\rTAVOLK will decode its own last coded TX file !\r\r"
              "(This may take a while...) ");
    EXPECT_EQ(fs::file_size(d.dir / "rxkqv.wav"), 100u * 2048 + 17);
    EXPECT_EQ(d.s.recording().recordedBlocks, 100u);
    EXPECT_EQ(d.c.label(Label::RecordCaption).text, " Self-test:");
    EXPECT_EQ(d.launcher.started.size(), 1u);

    // Busy: the warning, nothing else.
    d.op.answers = {true};
    // A second request while decoding gets the busy warning and no new launch.
    d.s.rx().decodeSelfTest();
    EXPECT_EQ(d.op.boxes.back().text,
              "TAVOLK is now recording/decoding !\rFor \"decode self-test\",\rwait until present task ends ! ");
    EXPECT_EQ(d.launcher.started.size(), 1u);

    // The station's own file decoded: shown, and not filed in "autosave" as received.
    d.decoderWrites({.name = "pic.jp2"}, std::string(5000, 'x'));
    d.tick();
    EXPECT_EQ(d.s.rx().state().outcome, DecodeOutcome::Clean);
    // The self-test's own file is only shown: no autosave hook and no copy in autosave.
    EXPECT_EQ(d.spy.hooks, std::vector<std::string>{"mostraetum"});
    EXPECT_EQ(d.c.label(Label::RxFile).text, " File: pic.jp2   5000 bytes   (self-test: not saved)");
    EXPECT_FALSE(fs::exists(d.dir / "autosave" / "pic.jp2"));

    // A normal start resets the caption to a recording; the spy's hooks accumulate across both
    // runs, hence three entries.
    d.start();  // the next reception is a recording again, and filed
    EXPECT_EQ(d.c.label(Label::RecordCaption).text, " Recorded:");
    d.decoderWrites({.name = "pic.jp2"}, std::string(5000, 'x'));
    d.tick();
    EXPECT_EQ(d.spy.hooks, (std::vector<std::string>{"mostraetum", "autosalva", "mostraetum"}));
}

TEST(DecoderRun, AnyCodedFileIsCopiedUnchangedAndDecoded) {
    Decode d;
    test::touch(d.dir / "elsewhere.pcw", "precoded audio");
    // The queued path is what the file dialog returns; its bytes are copied to rxkqv.wav unchanged
    // and the decoder starts.
    d.op.files.push_back((d.dir / "elsewhere.pcw").string());
    d.s.rx().decodeWavFile();
    ASSERT_FALSE(d.op.dialogs.empty());
    EXPECT_EQ(d.op.dialogs[0].title, "TAVOLK  Select the coded RDFT audio file to decodify...");
    EXPECT_EQ(d.op.dialogs[0].filter, "RDFT coded files (*.wav *.pcw)|*.WAV;*PCW");
    EXPECT_EQ(test::readLines(d.dir / "rxkqv.wav"), std::vector<std::string>{"precoded audio"});
    EXPECT_TRUE(d.s.flags().decoding);
    EXPECT_EQ(d.launcher.started.size(), 1u);
    // Cancel does nothing.
    d.s.rx().decodeWavFile();
    // The second call stands for a cancelled dialog: the launch count stays at one.
    EXPECT_EQ(d.launcher.started.size(), 1u);
}

TEST(DecoderRun, DecodeButtonAndF3RunOnlyWhenEnabled) {
    Decode d;
    // F3 acts only while the Decode button is enabled; once a run starts the button is disabled
    // and up again.
    d.s.shortcut(Shortcut::F3);  // disabled at start
    EXPECT_TRUE(d.launcher.started.empty());
    d.c.button(Button::Decode).enabled = true;
    d.s.shortcut(Shortcut::F3);
    EXPECT_EQ(d.launcher.started.size(), 1u);
    EXPECT_FALSE(d.c.button(Button::Decode).enabled);
    EXPECT_FALSE(d.c.button(Button::Decode).down);
}

TEST(DecoderRun, DecodingLogOpensInTheViewer) {
    Decode d;
    // Without wkqv.txt there is one box and no viewer request; once the log exists the viewer
    // shows its lines in Courier under the fixed caption.
    d.s.rx().showDecodingLog();  // no log yet: reported, not shown
    EXPECT_EQ(d.op.boxes.size(), 1u);
    EXPECT_EQ(d.s.helpViewer().showRequests(), 0u);
    test::writeLines(d.dir / "wkqv.txt", {"first", "second"});
    d.s.rx().showDecodingLog();
    EXPECT_EQ(d.s.helpViewer().showRequests(), 1u);
    EXPECT_EQ(d.s.helpViewer().caption(), " TAVOLK   Wav2bin decoding log : ");
    EXPECT_EQ(d.s.helpViewer().fontName(), "Courier");
    EXPECT_EQ(d.s.helpViewer().lines(), (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace tavolk

namespace tavolk {
namespace {

// Whatever the sender called the file, the station never uses a name it would
// load or run, nor one of its own files' names, and says when it changed one.
TEST(DecodeMonitor, RiskyNamesAreStoredUnderASafeNameAndTheStatusLineSaysSo) {
    // onDisk null means nothing is left on disk; an empty rxFile means the reception must fail;
    // toldSafe says whether the status line ends with the safe-name note.
    struct Case {
        const char* what;
        LogShape log;
        const char* onDisk;  // what the decoder left
        const char* rxFile;  // what the station then uses; "" for a failed reception
        bool toldSafe;
    };
    // Risky names become "rx_" plus the name with dots turned to underscores ("evil.so" gives
    // "rx_evil_so", "run.BAT" gives "rx_run_BAT"), a blank name becomes "rx_unnamed", and
    // "holiday.so.jpg" stays as it is.
    const Case cases[] = {
        {"our decoder renamed it", {.name = "rx_evil_so", .sentAs = "evil.so"}, "rx_evil_so", "rx_evil_so", true},
        {"another decoder left a library", {.name = "evil.so"}, "evil.so", "rx_evil_so", true},
        {"another decoder left a batch file", {.name = "run.BAT"}, "run.BAT", "rx_run_BAT", true},
        {"a station file is never taken", {.name = "i_view32.exe"}, nullptr, "", false},
        {"nor a working folder", {.name = "autosave"}, nullptr, "", false},
        {"a harmless name stays", {.name = "holiday.so.jpg"}, "holiday.so.jpg", "holiday.so.jpg", false},
        // A file sent without a name came whole all the same.
        {"our decoder named a nameless file", {.name = "rx_unnamed", .sentAs = ".."}, "rx_unnamed", "rx_unnamed", true},
        {"another decoder left a blank name", {.name = "   "}, "   ", "rx_unnamed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Decode d;
        d.start();
        if (c.onDisk) test::touch(d.dir / c.onDisk, "received bytes");
        test::writeLines(d.dir / "wkqv.txt", test::decoderLog(c.log));
        d.tick(2000);
        const RxState& rx = d.s.rx().state();
        EXPECT_EQ(rx.rxFile, c.rxFile);
        const std::string& status = d.c.label(Label::RxStatus).text;
        // A failed case checks only the outcome and moves on to the next case.
        if (c.rxFile[0] == '\0') {
            EXPECT_EQ(rx.outcome, DecodeOutcome::Failed);
            continue;
        }
        EXPECT_EQ(rx.outcome, DecodeOutcome::Clean);
        EXPECT_TRUE(fs::exists(d.dir / c.rxFile));
        EXPECT_TRUE(fs::exists(d.dir / "autosave" / c.rxFile));
        const std::string told = std::string("   Stored under a safe name: ") + c.rxFile;
        // The note counts only when it ends the status line and names the stored file.
        EXPECT_EQ(status.size() >= told.size() && status.compare(status.size() - told.size(), told.size(), told) == 0,
                  c.toldSafe)
            << status;
        // When the name was changed on the station side, the decoder's file no longer exists under
        // its old name: "evil.so" is gone once "rx_evil_so" is stored.
        if (c.toldSafe && std::string(c.onDisk) != c.rxFile) {
            EXPECT_FALSE(fs::exists(d.dir / c.onDisk));
        }
    }
}

}  // namespace
}  // namespace tavolk
