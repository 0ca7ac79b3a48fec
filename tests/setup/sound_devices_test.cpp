/*
 * Tests how stored sound-device names are matched against the devices present, and how the station
 * opens, lists, falls back from and keeps those names. The first test drives matchSoundDevice
 * directly from a table of cases. The others build a DeviceStation, whose fake capture and
 * playback offer kCapture and kPlayback and whose settings file holds the stored input and output
 * names. They start it and read the fakes, the menus, the status labels and the file written on
 * close. The last test uses the transmit fixture to check that every sound the station plays goes
 * to the chosen output at the preset level.
 */
#include "setup/sound_devices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "support/station_fixture.h"
#include "tx/tx_fixture.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;

// Capture devices offered by name: card names, plug-ins and one PulseAudio source whose second
// field is a caption that differs from its name. Index 4 is that source, which later tests click.
const std::vector<NamedSoundDevice> kCapture = {
    {"HDA Intel PCH: ALC892 Analog (hw:0,0)", ""},
    {"USB Audio CODEC: - (hw:1,0)", ""},
    {"pulse", ""},
    {"default", ""},
    {"pulse:alsa_input.usb-BurrBrown_USB_Audio_CODEC-00.analog-stereo", "PulseAudio: USB Audio CODEC Analog Stereo"},
};

// Playback devices offered by name: index 0 is a card, and index 3 is the PulseAudio sink that the
// transmit test chooses and whose caption the start test reads.
const std::vector<NamedSoundDevice> kPlayback = {
    {"USB Audio CODEC: - (hw:1,0)", ""},
    {"pulse", ""},
    {"pulse:alsa_output.pci-0000_00_1f.3.analog-stereo", "PulseAudio: Built-in Audio Analog Stereo"},
    {"pulse:alsa_output.usb-BurrBrown_USB_Audio_CODEC-00.analog-stereo", "PulseAudio: USB Audio CODEC Analog Stereo"},
};

TEST(SoundDevices, AStoredNameIsMatchedOnlyAgainstADevicePresent) {
    // Two cards whose names differ only in the hw number, so that a match ignoring the number has
    // two candidates.
    const auto twoAlike =
        std::vector<NamedSoundDevice>{{"USB Audio CODEC: - (hw:2,0)", ""}, {"USB Audio CODEC: - (hw:3,0)", ""}};
    struct Case {
        const char* what;
        std::string stored;
        std::vector<NamedSoundDevice> present;
        // A default DeviceMatch stands for "no name stored" and is distinct from Absent with an
        // empty name.
        DeviceMatch expected;
    };
    // Per the expectations below, an exact name wins. Failing that, a stored card name whose only
    // change is the hw number matches when exactly one present card fits, so a stored hw:3,0
    // returns the present hw:1,0. With twoAlike, a stored hw:1,0 fits both and returns Absent.
    const Case cases[] = {
        {"empty: the numbered choice", "", kCapture, {}},
        {"empty with nothing present", "", {}, {}},
        {"present", "USB Audio CODEC: - (hw:1,0)", kCapture, {DeviceMatchKind::Present, "USB Audio CODEC: - (hw:1,0)"}},
        {"present, PulseAudio",
         "pulse:alsa_input.usb-BurrBrown_USB_Audio_CODEC-00.analog-stereo",
         kCapture,
         {DeviceMatchKind::Present, "pulse:alsa_input.usb-BurrBrown_USB_Audio_CODEC-00.analog-stereo"}},
        {"present, ALSA's plug-in", "pulse", kCapture, {DeviceMatchKind::Present, "pulse"}},
        {"absent: unplugged", "Behringer UCA202: USB Audio (hw:2,0)", kCapture, {DeviceMatchKind::Absent, ""}},
        {"absent: the server's device gone", "pulse:alsa_input.usb-gone", kCapture, {DeviceMatchKind::Absent, ""}},
        {"absent: nothing present at all", "pulse", {}, {DeviceMatchKind::Absent, ""}},
        {"absent: a caption is not a name",
         "PulseAudio: USB Audio CODEC Analog Stereo",
         kCapture,
         {DeviceMatchKind::Absent, ""}},
        {"absent: case matters", "PULSE", kCapture, {DeviceMatchKind::Absent, ""}},
        {"garbage: bytes", std::string("\xff\xfe\x01(hw:", 7), kCapture, {DeviceMatchKind::Absent, ""}},
        {"garbage: a number alone", " (hw:1,0)", kCapture, {DeviceMatchKind::Absent, ""}},
        {"garbage: the prefix alone", "pulse:", kCapture, {DeviceMatchKind::Absent, ""}},
        {"garbage: long", std::string(5000, 'x'), kCapture, {DeviceMatchKind::Absent, ""}},
        {"garbage: a name with a NUL", std::string("pulse\0x", 7), kCapture, {DeviceMatchKind::Absent, ""}},
        {"the card came back under another number",
         "USB Audio CODEC: - (hw:3,0)",
         kCapture,
         {DeviceMatchKind::Present, "USB Audio CODEC: - (hw:1,0)"}},
        {"two alike cards: not guessed", "USB Audio CODEC: - (hw:1,0)", twoAlike, {DeviceMatchKind::Absent, ""}},
        {"two alike cards: the exact one",
         "USB Audio CODEC: - (hw:3,0)",
         twoAlike,
         {DeviceMatchKind::Present, "USB Audio CODEC: - (hw:3,0)"}},
    };
    // Streaming each case's description makes a failure name its row.
    for (const Case& c : cases) EXPECT_EQ(matchSoundDevice(c.stored, c.present), c.expected) << c.what;
}

