// Splitting a file for sending and joining its pieces on reception: the piece
// arithmetic, the sender window cutting and coding through the transmit chain
// (with the coder faked), piece choice and send-all, and the status window fed
// by real decode-monitor runs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "repair/split_rules.h"
#include "rx/receive_chain.h"
#include "support/decoder_log_fixture.h"
#include "tools/reception_log.h"
#include "tx/tx_fixture.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file whose bytes tell their offset, so a wrong cut or join shows.
fs::path patterned(const fs::path& file, std::size_t size) {
    fs::create_directories(file.parent_path());
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = char((i * 7 + i / 251) & 0xFF);
    std::ofstream(file, std::ios::binary) << s;
    return file;
}

TEST(SplitRules, PieceSizesFillWholeBlocks) {
    struct Case {
        std::int64_t s;
        int b, nameLength, n;
        int k;
        std::int64_t p, z;
        int count;
    };
    const Case cases[] = {
        {20000, 242, 16, 3, 30, 7239, 5522, 3},   // photo.jpg: 30 blocks exactly per full piece
        {20000, 242, 16, 2, 49, 11837, 8163, 2},  // the same file in two
        // Many pieces of a small file: the last would come out larger, so one piece fewer.
        {3001, 274, 16, 2, 6, 1623, 1378, 2},
    };
    for (const Case& c : cases) {
        const split::PieceSizes p = split::pieceSizes(c.s, c.b, c.nameLength, c.n);
        EXPECT_EQ(p.blocksPerPiece, c.k) << c.s << "/" << c.n;
        EXPECT_EQ(p.full, c.p) << c.s << "/" << c.n;
        EXPECT_EQ(p.last, c.z) << c.s << "/" << c.n;
        EXPECT_EQ(p.count, c.count) << c.s << "/" << c.n;
        EXPECT_EQ((p.full + c.nameLength + 5) % c.b, 0) << "a full piece and its header fill whole blocks";
        EXPECT_LE(p.last, p.full);
    }
    // The last piece larger than the others lowers the count once.
    bool lowered = false;
    for (std::int64_t s = 3001; s < 60000 && !lowered; s += 97)
        for (int n = 3; n <= split::maxPieces(s) && !lowered; ++n) {
            const split::PieceSizes p = split::pieceSizes(s, 92, 20, n);
            if (p.count != n) {
                lowered = true;
                EXPECT_EQ(p.count, n - 1);
            }
        }
    EXPECT_TRUE(lowered);

    EXPECT_EQ(split::maxPieces(4500), 3);
    EXPECT_EQ(split::maxPieces(3001), 2);
    EXPECT_EQ(split::maxPieces(200000), 20);
    const split::SlotRow seven = split::slotRow(7);
    EXPECT_EQ(seven.slotWidth, 52);
    EXPECT_EQ(seven.width, 368);
    EXPECT_EQ(seven.left, 13);
    EXPECT_EQ(seven.slotLeft(3), 106);
    EXPECT_EQ(seven.numberLeft(3), 108);
    EXPECT_EQ(split::slotRow(20).slotWidth, 18);
}

// The sizes of the pieces of `fileSize` bytes cut into `count` at block size `b`.
std::vector<std::int64_t> cutSizes(std::int64_t fileSize, int b, int nameLength, int count) {
    const split::PieceSizes p = split::pieceSizes(fileSize, b, nameLength, count);
    std::vector<std::int64_t> sizes(std::size_t(p.count - 1), p.full);
    sizes.push_back(p.last);
    return sizes;
}

