/*
 * Keeps the window of received pieces in "rx-split": it lists the folder under a mask, lights one
 * slot for each piece of the current set (a base name and a piece count), and joins a complete set
 * into the install folder. update() takes the set from the file just received, or else keeps the
 * one it remembers. checkPieces() then counts the pieces present and calls join() only when all
 * are there and three checks pass. join() writes a ".part" file and renames it onto the target,
 * then deletes the pieces and records the joined file in RxState, ScratchFiles and the labels
 * before calling the autosave and showReceivedFile hooks. fileClicked() and deleteSelected()
 * change the set or the folder, then check the pieces again.
 */
#include "repair/split_status.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "names/station_names.h"
#include "rx/reception_entry.h"
#include "tools/file_ops.h"

namespace tavolk {

namespace fs = std::filesystem;

SplitStatus::SplitStatus(SplitStatusParts parts, fs::path installFolder)
    : WindowModel(kCaption), m_p(parts), m_install(std::move(installFolder)) {}

void SplitStatus::open() {
    setVisible(true);
    // update() refreshes the list again once it has picked the mask; this first refresh fills the
    // window at once.
    refreshList();
    update();
}

void SplitStatus::pieceReceived(const std::string& kk) {
    // Only the label changes here; the slots stay as they were until checkPieces() runs.
    m_receivedPiece = kk;
    setVisible(true);
    changed();
}

void SplitStatus::refreshList() {
    m_files.clear();
    std::error_code ec;
    // With the "*.*" mask every regular file is listed; any other mask lists names that start with
    // the base and a dot, in any letter case, so pieces whose name differs only in case are still
    // shown.
    const bool all = m_mask == "*.*";
    const std::string prefix = upperCase(m_base + ".");
    // A directory error ends the listing quietly and leaves whatever was gathered so far.
    for (fs::directory_iterator it(folder(), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        if (all || upperCase(name).rfind(prefix, 0) == 0) m_files.push_back(name);
    }
    std::sort(m_files.begin(), m_files.end());
    changed();
}

void SplitStatus::update() {
    // 1: the file just received is a piece: its set is the one shown.
    const auto piece = split::parsePieceName(bareFileName(m_p.rx.rxFile));
    if (piece) {
        m_base = piece->base;
        m_count = piece->count;
        m_mask = m_base + ".*";
    } else {
        // 2: the set remembered from the last time.
        m_mask = m_base.size() > 2 ? m_base + ".*" : "*.*";
        m_receivedPiece = "-";
    }
    refreshList();
    // 3
    m_showAllEnabled = !m_files.empty();
    checkPieces();
}

std::optional<fs::path> SplitStatus::findPiece(int piece) const {
    // The base exactly as sent: "mix.txt" and "MIX.TXT" are two files. Only
    // "of" may come in either case, as a decoder may report it upper-cased.
    std::error_code ec;
    for (fs::directory_iterator it(folder(), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const auto p = split::parsePieceName(it->path().filename().string());
        // A piece with the same number but a different count, or a base that differs only in case,
        // is not taken as this set's piece.
        if (p && p->piece == piece && p->count == m_count && p->base == m_base) return it->path();
    }
    return std::nullopt;
}

bool SplitStatus::otherCountsPresent() const {
    std::error_code ec;
    for (fs::directory_iterator it(folder(), ec), end; !ec && it != end; it.increment(ec)) {
        const auto p = split::parsePieceName(it->path().filename().string());
        if (p && p->count != m_count && p->base == m_base) return true;
    }
    return false;
}

bool SplitStatus::otherCasePresent() const {
    std::error_code ec;
    for (fs::directory_iterator it(folder(), ec), end; !ec && it != end; it.increment(ec)) {
        const auto p = split::parsePieceName(it->path().filename().string());
        if (p && p->count == m_count && p->base != m_base && equalsNoCase(p->base, m_base)) return true;
    }
    return false;
}

bool SplitStatus::piecesFitTogether() const {
    std::vector<std::int64_t> sizes;
    std::string name;
    for (int k = 1; k <= m_count; ++k) {
        const auto piece = findPiece(k);
        // A missing piece means the set cannot fit.
        if (!piece) return false;
        sizes.push_back(sizeOfFile(*piece));
        // Every piece's name on air is as long as the others'.
        name = piece->filename().string();
    }
    // The last piece's name stands for all of them, and the set fits if its sizes pass the rule
    // for any name length the sender could have used.
    const std::vector<int> lengths = split::senderNameLengths(name);
    return std::any_of(lengths.begin(), lengths.end(), [&](int l) { return split::fitsPieceRule(sizes, l); });
}

void SplitStatus::checkPieces() {
    m_lit.fill(false);
    m_notice.clear();
    int present = 0;
    // An empty base or a count outside 1 to kMaxPieces leaves every slot dark, so such a set never
    // joins.
    if (!m_base.empty() && m_count >= 1 && m_count <= split::kMaxPieces) {
        for (int k = 1; k <= m_count; ++k) {
            m_lit[std::size_t(k - 1)] = findPiece(k).has_value();
            if (m_lit[std::size_t(k - 1)]) ++present;
        }
    }
    // When no piece is present the count is blank rather than "0".
    m_receivedCount = present > 0 ? std::to_string(present) : std::string();
    if (present > 0 && present == m_count) {
        // Pieces of two different cuts of one name would make a wrong file.
        if (otherCountsPresent()) {
            m_notice = kMixedCountsText;
        } else if (!piecesFitTogether()) {
            // Pieces of two files sent under one name, or a piece cut short.
            m_notice = kMismatchedSizesText;
        } else if (join()) {
            // join() has already refreshed the list and called changed().
            return;
        }
    } else if (present > 0 && otherCasePresent()) {
        m_notice = kOtherCaseText;
    }
    changed();
}

bool SplitStatus::join() {
    // The pieces' base name came from the air: a bare name, never one of the
    // station's own files nor anything it would load or run.
    const std::string target = names::safeReceivedName(bareFileName(m_base));
    // An empty safe name gives nothing to write, so the slots stay lit with no notice.
    if (target.empty()) return false;
    const fs::path whole = m_install / target;
    const fs::path part = m_install / names::withSuffix(target, ".part");
    {
        // Writing to ".part" and renaming it means the target is replaced only by a whole file; a
        // failed write removes the part file.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        for (int k = 1; out && k <= m_count; ++k) {
            const auto piece = findPiece(k);
            std::ifstream in(piece ? *piece : fs::path(), std::ios::binary);
            if (!piece || !in) {
                out.setstate(std::ios::failbit);
                break;
            }
            std::error_code sizeError;
            // An empty piece is skipped because streaming an empty rdbuf would set failbit on out.
            if (fs::file_size(*piece, sizeError) > 0) out << in.rdbuf();
        }
        // A failure while flushing on close also shows up as a failed stream below.
        if (out) out.close();
        if (!out) {
            m_p.op.error("Cannot write file \"" + part.string() + "\".");
            deleteIfExists(part);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, whole, ec);
    if (ec) {
        m_p.op.error("Cannot write file \"" + whole.string() + "\": " + ec.message());
        deleteIfExists(part);
        return false;
    }
    // 2
    setVisible(false);
    // The pieces are deleted only after the rename has succeeded.
    for (int k = 1; k <= m_count; ++k)
        if (const auto piece = findPiece(k)) deleteIfExists(*piece);
    // 3: the piece as received in the install folder.
    const std::string received = bareFileName(m_p.rx.rxFile);
    // The copy in the install folder is removed only when its name parses as a piece and is not a
    // station folder name.
    if (split::parsePieceName(received) && !names::isStationFolderName(received)) deleteIfExists(m_install / received);
    // 4: the joined file is the received file, whole.
    RxState& rx = m_p.rx;
    // The joined file is recorded as a clean reception with no bad blocks, so later code treats it
    // like any clean reception.
    rx.rxFile = target;
    rx.rxType = upperExtension(target);
    rx.rxFileSize = sizeOfFile(whole);
    rx.receptionStatus = "  0 bad";
    rx.outcome = DecodeOutcome::Clean;
    rx.blockZeroBad = false;
    rx.fatalPicture = false;
    m_p.scratch.rxFile = target;
    m_p.controls.label(Label::RxFile).text = " File: " + target + "   " + std::to_string(rx.rxFileSize) + " bytes";
    refreshList();
    changed();
    rx.autosavedAs.clear();
    if (hooks.autosave) hooks.autosave();
    // The reception is logged with the number of pieces, under the joined name.
    logReception(m_install, keptAt(rx), rx.rxFileSize, {.badBlocks = 0, .pieces = m_count}, m_p.op);
    if (hooks.showReceivedFile) hooks.showReceivedFile();
    // 5
    m_p.controls.label(Label::RxStatus).text = std::string(kJoinedText) + " " + target;
    return true;
}

void SplitStatus::fileClicked(const std::string& name) {
    m_selected = bareFileName(name);
    // Any listed file may be deleted; a piece also shows its set.
    m_deleteEnabled = !m_selected.empty();
    if (const auto piece = split::parsePieceName(m_selected)) {
        m_base = piece->base;
        m_count = piece->count;
        m_receivedPiece = "-";
        m_mask = m_base + ".*";
        refreshList();
        checkPieces();
        return;
    }
    changed();
}

void SplitStatus::showAll() {
    m_mask = "*.*";
    // Delete stays off until a file is clicked again, even though m_selected is kept.
    m_deleteEnabled = false;
    refreshList();
}

void SplitStatus::deleteSelected() {
    if (m_selected.empty()) return;
    // If the operator declines, nothing changes.
    if (!m_p.op.confirm("DELETE this file :\r\r" + m_selected)) return;
    deleteIfExists(folder() / m_selected);
    m_selected.clear();
    m_deleteEnabled = false;
    refreshList();
    checkPieces();
}

void SplitStatus::help() {
    if (hooks.showHelp) hooks.showHelp(help::kSplit.caption, m_install / help::kSplit.file, help::kFont);
}

void SplitStatus::close() { hideWindow(); }

}  // namespace tavolk
