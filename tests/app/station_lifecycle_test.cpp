/*
 * Exercises the station's life from an empty folder to the close, driving it through
 * StationFixture, whose sound, serial, launcher and operator members record what the station asked
 * of them and can be told to fail. Most tests first write a settings file, built by formatSettings
 * from default Settings and edited by line index, then call started() to get a running station. A
 * few call FormCreate alone, to see what happens before activation. Capture opens only at the
 * first FormActivate, Suspend and Restore close and reopen capture and port, and FormClose writes
 * the settings and removes scratch files. Each test builds its own fixture, so no state carries
 * from one to the next.
 */
#include "app/station.h"

#include <gtest/gtest.h>

#include "model/settings_file.h"
#include "support/file_size_limit.h"
#include "support/station_fixture.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;
using test::StationFixture;

TEST(StationLifecycle, FirstStartInAnEmptyFolder) {
    StationFixture f;
    Station& s = *f.station;
    // FormCreate alone makes the working folders in the fixture's empty directory; none of them
    // waits for activation.
    s.FormCreate();
    for (const char* d : {"autosave", "precoded", "jp2temp", "last-tx", "tx-split", "rx-split"})
        EXPECT_TRUE(fs::is_directory(f.dir / d)) << d;
    // With no settings file the call sign is NOCALL, shown both in the caption and on the Call
    // button.
    EXPECT_EQ(s.controls().caption, " TAVOLK  Ver 1.57     NOCALL");
    EXPECT_EQ(s.controls().button(Button::Call).caption, "NOCALL");
    EXPECT_EQ(s.controls().tab, Tab::ScopeStatus);
    EXPECT_FALSE(s.controls().menu(Menu::ReplayLastRecorded).enabled);
    EXPECT_FALSE(s.controls().menu(Menu::SaveLastRecorded).enabled);
    // The default limit reads 10 mn; RecordingTimeLimitMenu below ties 10 mn to 6460, ten times
    // the 646 of one minute.
    EXPECT_EQ(s.controls().label(Label::RecTimeLimit).text, " Rec.time limit: 10 mn");
    EXPECT_EQ(s.controls().label(Label::AutoMode).text, "Auto RX is ON");
    // The capture waits for the first activation.
    EXPECT_TRUE(f.soundIn.openedDevices.empty());
    // Four windows are up from their creation until then.
    EXPECT_TRUE(s.aboutWindow().visible());
    EXPECT_TRUE(s.idWindow().visible());
    EXPECT_TRUE(s.converter().overlay().visible());
    EXPECT_FALSE(s.converter().overlay().enabled());  // shown, but it stamps nothing yet
    EXPECT_TRUE(s.pictureViewer().visible());
    // The first activation opens device -1, the same number DeviceDefault opens later, starts
    // capture and hides the four windows shown since creation.
    s.FormActivate();
    EXPECT_EQ(f.soundIn.openedDevices, std::vector<int>{-1});
    EXPECT_TRUE(f.soundIn.running);
    EXPECT_FALSE(s.flags().captureStopped);
    EXPECT_FALSE(s.flags().processingPaused);
    EXPECT_FALSE(s.aboutWindow().visible());
    EXPECT_FALSE(s.idWindow().visible());
    EXPECT_FALSE(s.converter().overlay().visible());
    EXPECT_FALSE(s.pictureViewer().visible());  // it holds no picture
}

// A close that cannot write the settings (a full disk) keeps those of before
// and says so, rather than losing them without a word.
TEST(StationLifecycle, SettingsThatCannotBeWrittenAtTheCloseAreReportedAndTheOldKept) {
    StationFixture f;
    // formatSettings of default Settings gives the file's lines in order, so one line can be
    // changed by index while the rest stay default.
    auto lines = formatSettings(Settings{});
    // Index 4 holds the call sign, the same line CloseWritesSettingsAndDeletesScratchFiles reads
    // back.
    lines[4] = "EA4XYZ";
    test::writeLines(f.dir / "tavolkcf.cfg", lines);
    Station& s = f.started();
    // A new call sign in memory, so a successful write would have replaced EA4XYZ on disk.
    s.settings().CallSign = "EA4NEW";
    // Boxes shown at start are dropped, so the count below sees only what the close reported.
    f.op.boxes.clear();
    {
        // The limit lives only inside this block, so the close writes under it and the read-back
        // after the block does not.
        test::FileSizeLimit limit(100);
        s.FormClose();
    }
    ASSERT_EQ(f.op.boxes.size(), 1u);
    // rfind at position 0 matches only at the start, so this is a prefix test that leaves the
    // error detail free.
    EXPECT_EQ(f.op.boxes[0].text.rfind("The settings were not saved:", 0), 0u) << f.op.boxes[0].text;
    // The file still holds the call sign written before the start, not EA4NEW.
    EXPECT_EQ(readSettingsFile(f.dir / "tavolkcf.cfg")->CallSign, "EA4XYZ");
}

