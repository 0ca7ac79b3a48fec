/*
 * Tests ComPortSetup, which ties together the serial port, the PTT line choice, the menu items and
 * the port dialog. Each Rig builds one ComPortSetup over real Controls and Settings with fake
 * serial, rig and operator objects, and calls applyAtStart as the station would at start. The
 * tests drive it through menu and dialog calls. They then check which lines the keyer uses, which
 * menu items are enabled or ticked, what is stored, and what the fake port opened. Dialog changes
 * act on the port at once, and Cancel returns everything to its state when the dialog opened.
 */
#include "setup/com_port_setup.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace tavolk {
namespace {

// Keyer and setup take references to the members above them, so they must stay declared below
// them, since members are built in declaration order.
struct Rig {
    Controls controls;
    Settings settings;
    LinuxSettings linuxSettings;
    test::FakeSerial serial;
    test::FakeRig rig;
    test::FakeOperator op;
    NoPttGuard guard;
    Keyer keyer{serial, rig, op, guard};
    ComPortSetup setup{controls, settings, linuxSettings, keyer, serial, rig};
    // The port list and the enabled flag must be set before applyAtStart, which reads them.
    // ComPortName is never set here, so every Rig starts with the stored default "COM1".
    Rig(bool enabled = true) {
        settings.ComPortEnabled = enabled;
        serial.ports = {"/dev/ttyS0", "/dev/ttyUSB0"};
        setup.applyAtStart();
    }
    // menuOpened rebuilds the caption, so the caption must be read only after calling it.
    std::string menuCaption() {
        setup.menuOpened();
        return controls.menu(Menu::ComPortItem).caption;
    }
};

// For each PTT line, the auto-record option for a keyed line must be disabled and unticked, while
// the option for a free line stays enabled and ticked. For example, with Dtr only the RTS option
// survives. The keyer must then raise exactly the chosen lines on pttOn and drop all of them on
// pttOff.
TEST(ComPortSetup, PttChoicesSetTheLinesAndTheAutoRecordOptions) {
    struct Case {
        PttLine line;
        bool rts, dtr;
        bool rtsAutoEnabled, dtrAutoEnabled;
        Menu ticked;
    };
    const Case cases[] = {
        {PttLine::Rts, true, false, false, true, Menu::PttRts},
        {PttLine::Dtr, false, true, true, false, Menu::PttDtr},
        {PttLine::RtsDtr, true, true, false, false, Menu::PttRtsDtr},
    };
    for (const Case& c : cases) {
        Rig r;
        // Both options start ticked, so the test can tell which ones pttChoice clears.
        r.settings.RtsWhileAutoRecord = r.settings.DtrWhileAutoRecord = true;
        r.setup.pttChoice(c.line);
        EXPECT_EQ(r.keyer.PttUsesRts, c.rts);
        EXPECT_EQ(r.keyer.PttUsesDtr, c.dtr);
        EXPECT_EQ(r.controls.menu(Menu::RtsWhileAutoRecord).enabled, c.rtsAutoEnabled);
        EXPECT_EQ(r.controls.menu(Menu::DtrWhileAutoRecord).enabled, c.dtrAutoEnabled);
        // A disabled option is also unticked.
        EXPECT_EQ(r.settings.RtsWhileAutoRecord, c.rtsAutoEnabled);
        EXPECT_EQ(r.controls.menu(Menu::DtrWhileAutoRecord).checked, c.dtrAutoEnabled);
        EXPECT_TRUE(r.controls.menu(c.ticked).checked);
        EXPECT_EQ(r.settings.pttLine, c.line);
        r.keyer.pttOn();
        EXPECT_EQ(r.serial.rts, c.rts);
        EXPECT_EQ(r.serial.dtr, c.dtr);
        EXPECT_EQ(r.keyer.lamps().rts, c.rts);
        r.keyer.pttOff();
        EXPECT_FALSE(r.serial.rts || r.serial.dtr || r.keyer.lamps().rts || r.keyer.lamps().dtr);
    }
}

// A None line read from the settings keys nothing, yet the menu keeps RTS ticked. The Rig's own
// setup has already applied its settings at construction, so a second Keyer and ComPortSetup are
// built over the same Controls with None set before applyAtStart.
TEST(ComPortSetup, NoneFromTheSettingsKeysNothingAndKeepsTheTick) {
    Rig r(false);
    r.settings.pttLine = PttLine::None;
    r.settings.ComPortEnabled = true;
    Keyer keyer{r.serial, r.rig, r.op, r.guard};
    ComPortSetup fresh{r.controls, r.settings, r.linuxSettings, keyer, r.serial, r.rig};
    fresh.applyAtStart();
    EXPECT_FALSE(keyer.PttUsesRts || keyer.PttUsesDtr);
    EXPECT_TRUE(r.controls.menu(Menu::PttRts).checked);
    keyer.pttOn();
    EXPECT_FALSE(r.serial.rts || r.serial.dtr);
}

// The caption shows the stored name as it was written ("COM1"), not the device it stands for, and
// it reads "Disabled." while the port is off.
TEST(ComPortSetup, MenuCaptionNamesTheOpenPort) {
    Rig open;
    EXPECT_EQ(open.menuCaption(), "Com Port = COM1");
    Rig closed(false);
    EXPECT_EQ(closed.menuCaption(), "Com Port = Disabled.");
}

// Ticking Disabled in the dialog closes the port at once and greys the serial PTT and break items.
// OK becomes available only after that change, and Cancel reopens the port and restores the items
// and the keyer's RTS use.
TEST(ComPortSetup, DialogDisableThenCancelReopensThePort) {
    Rig r;
    ASSERT_TRUE(r.serial.isOpen());
    r.setup.showDialog();
    EXPECT_TRUE(r.setup.dialog().visible());
    EXPECT_FALSE(r.setup.dialog().okEnabled());
    EXPECT_FALSE(r.setup.dialog().disabled());
    EXPECT_EQ(r.setup.dialog().ports(), (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB0"}));
    // The stored "COM1" is shown and selected as the device /dev/ttyS0.
    EXPECT_EQ(r.setup.dialog().selected(), "/dev/ttyS0");

    r.setup.dialogDisabled(true);
    EXPECT_FALSE(r.serial.isOpen());
    EXPECT_FALSE(r.settings.ComPortEnabled);
    EXPECT_FALSE(r.controls.menu(Menu::PttRts).enabled);
    EXPECT_FALSE(r.controls.menu(Menu::BreakWhileAutoRecord).enabled);
    EXPECT_FALSE(r.keyer.PttUsesRts);
    EXPECT_TRUE(r.setup.dialog().okEnabled());

    r.setup.dialogCancel();
    EXPECT_TRUE(r.serial.isOpen());
    EXPECT_TRUE(r.settings.ComPortEnabled);
    EXPECT_TRUE(r.controls.menu(Menu::PttRts).enabled);
    EXPECT_TRUE(r.keyer.PttUsesRts);
    EXPECT_FALSE(r.setup.dialog().visible());
}

// Selecting a port opens it at once and stores its name; Cancel puts back both the stored name and
// the open port.
TEST(ComPortSetup, DialogSelectMovesTheOpenPortAndCancelGivesItBack) {
    Rig r;
    r.setup.showDialog();
    r.setup.dialogSelect("/dev/ttyUSB0");
    EXPECT_EQ(r.settings.ComPortName, "/dev/ttyUSB0");
    EXPECT_TRUE(r.serial.isOpen());
    EXPECT_EQ(r.serial.opened.back(), "/dev/ttyUSB0");
    r.setup.dialogCancel();
    EXPECT_EQ(r.settings.ComPortName, "COM1");
    EXPECT_EQ(r.serial.opened.back(), "COM1");
    EXPECT_EQ(r.setup.dialog().selected(), "/dev/ttyS0");
}

// The list names each port once, by its device: the stored name shows as
// the device it means, or first when the machine does not list it now; the
// port in use chosen again keeps its stored name and stays open.
TEST(ComPortSetup, DialogListsEachPortOnceByItsDevice) {
    // COMn is shown as /dev/ttyS(n-1): COM1 becomes ttyS0 and COM2 becomes ttyS1. A device that is
    // not listed now is put first (COM3 gives ttyS2 ahead of ttyUSB0), and an empty list shows
    // only the stored device.
    struct Case {
        const char* stored;
        std::vector<std::string> listed;
        std::vector<std::string> shown;
        const char* selected;
    };
    const Case cases[] = {
        {"COM1", {"/dev/ttyS0", "/dev/ttyUSB0"}, {"/dev/ttyS0", "/dev/ttyUSB0"}, "/dev/ttyS0"},
        {"COM2", {"/dev/ttyS0", "/dev/ttyS1"}, {"/dev/ttyS0", "/dev/ttyS1"}, "/dev/ttyS1"},
        {"/dev/ttyUSB0", {"/dev/ttyS0", "/dev/ttyUSB0"}, {"/dev/ttyS0", "/dev/ttyUSB0"}, "/dev/ttyUSB0"},
        {"COM3", {"/dev/ttyUSB0"}, {"/dev/ttyS2", "/dev/ttyUSB0"}, "/dev/ttyS2"},
        {"/dev/ttyACM0", {}, {"/dev/ttyACM0"}, "/dev/ttyACM0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Rig r(false);
        r.settings.ComPortName = c.stored;
        r.settings.ComPortEnabled = true;
        // The port is opened under the stored name before the listed ports change, so the dialog
        // must fit the stored name to the new list.
        r.setup.reopenIfEnabled();
        r.serial.ports = c.listed;
        r.setup.showDialog();
        EXPECT_EQ(r.setup.dialog().ports(), c.shown);
        EXPECT_EQ(r.setup.dialog().selected(), c.selected);
        // Choosing the device in use again must not reopen it, and must keep the stored spelling
        // ("COM1", not "/dev/ttyS0").
        const std::size_t opens = r.serial.opened.size();
        r.setup.dialogSelect(c.selected);
        EXPECT_EQ(r.settings.ComPortName, c.stored);
        EXPECT_EQ(r.serial.opened.size(), opens);
        EXPECT_TRUE(r.serial.isOpen());
    }
}

// While the port is disabled, selecting only records the choice; turning the port on opens it, and
// OK keeps it, so the caption names the new device.
TEST(ComPortSetup, EnablingInTheDialogOpensAndOkKeepsIt) {
    Rig r(false);
    r.setup.showDialog();
    EXPECT_TRUE(r.setup.dialog().disabled());
    r.setup.dialogSelect("/dev/ttyUSB0");
    EXPECT_FALSE(r.serial.isOpen());  // a closed port stays closed until enabled
    r.setup.dialogDisabled(false);
    EXPECT_TRUE(r.serial.isOpen());
    EXPECT_TRUE(r.settings.ComPortEnabled);
    r.setup.dialogOk();
    EXPECT_EQ(r.menuCaption(), "Com Port = /dev/ttyUSB0");
}

// A port that refuses to open gives exactly one error box and stays closed. Line changes on the
// closed port light no lamp.
TEST(ComPortSetup, PortThatRefusesIsReportedAndStaysClosed) {
    Rig r(false);
    r.serial.refuse = true;
    r.setup.showDialog();
    r.setup.dialogDisabled(false);
    EXPECT_FALSE(r.serial.isOpen());
    ASSERT_EQ(r.op.boxes.size(), 1u);
    EXPECT_EQ(r.op.boxes[0].kind, "error");
    r.keyer.setRts(true);  // skipped on a closed port
    EXPECT_FALSE(r.keyer.lamps().rts);
}

// The TXD lamp follows the break line, and release closes the port and puts the lamp out.
TEST(ComPortSetup, BreakLampFollowsTheLine) {
    Rig r;
    r.keyer.setBreak(true);
    EXPECT_TRUE(r.serial.brk);
    EXPECT_TRUE(r.keyer.lamps().txd);
    r.setup.release();
    EXPECT_FALSE(r.keyer.lamps().txd);
    EXPECT_FALSE(r.serial.isOpen());
}

}  // namespace
}  // namespace tavolk
