// The transmit chain's precoded files and history: the "last-tx" copies of
// what was sent, coded files kept in "precoded", and the quick loads that put
// a kept file straight into "woutkqv.wav".
#include <system_error>

#include "tools/file_ops.h"
#include "tools/rdft_files.h"
#include "tx/transmit_chain.h"
#include "waterfall/waterfall_preview.h"

namespace tavolk {

namespace fs = std::filesystem;

namespace {

// Returns an empty string when `s` has `n` characters or fewer: withoutLast("pic.jp2.02of03", 7)
// gives "pic.jp2", and withoutLast("pic.jp2", 7) gives "".
std::string withoutLast(const std::string& s, std::size_t n) { return s.size() > n ? s.substr(0, s.size() - n) : ""; }

// Only a regular file is removed; a missing name or a folder is left alone and errors are dropped.
void deleteRegular(const fs::path& file) {
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) fs::remove(file, ec);
}

}  // namespace

// TxHistory is a fixed-length list with the oldest name at index 0. A new name shifts every entry
// one place down and goes last, and the oldest entry's copy is deleted. A name already listed only
// refreshes its copy.
void TransmitChain::keepInLastTx() {
    const fs::path lastTx = m_install / "last-tx";
    const fs::path txFile = m_s.txFile;
    const std::string name = txFile.filename().string();
    copyReplacing(txFile, lastTx / name);
    // A split piece ("pic.jp2.02of03"): keep the file it was cut from as well.
    const std::string ext = txFile.extension().string();
    // For "pic.jp2.02of03" the extension is ".02of03", with "of" at offsets 3 and 4, and cutting
    // seven characters from the path gives ".../pic.jp2".
    if (ext.size() >= 5 && ext.compare(3, 2, "of") == 0) {
        const fs::path source = withoutLast(m_s.txFile, 7);
        copyReplacing(source, lastTx / source.filename());
    }
    // Its copy in "last-tx" is new even when the name is not.
    if (neighbours.txHistoryChanged) neighbours.txHistoryChanged();
    auto& history = m_p.settings.TxHistory;
    for (const std::string& h : history)
        if (h == name) return;
    // Index 0 is read without a check, so the history must hold at least one entry.
    const std::string oldest = history[0];
    if (!oldest.empty()) deleteRegular(lastTx / oldest);
    // The oldest name with seven characters cut, the same cut used above for a piece's source; it
    // is empty for names of seven characters or fewer, and then nothing more is deleted.
    const std::string oldSource = withoutLast(oldest, 7);
    for (std::size_t i = 0; i + 1 < history.size(); ++i) history[i] = history[i + 1];
    history.back() = name;
    if (oldSource.empty()) return;
    // The source copy stays while any remaining entry, cut the same way, still names it.
    for (const std::string& h : history)
        if (withoutLast(h, 7) == oldSource) return;
    deleteRegular(lastTx / oldSource);
}

// The status text is set before the copy and replaced if the copy fails. The two save menus are
// disabled either way, so a coded file is saved at most once.
void TransmitChain::saveAsPrecoded() {
    Controls& c = m_p.controls;
    c.label(Label::TxStatus).text =
        m_p.settings.SaveTxAsPrecoded ? " Autosaved in precoded folder." : " Saved in precoded folder.";
    c.menu(Menu::SaveTxFileAsPrecoded).enabled = false;
    c.menu(Menu::SaveAsPrecoded).enabled = false;
    const fs::path precoded = m_install / "precoded";
    const fs::path target = precoded / precodedName(m_s.codedName);
    std::string error;
    if (!copyReplacing(m_install / rdft::kCodedWav, target, &error)) {
        c.label(Label::TxStatus).text = " Not saved in precoded folder.";
        m_p.op.error(error);
        return;
    }
    // A picture goes beside its precoded file, so the image quick load can show it.
    const std::string folder = upperCase(fs::path(m_s.txFile).parent_path().string());
    if (isPictureType(m_s.txType) && folder != upperCase(precoded.string()))
        copyReplacing(m_s.txFile, precoded / m_s.codedName);
    if (neighbours.refreshThumbnails) neighbours.refreshThumbnails();
}