TEST(StationLifecycle, SecondActivationDoesNotRestartCapture) {
    StationFixture f;
    Station& s = f.started();
    // The about window is shown again before a second FormActivate, which must hide it but neither
    // start nor open the capture a second time.
    s.aboutWindow().showWindow();  // opened again from the menu
    s.FormActivate();
    EXPECT_EQ(f.soundIn.starts, 1);
    EXPECT_EQ(f.soundIn.openedDevices.size(), 1u);
    EXPECT_FALSE(s.aboutWindow().visible());
}

TEST(StationLifecycle, StaleCoderLogIsDeletedAtStart) {
    StationFixture f;
    // An empty xkqv.txt is left in the folder; FormCreate alone deletes it, before any activation.
    test::touch(f.dir / "xkqv.txt");
    f.station->FormCreate();
    EXPECT_FALSE(fs::exists(f.dir / "xkqv.txt"));
}

TEST(StationLifecycle, SettingsApplyToTheControls) {
    StationFixture f;
    auto lines = formatSettings(Settings{});
    lines[4] = "EA4XYZ";
    // Each edited index is paired with an assertion below: index 10 set to 1 checks the second
    // device and opens device 1 instead of the default -1.
    lines[10] = "1";
    lines[30] = "1";  // Decod only
    lines[5] = "0";
    lines[77] = "646";
    lines[79] = "0";  // no MapMaker / BBR
    lines[31] = "40";
    lines[52] = "Editor";
    lines[56] = "/usr/bin/gedit";
    lines[7] = "0";  // Save RX file off
    test::writeLines(f.dir / "tavolkcf.cfg", lines);
    // Two output devices are reported, and the second-device item is expected enabled as well as
    // checked.
    f.soundOut.devices = 2;
    Station& s = f.started();
    const Controls& c = s.controls();
    EXPECT_EQ(c.caption, " TAVOLK  Ver 1.57     EA4XYZ");
    EXPECT_TRUE(c.menu(Menu::DeviceSecond).checked);
    EXPECT_TRUE(c.menu(Menu::DeviceSecond).enabled);
    EXPECT_EQ(f.soundIn.openedDevices, std::vector<int>{1});
    EXPECT_TRUE(c.menu(Menu::DecodeOnly).checked);
    EXPECT_FALSE(c.menu(Menu::AutoRx).checked);
    EXPECT_EQ(c.label(Label::AutoMode).text, "Auto-Record is OFF !");
    EXPECT_EQ(c.label(Label::AutoMode).background, Colour::Yellow);
    // Index 77 set to 646 gives the progress maximum 646 and the 1 mn label, the one-minute value
    // of RecordingTimeLimitMenu.
    EXPECT_EQ(c.label(Label::RecTimeLimit).text, " Rec.time limit: 1 mn");
    EXPECT_EQ(c.progress(ProgressBar::Recording).maximum, 646);
    EXPECT_TRUE(c.menu(Menu::Limit1).checked);
    EXPECT_FALSE(c.button(Button::Bbr).enabled);
    EXPECT_FALSE(c.menu(Menu::CodifyBbr).enabled);
    EXPECT_EQ(c.button(Button::TxMode).caption, "Z13");
    EXPECT_EQ(c.menu(Menu::Program1).caption, "Editor");
    EXPECT_TRUE(c.menu(Menu::Program1).enabled);
    // Only the first program got a name and a path, so the second program item stays disabled.
    EXPECT_FALSE(c.menu(Menu::Program2).enabled);
    EXPECT_FALSE(c.menu(Menu::SaveRxFile).checked);
    EXPECT_FALSE(c.menu(Menu::SaveWithTimeStamp).enabled);
}

