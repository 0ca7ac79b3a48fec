/*
 * Runs the split sender window. It measures a chosen file and shows how it would be cut. It then
 * writes the whole file, info.txt and every piece into folder(), and hands the pieces to the coder
 * from the last to the first through the prepareTxFile hook. info.txt is the lasting record of the
 * current split: activate rebuilds the panel from it, and codingDone allows sending only when
 * every piece has its ".pcw". selectPiece copies a piece's coded wav into the install folder and
 * fills the shared TX state, and sendAll with pieceSent walks through the pieces in order.
 */
#include "repair/split_sender.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "repair/block_geometry.h"
#include "tools/file_ops.h"
#include "tools/file_replace.h"
#include "tools/rdft_files.h"

namespace tavolk {

namespace fs = std::filesystem;

namespace {

// Three lines ending in CRLF: the file name, its size in bytes and the piece count, as
// splitAndCodify writes them.
constexpr const char* kInfoFile = "info.txt";

// The comparison is exact, so the type must arrive upper-cased, as upperExtension gives it.
bool isPreviewPicture(const std::string& type) {
    for (const char* t : {"JPG", "GIF", "JP2", "PCX", "JPC", "PNG", "BMP"})
        if (type == t) return true;
    return false;
}

}  // namespace

SplitSender::SplitSender(SplitSenderParts parts, fs::path installFolder)
    : WindowModel(kCaption), m_p(parts), m_install(std::move(installFolder)) {}

// Ways in

void SplitSender::open() {
    m_new.openCaption = "Open New file";
    m_new.openEnabled = true;
    setVisible(true);
    activate();
}

// The Open button is disabled because the file is given. Only a non-empty file resets the count to
// 2 before it is measured.
void SplitSender::openWithFile(const std::string& file) {
    m_new.openCaption = "New file to split:";
    m_new.openEnabled = false;
    setVisible(true);
    activate();
    if (!file.empty()) {
        m_new.count = 2;
        takeFile(file);
    }
    changed();
}

// The previous tavtemp copy is deleted first, so at most one received file is kept there. A
// failing create_directory is left for the copy to report.
void SplitSender::splitReceivedFile() {
    // Files in the install folder are never sent: the copy in "tavtemp" is.
    const fs::path tavtemp = m_install / "tavtemp";
    const std::string previous = bareFileName(m_p.scratch.tavtempRxCopy);
    if (!previous.empty()) deleteIfExists(tavtemp / previous);
    std::error_code ec;
    fs::create_directory(tavtemp, ec);
    // The name came from the air: only ever a bare name inside "tavtemp".
    const std::string rx = bareFileName(m_p.scratch.rxFile);
    if (rx.empty()) return;
    std::string error;
    if (!copyReplacing(m_install / rx, tavtemp / rx, &error)) {
        m_p.op.error(error);
        return;
    }
    // Remembered so that the next call deletes this copy.
    m_p.scratch.tavtempRxCopy = rx;
    openWithFile((tavtemp / rx).string());
}

// Returns true whenever the first line holds a name, even when the numbers fail, so the caller
// must check the count. stoll and stoi skip leading blanks and stop at the first non-digit. When
// the size cannot be read, both values stay 0; when only the count fails, the size keeps its
// value.
bool SplitSender::readInfo(std::string& name, std::int64_t& size, int& count) const {
    const std::vector<std::string> lines = readTextLines(folder() / kInfoFile);
    auto line = [&](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); };
    name = bareFileName(line(0));
    size = 0;
    count = 0;
    try {
        size = std::stoll(line(1));
        count = std::stoi(line(2));
    } catch (...) {
        count = 0;
    }
    return !name.empty();
}