// A station fixture whose fakes offer the devices above, with a settings file naming the stored
// input and output written before the test starts the station.
struct DeviceStation : test::StationFixture {
    DeviceStation(const std::string& input, const std::string& output) {
        soundIn.devices = kCapture;
        soundOut.named = kPlayback;
        // Two numbered output devices as well as the named ones.
        soundOut.devices = 2;
        // Written before started(), so the start reads these names; an empty value means no name
        // is stored.
        std::ofstream(dir / kLinuxSettingsFileName) << "input_device=" << input << "\noutput_device=" << output << "\n";
    }
    Controls& c() { return station->controls(); }
    SoundDeviceSetup& sound() { return station->soundDevices(); }
    // Names of the checked items, in menu order, so a test can see which named device is ticked.
    std::vector<std::string> ticked(const std::vector<NamedDeviceItem>& items) {
        std::vector<std::string> names;
        for (const auto& d : items)
            if (d.item.checked) names.push_back(d.name);
        return names;
    }
    // Closing the form writes the settings file; reading it back shows which names the station
    // keeps.
    LinuxSettings written() {
        station->FormClose();
        return readLinuxSettingsFile(dir / kLinuxSettingsFileName)->settings;
    }
};

TEST(SoundDevices, StoredNamesPresentAreOpenedAndChosenAtStart) {
    DeviceStation f("USB Audio CODEC: - (hw:1,0)", "pulse:alsa_output.usb-BurrBrown_USB_Audio_CODEC-00.analog-stereo");
    f.started();
    EXPECT_EQ(f.soundIn.openedNames, std::vector<std::string>{"USB Audio CODEC: - (hw:1,0)"});
    // A named device is opened instead of a numbered one, not as well as one.
    EXPECT_TRUE(f.soundIn.openedDevices.empty()) << "no numbered device opened";
    EXPECT_TRUE(f.soundIn.running);
    EXPECT_EQ(f.soundOut.chosen, "pulse:alsa_output.usb-BurrBrown_USB_Audio_CODEC-00.analog-stereo");
    // While names are in use, none of the numbered input items and not the numbered output item
    // stays checked.
    for (Menu m : {Menu::DeviceDefault, Menu::DeviceFirst, Menu::DeviceSecond, Menu::OutputNumbered})
        EXPECT_FALSE(f.c().menu(m).checked) << int(m);
    EXPECT_EQ(f.ticked(f.sound().inputItems()), std::vector<std::string>{"USB Audio CODEC: - (hw:1,0)"});
    EXPECT_EQ(f.ticked(f.sound().outputItems()),
              std::vector<std::string>{"pulse:alsa_output.usb-BurrBrown_USB_Audio_CODEC-00.analog-stereo"});
    ASSERT_EQ(f.sound().inputItems().size(), kCapture.size());
    // An item with an empty caption shows its name, while playback item 3, which has a caption,
    // shows the caption.
    EXPECT_EQ(f.sound().inputItems()[0].item.caption, "HDA Intel PCH: ALC892 Analog (hw:0,0)") << "the name itself";
    EXPECT_EQ(f.sound().outputItems()[3].item.caption, "PulseAudio: USB Audio CODEC Analog Stereo");
    // Both status lines stay empty when the stored names open.
    EXPECT_EQ(f.c().label(Label::RxStatus).text, "");
    EXPECT_EQ(f.c().label(Label::TxStatus).text, "");
}