TEST(StationLifecycle, EnabledPortOpensAndPttLinesDrop) {
    StationFixture f;
    auto lines = formatSettings(Settings{});
    // Index 0 holds the port number, opened as COM3, and index 50 enables the port.
    lines[0] = "3";
    lines[50] = "1";
    test::writeLines(f.dir / "tavolkcf.cfg", lines);
    // RTS and DTR start raised, so lowering them is something the station has to do.
    f.serial.rts = f.serial.dtr = true;
    // Only FormCreate runs, so the port is opened at creation and not at activation.
    f.station->FormCreate();
    EXPECT_EQ(f.serial.opened, std::vector<std::string>{"COM3"});
    EXPECT_FALSE(f.serial.rts);
    EXPECT_FALSE(f.serial.dtr);
    EXPECT_FALSE(f.station->keyer().lamps().rts || f.station->keyer().lamps().dtr);
    EXPECT_TRUE(f.station->controls().menu(Menu::PttRts).checked);
    EXPECT_TRUE(f.station->keyer().PttUsesRts);
}

TEST(StationLifecycle, PortThatCannotOpenIsReportedAndStationGoesOn) {
    StationFixture f;
    auto lines = formatSettings(Settings{});
    // Index 0 is left default, so the port named in the message is COM1.
    lines[50] = "1";
    test::writeLines(f.dir / "tavolkcf.cfg", lines);
    // refuse makes the open fail; unlike a failed capture open, this is reported and the station
    // keeps running without asking to close.
    f.serial.refuse = true;
    Station& s = f.started();
    ASSERT_EQ(f.op.boxes.size(), 1u);
    EXPECT_EQ(f.op.boxes[0].text, "Cannot open COM1");
    EXPECT_FALSE(f.serial.isOpen());
    EXPECT_TRUE(f.soundIn.running);
    EXPECT_FALSE(s.closeRequested());
}

TEST(StationLifecycle, SuspendWhileRecordingStopsTheRecordingFirst) {
    StationFixture f;
    Station& s = f.started();
    ButtonState& record = s.controls().button(Button::Record);
    // F2 starts a recording through the Record button's handler.
    s.shortcut(Shortcut::F2);
    ASSERT_TRUE(s.flags().recording);
    // clickSuspend reads the Suspend button's down state, so it is set before each click: down
    // suspends, up restores.
    s.controls().button(Button::Suspend).down = true;
    s.clickSuspend();
    // The Record button's own stop ran.
    EXPECT_FALSE(s.flags().recording);
    EXPECT_EQ(record.caption, "Record");
    EXPECT_FALSE(record.down);
    EXPECT_FALSE(f.soundIn.isOpen());
    EXPECT_TRUE(s.flags().captureStopped);
    EXPECT_EQ(s.controls().button(Button::Suspend).caption, "Restore");
    for (Button b : {Button::Record, Button::Transmit, Button::Tuning, Button::Call, Button::Tone1750})
        EXPECT_FALSE(s.controls().button(b).enabled);
    for (Menu m : {Menu::File, Menu::Replay, Menu::ComPort}) EXPECT_FALSE(s.controls().menu(m).enabled);
    EXPECT_FALSE(s.controls().panel(Panel::Waterfall).visible);
    EXPECT_EQ(s.controls().panel(Panel::Spectrum).caption, "SUSPENDED");
    // Blocks still in flight while suspended are dropped.
    EXPECT_FALSE(f.soundIn.deliver(Block{}));
}

