// PTT through the rig's CAT port, on a fake rig: every way a transmission
// starts keys the rig first, every end unkeys it, and a rig that does not
// answer refuses the transmission with its reason. RTS stays untouched.
#include <gtest/gtest.h>

#include <functional>

#include "tx/tx_fixture.h"

namespace tavolk {
namespace {

using test::TxFixture;

// One transmission kind: start begins it on an idle station with CAT PTT chosen, and end finishes
// it by that kind's own route.
struct EndCase {
    const char* name;
    std::function<void(TxFixture&)> start;
    std::function<void(TxFixture&)> end;
};

TEST(CatPtt, EveryStartKeysTheRigAndEveryEndUnkeysIt) {
    const EndCase cases[] = {
        {"file to its end", [](TxFixture& f) { f.press(Button::Transmit); },
         [](TxFixture& f) {
             // Twenty-five one-second ticks let the file run out on its own countdown.
             for (int s = 0; s < 25; ++s) f.second();
         }},
        {"file aborted", [](TxFixture& f) { f.press(Button::Transmit); },
         [](TxFixture& f) {
             f.second();
             f.press(Button::Transmit);
         }},
        {"file whose play fails", [](TxFixture& f) { f.soundOut.failPlay = true, f.press(Button::Transmit); },
         [](TxFixture&) {}},
        {"sound dying midway", [](TxFixture& f) { f.press(Button::Transmit); },
         [](TxFixture& f) {
             f.soundOut.diedMidway = true;
             f.second();
         }},
        {"station closed", [](TxFixture& f) { f.press(Button::Transmit); }, [](TxFixture& f) { f.st().FormClose(); }},
        {"tuning tones released", [](TxFixture& f) { f.press(Button::Tuning); },
         [](TxFixture& f) { f.press(Button::Tuning); }},
        {"1750 Hz to its end", [](TxFixture& f) { f.press(Button::Tone1750); },
         [](TxFixture& f) {
             // Eight ticks outlast the 1750 Hz countdown, which drops the key at the sixth tick.
             for (int s = 0; s < 8; ++s) f.second();
         }},
        {"call", [](TxFixture& f) { f.st().settings().CallSign = "EA1ABC", f.press(Button::Call); },
         [](TxFixture& f) {
             f.soundOut.isPlaying = false;  // the ID has sounded out
             // The call ends through the ID poll and then the following second tick.
             f.tx().waterfallIdTick();
             f.second();
         }},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        TxFixture f;
        f.ready();
        // Each case runs on a fresh fixture with CAT PTT on the fake rig at that address.
        f.chooseCat(2, "localhost:4532");
        f.op.boxes.clear();  // the file dialog's
        bool keyedAtFirstPlay = false;
        bool sawPlay = false;
        // Only the first play is sampled, so a later play cannot hide a rig that was keyed too
        // late.
        f.soundOut.onPlay = [&](const test::FakeSoundOutput::Play&) {
            if (!sawPlay) keyedAtFirstPlay = f.fakeRig.keyed;
            sawPlay = true;
        };
        c.start(f);
        EXPECT_TRUE(sawPlay);
        EXPECT_TRUE(keyedAtFirstPlay) << "the rig is keyed before the first sound";
        ASSERT_FALSE(f.fakeRig.told.empty());
        // told lists each PTT word sent to the rig, true for on. The first word must be on and the
        // last off.
        EXPECT_TRUE(f.fakeRig.told.front());
        c.end(f);
        EXPECT_FALSE(f.fakeRig.keyed);
        ASSERT_FALSE(f.fakeRig.told.empty());
        EXPECT_FALSE(f.fakeRig.told.back()) << "the last word to the rig is PTT off";
        EXPECT_FALSE(f.st().keyer().catKeyed());
        EXPECT_FALSE(f.serial.rts) << "PTT = CAT raises no line";
        EXPECT_TRUE(f.op.boxes.empty()) << (f.op.boxes.empty() ? "" : f.op.boxes.front().text);
    }
}

// A rig that does not answer and a rig that answers and refuses both refuse every transmission;
// each is told as what it is, with the rig-control library's reason.
TEST(CatPtt, ARigThatDoesNotAnswerOrRefusesStopsEveryTransmissionAndSaysWhy) {
    // answers and refuses set the fake rig's two ways of failing. status, boxStart and reason are
    // the texts each failure must produce.
    struct Failure {
        const char* name;
        bool answers, refuses;
        const char* status;
        const char* boxStart;
        const char* reason;
    };
    const Failure failures[] = {
        {"no answer", false, false, " No TX: the rig does not answer through CAT.",
         "The rig does not answer through CAT (hamlib):", "localhost:4532: no answer (IO error)"},
        {"refused", true, true, " No TX: the rig refused PTT through CAT.",
         "The rig refused PTT through CAT (hamlib):", "localhost:4532: PTT on refused (Invalid parameter)"},
    };
    const std::pair<Button, const char*> starts[] = {
        {Button::Transmit, "Transmit"}, {Button::Tuning, "Tuning"}, {Button::Tone1750, "1750"}, {Button::Call, "Call"}};
    // Each failure is tried with each of the four buttons that start a transmission, eight runs in
    // all.
    for (const Failure& failure : failures)
        for (const auto& [button, name] : starts) {
            SCOPED_TRACE(std::string(failure.name) + ", " + name);
            TxFixture f;
            f.ready();
            f.st().settings().CallSign = "EA1ABC";
            f.chooseCat(2, "localhost:4532");
            f.fakeRig.answers = failure.answers;
            f.fakeRig.refusesPtt = failure.refuses;
            f.op.boxes.clear();
            const std::size_t playsBefore = f.soundOut.plays.size();
            f.press(button);
            EXPECT_EQ(f.soundOut.plays.size(), playsBefore) << "nothing is played";
            EXPECT_FALSE(f.c().button(button).down);
            EXPECT_FALSE(f.tx().state().timer1) << "no countdown";
            EXPECT_FALSE(f.tx().state().keyed);
            EXPECT_TRUE(f.soundIn.running) << "the capture goes on";
            EXPECT_TRUE(f.c().button(Button::Transmit).enabled);
            EXPECT_EQ(f.status(), failure.status);
            ASSERT_EQ(f.op.boxes.size(), 1u);
            EXPECT_EQ(f.op.boxes[0].kind, "error");
            // rfind from position 0 tests that the box text starts with boxStart.
            EXPECT_EQ(f.op.boxes[0].text.rfind(failure.boxStart, 0), 0u) << f.op.boxes[0].text;
            EXPECT_NE(f.op.boxes[0].text.find(failure.reason), std::string::npos);
            EXPECT_NE(f.op.boxes[0].text.find("The transmission is not started"), std::string::npos);
            // Exactly two words reach the rig: the PTT on that failed and the PTT off after it.
            ASSERT_EQ(f.fakeRig.told.size(), 2u);
            EXPECT_FALSE(f.fakeRig.told[1]) << "PTT off follows, for a rig that answers late";
            EXPECT_FALSE(f.st().keyer().catKeyed());

            // Once the rig answers again, the same press transmits.
            f.fakeRig.answers = true;
            f.fakeRig.refusesPtt = false;
            f.op.boxes.clear();
            f.press(button);
            // For Call only the new play is required. Every other button must leave the rig keyed.
            EXPECT_TRUE(f.fakeRig.keyed || button == Button::Call);
            EXPECT_GT(f.soundOut.plays.size(), playsBefore);
        }
}

// A CAT link that dies while the rig is keyed is on the status line at the next second, and stays
// there over the countdown; the transmission's end still tells the rig PTT off.
TEST(CatPtt, ALinkThatDiesWhileKeyedIsToldAtOnce) {
    // The link is healthy at first, so the first second keeps the rig keyed with no CAT text on
    // the status line.
    TxFixture f;
    f.ready();
    f.chooseCat(2, "localhost:4532");
    f.press(Button::Transmit);
    f.second();
    ASSERT_TRUE(f.tx().state().keyed);
    EXPECT_EQ(f.status().find("CAT"), std::string::npos);
    // From this tick on the fake rig reports this failure. The next second must show it after "
    // CAT link lost while keyed: ".
    f.fakeRig.trouble = "hamlib model 2 on localhost:4532: no answer (IO error)";
    f.second();
    const std::string told = " CAT link lost while keyed: hamlib model 2 on localhost:4532: no answer (IO error)";
    EXPECT_EQ(f.status(), told);
    f.second();
    EXPECT_EQ(f.status(), told) << "the countdown does not write over it";
    f.press(Button::Transmit);  // Stop TX
    ASSERT_FALSE(f.fakeRig.told.empty());
    EXPECT_FALSE(f.fakeRig.told.back());
}

TEST(CatPtt, TheLinesKeepWorkingAsBeforeWhenCatIsOff) {
    TxFixture f;
    f.ready();
    // chooseCat(1, "") turns CAT PTT on. Picking the RTS line afterwards must turn it off and
    // leave the rig unconfigured.
    f.chooseCat(1, "");
    f.st().comPort().pttChoice(PttLine::Rts);  // back to a line
    EXPECT_FALSE(f.st().linuxSettings().catPtt);
    EXPECT_FALSE(f.fakeRig.configured) << "the rig is let go";
    f.press(Button::Transmit);
    EXPECT_TRUE(f.serial.rts);
    // With CAT off no word at all is sent to the rig, neither on nor off.
    EXPECT_TRUE(f.fakeRig.told.empty());
    f.press(Button::Transmit);
    EXPECT_FALSE(f.serial.rts);
    EXPECT_TRUE(f.fakeRig.told.empty());
}

TEST(CatPtt, LeavingCatWhileKeyedUnkeysTheRigFirst) {
    TxFixture f;
    f.ready();
    f.chooseCat(1, "");
    f.press(Button::Transmit);
    ASSERT_TRUE(f.fakeRig.keyed);
    // Changing the PTT choice while the rig is keyed must both unkey the rig and unconfigure it.
    f.st().comPort().pttChoice(PttLine::Dtr);
    EXPECT_FALSE(f.fakeRig.keyed);
    EXPECT_FALSE(f.fakeRig.configured);
}

TEST(CatPtt, AnUnconfirmedPttOffIsReported) {
    TxFixture f;
    f.ready();
    f.chooseCat(2, "localhost:4532");
    f.press(Button::Transmit);
    // The rig stops answering while keyed, so the PTT off sent by Stop TX gets no reply.
    f.fakeRig.answers = false;
    f.op.boxes.clear();
    f.press(Button::Transmit);
    ASSERT_EQ(f.op.boxes.size(), 1u);
    EXPECT_NE(f.op.boxes[0].text.find("PTT off through CAT (hamlib) was not confirmed"), std::string::npos);
    // catKeyed is cleared even though the off was not confirmed.
    EXPECT_FALSE(f.st().keyer().catKeyed());
}

}  // namespace
}  // namespace tavolk
