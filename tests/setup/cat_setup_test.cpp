// "PTT = CAT (hamlib)": the set-up window (search, model, port, speed), the
// choice kept in tavolk-linux.cfg from one start to the next, the menu's
// ticks, and the rig's dial frequency beside the tabs.
#include <gtest/gtest.h>

#include "support/station_fixture.h"

namespace tavolk {
namespace {

using test::StationFixture;

// Reduces the shown models to their numbers in the order shown, so one EXPECT_EQ compares the
// whole list and also pins its order.
std::vector<int> numbers(const std::vector<RigModel>& models) {
    std::vector<int> n;
    for (const RigModel& m : models) n.push_back(m.number);
    return n;
}

// All cases run against one open window, so each search replaces the one before rather than
// narrowing it further. The expected lists show the rules: outer spaces are dropped ("  ic-73 "
// finds 3073), case is ignored ("yaesu", "HAMLIB net"), every word must match within one model
// ("icom 991" finds nothing), the model number is searchable ("1035"), and an empty search shows
// all four models.
TEST(CatSetup, TheSearchNarrowsTheListByEveryWordInAnyCase) {
    const struct {
        const char* search;
        std::vector<int> shown;
    } cases[] = {
        {"", {1, 2, 1035, 3073}}, {"yaesu", {1035}},  {"HAMLIB net", {2}}, {"  ic-73 ", {3073}},
        {"1035", {1035}},         {"hamlib", {1, 2}}, {"icom 991", {}},    {"(2)", {2}},
    };
    StationFixture f;
    f.started();
    ComPortSetup& p = f.station->comPort();
    p.catChoice();
    for (const auto& c : cases) {
        p.catSearch(c.search);
        EXPECT_EQ(numbers(p.rigDialog().shown()), c.shown) << '"' << c.search << '"';
    }
    // The text is maker, model name and the number in brackets; the "(2)" case above matches that
    // bracketed number.
    EXPECT_EQ(RigSelector::modelText({1035, "Yaesu", "FT-991"}), "Yaesu FT-991 (1035)");
}

// Cancel must leave the kept settings and the menu exactly as they were: CAT off, model 0 and the
// RTS item still ticked.
TEST(CatSetup, OkTurnsCatOnWithTheChoiceAndCancelChangesNothing) {
    StationFixture f;
    f.started();
    ComPortSetup& p = f.station->comPort();
    Controls& c = f.station->controls();
    p.catChoice();
    EXPECT_TRUE(p.rigDialog().visible());
    EXPECT_FALSE(p.rigDialog().okEnabled()) << "no model chosen yet";
    p.catSelectModel(1035);
    p.catPort("/dev/ttyUSB0");
    p.catSpeed(38400);
    p.catCancel();
    EXPECT_FALSE(p.rigDialog().visible());
    EXPECT_FALSE(f.station->linuxSettings().catPtt);
    EXPECT_EQ(f.station->linuxSettings().rigModel, 0);
    EXPECT_FALSE(c.menu(Menu::PttCat).checked);
    EXPECT_TRUE(c.menu(Menu::PttRts).checked);

    p.catChoice();
    // Model 0 is what linuxSettings holds when nothing is kept, so the cancelled 1035 must not
    // come back.
    EXPECT_EQ(p.rigDialog().model(), 0) << "the window starts from what is kept, not from the cancelled choice";
    p.catSelectModel(2);
    // Picking model 2 fills in a host:port address; the port typed next has outer spaces, and OK
    // must store it trimmed, as checked below.
    EXPECT_EQ(p.rigDialog().port(), "localhost:4532") << "rigctld's own port is offered";
    p.catPort(" 127.0.0.1:4999 ");
    p.catOk();
    const LinuxSettings& l = f.station->linuxSettings();
    EXPECT_TRUE(l.catPtt);
    EXPECT_EQ(l.rigModel, 2);
    EXPECT_EQ(l.rigPort, "127.0.0.1:4999");
    // Speed stays 0 because no speed was set in this round; the 38400 from the cancelled round
    // does not carry over.
    EXPECT_EQ(l.rigSpeed, 0);
    EXPECT_TRUE(f.fakeRig.configured);
    // The fake rig receives the same model, port and speed that linuxSettings keeps.
    EXPECT_EQ(f.fakeRig.config, (RigConfig{2, "127.0.0.1:4999", 0}));
    EXPECT_TRUE(c.menu(Menu::PttCat).checked);
    // Ticking CAT removes the tick from all three serial-line PTT items, and the keyer then drives
    // neither RTS nor DTR.
    for (Menu m : {Menu::PttRts, Menu::PttDtr, Menu::PttRtsDtr}) EXPECT_FALSE(c.menu(m).checked);
    EXPECT_FALSE(f.station->keyer().PttUsesRts);
    EXPECT_FALSE(f.station->keyer().PttUsesDtr);
}

// The second make() and started() pair stands for the next start, so anything seen afterwards has
// to come from what the first station stored before FormClose.
TEST(CatSetup, TheChoiceIsKeptFromOneStartToTheNext) {
    StationFixture f;
    f.started();
    ComPortSetup& p = f.station->comPort();
    p.catChoice();
    p.catSelectModel(1035);
    p.catPort("/dev/ttyUSB0");
    p.catSpeed(38400);
    p.catOk();
    f.station->FormClose();
    EXPECT_FALSE(f.fakeRig.configured) << "the rig is let go at close";

    f.make();
    f.started();
    EXPECT_TRUE(f.station->linuxSettings().catPtt);
    EXPECT_EQ(f.fakeRig.config, (RigConfig{1035, "/dev/ttyUSB0", 38400}));
    EXPECT_TRUE(f.fakeRig.configured) << "set up again at start";
    EXPECT_TRUE(f.station->controls().menu(Menu::PttCat).checked);
    EXPECT_FALSE(f.station->controls().menu(Menu::PttRts).checked);
    // The serial line choice of the 84-line file is untouched.
    EXPECT_EQ(f.station->settings().pttLine, PttLine::Rts);
}

// Suspend must hand the rig back, and restoring must configure it again with the kept choice.
TEST(CatSetup, SuspendLetsTheRigGoAndRestoreTakesItAgain) {
    StationFixture f;
    f.started();
    ComPortSetup& p = f.station->comPort();
    p.catChoice();
    p.catSelectModel(1);
    p.catOk();
    f.station->suspend();
    EXPECT_FALSE(f.fakeRig.configured);
    // The Suspend button is released before the click, so the click is taken as a restore rather
    // than another suspend.
    f.station->controls().button(Button::Suspend).down = false;
    f.station->clickSuspend();
    EXPECT_TRUE(f.fakeRig.configured);
}

// Turning the serial port on after CAT was chosen must not switch PTT back to a serial line.
// Because neither line keys the transmitter, both auto-record line options stay enabled.
TEST(CatSetup, ThePortsEnablingKeepsCatAndFreesTheLinesForAutoRecording) {
    StationFixture f;
    f.started();
    ComPortSetup& p = f.station->comPort();
    Controls& c = f.station->controls();
    p.catChoice();
    p.catSelectModel(1);
    p.catOk();
    p.showDialog();
    p.dialogDisabled(false);
    EXPECT_TRUE(f.station->linuxSettings().catPtt);
    EXPECT_TRUE(c.menu(Menu::PttCat).checked);
    EXPECT_FALSE(c.menu(Menu::PttRts).checked);
    EXPECT_TRUE(c.menu(Menu::RtsWhileAutoRecord).enabled) << "no line keys the transmitter";
    EXPECT_TRUE(c.menu(Menu::DtrWhileAutoRecord).enabled);
}

// The label stays empty while CAT is off and shows dashes until a reading arrives. Readings in Hz
// are shown in kHz with three decimals and a space before the last three whole kHz digits. For
// example, 14074000 Hz is 14074.000 kHz, shown as "14 074.000", and 7040123.6 Hz rounds to
// 7040.124 kHz. A value under 1000 kHz, such as 475.500, gets no space.
TEST(CatSetup, TheDialFrequencyShowsWhileTheRigReportsIt) {
    StationFixture f;
    f.started();
    ComPortSetup& p = f.station->comPort();
    const LabelState& label = f.station->controls().label(Label::RigFrequency);
    EXPECT_EQ(label.text, "") << "nothing while CAT is off";
    p.catChoice();
    p.catSelectModel(2);
    p.catOk();
    EXPECT_EQ(label.text, "Dial: ---");
    const struct {
        double hz;
        const char* text;
    } cases[] = {{14074000, "Dial: 14 074.000 kHz"},
                 {7040123.6, "Dial: 7 040.124 kHz"},
                 {145000000, "Dial: 145 000.000 kHz"},
                 {475500, "Dial: 475.500 kHz"}};
    for (const auto& c : cases) {
        f.fakeRig.frequency = c.hz;
        // rigTick returns true only when the label text changed; a second tick at the same
        // frequency returns false.
        EXPECT_TRUE(p.rigTick());
        EXPECT_EQ(label.text, c.text);
        EXPECT_FALSE(p.rigTick()) << "unchanged, nothing to redraw";
    }
    // A rig that stops answering brings the dashes back, and choosing a serial PTT line turns CAT
    // off, which empties the label.
    f.fakeRig.answers = false;
    p.rigTick();
    EXPECT_EQ(label.text, "Dial: ---");
    p.pttChoice(PttLine::Rts);
    EXPECT_EQ(label.text, "");
}

}  // namespace
}  // namespace tavolk