void SplitSender::activate() {
    TxState& tx = m_p.tx;
    // 1
    tx.split.sending = false;
    m_current.panel = Colour::ButtonFace;
    m_current.codingText.clear();
    // 2-3
    std::error_code ec;
    m_splitName.clear();
    m_current.pieceControls = false;
    m_current.sendAllEnabled = false;
    // An info.txt without a name is deleted and the panel shows the older-info text. A named one
    // whose count lies outside 2 to 20 stays on disk, but no split is shown.
    if (fs::exists(folder() / kInfoFile, ec)) {
        std::string name;
        std::int64_t size = 0;
        int count = 0;
        const bool named = readInfo(name, size, count);
        if (!named) {
            deleteIfExists(folder() / kInfoFile);
            m_current.name = kOlderInfoText;
            m_current.size = "-";
            m_current.count = "-";
            changed();
            return;
        }
        if (count >= 2 && count <= split::kMaxPieces) {
            m_splitName = name;
            m_splitSize = size;
            m_count = count;
            m_current.name = name;
            m_current.size = std::to_string(size) + " bytes";
            m_current.count = std::to_string(count);
            m_current.pieceControls = true;
            m_current.sendAllEnabled = !tx.split.sendAll;
            // Sending is marked only when no coding is running.
            tx.split.sending = !tx.split.coding;
            tx.split.baseName = name;
            tx.split.count = count;
        }
    }
    if (m_splitName.empty()) {
        m_current.name = "---";
        m_current.size = "-";
        m_current.count = "-";
        m_count = 2;
    }
    // Opened again while the pieces are still being coded: it says so.
    if (tx.split.coding) {
        m_current.panel = Colour::Aqua;
        m_current.codingText = kCodingText;
        m_current.pieceControls = false;
        m_current.sendAllEnabled = false;
    }
    // 4
    m_selected = m_next;
    selectPiece();
    changed();
}

// New file panel

void SplitSender::openNewFile() {
    const FileDialog d{kOpenDialogTitle, kOpenFilter, m_p.settings.LastOpenFolder, ""};
    const auto chosen = m_p.op.openFile(d);
    // A cancelled dialog clears the new-file panel.
    if (!chosen) {
        m_new.splitEnabled = false;
        m_new.size = "-";
        m_new.name = "---";
        m_new.summary.clear();
        changed();
        return;
    }
    m_p.settings.LastOpenFolder = fs::path(*chosen).parent_path().string();
    m_new.count = 2;
    takeFile(*chosen);
}

void SplitSender::takeFile(const std::string& file) {
    // 1: the previous split's files go when the new one is cut.
    std::string name;
    std::int64_t size = 0;
    int count = 0;
    // Remembered so that removePreviousSplit deletes that split once the new one is cut. An
    // unreadable info.txt gives no name.
    m_previousName = readInfo(name, size, count) ? name : std::string();
    // 2
    m_new.path = file;
    m_new.bytes = sizeOfFile(file);
    m_new.splitEnabled = false;
    m_new.summary.clear();
    m_new.notice.clear();
    // Files of two bytes or fewer are not measured. calculate then decides whether splitting is
    // allowed, which needs more than 3000 bytes.
    if (m_new.bytes > 2) {
        m_new.splitEnabled = true;
        m_new.size = std::to_string(m_new.bytes) + " bytes";
        m_new.name = fs::path(file).filename().string();
        selectPiece();
        calculate();
    } else {
        m_new.name = "---";
        m_new.size = "-";
    }
    changed();
}

int SplitSender::codedNameLength(const std::string& name) const {
    // The piece's name on air: the name, ".kkofnn", and the call sign prefix.
    int length = int(name.size()) + 7;
    // Example: "photo.jpg" gives 9+7=16. When both settings allow it, a five-character call sign
    // makes it 16+6=22.
    if (m_p.settings.AddIdToFileName && m_p.flags.callPrefixAllowed) length += int(m_p.settings.CallSign.size()) + 1;
    return length;
}

void SplitSender::setPieceCount(int n) {
    m_new.count = n;
    calculate();
    changed();
}

