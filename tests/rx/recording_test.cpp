// The Record button and F2, `gravar`, `wavhead`, `desligamute` and saving the
// last recording, driven the way the operator and the sound card drive them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "rx/receive_chain.h"
#include "support/station_fixture.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;
using test::StationFixture;

std::vector<unsigned char> bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

TEST(Recording, ManualRecordingGetsTheHeaderOverItsFirstBytes) {
    StationFixture f;
    Station& s = f.started();
    Controls& c = s.controls();
    s.shortcut(Shortcut::F2);  // Record
    EXPECT_TRUE(s.recording().isOpen());
    EXPECT_TRUE(s.flags().recording);
    EXPECT_EQ(c.button(Button::Record).caption, "Stop rec.");
    EXPECT_EQ(c.button(Button::Record).hint, "Stops recording (and permits audio replay or save). ( F2 )");
    EXPECT_EQ(c.label(Label::RecordCaption).text, " Recording: ");
    for (Button b : {Button::Tuning, Button::Call, Button::Tone1750, Button::Transmit})
        EXPECT_FALSE(c.button(b).enabled);
    EXPECT_FALSE(c.menu(Menu::SaveLastRecorded).enabled);
    EXPECT_FALSE(c.menu(Menu::Thumbnails).enabled);
    EXPECT_FALSE(c.menu(Menu::OpenWebcam).enabled);
    EXPECT_FALSE(s.converter().menus().openWebcam);  // the converter's too

    const int n = 37;
    f.feed(n, 1000);
    s.shortcut(Shortcut::F2);  // Stop
    EXPECT_FALSE(s.flags().recording);
    EXPECT_TRUE(s.recording().stopRequested);
    EXPECT_EQ(c.button(Button::Record).caption, "Record");
    EXPECT_EQ(c.label(Label::RecordCaption).text, " Recorded:");
    EXPECT_TRUE(c.menu(Menu::SaveLastRecorded).enabled);
    EXPECT_TRUE(c.menu(Menu::ReplayLastRecorded).enabled);
    EXPECT_TRUE(c.menu(Menu::OpenWebcam).enabled);
    EXPECT_TRUE(s.converter().menus().openWebcam);
    for (Button b : {Button::Tuning, Button::Call, Button::Tone1750}) EXPECT_TRUE(c.button(b).enabled);
    EXPECT_FALSE(c.button(Button::Transmit).enabled);  // nothing coded
    EXPECT_TRUE(c.button(Button::Bbr).enabled);        // "Open MapMaker / Bad Block Report" is on by default

    f.feed(1, 1000);  // the next block closes the file without writing
    EXPECT_FALSE(s.recording().isOpen());
    const auto b = bytesOf(f.dir / "rxkqv.wav");
    ASSERT_EQ(b.size(), std::size_t(2048) * n);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(le32(b, 4), 2048u * n - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(b, 24), 11025u);
    EXPECT_EQ(le32(b, 28), 22050u);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le32(b, 40), 2048u * n - 44);
    // After the header the samples are the blocks as they came.
    EXPECT_EQ(b[44], 1000 & 0xFF);
    EXPECT_EQ(b[45], 1000 >> 8);
}

TEST(Recording, HeaderBytesMatchTheDocumentedLayout) {
    const auto h = recordingHeader(2048);
    const unsigned char expected[44] = {
        'R', 'I',  'F',  'F', 0xF8, 0x07, 0,    0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16,  0,    0,    0, 1, 0, 1,
        0,   0x11, 0x2B, 0,   0,    0x22, 0x56, 0, 0,   2,   0,   16,  0,   'd', 'a', 't', 'a', 0xD4, 0x07, 0, 0};
    EXPECT_TRUE(std::equal(h.begin(), h.end(), expected));
}

TEST(Recording, RecordingThatTheDecoderEndsKeepsItsSamples) {
    StationFixture f;
    Station& s = f.started();
    s.rx().startRecording();  // as the detection starts one
    f.feed(5, 77);
    s.rx().startDecoder();  // as the trailer ends it: no header
    f.feed(1);
    EXPECT_FALSE(s.recording().isOpen());
    const auto b = bytesOf(f.dir / "rxkqv.wav");
    ASSERT_EQ(b.size(), 5u * 2048);
    EXPECT_EQ(b[0], 77);
    EXPECT_EQ(b[1], 0);
}