TEST(StationLifecycle, RestoreRestartsCaptureAndReopensOnlyAnEnabledPort) {
    // Runs once with the port disabled and once enabled, each pass with its own fixture.
    for (bool enabled : {false, true}) {
        StationFixture f;
        auto lines = formatSettings(Settings{});
        lines[50] = enabled ? "1" : "0";
        test::writeLines(f.dir / "tavolkcf.cfg", lines);
        Station& s = f.started();
        s.flags().codedFileReady = true;
        s.controls().button(Button::Suspend).down = true;
        s.clickSuspend();
        EXPECT_FALSE(f.serial.isOpen());
        s.controls().button(Button::Suspend).down = false;
        s.clickSuspend();
        EXPECT_TRUE(f.soundIn.running);
        // Two starts: one at activation and one at Restore.
        EXPECT_EQ(f.soundIn.starts, 2);
        EXPECT_EQ(f.serial.isOpen(), enabled);
        // Enabled, the port is opened twice, at creation and at Restore; disabled, it is never
        // opened.
        EXPECT_EQ(f.serial.opened.size(), enabled ? 2u : 0u);
        EXPECT_EQ(s.controls().button(Button::Suspend).caption, "Suspend");
        EXPECT_TRUE(s.controls().button(Button::Record).enabled);
        EXPECT_TRUE(s.controls().button(Button::Transmit).enabled);
        EXPECT_TRUE(s.controls().panel(Panel::Oscilloscope).visible);
        EXPECT_FALSE(s.flags().captureStopped);
    }
}

TEST(StationLifecycle, RestoreKeepsRecordDisabledWhileDecodingWithRxOff) {
    StationFixture f;
    Station& s = f.started();
    // With RX off while decoding and a decode running, Restore leaves Record and Transmit disabled
    // instead of enabling them as in the test above.
    s.settings().RxOnWhileDecoding = false;
    s.flags().decoding = true;
    s.controls().button(Button::Suspend).down = true;
    s.clickSuspend();
    s.controls().button(Button::Suspend).down = false;
    s.clickSuspend();
    EXPECT_FALSE(s.controls().button(Button::Record).enabled);
    EXPECT_FALSE(s.controls().button(Button::Transmit).enabled);
}

TEST(StationLifecycle, FailedCaptureOpenReportsAndCloses) {
    StationFixture f;
    // failWith 2 makes the capture open fail with the error worded as device ID out of range.
    f.soundIn.failWith = 2;
    Station& s = f.started();
    ASSERT_EQ(f.op.boxes.size(), 1u);
    EXPECT_EQ(f.op.boxes[0].kind, "error");
    EXPECT_EQ(f.op.boxes[0].text, "Error opening wave input device (device ID out of range)");
    // A failed capture open asks for the close, unlike a port that cannot open.
    EXPECT_TRUE(s.closeRequested());
    // The close still runs in full and writes the settings file.
    s.FormClose();
    EXPECT_TRUE(fs::exists(f.dir / "tavolkcf.cfg"));
}

TEST(StationLifecycle, CloseWritesSettingsAndDeletesScratchFiles) {
    StationFixture f;
    Station& s = f.started();
    s.settings().CallSign = "F1ABC";
    // corrupt-#1 and tavtemp are made here, while jp2temp already exists from FormCreate.
    fs::create_directories(f.dir / "corrupt-#1");
    fs::create_directories(f.dir / "tavtemp");
    for (const char* n :
         {"woutkqv.wav", "xkqv.txt", "tmpwfkqv.bmp", "tmpwfchp.bmp", "pic.jp2", "cam.bmp", "corrupt-#1/bbreport.rpt",
          "corrupt-#1/BBR-pic.jp2-#-9-1-2-.rpt", "tavtemp/pic.jp2", "jp2temp/conv.jp2", "keep.txt"})
        test::touch(f.dir / n);
    // The scratch fields name which of the touched files belong to the session; keep.txt is named
    // by none and must survive.
    s.scratch().rxFile = "pic.jp2";
    s.scratch().bbrBlockFile = "BBR-pic.jp2-#-9-1-2-.rpt";
    s.scratch().capturedPicture = "cam.bmp";
    s.scratch().tavtempRxCopy = "pic.jp2";
    s.scratch().convertedPicture = "conv.jp2";
    // The output volume is changed during the session; the close must put back the value found at
    // start.
    f.soundOut.currentVolume = 1234;
    s.FormClose();
    for (const char* n :
         {"woutkqv.wav", "xkqv.txt", "tmpwfkqv.bmp", "tmpwfchp.bmp", "pic.jp2", "cam.bmp", "corrupt-#1/bbreport.rpt",
          "corrupt-#1/BBR-pic.jp2-#-9-1-2-.rpt", "tavtemp", "jp2temp/conv.jp2"})
        EXPECT_FALSE(fs::exists(f.dir / n)) << n;
    EXPECT_TRUE(fs::exists(f.dir / "keep.txt"));
    EXPECT_EQ(f.soundOut.currentVolume, 0x80008000u);  // the volume found at start
    // The call sign changed in memory reaches index 4 of the written file.
    EXPECT_EQ(test::readLines(f.dir / "tavolkcf.cfg")[4], "F1ABC");
    EXPECT_FALSE(f.soundIn.isOpen());
}