TEST(SplitRules, OnlyPiecesOfOneCutFitTogether) {
    struct Case {
        std::int64_t s;
        int b, nameLength, n;
    };
    const Case cuts[] = {
        {20000, 242, 16, 3},
        {20000, 242, 16, 2},
        {3001, 274, 16, 2},
        {199000, 92, 40, 20},
        // The count lowered once, and still the last piece is the longest.
        {30000, 274, 20, 20},
    };
    for (const Case& c : cuts) {
        const auto sizes = cutSizes(c.s, c.b, c.nameLength, c.n);
        EXPECT_TRUE(split::fitsPieceRule(sizes, c.nameLength)) << c.s << "/" << c.n;
        // A full piece a byte short, or the pieces under a name of another length.
        auto shortPiece = sizes;
        shortPiece.front() -= 1;
        EXPECT_FALSE(split::fitsPieceRule(shortPiece, c.nameLength)) << c.s << "/" << c.n;
        EXPECT_FALSE(split::fitsPieceRule(sizes, c.nameLength + 1)) << c.s << "/" << c.n;
    }
    EXPECT_GT(cutSizes(30000, 274, 20, 20).back(), cutSizes(30000, 274, 20, 20).front());
    // Piece 1 of one file and piece 2 of another sent under the same name.
    const auto a = cutSizes(5000, 242, 14, 2);
    const auto b = cutSizes(7000, 242, 14, 2);
    EXPECT_FALSE(split::fitsPieceRule({a[0], b[1]}, 14));
    EXPECT_FALSE(split::fitsPieceRule({b[0], a[1]}, 14));
    EXPECT_FALSE(split::fitsPieceRule({a[0]}, 14)) << "one piece is no cut";
    EXPECT_FALSE(split::fitsPieceRule({a[0], 0}, 14));

    // What a sender may have counted beyond the name it sent: the "-" of an
    // empty call sign, or a call sign the name starts with already.
    EXPECT_EQ(split::senderNameLengths("photo.jpg.01of02"), (std::vector<int>{16, 17}));
    EXPECT_EQ(split::senderNameLengths("IK0ABC-photo.jpg.01of02"), (std::vector<int>{23, 24, 30}));
}

TEST(SplitRules, PieceNamesAreCheckedBeforeUse) {
    EXPECT_EQ(split::pieceName("photo.jpg", 2, 5), "photo.jpg.02of05");
    EXPECT_EQ(split::pieceName("photo.jpg", 12, 20), "photo.jpg.12of20");
    const auto p = split::parsePieceName("NOCALL-photo.jpg.03OF07");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->base, "NOCALL-photo.jpg");
    EXPECT_EQ(p->piece, 3);
    EXPECT_EQ(p->count, 7);
    for (const char* bad : {"photo.jpg.00of03", "photo.jpg.04of03", "photo.jpg.01of21", "photo.jpg.1aof03",
                            "photo.jpg.01ot03", "photo.jpg-01of03", ".01of03", "photo.jpg.01of3", "../x.01of02"})
        EXPECT_FALSE(split::parsePieceName(bad)) << bad;
    // The decode monitor's test of the received type.
    EXPECT_TRUE(isSplitPieceType("02OF05"));
    EXPECT_TRUE(isSplitPieceType("20OF20"));
    for (const char* bad : {"00OF05", "06OF05", "01OF21", "XXOFYY", "02OF5", "JPG"})
        EXPECT_FALSE(isSplitPieceType(bad)) << bad;
}

struct Sender : test::TxFixture {
    SplitSender& w() { return st().splitSender(); }
    fs::path split() const { return dir / "tx-split"; }
    Sender() { st().settings().AddIdToFileName = false; }

    // "Open New file" on `file`, count `n`.
    void take(const fs::path& file, int n) {
        w().open();
        op.files.push_back(file.string());
        w().openNewFile();
        w().setPieceCount(n);
    }
    // The coder finishing each piece in turn, with a coded file whose size
    // tells which piece it was (the piece number in kilobytes).
    std::vector<std::string> codeAll() {
        std::vector<std::string> coded;
        for (int guard = 0; guard < 25 && tx().state().split.coding; ++guard) {
            coded.push_back(fs::path(tx().state().txFile).filename().string());
            const std::string name = coded.back();
            const int piece = std::stoi(name.substr(name.size() - 6, 2));
            coderSucceeds(std::int64_t(piece) * 22050 * 2);
            clock.advance(1000);
            tx().codingMonitorTick();
        }
        return coded;
    }
};