TEST(SoundDevices, StoredNamesNotPresentFallBackWithAStatusLineAndAreKept) {
    struct Case {
        int soundDevice;
        const char* used;
    };
    // Runs once with the default device (-1) and once with device 0; `used` only labels the
    // failures.
    for (const Case& k : {Case{-1, "Default (-1)"}, Case{0, "First (0)"}}) {
        DeviceStation f("Behringer UCA202: USB Audio (hw:2,0)", "pulse:alsa_output.gone");
        f.started();
        // Set after start, so the restart through suspend and clickSuspend opens this number.
        f.station->settings().SoundDevice = k.soundDevice;  // as "Sound card device" sets it
        f.station->suspend();
        // Releasing the button first makes the next click resume capture instead of suspending it
        // again.
        f.station->controls().button(Button::Suspend).down = false;
        f.station->clickSuspend();  // a capture start on the numbered choice
        EXPECT_FALSE(f.station->closeRequested()) << k.used;
        EXPECT_TRUE(f.soundIn.running) << k.used;
        EXPECT_TRUE(f.soundIn.openedNames.empty()) << k.used;
        EXPECT_EQ(f.soundIn.openedDevices.back(), k.soundDevice);
        EXPECT_EQ(f.soundOut.chosen, "") << "plays go to the numbered device";
        EXPECT_TRUE(f.c().menu(Menu::OutputNumbered).checked);
        EXPECT_TRUE(f.ticked(f.sound().inputItems()).empty());
        const NamedDeviceItem& gone = f.sound().inputItems().back();
        // An absent stored name stays in the list, last and disabled, with "  (not present)"
        // appended.
        EXPECT_EQ(gone.item.caption, "Behringer UCA202: USB Audio (hw:2,0)  (not present)");
        EXPECT_FALSE(gone.item.enabled);
        // The output status names the numbered choice it fell back to and the stored name.
        EXPECT_EQ(f.c().label(Label::TxStatus).text,
                  " Sound output not present, using \"Same as Sound card device\": pulse:alsa_output.gone");
        EXPECT_TRUE(f.op.boxes.empty()) << "no box: the station starts";
        // Kept for a start where the devices are back.
        const LinuxSettings kept = f.written();
        EXPECT_EQ(kept.inputDevice, "Behringer UCA202: USB Audio (hw:2,0)");
        EXPECT_EQ(kept.outputDevice, "pulse:alsa_output.gone");
    }
    // A separate start with only an absent input: the fallback is announced on the input status
    // line at start, and the default device's menu item is checked.
    DeviceStation f("Behringer UCA202: USB Audio (hw:2,0)", "");
    f.started();
    EXPECT_EQ(f.c().label(Label::RxStatus).text,
              " Sound input not present, using \"Default (-1)\": Behringer UCA202: USB Audio (hw:2,0)");
    EXPECT_TRUE(f.c().menu(Menu::DeviceDefault).checked);
}

TEST(SoundDevices, ANamedInputThatWillNotOpenLeavesTheNumberedOne) {
    DeviceStation f("USB Audio CODEC: - (hw:1,0)", "");
    // Any nonzero value makes openNamed fail; the expected text shows the reason the station
    // reports, and the station still neither closes nor shows a box.
    f.soundIn.failNamedWith = 4;
    f.started();
    EXPECT_FALSE(f.station->closeRequested());
    EXPECT_TRUE(f.soundIn.running);
    // Only the numbered fallback was opened, once, after the named attempt.
    EXPECT_EQ(f.soundIn.openedDevices, std::vector<int>{-1});
    EXPECT_EQ(f.c().label(Label::RxStatus).text,
              " Sound input cannot be opened (device already allocated), using \"Default (-1)\": USB Audio CODEC: - "
              "(hw:1,0)");
    EXPECT_TRUE(f.op.boxes.empty());
}

