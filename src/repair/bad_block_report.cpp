#include "repair/bad_block_report.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <system_error>

#include "names/station_names.h"
#include "repair/block_geometry.h"
#include "rx/reception_entry.h"
#include "tools/file_ops.h"
#include "tools/file_replace.h"

namespace tavolk {

namespace fs = std::filesystem;

namespace {

std::optional<std::vector<char>> readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool isReportName(const std::string& name) {
    return name.size() > 4 && equalsNoCase(name.substr(name.size() - 4), ".bbr");
}

// A report that can patch a copy: read without fault, for a file that is no
// file of the station's own.
std::optional<BbrRequest> usableReport(const fs::path& file) {
    std::string problem;
    BbrRequest r = readReport(file, problem);
    if (!problem.empty() || names::isStationFolderName(r.fileName)) return std::nullopt;
    return r;
}

// The block file was cut for this very request: same name, total and blocks
// in the same order.
bool answers(const BlockFileName& b, const BbrRequest& r) {
    return b.complete && bareFileName(b.fileName) == r.fileName && b.totalBlocks == r.totalBlocks &&
           b.blocks == r.blocks;
}

// The block file holds every block the report lists, in a report's rising
// order, and each of its blocks lies inside the copy the report describes.
// It may hold more: another listener of the same transmission asked for it.
bool covers(const BlockFileName& b, const BbrRequest& r) {
    if (!b.complete || bareFileName(b.fileName) != r.fileName || b.totalBlocks != r.totalBlocks) return false;
    if (!std::is_sorted(b.blocks.begin(), b.blocks.end()) ||
        std::adjacent_find(b.blocks.begin(), b.blocks.end()) != b.blocks.end())
        return false;
    for (std::uint16_t needed : r.blocks)
        if (!std::binary_search(b.blocks.begin(), b.blocks.end(), needed)) return false;
    BbrRequest held = r;
    held.blocks = b.blocks;
    held.count = std::int32_t(b.blocks.size());
    return checkRequest(held).empty();
}

bool lessNoCase(const std::string& a, const std::string& b) {
    const std::string ua = upperCase(a), ub = upperCase(b);
    return ua != ub ? ua < ub : a < b;
}

}  // namespace

BadBlockReport::BadBlockReport(BadBlockReportParts parts, fs::path installFolder)
    : m_p(parts), m_install(std::move(installFolder)) {}

// ---------------------------------------------------------------- the controls

void BadBlockReport::setBbrEnabled(bool enabled) {
    m_p.controls.menu(Menu::CodifyBbr).enabled = enabled;
    m_p.controls.button(Button::Bbr).enabled = enabled;
}

void BadBlockReport::disableSaveItems() {
    for (Menu m : {Menu::DecodeSelfTest, Menu::SaveTxFileAsPrecoded, Menu::SaveAsPrecoded})
        m_p.controls.menu(m).enabled = false;
}

void BadBlockReport::toggleOpenMapMaker() {
    Settings& s = m_p.settings;
    s.OpenMapMaker = !s.OpenMapMaker;
    if (s.OpenMapMaker && s.OpenMapMakerOrBbr) {
        s.OpenMapMakerOrBbr = false;
        setBbrEnabled(false);
    }
    m_p.controls.menu(Menu::OpenMapMaker).checked = s.OpenMapMaker;
    m_p.controls.menu(Menu::OpenMapMakerOrBbr).checked = s.OpenMapMakerOrBbr;
}

void BadBlockReport::toggleOpenMapMakerAndReport() {
    Settings& s = m_p.settings;
    s.OpenMapMakerOrBbr = !s.OpenMapMakerOrBbr;
    if (s.OpenMapMakerOrBbr) s.OpenMapMaker = false;
    setBbrEnabled(s.OpenMapMakerOrBbr);
    m_p.controls.menu(Menu::OpenMapMaker).checked = s.OpenMapMaker;
    m_p.controls.menu(Menu::OpenMapMakerOrBbr).checked = s.OpenMapMakerOrBbr;
}

// ---------------------------------------------------------------- the report chooser

void BadBlockReport::refreshList() {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(reportFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (isReportName(name) && it->is_regular_file(ec)) files.push_back(name);
    }
    std::sort(files.begin(), files.end(), lessNoCase);
    m_chooser.m_files = std::move(files);
}

void BadBlockReport::clickBbr() {
    refreshList();
    m_chooser.setVisible(true);
    activate();
    m_chooser.changed();
}

void BadBlockReport::FormActivate() {
    activate();
    m_chooser.changed();
}

void BadBlockReport::activate() {
    refreshList();
    m_chooser.m_autoSendShown = m_p.settings.SendBbr;
    m_chooser.m_prompt = m_chooser.m_files.empty() ? kNothingText : kSelectText;
}

void BadBlockReport::chooseReport(const std::string& file) {
    disableSaveItems();
    m_p.tx.split.sending = false;
    const fs::path request = reportFolder() / kRequestFileName;
    deleteIfExists(request);
    // A report that cannot be copied leaves no request behind: TX preparation
    // then says the file is not there.
    const std::string name = bareFileName(file);
    if (!name.empty() && isReportName(name)) copyReplacing(reportFolder() / name, request);
    handOver(request);
    FormClose();
}

void BadBlockReport::FormClose() {
    refreshList();
    if (m_chooser.m_files.empty()) setBbrEnabled(false);
    m_chooser.setVisible(false);
    m_chooser.changed();
}

void BadBlockReport::cancelClick() { FormClose(); }

void BadBlockReport::deleteAllClick() {
    if (hooks.deleteAllCorrupt1) hooks.deleteAllCorrupt1();
    FormClose();
}

// A request or block file goes out under its own name: the far station must
// see exactly the name it asked for or the one it sent.
void BadBlockReport::handOver(const fs::path& file) {
    TxState& tx = m_p.tx;
    tx.previousTxFile = tx.txFile;
    tx.txFile = file.string();
    tx.txFolder = reportFolder().string();
    m_p.flags.callPrefixAllowed = false;
    if (hooks.prepareTxFile) hooks.prepareTxFile();
    // A hand-over that was refused before coding must not take the call sign
    // off the operator's next file.
    if (!m_p.flags.codingInProgress) m_p.flags.callPrefixAllowed = true;
}

// ---------------------------------------------------------------- serving a request

void BadBlockReport::loadRequest(const fs::path& file, const char* separator) {
    m_request = readReport(file, m_problem);
    m_neededList = blockListText(m_request.blocks, separator);
}

std::string BadBlockReport::lookUpHistory(std::string& requested) const {
    const std::string& call = m_p.settings.CallSign;
    const std::string upper = upperCase(m_request.fileName);
    // The name without the call sign and the separator the far coder put after it.
    std::optional<std::string> unprefixed;
    if (!call.empty() && upper.compare(0, call.size(), call) == 0)
        unprefixed = upper.substr(std::min(upper.size(), call.size() + 1));
    requested = unprefixed ? *unprefixed : upper;

    std::string found = "-";
    for (const std::string& entry : m_p.settings.TxHistory) {
        const std::string h = bareFileName(entry);
        if (h.empty()) continue;
        std::string H = upperCase(h);
        for (char& c : H)
            if (c == ' ' || c == '&') c = '_';
        // A later entry replaces an earlier one.
        if (H == upper || (unprefixed && H == *unprefixed)) found = (m_install / "last-tx" / h).string();
    }
    return found;
}

void BadBlockReport::serveReportRequest() {
    if (hooks.closeSplitWindow) hooks.closeSplitWindow();
    m_p.tx.split.sending = false;
    loadRequest(m_install / kRequestFileName, "  ");
    std::string requested;
    m_found = lookUpHistory(requested);
    if (!m_p.settings.OpenMapMakerOrBbr) return;

    PictureView& pic = m_p.rxPicture;
    if (!m_problem.empty()) {
        pic.write(10, 75, "This is a request to send blocks from  " + m_request.caller);
        pic.write(10, 95, "for file : " + requested);
        pic.write(10, 115, kInvalidRequestText + m_problem + ".");
        return;
    }
    std::error_code ec;
    if (m_found != "-" && fs::is_regular_file(m_found, ec)) {
        m_p.tx.previewPath = m_found;
        // Coding by itself, the station opens no viewer over the main window
        // (it would cover Transmit, with nobody there to close it); the TX
        // area names the file served. Asked first, the operator sees the file
        // asked for while he answers, and the viewer closes with the answer.
        if (m_p.settings.CodifyBlocksForRepair) {
            joinRequestedBlocks();
            return;
        }
        const BbrRequest& r = m_request;
        const std::string text =
            "Received request to send blocks from  " + r.caller + "\r\r" + "File is " + r.fileName + "  (" +
            std::to_string(r.fileSize) + " bytes)." + "\r\r" + "Found: " + m_found + "\r\r" + "Send only " +
            std::to_string(r.count) + " blocks out of " + std::to_string(r.totalBlocks) + " total blocks." + "\r\r" +
            "Blocks # : " + m_neededList + "\r\r" + "Do you want to codify a file with these blocks ?";
        if (hooks.showTxPreview) hooks.showTxPreview();
        if (m_p.op.confirm(text))
            joinRequestedBlocks();
        else if (hooks.closePictureViewer)
            hooks.closePictureViewer();
        return;
    }
    pic.write(10, 75, "This is a request to send blocks from  " + m_request.caller);
    pic.write(10, 95, "for file : " + requested);
    pic.write(10, 115, "File not found, or this request is not for  " + m_p.settings.CallSign);
}

void BadBlockReport::joinRequestedBlocks() {
    const BbrRequest& r = m_request;
    // 1-2
    if (hooks.selectTab) hooks.selectTab(Tab::Tx);
    if (!m_p.settings.CodifyBlocksForRepair && hooks.closePictureViewer) hooks.closePictureViewer();
    TxPicture& pic = m_p.tx.picture;
    pic.clear();
    pic.texts.push_back({10, 160, "BBR for repairing the file : "});
    pic.texts.push_back({10, 180, fs::path(m_found).filename().string()});
    pic.texts.push_back({10, 200, "No preview !"});
    pic.texts.push_back({10, 220,
                         "Contains only  " + std::to_string(r.count) + "  out of  " + std::to_string(r.totalBlocks) +
                             "  total blocks."});
    if (m_p.settings.SendBbr) {
        pic.texts.push_back({130, 50, kAutoSentText, false, true});
        if (hooks.closePictureViewer) hooks.closePictureViewer();
    }
    if (!m_problem.empty()) {
        m_p.op.warn(kInvalidRequestText + m_problem + ".");
        return;
    }
    // 3
    const std::int64_t size = sizeOfFile(m_found);
    if (size > kFileBufferSize) {
        m_p.op.warn(kTooLargeText);
        return;
    }
    // Blocks cut from another file would spoil the far station's copy.
    if (size != r.fileSize) {
        m_p.op.warn(kOtherFileText);
        return;
    }
    const auto file = readAll(m_found);
    if (!file || std::int64_t(file->size()) != r.fileSize) {
        m_p.op.error("Cannot read " + m_found);
        return;
    }
    // 4
    const std::string previous = bareFileName(m_p.scratch.bbrBlockFile);
    if (!previous.empty()) deleteIfExists(reportFolder() / previous);
    m_p.scratch.bbrBlockFile.clear();
    const std::string name = blockFileName(r);
    if (name.size() > kMaxFileNameLength) {
        m_p.op.warn(kNameTooLongText);
        return;
    }
    std::error_code ec;
    fs::create_directories(reportFolder(), ec);
    const fs::path blockFile = reportFolder() / name;
    // 5: every block was checked to lie inside the file when the request was read.
    const BlockGeometry g = r.geometry();
    std::vector<char> content;
    for (std::uint16_t b : r.blocks) {
        const auto from = file->begin() + g.fileOffset(b);
        content.insert(content.end(), from, from + g.blockLength(b));
    }
    std::string error;
    if (!replaceFile(blockFile, content.data(), content.size(), error)) {
        m_p.op.error(error);
        return;
    }
    m_p.scratch.bbrBlockFile = name;
    // 6
    m_p.tx.split.sending = false;
    m_p.tx.split.piece = 0;
    disableSaveItems();
    handOver(blockFile);
}

// ---------------------------------------------------------------- applying a block file

bool BadBlockReport::applyBlockFile() {
    const fs::path folder = reportFolder();
    // 2
    const std::string rxName = bareFileName(m_p.rx.rxFile);
    const BlockFileName parsed = parseBlockFileName(rxName);
    const std::string parsedName = bareFileName(parsed.fileName);
    m_received = parsed.blocks;
    m_receivedList = blockListText(m_received, ";");

    // 1, 3: the request this station sent, when the block file answers it
    // exactly; otherwise the report MapMaker wrote beside the stored copy,
    // which a block file served for another listener of the same
    // transmission mends as well when it holds every block that copy lacks.
    const auto sent = usableReport(folder / kRequestFileName);
    const auto own = parsedName.empty() ? std::nullopt : usableReport(folder / names::withSuffix(parsedName, ".bbr"));
    std::optional<BbrRequest> fitting;
    if (sent && answers(parsed, *sent))
        fitting = sent;
    else if (own && covers(parsed, *own))
        fitting = own;
    m_request = fitting ? *fitting : sent ? *sent : BbrRequest{};
    m_problem = fitting || sent ? "" : "no report fits this block file";
    m_neededList = blockListText(m_request.blocks, ";");
    const BbrRequest& r = m_request;

    // 4
    PictureView& pic = m_p.rxPicture;
    pic.write(10, 55, "This file contains only the " + std::to_string(parsed.count) + " blocks to be repaired:");
    pic.write(10, 75, "Received block # : " + m_receivedList);
    pic.write(10, 95, "Needed  block  # : " + m_neededList);

    const fs::path blockFile = m_install / rxName;
    std::error_code ec;
    if (fitting && fs::is_regular_file(folder / r.fileName, ec)) {
        // The blocks the file holds, in its own order.
        BbrRequest patch = r;
        patch.blocks = parsed.blocks;
        patch.count = std::int32_t(parsed.blocks.size());
        // 5.1
        const std::int64_t copySize = sizeOfFile(folder / r.fileName);
        const std::int64_t blockSize = sizeOfFile(blockFile);
        if (copySize > kFileBufferSize || blockSize > kBlockBufferSize) {
            m_p.op.warn(kTooLargeText);
            return false;
        }
        // A block file of another length does not hold these blocks.
        if (blockSize == patch.blockFileSize()) {
            auto copy = readAll(folder / r.fileName);
            const auto blocks = readAll(blockFile);
            if (!copy || !blocks) {
                m_p.op.error("Cannot read " + (copy ? blockFile : folder / r.fileName).string());
                return true;
            }
            // 5.2: the copy is S bytes as received; every block lies inside it.
            copy->resize(std::size_t(r.fileSize), '\0');
            const BlockGeometry g = r.geometry();
            std::size_t at = 0;
            for (std::uint16_t b : patch.blocks) {
                const std::size_t length = std::size_t(g.blockLength(b));
                std::copy_n(blocks->begin() + std::ptrdiff_t(at), length,
                            copy->begin() + std::ptrdiff_t(g.fileOffset(b)));
                at += length;
            }
            // 5.3: nothing stored is given up unless the repaired file is written.
            std::string error;
            if (!replaceFile(m_install / r.fileName, copy->data(), copy->size(), error)) {
                m_p.op.error(error);
                return true;
            }
            deleteIfExists(blockFile);
            // 5.4
            RxState& rx = m_p.rx;
            rx.rxFile = r.fileName;
            rx.rxType = upperExtension(r.fileName);
            rx.rxFileSize = sizeOfFile(m_install / r.fileName);
            rx.fatalPicture = false;
            rx.autosaved = false;
            rx.autosavedAs.clear();
            m_p.scratch.rxFile = r.fileName;
            m_p.controls.label(Label::RxFile).text =
                " File: " + r.fileName + "   " + std::to_string(rx.rxFileSize) + " bytes";
            if (hooks.autosave) hooks.autosave();
            logReception(m_install, keptAt(rx), rx.rxFileSize,
                         {.redundancy = BlockGeometry::redundancyFor(r.blockSize).value_or(0),
                          .blocks = r.totalBlocks,
                          .badBlocks = 0,
                          .repaired = true},
                         m_p.op);
            if (hooks.showReceivedFile) hooks.showReceivedFile();
            // 5.5-5.6
            m_p.controls.label(Label::RxStatus).text = kRepairedText;
            const std::string name = r.fileName;
            for (const std::string& f : {names::withSuffix(name, ".map"), name, names::withSuffix(name, ".log"),
                                         names::withSuffix(name, ".bbr")})
                deleteIfExists(folder / f);
            // A request this station sent for another file still waits for its blocks.
            if (sent && sent->fileName == name) deleteIfExists(folder / kRequestFileName);
            return true;
        }
    }
    // 6: refused; the stored request and copies stay for a later, correct block file.
    pic.write(10, 115, "Cannot repair! : " + parsedName);
    const bool copyThere = !parsedName.empty() && fs::is_regular_file(folder / parsedName, ec);
    pic.write(10, 135, copyThere ? kNoMatchText : kNotFoundText);
    if (!rxName.empty()) deleteIfExists(blockFile);
    return true;
}

}  // namespace tavolk