TEST(SplitSender, CutsCodesFromTheLastPieceAndOffersPieceOne) {
    Sender f;
    const fs::path photo = patterned(f.dir / "outside" / "photo.jpg", 20000);
    f.take(photo, 3);
    EXPECT_EQ(f.w().newFile().name, "photo.jpg");
    EXPECT_EQ(f.w().newFile().size, "20000 bytes");
    EXPECT_EQ(f.w().newFile().maxCount, 13);
    EXPECT_EQ(f.w().newFile().summary, "2 pieces of 7239 bytes and last piece of 5522 bytes.");
    f.w().setPieceCount(2);
    EXPECT_EQ(f.w().newFile().summary, "1 piece of 11837 bytes and last piece of 8163 bytes.");
    f.w().setPieceCount(3);
    EXPECT_TRUE(f.w().newFile().splitEnabled);

    f.w().splitAndCodify();
    EXPECT_FALSE(f.w().newFile().splitEnabled);
    EXPECT_EQ(f.w().current().panel, Colour::Aqua);
    EXPECT_EQ(f.w().current().codingText, " Please wait... Coding pieces.");
    EXPECT_EQ(bytesOf(f.split() / "info.txt"), "photo.jpg\r\n20000\r\n3\r\n");
    EXPECT_EQ(bytesOf(f.split() / "photo.jpg"), bytesOf(photo));
    const std::string whole = bytesOf(photo);
    EXPECT_EQ(bytesOf(f.split() / "photo.jpg.01of03"), whole.substr(0, 7239));
    EXPECT_EQ(bytesOf(f.split() / "photo.jpg.02of03"), whole.substr(7239, 7239));
    EXPECT_EQ(bytesOf(f.split() / "photo.jpg.03of03"), whole.substr(14478));
    std::string args;
    ASSERT_TRUE(f.launcher.coderStarted(&args));
    EXPECT_EQ(args, "photo.jpg.03of03 20");

    // The panel blinks at each poll of the coder.
    f.clock.advance(1000);
    f.tx().codingMonitorTick();
    EXPECT_EQ(f.w().current().panel, Colour::ButtonFace);

    // Opened again meanwhile, the window still says it is coding.
    f.w().open();
    EXPECT_EQ(f.w().current().codingText, " Please wait... Coding pieces.");
    EXPECT_FALSE(f.w().current().sendAllEnabled);

    const std::vector<std::string> order = f.codeAll();
    EXPECT_EQ(order, (std::vector<std::string>{"photo.jpg.03of03", "photo.jpg.02of03", "photo.jpg.01of03"}));
    EXPECT_FALSE(f.tx().state().split.coding);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(fs::file_size(f.split() / split::pieceName("photo.jpg", k, 3).append(".pcw")),
                  std::uintmax_t(k) * 44100);
    // Coding done: piece 1 is ready to send.
    EXPECT_EQ(f.w().current().name, "photo.jpg");
    EXPECT_EQ(f.w().current().size, "20000 bytes");
    EXPECT_EQ(f.w().current().count, "3");
    EXPECT_TRUE(f.w().current().sendAllEnabled);
    EXPECT_EQ(f.w().current().panel, Colour::ButtonFace);
    EXPECT_EQ(f.w().selectedPiece(), 1);
    EXPECT_EQ(fs::file_size(f.dir / "woutkqv.wav"), 44100u);
    EXPECT_EQ(f.c().label(Label::TxFile).text, " Precoded file : photo.jpg.01of03");
    EXPECT_TRUE(f.tx().state().split.sending);
    EXPECT_TRUE(f.c().button(Button::Transmit).enabled);
}