TEST(StationLifecycle, CloseKeepsConvertedPictureWhenAutoSaved) {
    StationFixture f;
    Station& s = f.started();
    // With automatic saving of converted pictures on, the close leaves the converted file in
    // jp2temp, where the test above sees it deleted.
    s.settings().AutoSaveJp2 = true;
    test::touch(f.dir / "jp2temp/conv.jp2");
    s.scratch().convertedPicture = "conv.jp2";
    s.FormClose();
    EXPECT_TRUE(fs::exists(f.dir / "jp2temp/conv.jp2"));
}

TEST(StationLifecycle, ScratchNamesFromTheAirNeverReachOutsideTheFolder) {
    StationFixture f;
    Station& s = f.started();
    test::TempDir outside;
    test::touch(outside / "victim.txt");
    // An absolute path outside the folder and a relative name climbing out of it; the close
    // removes neither file.
    s.scratch().rxFile = (outside / "victim.txt").string();
    s.scratch().tavtempTextFile = "../keep.txt";
    test::touch(f.dir / "keep.txt");
    s.FormClose();
    EXPECT_TRUE(fs::exists(outside / "victim.txt"));
    EXPECT_TRUE(fs::exists(f.dir / "keep.txt"));
}

TEST(StationLifecycle, DeleteAllFilesAsksAndEmptiesOnYesOnly) {
    StationFixture f;
    Station& s = f.started();
    fs::create_directories(f.dir / "fixed/sub");
    test::touch(f.dir / "fixed/a.jpg");
    test::touch(f.dir / "fixed/sub/b.jpg");

    // answers queues the replies to confirmation boxes, and false is No.
    f.op.answers = {false};
    s.deleteAllFilesClick(Menu::DeleteFixed);
    ASSERT_EQ(f.op.boxes.size(), 1u);
    EXPECT_EQ(f.op.boxes[0].kind, "confirm");
    EXPECT_EQ(f.op.boxes[0].text,
              "DELETE ALL the files in the folder:\r\r" + (f.dir / "fixed").string() + "\r\rAre you sure ?");
    // After No the files are untouched.
    EXPECT_TRUE(fs::exists(f.dir / "fixed/a.jpg"));

    f.op.answers = {true};
    s.deleteAllFilesClick(Menu::DeleteFixed);
    // Yes empties the folder, subfolder included, but keeps the folder itself.
    EXPECT_TRUE(fs::is_directory(f.dir / "fixed"));
    EXPECT_TRUE(fs::is_empty(f.dir / "fixed"));

    // A folder that was missing is there afterwards.
    f.op.answers = {false};
    // corrupt-#2 did not exist; even after No the folder is there.
    s.deleteAllFilesClick(Menu::DeleteCorrupt2);
    EXPECT_TRUE(fs::is_directory(f.dir / "corrupt-#2"));
}