// Example with the default 242-byte blocks: S=10000, L'=16 and n=3 give k=15, P=3630-21=3609 and
// Z=10000-7218=2782. The panel then shows "2 pieces of 3609 bytes and last piece of 2782 bytes."
void SplitSender::calculate() {
    const std::int64_t s = m_new.bytes;
    m_new.summary.clear();
    m_new.notice.clear();
    if (s <= split::kNoSplitSize) {
        m_new.notice = kNoSplitText;
        m_new.splitEnabled = false;
        return;
    }
    m_new.splitEnabled = true;
    m_new.maxCount = split::maxPieces(s);
    // Above 3000 bytes maxPieces gives at least 2, so the clamp range is never empty.
    m_new.count = std::clamp(m_new.count, 2, m_new.maxCount);
    // A TxMode with no block size falls back to 242-byte blocks.
    const int b = BlockGeometry::blockSizeFor(std::atoi(m_p.settings.TxMode.c_str())).value_or(242);
    const split::PieceSizes p = split::pieceSizes(s, b, codedNameLength(m_new.name), m_new.count);
    // The panel keeps the count that pieceSizes may have lowered.
    m_new.count = p.count;
    if (p.count == 2)
        m_new.summary =
            "1 piece of " + std::to_string(p.full) + " bytes and last piece of " + std::to_string(p.last) + " bytes.";
    else
        m_new.summary = std::to_string(p.count - 1) + " pieces of " + std::to_string(p.full) +
                        " bytes and last piece of " + std::to_string(p.last) + " bytes.";
    // Larger pieces could not be sent: the TX check refuses 64000 bytes.
    if (p.full > split::kPieceBufferSize || p.last > split::kPieceBufferSize) {
        m_new.notice = kPiecesTooLargeText;
        m_new.splitEnabled = false;
    }
}

void SplitSender::removePreviousSplit() {
    const std::string previous = bareFileName(m_previousName);
    if (!previous.empty()) {
        deleteIfExists(folder() / previous);
        // The previous count is not read here, so every kk from 0 to 20 is tried for every nn from
        // 2 to 20, each with its .pcw. info.txt is deleted in every case.
        for (int nn = 2; nn <= split::kMaxPieces; ++nn)
            for (int kk = 0; kk <= split::kMaxPieces; ++kk) {
                const std::string piece = split::pieceName(previous, kk, nn);
                deleteIfExists(folder() / piece);
                deleteIfExists(folder() / (piece + ".pcw"));
            }
    }
    deleteIfExists(folder() / kInfoFile);
}