TEST(SplitSender, ChoosingAPieceMakesItsCodedFileReady) {
    Sender f;
    f.take(patterned(f.dir / "outside" / "photo.jpg", 20000), 3);
    f.w().splitAndCodify();
    f.codeAll();
    f.w().choosePiece(3);
    EXPECT_EQ(fs::file_size(f.dir / "woutkqv.wav"), 3u * 44100);
    EXPECT_EQ(f.c().label(Label::TxInfo).text, " Time for TX = 6 sec.     Coded Wav file = 129 Kb");
    EXPECT_EQ(f.tx().state().txSeconds, 7);
    EXPECT_EQ(fs::path(f.tx().state().txFile), f.split() / "photo.jpg.03of03");
    EXPECT_TRUE(f.c().menu(Menu::DecodeSelfTest).enabled);
    ASSERT_TRUE(f.w().previewPending());
    f.w().previewTick();
    EXPECT_EQ(fs::path(f.tx().state().picture.file), f.split() / "photo.jpg");

    // A file that is no picture has no preview.
    Sender g;
    g.take(patterned(g.dir / "outside" / "notes.zip", 9000), 2);
    g.w().splitAndCodify();
    g.codeAll();
    g.w().previewTick();
    ASSERT_EQ(g.tx().state().picture.texts.size(), 1u);
    EXPECT_EQ(g.tx().state().picture.texts[0].text, "Precoded splitted file for TX. No preview !");
    EXPECT_EQ(g.tx().state().picture.texts[0].y, 240);
}

TEST(SplitSender, SendAllAdvancesAfterEachTransmissionAndStopsAfterTheLast) {
    Sender f;
    f.take(patterned(f.dir / "outside" / "photo.jpg", 20000), 3);
    f.w().splitAndCodify();
    f.codeAll();
    f.w().choosePiece(2);
    f.w().sendAll();
    EXPECT_TRUE(f.w().sendingAll());
    std::vector<std::string> sent;
    std::set<ColourValue> labelColours;  // "Sending piece number :" blinks while on the air
    for (int guard = 0; guard < 40 && f.w().sendingAll(); ++guard) {
        if (f.tx().state().timer1) {
            if (f.c().progress(ProgressBar::Transmit).position == 0)
                sent.push_back(fs::path(f.tx().state().txFile).filename().string());
            f.second();
            labelColours.insert(f.w().current().pieceLabel);
        } else if (f.tx().state().timer5) {
            f.clock.advance(200);
            f.tx().delayedTransmitTick();
        } else {
            break;
        }
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"photo.jpg.01of03", "photo.jpg.02of03", "photo.jpg.03of03"}));
    EXPECT_EQ(labelColours, (std::set<ColourValue>{Colour::Yellow, Colour::ButtonFace}));
    EXPECT_EQ(f.w().current().pieceLabel, Colour::ButtonFace);
    EXPECT_FALSE(f.w().sendingAll());
    EXPECT_FALSE(f.w().visible());
    EXPECT_FALSE(f.tx().state().keyed);

    // Stopping Transmit by hand ends the run: nothing more is sent.
    f.w().open();
    f.w().sendAll();
    f.second();
    f.press(Button::Transmit);  // up: the transmission is aborted
    EXPECT_FALSE(f.w().sendingAll());
    EXPECT_FALSE(f.tx().state().timer1);
    EXPECT_FALSE(f.tx().state().timer5);
    EXPECT_FALSE(f.tx().state().keyed);
}