// A recording the operator stops by hand can be decoded with Decode, in every
// AUTO mode; not while the decoder still works on an earlier one.
TEST(Recording, AManualRecordingCanBeDecoded) {
    for (auto mode :
         {&FrontEndOptions::toggleAutoRx, &FrontEndOptions::toggleRecordOnly, &FrontEndOptions::toggleDecodeOnly}) {
        StationFixture f;
        Station& s = f.started();
        (s.options().*mode)();
        SCOPED_TRACE(int(s.settings().autoMode));
        s.settings().RxOnWhileDecoding = true;  // the next recording may start at once
        Controls& c = s.controls();
        s.shortcut(Shortcut::F2);  // Record
        f.feed(20, 1000);
        s.shortcut(Shortcut::F2);  // Stop rec.
        ASSERT_TRUE(c.button(Button::Decode).enabled);
        s.shortcut(Shortcut::F3);  // Decode
        bool decoderStarted = false;
        for (const auto& run : f.launcher.started) decoderStarted |= !run.args.empty() && run.args[0] == "rxkqv.bat";
        EXPECT_TRUE(decoderStarted);
        EXPECT_FALSE(c.button(Button::Decode).enabled);

        // Recorded and stopped while that decoder runs: it is the decoder's to end first.
        f.feed(1, 1000);  // the block that closes the file
        ASSERT_TRUE(s.flags().decoding);
        s.shortcut(Shortcut::F2);
        ASSERT_TRUE(s.flags().recording);
        f.feed(5, 1000);
        s.shortcut(Shortcut::F2);
        EXPECT_FALSE(c.button(Button::Decode).enabled);
    }
}

TEST(Recording, F2DoesNothingWhileTheButtonIsDisabled) {
    StationFixture f;
    Station& s = f.started();
    s.controls().button(Button::Record).enabled = false;
    s.shortcut(Shortcut::F2);
    EXPECT_FALSE(s.recording().isOpen());
    EXPECT_FALSE(s.controls().button(Button::Record).down);
    EXPECT_FALSE(fs::exists(f.dir / "rxkqv.wav"));
}

TEST(Recording, StartOrStopClearsTheBlockZeroAndTimeLimitLines) {
    StationFixture f;
    Station& s = f.started();
    LabelState& rxFile = s.controls().label(Label::RxFile);
    s.rx().state().blockZeroBad = true;
    rxFile.show(ReceiveChain::kBlockZeroBadText, Colour::LightRed);
    s.shortcut(Shortcut::F2);
    EXPECT_EQ(rxFile.text, " ");
    EXPECT_EQ(rxFile.background, Colour::MoneyGreen);
    EXPECT_FALSE(s.rx().state().blockZeroBad);

    rxFile.text = "  Recording time limit reached ! Recording aborted. File too large !";
    s.shortcut(Shortcut::F2);
    EXPECT_EQ(rxFile.text, "");
    // Any other line stays.
    rxFile.text = " File: a.jp2   10 bytes";
    s.shortcut(Shortcut::F2);
    EXPECT_EQ(rxFile.text, " File: a.jp2   10 bytes");
}

TEST(Recording, DesligamuteDropsTheAutoRecordLinesRaisedAndEnablesTransmitWhenReady) {
    StationFixture f;
    Station& s = f.started();
    f.serial.isOpenFlag = true;
    f.serial.rts = f.serial.dtr = f.serial.brk = false;
    s.flags().codedFileReady = true;
    s.controls().button(Button::Transmit).enabled = false;
    // An automatic recording raised RTS and the break; the options changed since.
    s.keyer().raiseAutoRecordLines(true, false, true);
    s.settings().RtsWhileAutoRecord = false;
    s.settings().BreakWhileAutoRecord = false;
    s.settings().DtrWhileAutoRecord = true;
    f.serial.dtr = true;  // held by something else: the recording never raised it
    s.rx().releaseAfterRecording();
    EXPECT_FALSE(f.serial.rts);
    EXPECT_TRUE(f.serial.dtr);
    EXPECT_FALSE(f.serial.brk);
    EXPECT_FALSE(s.keyer().lamps().rts || s.keyer().lamps().dtr || s.keyer().lamps().txd);
    EXPECT_TRUE(s.controls().button(Button::Transmit).enabled);

    s.flags().captureStopped = true;
    s.rx().releaseAfterRecording();
    EXPECT_FALSE(s.controls().button(Button::Transmit).enabled);
}