void SplitSender::splitAndCodify() {
    if (!m_new.splitEnabled) return;
    const std::string name = fs::path(m_new.path).filename().string();
    // Read first: a file that cannot be cut leaves the current split alone.
    std::ifstream in(m_new.path, std::ios::binary);
    std::vector<char> buffer;
    if (in) buffer.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        m_p.op.error("Cannot read file \"" + m_new.path + "\".");
        return;
    }
    // pieceSizes below works on the bytes read now, while calculate uses the size measured in
    // takeFile.
    const std::int64_t s = std::int64_t(buffer.size());
    if (s > split::kFileBufferSize) {
        m_p.op.warn(kTooLargeText);
        return;
    }
    calculate();
    if (!m_new.splitEnabled) return;
    const int b = BlockGeometry::blockSizeFor(std::atoi(m_p.settings.TxMode.c_str())).value_or(242);
    const split::PieceSizes p = split::pieceSizes(s, b, codedNameLength(name), m_new.count);
    const int n = p.count;
    // 1
    m_new.splitEnabled = false;
    // 2
    removePreviousSplit();
    // 3
    m_current.panel = Colour::Aqua;
    m_blink = true;
    m_current.codingText = kCodingText;
    m_current.pieceControls = false;
    m_current.sendAllEnabled = false;
    // 4
    std::error_code ec;
    fs::create_directories(folder(), ec);
    std::string error;
    // After a failed write, activate rebuilds the panel from what is left on disk.
    if (!replaceFile(folder() / name, buffer.data(), buffer.size(), error)) {
        m_p.op.error(error);
        activate();
        return;
    }
    // Written after the whole file and before the pieces, in the three-line form that readInfo
    // expects.
    const std::string info = name + "\r\n" + std::to_string(s) + "\r\n" + std::to_string(n) + "\r\n";
    if (!replaceFile(folder() / kInfoFile, info, error)) {
        m_p.op.error(error);
        activate();
        return;
    }
    // 5-6
    for (int k = 1; k <= n; ++k) {
        // Piece k starts at (k-1)·P, and the last piece takes Z=S-(n-1)·P bytes, so together the
        // pieces cover the buffer exactly. Example: P=3609 and n=3 put piece 3 at offset 7218,
        // with 2782 bytes.
        const std::int64_t offset = std::int64_t(k - 1) * p.full;
        const std::int64_t length = k < n ? p.full : p.last;
        if (!replaceFile(folder() / split::pieceName(name, k, n), buffer.data() + offset, std::size_t(length), error)) {
            m_p.op.error(error);
            // This deletes info.txt, so activate then shows no current split.
            removePreviousSplit();
            activate();
            return;
        }
    }
    // From here on, the next split removes this one.
    m_previousName = name;
    m_splitName = name;
    m_splitSize = s;
    m_count = n;
    m_current.name = name;
    // 7: pieces are coded from the last to the first.
    TxState& tx = m_p.tx;
    // The coder starts with piece n, which txFile names. codingDone later looks for every piece's
    // .pcw.
    tx.split.coding = true;
    tx.split.sending = false;
    tx.split.baseName = name;
    tx.split.count = n;
    tx.split.piece = n;
    tx.previousTxFile = tx.txFile;
    tx.txFile = (folder() / split::pieceName(name, n, n)).string();
    tx.txFolder = folder().string();
    tx.fileSize = 0;
    m_p.flags.codedFileReady = false;
    // 8
    m_selected = 1;
    m_next = 1;
    changed();
    if (hooks.prepareTxFile) hooks.prepareTxFile();
    // The operator may refuse to code a large piece: no coding runs then.
    if (!m_p.flags.codingInProgress && tx.split.coding) {
        tx.split.coding = false;
        codingDone();
    }
}

// Current split panel

void SplitSender::choosePiece(int piece) {
    m_p.tx.split.sendAll = false;
    // The max with 1 keeps the range valid when no split is loaded. Choosing a piece by hand ends
    // send-all.
    m_selected = std::clamp(piece, 1, std::max(m_count, 1));
    m_next = m_selected;
    selectPiece();
    changed();
}

void SplitSender::selectPiece() {
    // Only a coded split has pieces to choose.
    if (m_splitName.empty() || m_p.tx.split.coding) return;
    TxState& tx = m_p.tx;
    Controls& c = m_p.controls;
    // 1
    if (m_selected > m_count || m_selected < 1) m_selected = 1;
    const std::string piece = split::pieceName(m_splitName, m_selected, m_count);
    const fs::path pcw = folder() / (piece + ".pcw");
    std::error_code ec;
    // A piece that is not yet coded leaves the TX state as it was.
    if (!fs::exists(pcw, ec)) return;
    tx.split.sending = true;
    tx.split.baseName = m_splitName;
    tx.split.count = m_count;
    // 2: the coded piece is ready to send without coding again.
    std::string error;
    if (!copyReplacing(pcw, m_install / rdft::kCodedWav, &error)) {
        m_p.op.error(error);
        return;
    }
    tx.codedRedundancy.clear();  // a piece keeps the mode it was cut for
    // 3
    const std::int64_t size = sizeOfFile(m_install / rdft::kCodedWav);
    c.label(Label::TxInfo).text = " Time for TX = " + std::to_string(size / 22050) +
                                  " sec.     Coded Wav file = " + std::to_string(size / 1024) + " Kb";
    tx.txSeconds = int(size / 22050) + 1;
    // 4
    tx.txFile = (folder() / piece).string();
    tx.txFolder = folder().string();
    tx.txType = upperExtension(piece);
    c.label(Label::TxFile).text = " Precoded file : " + piece;
    m_p.flags.codedFileReady = true;
    // Transmit stays enabled while it is already down, even when capture is stopped.
    c.button(Button::Transmit).enabled = !m_p.flags.captureStopped || c.button(Button::Transmit).down;
    c.menu(Menu::DecodeSelfTest).enabled = true;
    // 5
    m_previewPending = true;
}