TEST(StationLifecycle, ShortcutsActOnTheirButtons) {
    StationFixture f;
    Station& s = f.started();
    Controls& c = s.controls();
    // F12 does nothing while Transmit is disabled; F11 and F10 act regardless.
    c.button(Button::Tuning).enabled = false;
    s.shortcut(Shortcut::F12);
    s.shortcut(Shortcut::F11);
    s.shortcut(Shortcut::F10);
    // After F9 to F12 the expected outcome is both tones down, the ID window opened because no
    // call sign is set, Tuning down and Transmit up.
    s.shortcut(Shortcut::F9);
    // The transmit chain answers them: both tones pressed, and the call without
    // a call sign opens the waterfall ID window.
    EXPECT_TRUE(c.button(Button::Tone1750).down);
    EXPECT_TRUE(s.idWindow().visible());
    EXPECT_TRUE(c.button(Button::Tuning).down);
    EXPECT_FALSE(c.button(Button::Transmit).down);
    s.shortcut(Shortcut::F11);
    EXPECT_FALSE(c.button(Button::Tuning).down);

    // Earlier boxes are dropped, so the checks below see only those of the keys that follow.
    f.op.boxes.clear();
    s.shortcut(Shortcut::F2);
    EXPECT_TRUE(c.button(Button::Record).down);
    EXPECT_TRUE(s.flags().recording);
    s.shortcut(Shortcut::F3);  // Decode starts disabled
    s.shortcut(Shortcut::F5);  // and so does MMK
    s.shortcut(Shortcut::F6);  // BBR is disabled while the recording runs
    // None of F3, F5 or F6 launched a program, showed a box or opened the chooser, since their
    // buttons were disabled.
    EXPECT_TRUE(f.launcher.started.empty());
    EXPECT_TRUE(f.op.boxes.empty());
    EXPECT_FALSE(s.badBlockReport().chooser().visible());
    // With MMK enabled, F5 runs MapMaker's load step, which finds no decoder log and reports it in
    // a box.
    c.button(Button::Mmk).enabled = true;  // as after a reception with bad blocks
    s.shortcut(Shortcut::F5);
    // MapMaker's load step ran: there is no decoder log to map, and it says so.
    EXPECT_FALSE(f.op.boxes.empty());
    s.shortcut(Shortcut::F2);  // the stop gives BBR back
    EXPECT_FALSE(s.flags().recording);
    s.shortcut(Shortcut::F6);
    EXPECT_TRUE(s.badBlockReport().chooser().visible());
    // After the recording stops, F6 opens the bad block chooser, which has nothing to offer and
    // shows kNothingText.
    EXPECT_EQ(s.badBlockReport().chooser().prompt(), BadBlockReport::kNothingText);

    s.shortcut(Shortcut::F7);
    s.shortcut(Shortcut::F8);
    // F7 and F8 turn the AGC and the waterfall off, and the waterfall menu item follows.
    EXPECT_FALSE(s.frontEnd().agc.enabled());
    EXPECT_FALSE(s.frontEnd().waterfall.on());
    EXPECT_FALSE(c.menu(Menu::WaterfallOn).checked);
    s.shortcut(Shortcut::CtrlS);
    s.shortcut(Shortcut::CtrlB);
    // Ctrl+S turns smoothing on; Ctrl+B picks black and white and unchecks Colour; Ctrl+C then
    // sets colour again.
    EXPECT_TRUE(s.settings().WaterfallSmoothing);
    EXPECT_TRUE(c.menu(Menu::BlackAndWhite).checked);
    EXPECT_FALSE(c.menu(Menu::Colour).checked);
    s.shortcut(Shortcut::CtrlC);
    EXPECT_TRUE(s.settings().WaterfallColour);

    // F4 toggles Suspend: the first press suspends, the second restores.
    s.shortcut(Shortcut::F4);
    EXPECT_EQ(c.button(Button::Suspend).caption, "Restore");
    s.shortcut(Shortcut::F4);
    EXPECT_EQ(c.button(Button::Suspend).caption, "Suspend");
}