TEST(Recording, DesligamuteLeavesTheLinePttKeysAndItsLamp) {
    // RTS raised while auto-recording, then chosen as the PTT line and keyed by
    // a transmission before the recording ended: the release leaves it to PTT off.
    StationFixture f;
    Station& s = f.started();
    f.serial.isOpenFlag = true;
    f.serial.rts = f.serial.dtr = false;
    ComPortSetup& port = s.comPort();
    Keyer& keyer = s.keyer();
    port.pttChoice(PttLine::Dtr);
    keyer.raiseAutoRecordLines(true, false, false);
    port.pttChoice(PttLine::Rts);
    keyer.pttOn();
    s.rx().releaseAfterRecording();
    EXPECT_TRUE(f.serial.rts);
    EXPECT_TRUE(keyer.lamps().rts);
    keyer.pttOff();
    EXPECT_FALSE(f.serial.rts);
    EXPECT_FALSE(keyer.lamps().rts);

    // The other way round: PTT off drops the line even while a recording still holds it.
    keyer.raiseAutoRecordLines(true, false, false);
    keyer.pttOn();
    keyer.pttOff();
    EXPECT_FALSE(f.serial.rts);
    EXPECT_FALSE(keyer.lamps().rts);
}

TEST(Recording, LaunchersThatSuspendAreOffWhileRecording) {
    StationFixture f;
    Station& s = f.started();
    s.settings().ProgramPath[0] = "/usr/bin/fldigi";
    s.settings().ProgramSuspends[0] = true;
    s.settings().ProgramPath[1] = "/usr/bin/gimp";
    s.controls().menu(Menu::Program1).enabled = true;
    s.controls().menu(Menu::Program2).enabled = true;
    s.shortcut(Shortcut::F2);
    EXPECT_FALSE(s.controls().menu(Menu::Program1).enabled);
    EXPECT_TRUE(s.controls().menu(Menu::Program2).enabled);
    s.shortcut(Shortcut::F2);
    EXPECT_TRUE(s.controls().menu(Menu::Program1).enabled);
}

TEST(Recording, SaveLastRecordingForcesWavAndRemembersTheFolder) {
    StationFixture f;
    Station& s = f.started();
    test::touch(f.dir / "rxkqv.wav", "recorded samples");
    fs::create_directory(f.dir / "keep");
    f.op.files.push_back((f.dir / "keep" / "qso.mp3").string());
    s.rx().saveRecordedAudio();
    ASSERT_EQ(f.op.dialogs.size(), 1u);
    EXPECT_EQ(f.op.dialogs[0].title, " TAVOLK  Save the last recorded audio file as ...");
    EXPECT_EQ(f.op.dialogs[0].filter, "Audio file (*.wav)|*.WAV");
    EXPECT_EQ(f.op.dialogs[0].fileName, "");
    EXPECT_EQ(test::readLines(f.dir / "keep" / "qso.wav"), std::vector<std::string>{"recorded samples"});
    EXPECT_FALSE(fs::exists(f.dir / "keep" / "qso.mp3"));
    EXPECT_EQ(s.rx().state().audioFolder, (f.dir / "keep").string());

    // Cancel: nothing happens, the next dialog starts in the remembered folder.
    s.rx().saveRecordedAudio();
    EXPECT_EQ(f.op.dialogs[1].initialFolder, (f.dir / "keep").string());

    // The dialog asked about "qso.mp3"; the "qso.wav" it writes is there now: replaced only on the word.
    test::touch(f.dir / "rxkqv.wav", "newer samples");
    for (const bool yes : {false, true}) {
        f.op.boxes.clear();
        f.op.files.push_back((f.dir / "keep" / "qso.mp3").string());
        f.op.answers.push_back(yes);
        s.rx().saveRecordedAudio();
        EXPECT_EQ(f.op.texts("confirm"),
                  std::vector<std::string>{"The file \"" + (f.dir / "keep" / "qso.wav").string() +
                                           "\" already exists.\r\rReplace it ?"});
        EXPECT_EQ(test::readLines(f.dir / "keep" / "qso.wav"),
                  std::vector<std::string>{yes ? "newer samples" : "recorded samples"});
    }
}

}  // namespace
}  // namespace tavolk