// Runs once after each selectPiece. It shows the whole file when it is a picture type and exists
// in folder(); otherwise it shows the no-preview text at 10, 240.
void SplitSender::previewTick() {
    if (!m_previewPending) return;
    m_previewPending = false;
    TxPicture& picture = m_p.tx.picture;
    picture.clear();
    std::error_code ec;
    const fs::path whole = folder() / m_splitName;
    if (!m_splitName.empty() && isPreviewPicture(upperExtension(m_splitName)) && fs::exists(whole, ec))
        picture.file = whole.string();
    else
        picture.texts.push_back({10, 240, kNoPreviewText});
    changed();
}

void SplitSender::sendAll() {
    if (m_splitName.empty()) return;
    m_selected = 1;
    m_next = 1;
    selectPiece();
    // pressTransmit then sends piece 1, and pieceSent carries on from there.
    m_p.tx.split.sendAll = true;
    m_current.sendAllEnabled = false;
    changed();
    if (hooks.pressTransmit) hooks.pressTransmit();
}

// The transmit chain calls back

void SplitSender::transmissionTicked() {
    m_tickBlink = !m_tickBlink;
    m_current.pieceLabel = m_tickBlink ? Colour::Yellow : Colour::ButtonFace;
    changed();
}

void SplitSender::codingPolled() {
    if (!m_p.tx.split.coding) return;
    // Blinks only while coding runs.
    m_blink = !m_blink;
    m_current.panel = m_blink ? Colour::Aqua : Colour::ButtonFace;
    changed();
}

void SplitSender::codingDone() {
    m_current.panel = Colour::ButtonFace;
    m_current.codingText.clear();
    m_current.name = m_splitName;
    m_current.size = std::to_string(m_splitSize) + " bytes";
    m_current.count = std::to_string(m_count);
    m_next = 1;
    // A piece the coder failed on, or the operator refused, leaves the split unsendable.
    std::error_code ec;
    // An empty split name counts as not coded.
    bool allCoded = !m_splitName.empty();
    for (int k = 1; allCoded && k <= m_count; ++k)
        allCoded = fs::exists(folder() / (split::pieceName(m_splitName, k, m_count) + ".pcw"), ec);
    m_current.pieceControls = allCoded;
    m_current.sendAllEnabled = allCoded;
    if (!allCoded) {
        m_current.codingText = kNotCodedText;
        changed();
        return;
    }
    m_selected = 1;
    selectPiece();
    changed();
}

void SplitSender::pieceSent() {
    TxState& tx = m_p.tx;
    m_tickBlink = false;
    m_current.pieceLabel = Colour::ButtonFace;
    // Example: with 3 pieces, next is 4 after piece 3, so send-all ends and the window hides.
    const int next = m_selected + 1;
    if (next > m_count) {
        // All sent.
        tx.split.sendAll = false;
        m_next = 1;
        setVisible(false);
        changed();
        return;
    }
    m_next = next;
    setVisible(true);
    // activate copies m_next into m_selected and loads that piece's coded wav.
    activate();
    // The next piece goes 200 ms later, once Transmit is up again.
    if (tx.split.sendAll) tx.timer5 = true;
}

void SplitSender::help() {
    if (hooks.showHelp) hooks.showHelp(help::kSplit.caption, m_install / help::kSplit.file, help::kFont);
}

void SplitSender::close() {
    // A pending preview is dropped, so a later tick draws nothing.
    m_previewPending = false;
    hideWindow();
}

}  // namespace tavolk