// A newly chosen capture device is heard at once, without a restart; a recording or a transmission
// under way keeps its device to its end; a suspended station opens it at Restore.
TEST(StationLifecycle, ASoundDeviceChoiceSwitchesTheCaptureAtOnce) {
    StationFixture f;
    Station& s = f.started();
    // Activation opened -1; choosing DeviceFirst stores 0 and opens device 0 at once, with no box.
    s.options().soundDeviceClick(Menu::DeviceFirst);
    EXPECT_EQ(s.settings().SoundDevice, 0);
    EXPECT_TRUE(f.op.boxes.empty());
    EXPECT_EQ(f.soundIn.openedDevices, (std::vector<int>{-1, 0}));
    EXPECT_TRUE(f.soundIn.running);
    EXPECT_FALSE(s.flags().captureStopped);
    // feed(1) delivers and processes one block; the status label then starts with Sound input.
    f.feed(1);  // and the blocks of the new device are processed
    EXPECT_EQ(s.controls().label(Label::RxStatus).text.rfind(" Sound input: ", 0), 0u);

    // A recording keeps its device; the switch follows its end.
    s.flags().recording = true;
    s.options().soundDeviceClick(Menu::DeviceSecond);
    EXPECT_EQ(f.soundIn.openedDevices, (std::vector<int>{-1, 0}));
    EXPECT_EQ(s.controls().label(Label::RxStatus).text,
              " The new sound input is used when the recording or transmission ends.");
    f.feed(1);
    EXPECT_EQ(f.soundIn.openedDevices, (std::vector<int>{-1, 0}));
    s.flags().recording = false;
    f.feed(1);
    EXPECT_EQ(f.soundIn.openedDevices, (std::vector<int>{-1, 0, 1}));

    // So does a transmission, which pauses the capture.
    s.capture().pause();
    s.options().soundDeviceClick(Menu::DeviceDefault);
    EXPECT_EQ(f.soundIn.openedDevices, (std::vector<int>{-1, 0, 1}));
    s.capture().resume();
    f.feed(1);
    EXPECT_EQ(f.soundIn.openedDevices, (std::vector<int>{-1, 0, 1, -1}));

    // Suspended: Restore opens the device chosen meanwhile.
    s.controls().button(Button::Suspend).down = true;
    s.clickSuspend();
    // While suspended the choice opens nothing; Restore then opens device 0 instead of the -1 in
    // use before.
    s.options().soundDeviceClick(Menu::DeviceFirst);
    EXPECT_EQ(f.soundIn.openedDevices, (std::vector<int>{-1, 0, 1, -1}));
    s.controls().button(Button::Suspend).down = false;
    s.clickSuspend();
    EXPECT_EQ(f.soundIn.openedDevices, (std::vector<int>{-1, 0, 1, -1, 0}));
}

// A chosen device that will not open says so and leaves the station running without sound,
// until another choice opens.
TEST(StationLifecycle, ACaptureDeviceThatWillNotOpenLeavesTheStationRunning) {
    StationFixture f;
    Station& s = f.started();
    // failWith 4 makes every open fail until it is reset; the choice reports it in one box but
    // does not ask to close.
    f.soundIn.failWith = 4;
    s.options().soundDeviceClick(Menu::DeviceSecond);
    EXPECT_FALSE(s.closeRequested());
    EXPECT_TRUE(s.flags().captureStopped);
    ASSERT_EQ(f.op.boxes.size(), 1u);
    EXPECT_EQ(f.op.boxes[0].text.rfind("Error opening wave input device (", 0), 0u);
    EXPECT_EQ(s.controls().label(Label::RxStatus).text, " No sound input: choose another Sound card device.");
    // With failures off, the next choice opens and capture runs again.
    f.soundIn.failWith = 0;
    s.options().soundDeviceClick(Menu::DeviceDefault);
    EXPECT_FALSE(s.flags().captureStopped);
    EXPECT_TRUE(f.soundIn.running);
}

TEST(StationLifecycle, RecordingTimeLimitMenu) {
    StationFixture f;
    Station& s = f.started();
    // The limit is 646 per minute: 5 mn is 5 × 646 = 3230, 3 mn is 1938 and 10 mn is 6460. The
    // order is not sorted, so each click moves the tick from another item.
    const std::pair<Menu, std::pair<int, const char*>> cases[] = {
        {Menu::Limit5, {3230, " Rec.time limit: 5 mn"}},
        {Menu::Limit3, {1938, " Rec.time limit: 3 mn"}},
        {Menu::Limit1, {646, " Rec.time limit: 1 mn"}},
        {Menu::Limit10, {6460, " Rec.time limit: 10 mn"}},
    };
    for (const auto& [item, expect] : cases) {
        s.options().recordingTimeLimitClick(item);
        EXPECT_EQ(s.settings().RecordTimeLimit, expect.first);
        EXPECT_EQ(s.controls().label(Label::RecTimeLimit).text, expect.second);
        EXPECT_EQ(s.controls().progress(ProgressBar::Recording).maximum, expect.first);
        EXPECT_TRUE(s.controls().menu(item).checked);
    }
}

}  // namespace
}  // namespace tavolk