TEST(SoundDevices, TheMenusChooseAndTheFileKeepsTheChoice) {
    DeviceStation f("", "");
    f.started();
    EXPECT_TRUE(f.c().menu(Menu::DeviceDefault).checked);
    EXPECT_TRUE(f.c().menu(Menu::OutputNumbered).checked);
    EXPECT_EQ(f.soundIn.openedDevices, std::vector<int>{-1});

    // Clicking a named input opens it at once, unchecks the numbered default and reports the name
    // on the input status line.
    f.sound().inputClick(4);  // the PulseAudio source
    EXPECT_FALSE(f.c().menu(Menu::DeviceDefault).checked);
    EXPECT_EQ(f.ticked(f.sound().inputItems()), std::vector<std::string>{kCapture[4].name});
    EXPECT_TRUE(f.op.boxes.empty());
    EXPECT_EQ(f.soundIn.openedNames, std::vector<std::string>{kCapture[4].name}) << "heard at once";
    EXPECT_TRUE(f.soundIn.running);
    EXPECT_EQ(f.c().label(Label::RxStatus).text, " Sound input: " + kCapture[4].name);

    // A named output is only stored in the fake and is heard from the next play; it is also
    // written to the settings file.
    f.sound().outputClick(0);
    EXPECT_EQ(f.soundOut.chosen, kPlayback[0].name) << "heard from the next play";
    EXPECT_FALSE(f.c().menu(Menu::OutputNumbered).checked);
    EXPECT_EQ(f.written().outputDevice, kPlayback[0].name);

    // A second station that starts from stored names, to show that the numbered choices clear both
    // names in the file.
    DeviceStation g(kCapture[4].name, kPlayback[2].name);
    g.started();
    g.station->options().soundDeviceClick(Menu::DeviceFirst);  // a numbered item drops the name
    EXPECT_TRUE(g.ticked(g.sound().inputItems()).empty());
    EXPECT_TRUE(g.c().menu(Menu::DeviceFirst).checked);
    g.sound().outputNumberedClick();
    EXPECT_EQ(g.soundOut.chosen, "");
    EXPECT_TRUE(g.c().menu(Menu::OutputNumbered).checked);
    const LinuxSettings back = g.written();
    EXPECT_EQ(back.inputDevice, "");
    EXPECT_EQ(back.outputDevice, "");
}

TEST(SoundDevices, EverySoundOfTheStationGoesToTheChosenOutputAtThePresetLevel) {
    test::TxFixture f;
    f.soundOut.named = kPlayback;
    // Reads the named devices so that outputClick has items to choose from.
    f.st().soundDevices().applyAtStart();  // as at a start with these devices
    f.st().soundDevices().outputClick(3);
    const std::string chosen = kPlayback[3].name;
    f.st().settings().UseWaterfallId = true;
    f.st().settings().CallSign = "EA1ABC";
    f.st().settings().TxLevel = 60;
    f.ready();
    f.press(Button::Transmit);  // the ID, then the coded file
    // Ends the asynchronous ID play so the next tick moves on to the coded file.
    f.soundOut.isPlaying = false;
    f.tx().waterfallIdTick();
    f.second();
    f.press(Button::Transmit);  // aborted: the stop file and the abort tone
    f.press(Button::Tuning);
    f.press(Button::Tuning);
    f.press(Button::Tone1750);
    f.press(Button::Tone1750);
    f.st().shortcut(Shortcut::F9);  // the call
    // The replay needs a recorded file in the station folder.
    test::writeLines(f.dir / "rxkqv.wav", {"recorded"}, "\n");
    f.tx().replayRecordedAudio();
    std::set<std::string> files;
    // Every play, whatever its file, must carry the chosen device name.
    for (const auto& p : f.soundOut.plays) {
        files.insert(p.file);
        EXPECT_EQ(p.device, chosen) << p.file;
    }
    EXPECT_EQ(files, (std::set<std::string>{"tavkqvid.wav", "woutkqv.wav", "zerodccp.wav", "aborttx.wav",
                                            "2tone-12.wav", "t1750d6.wav", "rxkqv.wav"}));
    // Only the first play's volume is checked against the level for TxLevel 60.
    EXPECT_EQ(f.soundOut.plays[0].volume, outputVolume(60)) << "the level preset still applies";
}

}  // namespace
}  // namespace tavolk
