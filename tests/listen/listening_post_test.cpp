// The listening post's pieces on fakes: the event lines it prints, the
// options it runs with and leaves the operator's file without, and a
// platform that cannot transmit.
#include <gtest/gtest.h>

#include <sstream>

#include "listen/event_lines.h"
#include "listen/listening_platform.h"
#include "listen/unattended_run.h"
#include "model/settings_file.h"
#include "support/decoder_log_fixture.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace tavolk::test {
namespace {

namespace fs = std::filesystem;

// A station as the listening post builds it, with a fake sound card and a
// fake launcher in place of the machine's.
struct Post {
    TempDir dir;
    std::ostringstream out;
    listen::EventLines lines{out};
    FakeSoundInput soundIn;
    FakeLauncher launcher;
    FakeClock clock;
    listen::ListeningPlatform machine{soundIn, launcher, lines};
    std::unique_ptr<Station> station;

    Post() {
        Platform p = machine.platform();
        p.clock = &clock;
        station = std::make_unique<Station>(p, dir.path());
    }
    Station& started() {
        station->FormCreate();
        station->FormActivate();
        return *station;
    }
    // The decoder leaving `name` and its log, found by the next tick.
    void decode(const LogShape& shape) {
        station->rx().startDecoder();
        lines.follow(*station);
        touch(dir / shape.name, "received bytes");
        writeLines(dir / "wkqv.txt", decoderLog(shape));
        clock.advance(1000);
        station->decodeMonitorTick();
        lines.follow(*station);
    }
    // The event lines printed so far, without their time stamps.
    std::vector<std::string> events() const {
        std::vector<std::string> v;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) v.push_back(line.size() > 20 ? line.substr(20) : line);
        return v;
    }
};

TEST(ListeningPost, OneLinePerEventOfAReception) {
    Post p;
    p.started();
    p.lines.follow(*p.station);
    p.out.str("");
    p.decode({.name = "pic.jpg"});
    const std::vector<std::string> e = p.events();
    ASSERT_EQ(e.size(), 3u) << p.out.str();
    EXPECT_EQ(e[0], "decoding: started");
    EXPECT_EQ(e[1].substr(0, 15), "decoded: 0 bad ") << e[1];
    EXPECT_EQ(e[2], "saved: autosave/pic.jpg 14 bytes");
    EXPECT_TRUE(fs::exists(p.dir / "autosave" / "pic.jpg"));

    // A run that decoded no file says so; nothing is saved.
    p.out.str("");
    p.decode({.name = "bad.jpg", .nameLine = "No file was decoded."});
    const std::vector<std::string> failed = p.events();
    ASSERT_GE(failed.size(), 2u) << p.out.str();
    EXPECT_EQ(failed[1].substr(0, 15), "decode failed: ") << failed[1];
    for (const std::string& line : failed) EXPECT_EQ(line.find("saved:"), std::string::npos) << line;
}

TEST(ListeningPost, BoxesBecomeLinesAndQuestionsAreAnsweredNo) {
    std::ostringstream out;
    listen::EventLines lines(out);
    listen::ConsoleOperator op(lines);
    op.error("Cannot read\r\rthe   file ");
    EXPECT_FALSE(op.confirm("DELETE ALL the files?"));
    const std::string text = out.str();
    EXPECT_NE(text.find(" error: Cannot read the file\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" declined: DELETE ALL the files?\n"), std::string::npos) << text;
    EXPECT_EQ(listen::oneLine("  a\r\rb  "), "a b");
}

// The run records, decodes and autosaves whatever the operator's file says,
// and the file he keeps for his desktop comes back as it was.
TEST(ListeningPost, TheUnattendedOptionsHoldForTheRunOnly) {
    Post p;
    Settings mine;
    mine.autoMode = AutoMode::DecodeOnly;
    mine.SaveRxFile = false;
    mine.OpenMapMaker = false;
    mine.OpenMapMakerOrBbr = false;
    mine.UseIrfanView = true;
    mine.CodifyBlocksForRepair = true;
    mine.CallSign = "G0ABC";
    ASSERT_TRUE(writeSettingsFile(p.dir / kSettingsFileName, mine));

    Station& s = p.started();
    listen::UnattendedRun run;
    const std::string used = run.apply(s.settings(), s.options());
    EXPECT_EQ(used.substr(0, 53), "AUTO Rx (automatic recording and decoding), autosave ") << used;
    EXPECT_EQ(s.settings().autoMode, AutoMode::AutoRx);
    EXPECT_EQ(s.controls().label(Label::AutoMode).text, autoModeInfo(AutoMode::AutoRx).statusText);
    EXPECT_TRUE(s.settings().SaveRxFile);
    EXPECT_TRUE(s.settings().OpenMapMaker);
    EXPECT_FALSE(s.settings().UseIrfanView);
    EXPECT_FALSE(s.settings().CodifyBlocksForRepair);

    run.restore(s.settings());
    s.FormClose();
    const auto after = readSettingsFile(p.dir / kSettingsFileName);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->autoMode, AutoMode::DecodeOnly);
    EXPECT_FALSE(after->SaveRxFile);
    EXPECT_FALSE(after->OpenMapMaker);
    EXPECT_TRUE(after->UseIrfanView);
    EXPECT_TRUE(after->CodifyBlocksForRepair);
    EXPECT_EQ(after->CallSign, "G0ABC");
}

// Whatever the settings ask for (a PTT port, a file coded and ready), a
// station on the listening platform raises no line and sounds nothing.
TEST(ListeningPost, ThePlatformCannotKeyTheTransmitter) {
    Post p;
    Settings keying;
    keying.ComPortEnabled = true;
    keying.ComPortName = "COM1";
    ASSERT_TRUE(writeSettingsFile(p.dir / kSettingsFileName, keying));
    const Platform platform = p.machine.platform();
    EXPECT_EQ(platform.rig, nullptr);
    EXPECT_EQ(platform.guard, nullptr);

    Station& s = p.started();
    fs::create_directories(p.dir / "outside");
    touch(p.dir / "outside" / "note.txt", "a short note");
    ASSERT_TRUE(s.tx().codify((p.dir / "outside" / "note.txt").string()));
    touch(p.dir / "woutkqv.wav", std::string(44100, 'w'));
    writeLines(p.dir / "xkqv.txt", {"The client file note.txt is coded.", "End of coder log."}, "\n");
    p.clock.advance(1000);
    s.tx().codingMonitorTick();
    for (Button b : {Button::Transmit, Button::Tuning, Button::Tone1750, Button::Call}) {
        s.controls().button(b).down = true;
        s.buttonClick(b);
        EXPECT_FALSE(s.keyer().keyed()) << int(b);
        EXPECT_FALSE(s.tx().state().keyed) << int(b);
    }
    EXPECT_FALSE(p.machine.serial.isOpen());
    EXPECT_FALSE(p.machine.soundOut.playing());
}

}  // namespace
}  // namespace tavolk::test