// Shared reset for every quick load. `abortTone` decides whether stopping the transmission later
// sends the abort signal, and only the keyed-file loads set it.
void TransmitChain::takeQuickLoadFile(const std::string& chosen, bool abortTone) {
    m_s.fileSize = 0;
    m_p.flags.audioFileTx = false;
    m_p.controls.label(Label::TxStatus).text.clear();
    m_s.txFile = chosen;
    m_p.flags.abortTone = abortTone;
}

// `w` is the coded file's size in bytes, with 22050 bytes per second: w = 441000 shows 20 sec and
// 430 Kb, both by integer division.
void TransmitChain::quickLoadReady(std::int64_t w, const char* what, const std::string& fileLine) {
    Controls& c = m_p.controls;
    c.label(Label::TxInfo).text =
        " Time for TX = " + std::to_string(w / 22050) + " sec.     " + what + " = " + std::to_string(w / 1024) + " Kb";
    c.label(Label::TxFile).text = fileLine;
    c.button(Button::Transmit).enabled = true;
    m_p.flags.codedFileReady = true;
    c.menu(Menu::DecodeSelfTest).enabled = true;
}

void TransmitChain::loadPrecodedWav() {
    Controls& c = m_p.controls;
    c.menu(Menu::SaveTxFileAsPrecoded).enabled = false;
    c.menu(Menu::SaveAsPrecoded).enabled = false;
    m_s.split.sending = false;
    const fs::path precoded = m_install / "precoded";
    std::error_code ec;
    // The dialog opens in the precoded folder; a failed change of folder is ignored.
    fs::current_path(precoded, ec);
    FileDialog d{"TAVOLK  Select the precoded image file to transmit",
                 neighbours.pictureFilter ? neighbours.pictureFilter()
                                          : "All pictures|*.JPG;*.JPEG;*.GIF;*.JP2;*.JPC;*.J2K;*.PCX;*.PNG;*.BMP",
                 precoded.string(), " "};
    const auto chosen = m_p.op.openFile(d);
    if (!chosen) return;
    takeQuickLoadFile(*chosen, true);
    const fs::path picture = *chosen;
    // The pcw file is looked for beside the chosen picture, under the name precodedName gives.
    const fs::path pcw = picture.parent_path() / precodedName(picture.filename().string());
    goHome();
    // At this point txFile already holds the chosen picture, even when the warning ends the load.
    if (!fs::exists(pcw)) {
        m_p.op.warn("Precoded wav file not found !\r\r" + pcw.string());
        return;
    }
    loadTxPicture(picture);
    selectTab(Tab::Tx);
    std::int64_t w = 0;
    copyIntoCodedWav(pcw, w);
    // Truncated seconds plus one: w = 441000 gives 21, one more than the 20 shown.
    m_s.txSeconds = int(w / 22050) + 1;
    quickLoadReady(w, "Coded Wav file", " Precoded file : " + picture.filename().string());
}

// Takes a picture with no dialog and no takeQuickLoadFile reset. A missing pcw clears readiness,
// so Transmit stays off.
void TransmitChain::quickLoadPicture(const std::string& picture) {
    Controls& c = m_p.controls;
    m_s.txFile = picture;
    const fs::path file = picture;
    const fs::path pcw = file.parent_path() / precodedName(file.filename().string());
    goHome();
    if (!fs::exists(pcw)) {
        c.label(Label::TxFile).text = "  ERROR: precoded file NOT found !";
        c.label(Label::TxInfo).text.clear();
        m_p.flags.codedFileReady = false;
        c.button(Button::Transmit).enabled = false;
        return;
    }
    loadTxPicture(file);
    selectTab(Tab::Tx);
    std::int64_t w = 0;
    copyIntoCodedWav(pcw, w);
    c.label(Label::TxInfo).text = " Time for TX = " + std::to_string(w / 22050) +
                                  " sec.     Coded Wav file = " + std::to_string(w / 1024) + " Kb";
    c.label(Label::TxFile).text = " Precoded file : " + file.filename().string();
    m_s.txSeconds = int(w / 22050) + 1;
    // With capture stopped the labels and length are set, but Transmit and codedFileReady are left
    // as they were.
    if (m_p.flags.captureStopped) return;
    c.button(Button::Transmit).enabled = true;
    c.menu(Menu::DecodeSelfTest).enabled = true;
    m_p.flags.codedFileReady = true;
}