TEST(SplitSender, SmallFilesAndPieceLimits) {
    Sender f;
    f.take(patterned(f.dir / "outside" / "small.txt", 3000), 2);
    EXPECT_EQ(f.w().newFile().notice, "This file doesn't need to be splitted");
    EXPECT_FALSE(f.w().newFile().splitEnabled);
    f.take(patterned(f.dir / "outside" / "mid.txt", 4500), 5);
    EXPECT_EQ(f.w().newFile().maxCount, 3);
    // Three would leave the last piece the largest: one fewer.
    EXPECT_EQ(f.w().newFile().count, 2);
    EXPECT_TRUE(f.w().newFile().splitEnabled);
    // Pieces too large to be sent are not cut.
    f.take(patterned(f.dir / "outside" / "big.bin", 100000), 2);
    EXPECT_EQ(f.w().newFile().notice, SplitSender::kPiecesTooLargeText);
    EXPECT_FALSE(f.w().newFile().splitEnabled);
    f.w().splitAndCodify();
    EXPECT_FALSE(fs::exists(f.split() / "info.txt"));
    f.w().setPieceCount(3);
    EXPECT_TRUE(f.w().newFile().splitEnabled);
    // Over the file buffer: refused, and the current split stays.
    f.take(patterned(f.dir / "outside" / "mid.txt", 4500), 2);
    f.w().splitAndCodify();
    f.codeAll();
    f.take(patterned(f.dir / "outside" / "huge.bin", 200001), 20);
    f.w().splitAndCodify();
    ASSERT_FALSE(f.op.boxes.empty());
    EXPECT_EQ(f.op.boxes.back().text, "File is too Large for Buffer");
    EXPECT_EQ(bytesOf(f.split() / "info.txt"), "mid.txt\r\n4500\r\n2\r\n");
}

TEST(SplitSender, ACodingErrorEndsTheSplitCoding) {
    Sender f;
    f.take(patterned(f.dir / "outside" / "photo.jpg", 20000), 3);
    f.w().splitAndCodify();
    f.coderSucceeds(44100);  // piece 3
    f.clock.advance(1000);
    f.tx().codingMonitorTick();
    f.coderFails();  // piece 2
    f.clock.advance(1000);
    f.tx().codingMonitorTick();
    EXPECT_FALSE(f.tx().state().split.coding);
    EXPECT_FALSE(f.tx().state().timer3);
    EXPECT_EQ(f.w().current().codingText, SplitSender::kNotCodedText);
    EXPECT_FALSE(f.w().current().sendAllEnabled);
    EXPECT_FALSE(f.tx().state().split.sending);
    // The next coding is an ordinary file again.
    f.choose(f.outside("other.txt", 2000));
    f.coderSucceeds(22050);
    f.clock.advance(1000);
    f.tx().codingMonitorTick();
    EXPECT_FALSE(fs::exists(f.split() / "photo.jpg.01of03.pcw"));
}

TEST(SplitSender, ANewSplitRemovesThePreviousOne) {
    Sender f;
    f.take(patterned(f.dir / "outside" / "photo.jpg", 20000), 3);
    f.w().splitAndCodify();
    f.codeAll();
    f.take(patterned(f.dir / "outside" / "notes.zip", 9000), 2);
    f.w().splitAndCodify();
    for (const char* gone : {"photo.jpg", "photo.jpg.01of03", "photo.jpg.03of03.pcw", "photo.jpg.02of03.pcw"})
        EXPECT_FALSE(fs::exists(f.split() / gone)) << gone;
    EXPECT_TRUE(fs::exists(f.split() / "notes.zip.02of02"));
}

TEST(SplitSender, OpeningReadsInfoTxt) {
    Sender f;
    // No split yet.
    f.w().open();
    EXPECT_EQ(f.w().current().name, "---");
    EXPECT_EQ(f.w().current().size, "-");
    EXPECT_FALSE(f.w().current().pieceControls);
    EXPECT_FALSE(f.w().current().sendAllEnabled);
    EXPECT_FALSE(f.tx().state().split.sending);
    // An "info.txt" of the older kind: an empty first line.
    fs::create_directories(f.split());
    test::writeLines(f.split() / "info.txt", {"", "20000", "3"});
    f.w().open();
    EXPECT_EQ(f.w().current().name, "Older than 1.52 files detected: Please delete all the files in tx-split folder");
    EXPECT_FALSE(fs::exists(f.split() / "info.txt"));
    EXPECT_FALSE(f.w().current().sendAllEnabled);
}

