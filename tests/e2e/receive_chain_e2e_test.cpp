// A file travels from the coder to the decoded copy the way it does on the
// air: the real coder makes the transmission, silence goes before and after,
// the channel simulator adds noise, and the station core hears it block by
// block through its capture path. Detection starts and ends the recording,
// the real decoder runs through "rxkqv.bat", and the decode monitor reads its
// log.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "app/station.h"
#include "platform/linux/spawn_launcher.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;

const fs::path kStation = TAVOLK_STATION_DIR;
const std::string kChannel = TAVOLK_HFCHANNEL;
constexpr int kRate = 11025;

std::vector<std::uint8_t> bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::vector<std::uint8_t>& v) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size()));
}

// 16-bit mono samples of a WAV file: those of its "data" chunk.
std::vector<std::int16_t> wavSamples(const fs::path& p) {
    const auto b = bytesOf(p);
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | std::uint32_t(b[at + 7]) << 24;
        if (std::string(b.begin() + long(at), b.begin() + long(at) + 4) == "data") {
            std::vector<std::int16_t> s(std::min<std::size_t>(size, b.size() - at - 8) / 2);
            std::memcpy(s.data(), &b[at + 8], s.size() * 2);
            return s;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

void writeWav(const fs::path& p, const std::vector<std::int16_t>& s) {
    std::vector<std::uint8_t> b(44 + s.size() * 2);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
    };
    std::memcpy(&b[0], "RIFF", 4);
    put32(4, std::uint32_t(b.size() - 8));
    std::memcpy(&b[8], "WAVEfmt ", 8);
    put32(16, 16);
    put32(20, 1 | 1 << 16);
    put32(24, kRate);
    put32(28, kRate * 2);
    put32(32, 2 | 16 << 16);
    std::memcpy(&b[36], "data", 4);
    put32(40, std::uint32_t(s.size() * 2));
    std::memcpy(&b[44], s.data(), s.size() * 2);
    writeBytes(p, b);
}

int run(const fs::path& dir, const std::string& command) {
    const std::string full = "cd '" + dir.string() + "' && " + command + " >/dev/null 2>&1";
    return std::system(full.c_str());
}

// The air: the coded file of `payload` with `before` and `after` seconds of
// silence, through the channel simulator with `channel` options.
std::vector<std::int16_t> transmission(const std::vector<std::uint8_t>& payload, const std::string& name,
                                       const std::string& mode, double before, double after,
                                       const std::string& channel) {
    test::TempDir coder;
    writeBytes(coder / name, payload);
    EXPECT_EQ(run(coder.path(), "sh '" + (kStation / "txkqv.bat").string() + "' '" + name + " " + mode + "'"), 0);
    const auto coded = wavSamples(coder / "woutkqv.wav");
    EXPECT_GT(coded.size(), std::size_t(kRate));
    std::vector<std::int16_t> air(std::size_t(before * kRate), 0);
    air.insert(air.end(), coded.begin(), coded.end());
    air.resize(air.size() + std::size_t(after * kRate), 0);
    writeWav(coder / "clean.wav", air);
    EXPECT_EQ(run(coder.path(), "'" + kChannel + "' clean.wav air.wav " + channel), 0);
    return wavSamples(coder / "air.wav");
}

std::vector<std::uint8_t> randomPayload(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = std::uint8_t(rng());
    return v;
}

// A station core in a fresh install folder holding what an installation
// holds: batch files, decoder, and (unless left out) the detection templates.
struct Receiver {
    test::TempDir install;
    test::FakeOperator op;
    test::FakeSoundInput soundIn;
    test::FakeSoundOutput soundOut;
    test::FakeSerial serial;
    SpawnLauncher launcher;
    test::FakeClipboard clipboard;
    SystemClock clock;
    test::RecordingLaterParts later;
    std::unique_ptr<Station> station;
    bool recordingSeen = false;

    explicit Receiver(bool templates = true) {
        for (const char* f : {"rxkqv.bat", "rxkqvf.bat", "wav2bin"})
            fs::copy_file(kStation / f, install / f);
        if (templates)
            for (const char* f : {"ccrefl3c.flt", "ccreft3c.flt", "ccrefa4f.flt"})
                fs::copy_file(kStation / f, install / f);
        station = std::make_unique<Station>(
            Platform{op, soundIn, soundOut, serial, launcher, clipboard, &clock}, install.path(), later);
        station->FormCreate();
        station->FormActivate();
    }
    ~Receiver() {
        station->FormClose();
        // Never leave a decoder behind.
        for (int i = 0; i < 100 && launcher.running() > 0; ++i) {
            launcher.reap();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // The station made its folder current; that folder goes now.
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
    }

    // The sound card delivers the samples block by block.
    void hear(const std::vector<std::int16_t>& samples) {
        Block b{};
        for (std::size_t at = 0; at + b.size() <= samples.size(); at += b.size()) {
            std::copy_n(samples.begin() + long(at), b.size(), b.begin());
            soundIn.deliver(b);
            station->pumpCapture();
            recordingSeen = recordingSeen || station->recording().isOpen();
        }
    }
    void silence(double seconds) { hear(std::vector<std::int16_t>(std::size_t(seconds * kRate) + 1024, 0)); }

    // The one-second monitor, ticked until the decoding flag drops.
    bool waitForDecoder(std::chrono::seconds limit = std::chrono::seconds(120)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (station->flags().decoding && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            station->rx().Timer2Timer();
            launcher.reap();
        }
        return !station->flags().decoding;
    }
    const Controls& controls() { return station->controls(); }
};

// A small JPEG picture, as a station sends it.
std::vector<std::uint8_t> picturePayload() {
    Bitmap pic = Bitmap::rgb(80, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
            std::uint8_t* p = pic.row(y) + 3 * x;
            p[0] = std::uint8_t(x * 3);
            p[1] = std::uint8_t(y * 4);
            p[2] = 90;
        }
    test::TempDir dir;
    PictureFiles().save(pic, dir / "p.jpg", 60);
    return readWholeFile(dir / "p.jpg");
}

TEST(ReceiveEndToEnd, LeaderStartsTrailerEndsAndTheDecodedFileIsTheSent) {
    const auto payload = picturePayload();
    const auto air = transmission(payload, "photo.jpg", "20", 2.0, 3.0, "--snr 12 --seed 21");
    Receiver rx;
    rx.hear(air);
    EXPECT_TRUE(rx.recordingSeen) << "the leader did not start a recording";
    EXPECT_FALSE(rx.station->recording().isOpen()) << "the trailer did not end the recording";
    ASSERT_TRUE(rx.station->flags().decoding) << "the decoder was not started";
    // Ended by the trailer: no header, the first bytes are samples.
    const auto recorded = bytesOf(rx.install / "rxkqv.wav");
    ASSERT_GT(recorded.size(), 44u);
    EXPECT_NE(std::string(recorded.begin(), recorded.begin() + 4), "RIFF");
    EXPECT_EQ(recorded.size() % 2048, 0u);

    ASSERT_TRUE(rx.waitForDecoder());
    const RxState& state = rx.station->rx().state();
    EXPECT_EQ(state.outcome, DecodeOutcome::Clean);
    EXPECT_EQ(state.rxFile, "photo.jpg");
    EXPECT_EQ(rx.controls().label(Label::RxStatus).text.substr(0, 7), "  0 bad");
    const std::string size = std::to_string(payload.size());
    EXPECT_EQ(rx.controls().label(Label::RxFile).text, " Saved: photo.jpg  " + size + " bytes");
    EXPECT_EQ(bytesOf(rx.install / "photo.jpg"), payload);
    // Kept in the RX history and shown in the RX picture.
    EXPECT_EQ(bytesOf(rx.install / "autosave" / "photo.jpg"), payload);
    const PictureView& shown = rx.station->receivedFiles().picture();
    ASSERT_TRUE(shown.hasPicture());
    EXPECT_EQ(shown.picture->width, 80);
    EXPECT_EQ(shown.picture->height, 60);
    EXPECT_EQ(rx.controls().tab, Tab::Rx);
    EXPECT_TRUE(fs::exists(rx.install / "wkqv.txt"));
    EXPECT_TRUE(rx.station->flags().decodeFinished);
    EXPECT_GT(rx.station->settings().DecodingSpeed, 0);
}

TEST(ReceiveEndToEnd, ManualRecordingWithItsHeaderSavedAndDecodedAsAnyCodedFile) {
    const auto payload = randomPayload(500, 2);
    const auto air = transmission(payload, "notes.txt", "40", 1.0, 1.0, "--snr 12 --seed 22");
    // Without the templates nothing is detected: the operator records by hand.
    Receiver rx(false);
    rx.station->shortcut(Shortcut::F2);
    ASSERT_TRUE(rx.station->recording().isOpen());
    rx.hear(air);
    rx.station->shortcut(Shortcut::F2);
    rx.silence(0.1);  // the next block closes the file
    ASSERT_FALSE(rx.station->recording().isOpen());
    const auto recorded = bytesOf(rx.install / "rxkqv.wav");
    ASSERT_EQ(std::string(recorded.begin(), recorded.begin() + 4), "RIFF");

    // "Save last recorded audio file", then "Decode any RDFT coded wav file" on the copy.
    const fs::path saved = rx.install / "qso.wav";
    rx.op.files = {saved.string(), saved.string()};
    rx.station->rx().savauClick();
    ASSERT_EQ(bytesOf(saved), recorded);
    rx.station->rx().DecodeRDFTwavfile1Click();
    ASSERT_TRUE(rx.waitForDecoder());
    EXPECT_EQ(rx.station->rx().state().outcome, DecodeOutcome::Clean);
    EXPECT_EQ(rx.controls().label(Label::RxFile).text, " Saved: notes.txt  500 bytes");
    EXPECT_EQ(bytesOf(rx.install / "notes.txt"), payload);
}

// Text as a station might send it: printable lines.
std::vector<std::uint8_t> textPayload(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = i % 64 == 63 ? '\n' : std::uint8_t(' ' + rng() % 95);
    return v;
}

// A burst of loud noise (static crash, a neighbour's carrier) over part of
// the transmission: the frames under it are lost.
void addBurst(std::vector<std::int16_t>& air, double fromSeconds, double seconds, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 20000.0);
    const std::size_t from = std::size_t(fromSeconds * kRate);
    const std::size_t to = std::min(air.size(), from + std::size_t(seconds * kRate));
    for (std::size_t i = from; i < to; ++i)
        air[i] = std::int16_t(std::clamp(double(air[i]) + noise(rng), -32767.0, 32767.0));
}

TEST(ReceiveEndToEnd, BadBlocksAreAcceptedOnlyWhenTheOptionIsTicked) {
    // Long enough for the coder to use two interleaving groups; the burst
    // lies in the second, so block 0 (and the name) comes through.
    const auto payload = textPayload(15000, 5);
    auto air = transmission(payload, "report.txt", "10", 1.0, 2.0, "--snr 12 --seed 23");
    ASSERT_GT(air.size(), std::size_t(150 * kRate));
    // Frames 20 to 24 of 34, all in the second group of 17.
    addBurst(air, 1.0 + 2.0 + 4.4 * 20.5, 4.4 * 4, 24);

    Receiver rx;
    ASSERT_TRUE(rx.station->settings().AcceptBadBlocks);
    rx.hear(air);
    ASSERT_TRUE(rx.station->flags().decoding) << "the decoder was not started";
    ASSERT_TRUE(rx.waitForDecoder());
    const std::string status = rx.controls().label(Label::RxStatus).text;
    EXPECT_EQ(rx.station->rx().state().outcome, DecodeOutcome::Accepted) << status;
    EXPECT_NE(status.rfind("  0 bad", 0), 0u) << status;
    EXPECT_NE(status.find(" bad blocks"), std::string::npos) << status;
    EXPECT_EQ(rx.controls().label(Label::RxStatus).background, Colour::LightRed);
    EXPECT_FALSE(rx.station->rx().state().blockZeroBad);
    // The copy is kept at its full size with the blocks that did arrive in place.
    const auto copy = bytesOf(rx.install / "report.txt");
    ASSERT_EQ(copy.size(), payload.size());
    EXPECT_TRUE(std::equal(payload.begin(), payload.begin() + 2000, copy.begin()));
    EXPECT_NE(copy, payload);
    // Good block 0: MapMaker (on by default) stored the copy for repair.
    EXPECT_EQ(bytesOf(rx.install / "corrupt-#1" / "report.txt"), copy);
    EXPECT_EQ(rx.controls().label(Label::RxFile).text, " Saved by MapMaker: report.txt");

    // The same recording decoded again with the option off is a failure,
    // though MapMaker still keeps the copy.
    rx.station->toggleOption(Menu::AcceptBadBlocks);
    ASSERT_FALSE(rx.station->settings().AcceptBadBlocks);
    rx.station->rx().decodifica();
    ASSERT_TRUE(rx.waitForDecoder());
    EXPECT_EQ(rx.station->rx().state().outcome, DecodeOutcome::Failed);
    EXPECT_EQ(rx.controls().label(Label::RxStatus).text, "  Decoding error!  ( no leader / trailer / too many errors )");
    EXPECT_EQ(bytesOf(rx.install / "corrupt-#2" / "report.txt"), copy);
}

// Two receptions of one long transmission, each spoilt by a burst in a
// different part: MapMaker stores the first corrupt copy with its map and
// report, and merges the second into a whole file.
TEST(ReceiveEndToEnd, TwoCorruptReceptionsAreMergedIntoTheWholeFile) {
    const auto payload = textPayload(30000, 6);
    const auto clean = transmission(payload, "logbook.txt", "10", 1.0, 2.0, "--snr 12 --seed 25");
    ASSERT_GT(clean.size(), std::size_t(290 * kRate));  // 68 frames: three groups
    auto first = clean, second = clean;
    addBurst(first, 1.0 + 2.0 + 4.4 * 30.5, 4.4 * 4, 26);   // the second group
    addBurst(second, 1.0 + 2.0 + 4.4 * 52.5, 4.4 * 4, 27);  // the third

    Receiver rx;
    ASSERT_TRUE(rx.station->settings().OpenMapMakerOrBbr);
    rx.hear(first);
    ASSERT_TRUE(rx.waitForDecoder());
    ASSERT_EQ(rx.station->rx().state().outcome, DecodeOutcome::Accepted)
        << rx.controls().label(Label::RxStatus).text;
    // Stored by itself: the copy, the log, the map and the report.
    const fs::path corrupt1 = rx.install / "corrupt-#1";
    for (const char* f : {"logbook.txt", "logbook.txt.log", "logbook.txt.map", "logbook.txt.bbr"})
        EXPECT_TRUE(fs::exists(corrupt1 / f)) << f;
    const auto map = bytesOf(corrupt1 / "logbook.txt.map");
    ASSERT_EQ(map.size(), payload.size());
    EXPECT_EQ(map.front(), '1');
    EXPECT_NE(std::find(map.begin(), map.end(), '0'), map.end());
    // Bytes the map calls good are the sent ones.
    const auto copy = bytesOf(corrupt1 / "logbook.txt");
    ASSERT_EQ(copy.size(), payload.size());
    for (std::size_t i = 0; i < map.size(); ++i) {
        if (map[i] == '1') {
            ASSERT_EQ(copy[i], payload[i]) << "byte " << i;
        }
    }

    rx.silence(1.0);
    rx.hear(second);
    ASSERT_TRUE(rx.waitForDecoder());
    EXPECT_EQ(rx.controls().label(Label::RxStatus).text, " The data file has been fixed and contains NO errors !");
    EXPECT_EQ(bytesOf(rx.install / "logbook.txt"), payload);
    EXPECT_EQ(bytesOf(rx.install / "autosave" / "logbook.txt"), payload);
    // Nothing left to repair: the stored copies are gone.
    EXPECT_FALSE(fs::exists(corrupt1 / "logbook.txt"));
    EXPECT_FALSE(fs::exists(rx.install / "corrupt-#2" / "logbook.txt"));
}

TEST(ReceiveEndToEnd, NoTransmissionInTheRecordingIsADecodingError) {
    Receiver rx(false);
    rx.station->shortcut(Shortcut::F2);
    rx.silence(3.0);
    rx.station->shortcut(Shortcut::F2);
    rx.silence(0.1);
    rx.station->rx().decodifica();
    ASSERT_TRUE(rx.waitForDecoder());
    EXPECT_EQ(rx.station->rx().state().outcome, DecodeOutcome::Failed);
    EXPECT_EQ(rx.controls().label(Label::RxStatus).text,
              "  Decoding error!  ( no leader / trailer / too many errors )");
    for (const auto& hook : rx.later.hooks) EXPECT_TRUE(hook != "autosalva" && hook != "mostraetum") << hook;
}

TEST(ReceiveEndToEnd, MissingDecoderBatchFileLeavesTheRunGoingAndTheAdviceWorks) {
    Receiver rx(false);
    fs::remove(rx.install / "rxkqv.bat");
    rx.station->shortcut(Shortcut::F2);
    rx.silence(1.0);
    rx.station->shortcut(Shortcut::F2);
    rx.silence(0.1);
    rx.station->rx().decodifica();
    EXPECT_FALSE(rx.waitForDecoder(std::chrono::seconds(2)));
    EXPECT_TRUE(rx.station->flags().decoding);
    EXPECT_EQ(rx.controls().label(Label::RxStatus).text.rfind("  Decoding...    Please wait...    ", 0), 0u);
    rx.station->rx().Label13Click();
    ASSERT_FALSE(rx.op.boxes.empty());
    EXPECT_EQ(rx.op.boxes.back().text.rfind("If you want ABORT DECODING:", 0), 0u);
    // The shell that found no batch file has ended and been reaped.
    rx.launcher.reap();
    EXPECT_EQ(rx.launcher.running(), 0u);
}

}  // namespace
}  // namespace tavolk