void TransmitChain::quickLoadPrecoded() {
    Controls& c = m_p.controls;
    c.menu(Menu::SaveTxFileAsPrecoded).enabled = false;
    c.menu(Menu::SaveAsPrecoded).enabled = false;
    FileDialog d{"TAVOLK  Select the precoded wav (pcw) file to transmit...", "Precoded wav files for TX (*.pcw)|*.PCW",
                 (m_install / "precoded").string(), " "};
    m_s.split.sending = false;
    const auto chosen = m_p.op.openFile(d);
    if (!chosen) return;
    takeQuickLoadFile(*chosen, true);
    std::int64_t w = 0;
    copyIntoCodedWav(*chosen, w);
    m_s.txSeconds = int(w / 22050) + 1;
    quickLoadReady(w, "Coded Wav file",
                   " Precoded file : " + precodedDisplayName(fs::path(*chosen).filename().string()));
    // The picture is cleared after the readiness update and given only a placeholder text at (10,
    // 220).
    m_s.picture.clear();
    m_s.picture.texts.push_back({10, 220, "Precoded file for TX. No preview !"});
    selectTab(Tab::Tx);
}

void TransmitChain::quickLoadWaterfallMessage() {
    FileDialog d{"TAVOLK  Select the precoded waterfall message to transmit...",
                 "Precoded waterfall message (*.pmw)|*.PMW", (m_install / "precoded").string(), " "};
    const auto chosen = m_p.op.openFile(d);
    if (!chosen) return;
    m_s.picture.clear();
    m_s.picture.texts.push_back({10, 220, "Precoded waterfall message. No preview !"});
    takeQuickLoadFile(*chosen, false);
    std::int64_t w = 0;
    copyIntoCodedWav(*chosen, w);
    // w = 22050 gives (22050 + 11027) / 22050 = 1.5, which rounds half-even to 2.
    m_s.txSeconds = roundHalfEven(double(w + 11027) / 22050.0);
    // Cutting four characters drops ".pmw": "msg.pmw" is shown as "msg".
    quickLoadReady(w, "Coded Wav file", " WF msg: " + withoutLast(fs::path(*chosen).filename().string(), 4));
}

void TransmitChain::quickLoadWaterfallPicture() {
    FileDialog d{"TAVOLK  Select the precoded waterfall picture to transmit...",
                 "All precoded WF pictures (Tessaro *.wfp, ChirPix *.wfc)|*.WFP;*.WFC|Tessaro (*.wfp)|*.WFP|"
                 "ChirPix (*.wfc)|*.WFC",
                 (m_install / "precoded").string(), " "};
    const auto chosen = m_p.op.openFile(d);
    if (!chosen) return;
    m_s.picture.clear();
    takeQuickLoadFile(*chosen, false);
    if (const auto preview = waterfall::previewOf(*chosen)) {
        // The TX area reads its picture by the file's extension, and again
        // only when the name changes: a JPEG copy under one of two names in
        // turn, kept while it is shown.
        std::error_code ec;
        const fs::path first = m_install / "wfpictmp.jpg", second = m_install / "wfpictm2.jpg";
        // The name that exists now is deleted and the other is written. If "wfpictmp.jpg" exists,
        // the preview goes to "wfpictm2.jpg" and the first is removed, and the next load goes back
        // to "wfpictmp.jpg". The name therefore changes on every load.
        const bool firstShown = fs::exists(first, ec);
        const fs::path shown = firstShown ? second : first;
        deleteIfExists(firstShown ? first : second);
        copyReplacing(*preview, shown);
        loadTxPicture(shown);
    } else {
        m_s.picture.texts.push_back({10, 220, "Waterfall picture. No preview !"});
    }
    selectTab(Tab::Tx);
    std::int64_t w = 0;
    copyIntoCodedWav(*chosen, w);
    // Unlike the other quick loads, this one also points audioTxPath at the coded wav.
    m_s.audioTxPath = (m_install / rdft::kCodedWav).string();
    // There is no offset here: w = 33075 (1.5 s) rounds to 2, and w = 11025 (0.5 s) rounds to 0.
    m_s.txSeconds = roundHalfEven(double(w) / 22050.0);
    quickLoadReady(w, "Coded WF picture", " Waterfall picture : " + fs::path(*chosen).filename().string());
}

}  // namespace tavolk
