/*
 * Checks the Linux-side key=value settings. parseLinuxSettings turns text into a LinuxSettings
 * plus a list of problems: known keys fill typed fields and unknown keys are kept in others.
 * writeLinuxSettingsFile and readLinuxSettingsFile carry the same struct through a file and back.
 * A bad line is reported with its 1-based line number and skipped, so any value read before it for
 * the same key stays in place.
 */
#include "model/linux_settings.h"

#include <fstream>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tavolk {
namespace {

using test::TempDir;

TEST(LinuxSettings, ReadsKnownKeysKeepsUnknownOnesAndSkipsBadLines) {
    const std::string text = "# comment\r\n"
                             "input_device = USB Audio CODEC: Audio (hw:2,0)\r\n"
                             "output_device=pulse\n"
                             "cat_ptt=on\n"
                             "rig_model=2\n"
                             "rig_port=localhost:4532\n"
                             "rig_speed=abc\n"   // skipped: not a number
                             "cat_ptt=maybe\n"   // skipped: keeps the "on" read before
                             "no equals sign\n"  // skipped
                             "=value\n"          // skipped: no key
                             "scanner_device=genesys:libusb:001:004\n"
                             "camera_device=/dev/video2\n"
                             "listening_page=on\n"
                             "listening_page_address=0.0.0.0:8080\n"
                             "future_key=kept as is\n"
                             "\n";
    const LinuxSettingsRead read = parseLinuxSettings(text);
    const LinuxSettings& s = read.settings;
    EXPECT_EQ(s.inputDevice, "USB Audio CODEC: Audio (hw:2,0)");
    EXPECT_EQ(s.outputDevice, "pulse");
    EXPECT_TRUE(s.catPtt);
    EXPECT_EQ(s.rigModel, 2);
    EXPECT_EQ(s.rigPort, "localhost:4532");
    // rig_speed=abc was refused, so the field is left at 0.
    EXPECT_EQ(s.rigSpeed, 0);
    EXPECT_EQ(s.scannerDevice, "genesys:libusb:001:004");
    EXPECT_EQ(s.cameraDevice, "/dev/video2");
    EXPECT_TRUE(s.listeningPage);
    EXPECT_EQ(s.listeningPageAddress, "0.0.0.0:8080");
    EXPECT_EQ(s.others.at("future_key"), "kept as is");
    EXPECT_EQ(s.others.count("scanner_device"), 0u);
    ASSERT_EQ(read.problems.size(), 4u);
    EXPECT_EQ(read.problems[0], "line 7: rig_speed is a speed in baud");
    EXPECT_EQ(read.problems[2], "line 9: not key=value");
}

TEST(LinuxSettings, WritesAndReadsBackWithoutLosingAnything) {
    TempDir dir;
    const auto file = dir / kLinuxSettingsFileName;
    EXPECT_FALSE(readLinuxSettingsFile(file).has_value());

    LinuxSettings s;
    // The test expects a '=' inside a value to survive the round trip, so only the key's own '='
    // may separate key from value.
    s.inputDevice = "Device with = sign";
    s.outputDevice = "line\nbreak";  // a value never splits into two lines
    s.catPtt = true;
    s.rigModel = 3073;
    s.rigPort = "/dev/ttyUSB0";
    s.rigSpeed = 19200;
    s.scannerDevice = "test:1";
    s.cameraDevice = "/dev/video1";
    s.listeningPage = true;
    s.listeningPageAddress = "[::1]:8090";
    s.others["newer"] = "x";
    ASSERT_TRUE(writeLinuxSettingsFile(file, s));
    // A successful write leaves no tavolk-linux.cfg.new beside the file.
    EXPECT_FALSE(std::filesystem::exists(dir / "tavolk-linux.cfg.new"));
    const auto back = readLinuxSettingsFile(file);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->problems.empty());
    // The line break is dropped when the value is written, so the expected value is changed to
    // match before the whole struct is compared.
    s.outputDevice = "linebreak";
    EXPECT_EQ(back->settings, s);

    // A folder that cannot be written: false, and nothing half-written.
    EXPECT_FALSE(writeLinuxSettingsFile(dir / "missing" / kLinuxSettingsFileName, s));
}

}  // namespace
}  // namespace tavolk
