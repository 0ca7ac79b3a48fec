/*
 * Drives whole transmissions on a TxFixture with a fake clock, sound output, capture and serial
 * port, and checks what goes on the air and when. It covers the keying of RTS and DTR, the order
 * of plays, the countdown on the status line, and what the window shows before, during and after.
 * Air hooks the fake sound output's onPlay to log each play with the state of RTS at that moment.
 * Most tests start from f.ready, press Transmit or another button, then step seconds with f.second
 * or call the tick methods that poll the ID or the countdown.
 */
#include <gtest/gtest.h>

#include "tx/transmit_chain.h"
#include "tx_fixture.h"

namespace tavolk::test {
namespace {

namespace fs = std::filesystem;

// What happened on the air, in order: plays with the PTT state at the time.
struct Air {
    // Each entry reads sync or async, then the file played, then keyed or unkeyed according to RTS
    // at that moment.
    std::vector<std::string> events;
    void attach(TxFixture& f, std::uint64_t abortToneMs = 1000) {
        f.soundOut.onPlay = [this, &f, abortToneMs](const FakeSoundOutput::Play& p) {
            events.push_back(std::string(p.synchronous ? "sync " : "async ") + p.file +
                             (f.serial.rts ? " keyed" : " unkeyed"));
            // Moving the fake clock while the abort tone plays lets a test measure how long the
            // code holds the key on it.
            if (p.file == "aborttx.wav") f.clock.advance(abortToneMs);  // the tone plays on
        };
    }
};

TEST(Transmission, RdftFileIsKeyedWithTheIdFirstAndEndsOnItsOwn) {
    TxFixture f;
    f.ready(441000);
    f.st().settings().UseWaterfallId = true;
    f.st().settings().CallSign = "EA1ABC";
    f.st().settings().TxLevel = 60;
    Air air;
    air.attach(f);
    f.press(Button::Transmit);
    // The ID sounds on its own; the window waits for its end without blocking.
    EXPECT_EQ(air.events, (std::vector<std::string>{"async tavkqvid.wav keyed"}));
    // While the ID sounds the Transmit button reads Wait... and is disabled, so it cannot be
    // pressed again.
    EXPECT_EQ(f.c().button(Button::Transmit).caption, "Wait...");
    EXPECT_FALSE(f.c().button(Button::Transmit).enabled);
    EXPECT_FALSE(f.tx().state().timer1) << "the countdown starts with the file";
    // waterfallIdTick polls the sound output, and while isPlaying is true it must not start the
    // file.
    f.tx().waterfallIdTick();
    EXPECT_EQ(air.events.size(), 1u) << "nothing follows while the ID still sounds";
    f.soundOut.isPlaying = false;  // the ID has sounded out
    f.tx().waterfallIdTick();
    EXPECT_EQ(air.events, (std::vector<std::string>{"async tavkqvid.wav keyed", "async woutkqv.wav keyed"}));
    // The very first play already uses the TX level, 60 here, through outputVolume.
    EXPECT_EQ(f.soundOut.plays[0].volume, outputVolume(60));
    EXPECT_TRUE(f.serial.rts);
    EXPECT_TRUE(f.st().keyer().lamps().rts);
    EXPECT_FALSE(f.soundIn.running) << "capture paused during the transmission";
    EXPECT_EQ(f.c().button(Button::Transmit).caption, "Stop TX");
    EXPECT_EQ(f.status(), " Transmitting the file ...");
    EXPECT_FALSE(f.c().panel(Panel::SuspendAndMode).visible);
    EXPECT_TRUE(f.c().panel(Panel::TxLevel).visible);
    for (Button b : {Button::Call, Button::Record, Button::Tuning, Button::Suspend, Button::Tone1750})
        EXPECT_FALSE(f.c().button(b).enabled);
    EXPECT_FALSE(f.c().menu(Menu::QuickLoadAny).enabled);
    EXPECT_TRUE(f.tx().state().trackBar.enabled);
    // 441000 bytes at 22050 a second are 20 s, and the bar maximum and the countdown are one more,
    // 21.
    EXPECT_EQ(f.c().progress(ProgressBar::Transmit).maximum, 21);

    for (int s = 1; s <= 20; ++s) {
        f.second();
        char want[64];
        // After s ticks the status shows 21 - s right-aligned in five places: 20 at the first
        // tick, 1 at the twentieth.
        std::snprintf(want, sizeof want, " TX ON ... %5d sec. to end...", 21 - s);
        ASSERT_EQ(f.status(), want) << s;
        ASSERT_TRUE(f.serial.rts) << "still keyed after " << s << " s";
    }
    EXPECT_EQ(f.c().tab, Tab::ScopeStatus);
    // The 21st tick ends the transmission. It unkeys, resumes the capture, returns to the Tx tab,
    // restores the normal volume and writes pic.jpg to the last history slot.
    f.second();
    EXPECT_FALSE(f.serial.rts) << "unkeyed 21 s after the start";
    EXPECT_FALSE(f.st().keyer().lamps().rts);
    EXPECT_FALSE(f.tx().state().timer1);
    EXPECT_TRUE(f.soundIn.running);
    EXPECT_EQ(f.status(), "");
    EXPECT_EQ(f.c().tab, Tab::Tx);
    EXPECT_FALSE(f.c().button(Button::Transmit).down);
    EXPECT_TRUE(f.c().button(Button::Transmit).enabled);
    EXPECT_EQ(f.c().button(Button::Transmit).caption, "Transmit");
    EXPECT_EQ(f.soundOut.currentVolume, f.st().flags().normalOutputVolume);
    EXPECT_TRUE(f.c().panel(Panel::SuspendAndMode).visible);
    EXPECT_EQ(f.st().settings().TxHistory[9], "pic.jpg");
    EXPECT_TRUE(fs::exists(f.dir / "last-tx" / "pic.jpg"));
}

// The abort tone goes out keyed in place of the file; the stop sound comes
// only once PTT is off, so that a sound device that hangs can never hold the
// transmitter.
// Stopped while the waterfall ID sounds, nothing follows it: the coded file
// never starts, keyed or not.
TEST(Transmission, StopDuringTheIdSendsNothingAfterIt) {
    TxFixture f;
    f.ready(441000);
    f.st().settings().UseWaterfallId = true;
    f.st().settings().CallSign = "EA1ABC";
    Air air;
    air.attach(f);
    f.press(Button::Transmit);
    ASSERT_EQ(air.events, (std::vector<std::string>{"async tavkqvid.wav keyed"}));
    // This second press comes while the ID is still sounding, before waterfallIdTick has started
    // the file, and it unkeys at once.
    f.press(Button::Transmit);
    EXPECT_FALSE(f.serial.rts);
    f.soundOut.isPlaying = false;
    f.tx().waterfallIdTick();
    // Once the ID ends, the tick must not play the coded file.
    for (const std::string& e : air.events) EXPECT_EQ(e.find("woutkqv"), std::string::npos) << e;
    EXPECT_FALSE(f.tx().state().timer1);
}

TEST(Transmission, AbortPlaysTheAbortToneWhileKeyedAndTheStopFileUnkeyed) {
    TxFixture f;
    f.ready();
    Air air;
    air.attach(f);
    f.press(Button::Transmit);
    f.second();
    // Air moves the clock by 1000 ms while aborttx.wav plays. A gap above 900 ms therefore shows
    // that the stop waited on the tone while keyed.
    const std::uint64_t before = f.clock.now;
    f.press(Button::Transmit);
    // zerodccp.wav is the only synchronous play, and it comes after RTS has dropped.
    EXPECT_EQ(air.events, (std::vector<std::string>{"async woutkqv.wav keyed", "async aborttx.wav keyed",
                                                    "sync zerodccp.wav unkeyed"}));
    EXPECT_GT(f.clock.now, before + 900) << "held 900 ms on the abort tone";
    EXPECT_FALSE(f.serial.rts);
    EXPECT_EQ(f.status(), " TX Aborted !");
    EXPECT_TRUE(f.soundIn.running);
    EXPECT_FALSE(f.tx().state().timer1);
    EXPECT_FALSE(f.tx().state().trackBar.enabled);
    EXPECT_EQ(f.c().progress(ProgressBar::Transmit).position, 0);
}

TEST(Transmission, WaterfallMessagesAbortWithoutTheTone) {
    TxFixture f;
    f.sized(f.dir / "precoded" / "hello.pmw", 44100);
    f.op.files.push_back((f.dir / "precoded" / "hello.pmw").string());
    f.tx().quickLoadWaterfallMessage();
    Air air;
    air.attach(f);
    f.press(Button::Transmit);
    f.press(Button::Transmit);
    // For a waterfall message the stop goes straight to zerodccp.wav, with no aborttx.wav before
    // it.
    EXPECT_EQ(air.events, (std::vector<std::string>{"async woutkqv.wav keyed", "sync zerodccp.wav unkeyed"}));
    EXPECT_FALSE(f.serial.rts);
    EXPECT_EQ(f.st().settings().TxHistory[9], "") << "precoded kinds stay out of the history";
}

TEST(Transmission, PttLinesFollowTheChoiceAndAClosedPortMovesNone) {
    TxFixture f;
    f.ready();
    // PttUsesDtr adds DTR to RTS, and the lamps follow the lines.
    f.st().keyer().PttUsesDtr = true;
    f.press(Button::Transmit);
    EXPECT_TRUE(f.serial.rts);
    EXPECT_TRUE(f.serial.dtr);
    EXPECT_TRUE(f.st().keyer().lamps().rts);
    EXPECT_TRUE(f.st().keyer().lamps().dtr);

    TxFixture g;
    g.ready();
    // The port is closed and both lines are forced low. Pressing Transmit must then move no line
    // or lamp, yet still play the file.
    g.serial.close();
    g.serial.rts = g.serial.dtr = false;
    g.press(Button::Transmit);
    EXPECT_FALSE(g.serial.rts);
    EXPECT_FALSE(g.st().keyer().lamps().rts);
    EXPECT_EQ(g.soundOut.plays.back().file, "woutkqv.wav") << "the audio still plays";
}

TEST(Transmission, TheLinesKeyedGoDownOnEveryEndWhateverThePttChoiceBecameMeanwhile) {
    struct End {
        const char* what;
        std::function<void(TxFixture&)> run;
    };
    const End ends[] = {
        {"countdown",
         [](TxFixture& f) {
             for (int s = 0; s < 21; ++s) f.second();
         }},
        {"Stop TX", [](TxFixture& f) { f.press(Button::Transmit); }},
        {"station closed", [](TxFixture& f) { f.st().FormClose(); }},
    };
    struct Change {
        PttLine from, to;
    };
    const Change changes[] = {
        {PttLine::Rts, PttLine::Dtr}, {PttLine::RtsDtr, PttLine::Dtr}, {PttLine::Dtr, PttLine::RtsDtr}};
    // Three ends by three changes of choice give nine runs, each on a fresh fixture.
    for (const End& e : ends)
        for (const Change& c : changes) {
            auto name = [](PttLine l) { return l == PttLine::Rts ? "RTS" : l == PttLine::Dtr ? "DTR" : "RTS+DTR"; };
            SCOPED_TRACE(std::string(e.what) + ", PTT " + name(c.from) + " then " + name(c.to));
            TxFixture f;
            f.ready(441000);
            f.st().comPort().pttChoice(c.from);
            f.press(Button::Transmit);
            // These are the lines the starting choice raises: RTS unless the choice is DTR alone,
            // and DTR unless it is RTS alone.
            const bool rts = c.from != PttLine::Dtr, dtr = c.from != PttLine::Rts;
            ASSERT_EQ(f.serial.rts, rts);
            ASSERT_EQ(f.serial.dtr, dtr);
            // The operator picks another line in "Com Port for PTT / Mute" while on the air.
            f.st().comPort().pttChoice(c.to);
            // A tick after the change must leave the raised lines as they were.
            f.second();
            EXPECT_EQ(f.serial.rts, rts) << "the choice moves no line while keyed";
            EXPECT_EQ(f.serial.dtr, dtr);
            e.run(f);
            // Every end must drop both lines, including one raised under the old choice that the
            // new choice no longer names.
            EXPECT_FALSE(f.serial.rts);
            EXPECT_FALSE(f.serial.dtr);
            EXPECT_FALSE(f.st().keyer().lamps().rts || f.st().keyer().lamps().dtr);
        }
}

TEST(Transmission, OutputVolumeIsTheLevelInBothChannels) {
    // outputVolume scales 65535 by the level in percent, rounded down, and puts the result in both
    // 16-bit halves. So 50 gives 32767, 5 gives 3276 and 100 gives all ones.
    EXPECT_EQ(outputVolume(50), 32767u + 32767u * 65536u);
    EXPECT_EQ(outputVolume(100), 0xFFFFFFFFu);
    EXPECT_EQ(outputVolume(5), 3276u + 3276u * 65536u);

    TxFixture f;
    f.ready();
    f.press(Button::Transmit);
    // A level change during a transmission is stored in the settings and applied to the output at
    // once.
    f.tx().levelChanged(80);
    EXPECT_EQ(f.st().settings().TxLevel, 80);
    EXPECT_EQ(f.soundOut.currentVolume, outputVolume(80));
}

TEST(Transmission, PlaybackThatFailsUnkeysAtOnce) {
    TxFixture f;
    f.ready();
    // When the file cannot start, RTS stays down while the countdown timer keeps running.
    f.soundOut.failPlay = true;
    f.press(Button::Transmit);
    EXPECT_FALSE(f.serial.rts) << "never keyed over silence";
    EXPECT_TRUE(f.tx().state().timer1) << "the countdown still runs";

    TxFixture g;
    g.ready();
    g.press(Button::Transmit);
    g.second();
    EXPECT_TRUE(g.serial.rts);
    // diedMidway marks the sound as lost, and the next tick sees this and unkeys.
    g.soundOut.diedMidway = true;
    g.second();
    EXPECT_FALSE(g.serial.rts);
}

TEST(Transmission, ClosingTheStationWhileKeyedUnkeys) {
    TxFixture f;
    f.ready();
    f.press(Button::Transmit);
    ASSERT_TRUE(f.serial.rts);
    f.st().FormClose();
    EXPECT_FALSE(f.serial.rts);
    // Closing stops the sound output at least once.
    EXPECT_GE(f.soundOut.stops, 1);

    // Closed while the waterfall ID sounds: unkeyed, and nothing follows it.
    TxFixture g;
    g.ready();
    g.st().settings().UseWaterfallId = true;
    g.press(Button::Transmit);
    ASSERT_TRUE(g.serial.rts);
    g.st().FormClose();
    EXPECT_FALSE(g.serial.rts);
    g.soundOut.isPlaying = false;
    g.tx().waterfallIdTick();
    // The ID stays the last play, because an ID that ends after a close starts nothing.
    EXPECT_EQ(g.soundOut.plays.back().file, "tavkqvid.wav");
    EXPECT_FALSE(g.serial.rts);
}

TEST(Transmission, AnIdThatCannotPlayLeavesTheFileToGoKeyed) {
    TxFixture f;
    f.ready();
    f.st().settings().UseWaterfallId = true;
    f.soundOut.failPlayOf = "tavkqvid.wav";  // no ID made yet
    Air air;
    air.attach(f);
    f.press(Button::Transmit);
    // The failed ID is still logged, and the file follows within the same press, keyed, with no
    // Wait... step.
    EXPECT_EQ(air.events, (std::vector<std::string>{"async tavkqvid.wav keyed", "async woutkqv.wav keyed"}));
    EXPECT_TRUE(f.serial.rts);
    EXPECT_EQ(f.c().button(Button::Transmit).caption, "Stop TX");
    EXPECT_TRUE(f.c().button(Button::Transmit).enabled);
    EXPECT_TRUE(f.tx().state().timer1);
}

TEST(Transmission, AudioSecondsRoundToTheNearest) {
    // 22050 bytes are one second. 33074 is just under 1.5 s and stays 1, while 33075 is exactly
    // 1.5 and becomes 2.
    const std::pair<std::int64_t, int> cases[] = {{22050, 1}, {33074, 1}, {33075, 2}};
    for (const auto& [bytes, seconds] : cases) {
        TxFixture f;
        f.sized(f.dir / "outside" / "a.wav", bytes);
        f.op.files.push_back((f.dir / "outside" / "a.wav").string());
        f.tx().loadTxAudio();
        f.press(Button::Transmit);
        EXPECT_EQ(f.c().progress(ProgressBar::Transmit).maximum, seconds) << bytes;
        EXPECT_EQ(f.status(), " Transmitting audio file ...");
        EXPECT_TRUE(f.soundIn.running) << "capture keeps running";
        // Moving the clock by the whole length and then running one countdown tick ends the audio
        // transmission.
        f.clock.advance(std::uint64_t(seconds) * 1000);
        f.tx().transmissionTick();
        EXPECT_FALSE(f.serial.rts) << bytes;
    }
}

TEST(Transmission, CountdownTextsOfEveryKind) {
    struct Case {
        const char* what;
        std::function<void(TxFixture&)> start;
        const char* afterFirstTick;
        int secondsToEnd;
    };
    const Case cases[] = {
        {"RDFT 441000 bytes",
         [](TxFixture& f) {
             f.ready(441000);
             f.press(Button::Transmit);
         },
         "   20", 21},
        {"tuning tones", [](TxFixture& f) { f.press(Button::Tuning); }, "   11", 12},
        {"1750 Hz", [](TxFixture& f) { f.press(Button::Tone1750); }, "    4", 6},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        TxFixture f;
        k.start(f);
        EXPECT_TRUE(f.serial.rts);
        f.second();
        EXPECT_EQ(f.status(), std::string(" TX ON ... ") + k.afterFirstTick + " sec. to end...");
        // Ticks 2 to secondsToEnd - 1 keep the key, and the tick numbered secondsToEnd drops it
        // and releases both tone buttons. For 1750 Hz the status shows 4 after the first tick, yet
        // RTS drops only at the sixth.
        for (int s = 2; s < k.secondsToEnd; ++s) f.second();
        EXPECT_TRUE(f.serial.rts);
        f.second();
        EXPECT_FALSE(f.serial.rts);
        EXPECT_FALSE(f.c().button(Button::Tuning).down);
        EXPECT_FALSE(f.c().button(Button::Tone1750).down);
    }
}

// "Ext./Mix. loop-back test" keeps the station listening while it sends, so
// that its own signal comes back through the mixer or an outside loop; its
// auto RX item counts only while the test is on.
TEST(Transmission, TheLoopBackTestKeepsTheCaptureRunningWhileSending) {
    struct Case {
        const char* what;
        Button button;
    };
    const Case cases[] = {
        {"RDFT file", Button::Transmit}, {"tuning tones", Button::Tuning}, {"1750 Hz", Button::Tone1750}};
    for (const Case& c : cases) {
        for (const bool loopBack : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (loopBack ? ", loop-back test on" : ", loop-back test off"));
            TxFixture f;
            f.ready(441000);
            // Toggling the item sets LoopbackTest and enables the auto RX item.
            if (loopBack) f.st().options().toggleOption(Menu::LoopbackTest);
            EXPECT_EQ(f.st().settings().LoopbackTest, loopBack);
            EXPECT_EQ(f.c().menu(Menu::LoopbackWithAutoRx).enabled, loopBack);
            f.press(c.button);
            ASSERT_TRUE(f.serial.rts);
            // The capture runs during sending only when the loop-back test is on.
            EXPECT_EQ(f.soundIn.running, loopBack);
            EXPECT_TRUE(f.st().capture().running());  // paused, never closed
        }
    }
    // The auto RX item cannot be ticked while the test is off.
    TxFixture f;
    // With the test off, the toggle is refused. Once the test is on, the same toggle ticks both
    // the setting and the menu item.
    f.st().options().toggleOption(Menu::LoopbackWithAutoRx);
    EXPECT_FALSE(f.st().settings().LoopbackWithAutoRx);
    f.st().options().toggleOption(Menu::LoopbackTest);
    f.st().options().toggleOption(Menu::LoopbackWithAutoRx);
    EXPECT_TRUE(f.st().settings().LoopbackWithAutoRx);
    EXPECT_TRUE(f.c().menu(Menu::LoopbackWithAutoRx).checked);
}

TEST(Transmission, TonesUseTheirFilesAndGiveBackTheCounter) {
    TxFixture f;
    f.ready(441000);
    // Text planted before the tones must come back when they are released.
    f.c().label(Label::TxStatus).text = "earlier text";
    f.press(Button::Tuning);
    EXPECT_EQ(f.soundOut.plays.back().file, "2tone-12.wav");
    EXPECT_EQ(f.status(), " Transmitting tuning tones ...");
    EXPECT_FALSE(f.c().button(Button::Tone1750).enabled);
    EXPECT_FALSE(f.c().menu(Menu::File).enabled);
    for (int s = 0; s < 3; ++s) f.second();
    f.press(Button::Tuning);  // released after 3 s
    EXPECT_FALSE(f.serial.rts);
    EXPECT_EQ(f.soundOut.plays.back().file, "zerodccp.wav");
    EXPECT_EQ(f.status(), "earlier text");
    // The tones ran on their own count, and the 21 set by ready(441000) is back afterwards.
    EXPECT_EQ(f.tx().state().txSeconds, 21);
    EXPECT_TRUE(f.c().button(Button::Transmit).enabled);
    EXPECT_TRUE(f.c().menu(Menu::File).enabled);
    EXPECT_EQ(f.c().button(Button::Tuning).caption, "Tuning");
}

TEST(Transmission, F11StartsTheTonesEvenWhileTheButtonIsDisabled) {
    TxFixture f;
    f.c().button(Button::Tuning).enabled = false;  // as during a recording
    // The shortcut goes past the disabled button and still presses it down and keys.
    f.st().shortcut(Shortcut::F11);
    EXPECT_TRUE(f.c().button(Button::Tuning).down);
    EXPECT_TRUE(f.serial.rts);
    EXPECT_EQ(f.soundOut.plays.back().file, "2tone-12.wav");
}

TEST(Transmission, CallSendsTheIdOrAsksForTheCall) {
    TxFixture f;
    // With the NOCALL call sign, F9 neither keys nor plays anything.
    f.st().shortcut(Shortcut::F9);
    EXPECT_TRUE(f.st().idWindow().visible()) << "NOCALL opens the ID creation";
    EXPECT_FALSE(f.serial.rts);
    EXPECT_TRUE(f.soundOut.plays.empty());

    TxFixture g;
    g.st().settings().CallSign = "EA1ABC";
    Air air;
    air.attach(g);
    g.press(Button::Call);
    EXPECT_EQ(air.events, (std::vector<std::string>{"async tavkqvid.wav keyed"}));
    EXPECT_EQ(g.status(), " TX waterfall ID : EA1ABC");
    EXPECT_FALSE(g.c().button(Button::Call).enabled);
    EXPECT_FALSE(g.tx().state().timer1);
    g.soundOut.isPlaying = false;
    // The poll sees the ID end, and the key drops only at the next second tick.
    g.tx().waterfallIdTick();
    EXPECT_TRUE(g.serial.rts) << "keyed on to the first tick after the ID";
    g.second();
    EXPECT_FALSE(g.serial.rts) << "unkeyed at the first tick after the ID";
    EXPECT_TRUE(g.c().button(Button::Call).enabled);

    g.st().settings().CallSign = "NOCALL";
    // The hint follows the call sign at hover time: NOCALL asks for a call, and any other call
    // names F9.
    g.tx().callButtonHover();
    EXPECT_EQ(g.c().button(Button::Call).hint, "Enter your Call.");
    g.st().settings().CallSign = "EA1ABC";
    g.tx().callButtonHover();
    EXPECT_EQ(g.c().button(Button::Call).hint, "Transmits waterfall ID. ( F9 ) ");
}

TEST(Transmission, AudioFileForTxIsCopiedAndTimed) {
    TxFixture f;
    f.sized(f.dir / "outside" / "voice.wav", 44100);
    // The source is made read-only to show that the working copy woutkqv.wav still gets owner
    // write permission.
    fs::permissions(f.dir / "outside" / "voice.wav", fs::perms::owner_read);
    f.op.files.push_back((f.dir / "outside" / "voice.wav").string());
    f.tx().loadTxAudio();
    EXPECT_EQ(f.tx().state().txSeconds, 2);
    // 44100 bytes are 2 s and 43 Kb (44100 / 1024 rounded down). An audio file gets no extra
    // second, unlike a coded file.
    EXPECT_EQ(f.c().label(Label::TxInfo).text, " Time for TX = 2 sec.       File size = 43 Kb");
    EXPECT_EQ(f.c().label(Label::TxFile).text, " Audio file for TX : voice.wav");
    EXPECT_TRUE(f.c().button(Button::Transmit).enabled);
    EXPECT_EQ(fs::file_size(f.dir / "woutkqv.wav"), 44100u);
    EXPECT_NE(fs::status(f.dir / "woutkqv.wav").permissions() & fs::perms::owner_write, fs::perms::none);
    f.press(Button::Transmit);
    EXPECT_EQ(f.soundOut.plays.back().file, "voice.wav") << "the chosen file itself is played";
    f.press(Button::Transmit);
    EXPECT_FALSE(f.serial.rts);
    EXPECT_EQ(f.soundOut.plays.back().file, "zerodccp.wav");
    // After the stop the status label turns SkyBlue.
    EXPECT_EQ(f.c().label(Label::TxStatus).background, Colour::SkyBlue);
}

TEST(Transmission, ReplayOfTheLastRecordingKeysAndPlaysIt) {
    TxFixture f;
    f.sized(f.dir / "rxkqv.wav", 22050 * 5 + 11025);  // 5.5 s: halves go to even
    f.tx().replayRecordedAudio();
    // 5.5 s goes to 6, and the replay starts keyed at once, with no press needed.
    EXPECT_EQ(f.tx().state().txSeconds, 6);
    EXPECT_EQ(f.c().label(Label::TxFile).text, " File: Last recorded audio");
    EXPECT_EQ(f.c().label(Label::TxInfo).text, " Time for TX audio :  6 sec.");
    EXPECT_TRUE(f.c().button(Button::Transmit).down);
    EXPECT_TRUE(f.serial.rts);
    EXPECT_EQ(f.soundOut.plays.back().file, "rxkqv.wav");
    EXPECT_EQ(f.c().label(Label::TxLevel).background, Colour::Aqua);
    // Replay sets the volume from AudioTxLevel, not from TxLevel.
    EXPECT_EQ(f.soundOut.currentVolume, outputVolume(f.st().settings().AudioTxLevel));
}

TEST(Transmission, LevelPresetShowsTheLevelPanelOutsideATransmission) {
    TxFixture f;
    // The preset shows the level panel and its OK button with no transmission running, and the
    // track bar takes changes until OK is pressed.
    f.tx().showLevelPreset();
    EXPECT_TRUE(f.c().panel(Panel::TxLevel).visible);
    EXPECT_TRUE(f.c().button(Button::LevelOk).visible);
    f.tx().levelChanged(30);
    EXPECT_EQ(f.st().settings().TxLevel, 30);
    f.press(Button::LevelOk);
    EXPECT_FALSE(f.c().panel(Panel::TxLevel).visible);
    EXPECT_FALSE(f.c().button(Button::LevelOk).visible);
    f.tx().levelChanged(90);
    EXPECT_EQ(f.st().settings().TxLevel, 30) << "the track bar is disabled again";
}

}  // namespace
}  // namespace tavolk::test