TEST(SplitSender, TheConverterAndTheRxPictureHandTheirFileOver) {
    Sender f;
    const fs::path jp2 = patterned(f.dir / "jp2temp" / "pic.jp2", 12000);
    f.st().converter().hooks.splitAndCodify(jp2.string());
    EXPECT_TRUE(f.w().visible());
    EXPECT_FALSE(f.w().newFile().openEnabled);
    EXPECT_EQ(f.w().newFile().name, "pic.jp2");
    EXPECT_EQ(f.w().newFile().count, 2);
    EXPECT_TRUE(f.w().newFile().splitEnabled);

    patterned(f.dir / "rx.jpg", 8000);
    f.st().scratch().rxFile = "rx.jpg";
    f.w().splitReceivedFile();
    EXPECT_EQ(fs::path(f.w().newFile().path), f.dir / "tavtemp" / "rx.jpg");
    EXPECT_EQ(bytesOf(f.dir / "tavtemp" / "rx.jpg"), bytesOf(f.dir / "rx.jpg"));
}

// Pieces arriving through the decoder.
struct Receiver : test::StationFixture {
    Station& s;
    Receiver() : s(started()) {}
    SplitStatus& w() { return s.splitStatus(); }
    fs::path rxSplit() const { return dir / "rx-split"; }
    // `size` patterned bytes cut into `count` pieces as the sender cuts them
    // (20 % redundancy, no call sign): the whole and its pieces in order.
    std::pair<std::string, std::vector<std::string>> cut(const std::string& base, std::int64_t size, int count) {
        const fs::path whole = patterned(dir / "tavtemp" / "whole", std::size_t(size));
        std::string bytes = bytesOf(whole);
        fs::remove(whole);
        const int nameLength = int(split::pieceName(base, 1, count).size());
        const split::PieceSizes p = split::pieceSizes(size, 242, nameLength, count);
        std::vector<std::string> pieces;
        for (int k = 0; k < p.count; ++k)
            pieces.push_back(
                bytes.substr(std::size_t(k * p.full), k + 1 < p.count ? std::size_t(p.full) : std::string::npos));
        return {bytes, pieces};
    }
    // Pieces already collected in "rx-split".
    void collected(const std::string& base, const std::vector<std::string>& pieces, std::initializer_list<int> which) {
        for (int k : which)
            test::touch(rxSplit() / split::pieceName(base, k, int(pieces.size())), pieces[std::size_t(k - 1)]);
    }
    void receive(const std::string& name, const std::string& content) {
        s.rx().startDecoder();
        test::touch(dir / name, content);
        test::writeLines(dir / "wkqv.txt", test::decoderLog({.name = name}));
        clock.advance(1000);
        s.rx().decodeMonitorTick();
    }
};

TEST(SplitStatus, PiecesLightTheirSlotsAndTheLastJoinsTheFile) {
    Receiver r;
    fs::create_directories(r.rxSplit());
    const auto [whole, parts] = r.cut("photo.jpg", 15000, 5);
    ASSERT_EQ(parts.size(), 5u);
    r.collected("photo.jpg", parts, {1, 2, 4});
    r.receive("photo.jpg.03of05", parts[2]);
    EXPECT_TRUE(r.w().visible());
    EXPECT_EQ(r.w().receivedPiece(), "03");
    EXPECT_EQ(r.w().baseName(), "photo.jpg");
    EXPECT_EQ(r.w().count(), 5);
    EXPECT_EQ(r.w().receivedCount(), "4");
    EXPECT_EQ(r.w().mask(), "photo.jpg.*");
    EXPECT_EQ(r.w().files().size(), 4u);
    const std::array<bool, 20> lit = r.w().lit();
    EXPECT_TRUE(lit[0] && lit[1] && lit[2] && lit[3]);
    EXPECT_FALSE(lit[4]);
    EXPECT_TRUE(r.w().showAllEnabled());
    EXPECT_FALSE(fs::exists(r.dir / "autosave" / "photo.jpg.03of05")) << "a piece is not autosaved";

    r.receive("photo.jpg.05of05", parts[4]);
    EXPECT_EQ(bytesOf(r.dir / "photo.jpg"), whole);
    EXPECT_FALSE(r.w().visible());
    EXPECT_TRUE(fs::is_empty(r.rxSplit()));
    EXPECT_FALSE(fs::exists(r.dir / "photo.jpg.05of05"));
    EXPECT_EQ(r.s.rx().state().rxFile, "photo.jpg");
    EXPECT_EQ(r.s.rx().state().receptionStatus, "  0 bad");
    EXPECT_EQ(r.s.controls().label(Label::RxStatus).text,
              " OK ! Splitted file pieces combined into the original file: photo.jpg");
    EXPECT_EQ(r.s.controls().label(Label::RxFile).text, " Saved: photo.jpg  15000 bytes");
    EXPECT_EQ(bytesOf(r.dir / "autosave" / "photo.jpg"), whole);
    // One reception in the log: the joined file, not its pieces.
    const std::vector<ReceptionRecord> log = readReceptionLog(r.dir.path());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].file, "autosave/photo.jpg");
    EXPECT_EQ(log[0].size, 15000);
    EXPECT_EQ(log[0].pieces, 5);
    EXPECT_EQ(log[0].badBlocks, 0);
}

TEST(SplitStatus, HostileAndInconsistentPiecesAreNotJoined) {
    Receiver r;
    fs::create_directories(r.rxSplit());
    // A piece number beyond its count is a file like any other: no slot, autosaved.
    r.receive("photo.jpg.06of05", "x");
    EXPECT_FALSE(r.w().visible());
    EXPECT_FALSE(fs::exists(r.rxSplit() / "photo.jpg.06of05"));

    // Pieces of two cuts of one name: complete in three, but a piece of five is there too.
    const auto [doc, docPieces] = r.cut("doc.txt", 6000, 3);
    r.collected("doc.txt", docPieces, {1, 2});
    test::touch(r.rxSplit() / "doc.txt.04of05", "zzz");
    r.receive("doc.txt.03of03", docPieces[2]);
    EXPECT_EQ(r.w().receivedCount(), "3");
    EXPECT_EQ(r.w().notice(), SplitStatus::kMixedCountsText);
    EXPECT_FALSE(fs::exists(r.dir / "doc.txt"));
    EXPECT_TRUE(fs::exists(r.rxSplit() / "doc.txt.01of03"));
    // The operator removes the stray piece: the set joins.
    r.w().fileClicked("doc.txt.04of05");
    EXPECT_TRUE(r.w().deleteEnabled());
    EXPECT_EQ(r.w().count(), 5);
    r.op.answers.push_back(true);
    r.w().deleteSelected();
    EXPECT_EQ(r.op.boxes.back().text, "DELETE this file :\r\rdoc.txt.04of05");
    r.w().fileClicked("doc.txt.01of03");
    EXPECT_EQ(bytesOf(r.dir / "doc.txt"), doc);

    // A set named like a station file is joined under a safe name, never over it.
    test::touch(r.dir / "rxkqv.bat", "the station's own");
    const auto [script, scriptPieces] = r.cut("rxkqv.bat", 4000, 2);
    r.collected("rxkqv.bat", scriptPieces, {1, 2});
    r.w().fileClicked("rxkqv.bat.01of02");
    EXPECT_EQ(bytesOf(r.dir / "rxkqv.bat"), "the station's own");
    EXPECT_EQ(r.s.rx().state().rxFile, "rx_rxkqv_bat");
    EXPECT_EQ(bytesOf(r.dir / "rx_rxkqv_bat"), script);
}

TEST(SplitStatus, PiecesOfTwoFilesAreKeptAndTheWindowSaysWhy) {
    Receiver r;
    fs::create_directories(r.rxSplit());
    const auto [first, firstPieces] = r.cut("mix.txt", 5000, 2);
    const auto [second, secondPieces] = r.cut("MIX.TXT", 7000, 2);
    // Two files whose names differ in case: each set lacks a piece.
    r.collected("mix.txt", firstPieces, {1});
    r.receive("MIX.TXT.02of02", secondPieces[1]);
    EXPECT_EQ(r.w().baseName(), "MIX.TXT");
    EXPECT_EQ(r.w().receivedCount(), "1");
    EXPECT_EQ(r.w().notice(), SplitStatus::kOtherCaseText);
    for (const char* joined : {"mix.txt", "MIX.TXT"}) EXPECT_FALSE(fs::exists(r.dir / joined)) << joined;
    for (const char* piece : {"mix.txt.01of02", "MIX.TXT.02of02"})
        EXPECT_TRUE(fs::exists(r.rxSplit() / piece)) << piece;
    EXPECT_NE(r.s.rx().state().rxFile, "MIX.TXT");

    // Two files sent under one name: complete in number, but not one cut.
    r.receive("mix.txt.02of02", secondPieces[1]);
    EXPECT_EQ(r.w().receivedCount(), "2");
    EXPECT_EQ(r.w().notice(), SplitStatus::kMismatchedSizesText);
    EXPECT_FALSE(fs::exists(r.dir / "mix.txt"));
    EXPECT_EQ(bytesOf(r.rxSplit() / "mix.txt.01of02"), firstPieces[0]);
    EXPECT_EQ(bytesOf(r.rxSplit() / "mix.txt.02of02"), secondPieces[1]);
    EXPECT_EQ(r.s.rx().state().rxFile, "mix.txt.02of02");

    // The right piece arrives again: the set joins, the other file's piece stays.
    r.receive("mix.txt.02of02", firstPieces[1]);
    EXPECT_EQ(bytesOf(r.dir / "mix.txt"), first);
    EXPECT_TRUE(r.w().notice().empty());
    EXPECT_TRUE(fs::exists(r.rxSplit() / "MIX.TXT.02of02"));
}

TEST(SplitStatus, BrowsingShowAllAndTheRememberedSet) {
    Receiver r;
    fs::create_directories(r.rxSplit());
    for (int k : {1, 3}) test::touch(r.rxSplit() / split::pieceName("a.zip", k, 7), "z");
    test::touch(r.rxSplit() / "b.txt.01of02", "b");
    test::touch(r.rxSplit() / "stray.txt", "s");
    r.w().open();
    EXPECT_EQ(r.w().mask(), "*.*");  // nothing remembered yet
    EXPECT_EQ(r.w().count(), 20);
    EXPECT_EQ(r.w().files().size(), 4u);
    r.w().fileClicked("a.zip.03of07");
    EXPECT_EQ(r.w().baseName(), "a.zip");
    EXPECT_EQ(r.w().count(), 7);
    EXPECT_EQ(r.w().receivedPiece(), "-");
    EXPECT_EQ(r.w().files(), (std::vector<std::string>{"a.zip.01of07", "a.zip.03of07"}));
    EXPECT_EQ(r.w().receivedCount(), "2");
    EXPECT_EQ(r.w().row().slotWidth, 52);
    r.w().showAll();
    EXPECT_EQ(r.w().files().size(), 4u);
    EXPECT_FALSE(r.w().deleteEnabled());
    // Opened again later, the window keeps the set it showed.
    r.w().close();
    r.w().open();
    EXPECT_EQ(r.w().mask(), "a.zip.*");
    EXPECT_EQ(r.w().count(), 7);
}

}  // namespace
}  // namespace tavolk
