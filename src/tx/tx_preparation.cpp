// The transmit chain's first half: the file choice, the size check, the
// preview, the coder run and the coding monitor, the mode window.
#include <system_error>

#include "model/tx_modes.h"
#include "tools/file_ops.h"
#include "tools/rdft_files.h"
#include "tx/transmit_chain.h"

namespace tavolk {

namespace fs = std::filesystem;

namespace {

// Dialog filter as pairs of description and pattern split by "|"; the first pair, "All files", is
// the one the dialog opens with.
constexpr const char* kAnyFileFilter =
    "All files (*.*)|*.*|Text files (*.txt)|*.TXT|HTML files (*.htm;*.html)|*.HTML;*.HTM|Zip files (*.zip)|*.ZIP";
// Used only when no neighbour supplies a picture filter.
constexpr const char* kDefaultPictureFilter = "All pictures|*.JPG;*.JPEG;*.GIF;*.JP2;*.JPC;*.J2K;*.PCX;*.PNG;*.BMP";

// Folder part of a path; a bare name such as "a.jpg" gives an empty string.
std::string folderOf(const std::string& path) { return fs::path(path).parent_path().string(); }

// Trailing separators are dropped before the test, but a lone separator is kept so the string
// never empties: "x/precoded\\" becomes "x/precoded" and matches. The test reads the last 8
// characters, case-sensitive.
bool endsWithPrecoded(const std::string& folder) {
    std::string f = folder;
    while (f.size() > 1 && (f.back() == '/' || f.back() == '\\')) f.pop_back();
    return f.size() >= 8 && f.compare(f.size() - 8, 8, "precoded") == 0;
}

// The filesystem's own answer wins; when it says no or fails, the normalised paths are compared as
// text without regard to case.
bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    return equalsNoCase(fs::weakly_canonical(a, ec).string(), fs::weakly_canonical(b, ec).string());
}

// A Bad Block Report request goes on air under this fixed name.
bool isBbrRequest(const std::string& name) { return equalsNoCase(name, "bbreport.rpt"); }

// Line `n` (from 1) of a request, empty when it has fewer lines: 2 names the file asked for.
std::string reportLine(const std::string& file, std::size_t n) {
    // The whole file is read on each call.
    const std::vector<std::string> lines = readTextLines(file);
    return n <= lines.size() ? lines[n - 1] : std::string();
}

}  // namespace

void TransmitChain::requestPreview() {
    const std::vector<std::string> lines = readTextLines(m_s.txFile);
    auto line = [&](std::size_t n) { return n <= lines.size() ? lines[n - 1] : std::string(); };
    m_s.picture.texts.push_back({10, 75, "Request to send only the bad received blocks:"});
    m_s.picture.texts.push_back({10, 95, "Repeat " + line(6) + " blocks,"});
    m_s.picture.texts.push_back({10, 115, "out of " + line(5) + " total blocks,"});
    m_s.picture.texts.push_back({10, 135, "from file : " + line(2)});
    if (m_p.settings.SendBbr) {
        m_s.picture.texts.push_back({130, 50, " This BBR will be Auto Sent ! ", false, true});
        if (neighbours.closePictureViewer) neighbours.closePictureViewer();
    }
}

// Each file-choice entry clears split sending first, so the chosen file goes out alone, not as a
// piece.
void TransmitChain::loadAnyFile() {
    m_s.split.sending = false;
    FileDialog d{"TAVOLK  Select the file to codify and transmit...", kAnyFileFilter, m_p.settings.LastOpenFolder, " "};
    // Kept so that prepareTxFile can put it back when the new file is refused.
    m_s.previousTxFile = m_s.txFile;
    const auto chosen = m_p.op.openFile(d);
    // A cancelled dialog changes nothing else.
    if (!chosen) return;
    m_p.settings.LastOpenFolder = folderOf(*chosen);
    // The coded WAV no longer belongs to the TX file: self-test and the precoded saves stay off
    // until a coding succeeds.
    m_s.fileSize = 0;
    m_p.flags.codedFileReady = false;
    m_p.controls.menu(Menu::DecodeSelfTest).enabled = false;
    m_p.controls.menu(Menu::SaveTxFileAsPrecoded).enabled = false;
    m_p.controls.menu(Menu::SaveAsPrecoded).enabled = false;
    m_s.txFile = *chosen;
    m_s.txFolder = m_p.settings.LastOpenFolder;
    prepareTxFile();
}

// Unlike loadAnyFile, this neither remembers the chosen folder nor clears codedFileReady; it moves
// the process's current folder to the last open folder before the dialog.
void TransmitChain::loadPictureWithPreview() {
    m_s.split.sending = false;
    FileDialog d{" TAVOLK   Select picture for coding and TX.",
                 neighbours.pictureFilter ? neighbours.pictureFilter() : kDefaultPictureFilter,
                 m_p.settings.LastOpenFolder, " "};
    std::error_code ec;
    // An error is ignored and leaves the current folder where it was.
    fs::current_path(m_p.settings.LastOpenFolder, ec);
    m_s.previousTxFile = m_s.txFile;
    const auto chosen = m_p.op.openFile(d);
    if (!chosen) return;
    m_s.txFolder = folderOf(*chosen);
    m_s.fileSize = 0;
    m_s.txFile = *chosen;
    prepareTxFile();
}

void TransmitChain::loadPictureIntoConverter() {
    m_s.split.sending = false;
    if (neighbours.openConverter) neighbours.openConverter();
}

void TransmitChain::convertPictureFormat() {
    if (neighbours.showConverter) neighbours.showConverter();
}

// The previous copy is deleted and the new one copied in before the TX check, so the check
// measures the copy.
void TransmitChain::recodeReceivedFile() {
    // Files in the install folder are never sent: the copy in "tavtemp" is.
    const fs::path tavtemp = m_install / "tavtemp";
    // Only the name remembered from the last call is deleted, so one received copy at most sits in
    // "tavtemp".
    const std::string previous = bareFileName(m_p.scratch.tavtempRxCopy);
    if (!previous.empty()) deleteIfExists(tavtemp / previous);
    std::error_code ec;
    // An existing folder is fine here; any error is ignored.
    fs::create_directory(tavtemp, ec);
    m_s.txFolder = tavtemp.string();
    m_s.fileSize = 0;
    m_p.flags.codedFileReady = false;
    m_p.controls.menu(Menu::DecodeSelfTest).enabled = false;
    // The name came from the air: only ever a bare name inside "tavtemp".
    const std::string rx = bareFileName(m_p.scratch.rxFile);
    m_s.previousTxFile = m_s.txFile;
    m_p.scratch.tavtempRxCopy = rx;
    // An empty received name leaves an empty TX file path.
    m_s.txFile = rx.empty() ? std::string() : (tavtemp / rx).string();
    if (!rx.empty()) copyReplacing(m_install / rx, tavtemp / rx);
    prepareTxFile();  // a copy that failed is "File not found !"
}

void TransmitChain::openFolderChanged(const std::string& folder) {
    // Browsing the precoded files does not move the folder files are chosen from.
    if (!endsWithPrecoded(folder)) m_p.settings.LastOpenFolder = folder;
}

// codedFileReady is saved first: a refused file restores it here, while prepareTxFile restores
// txFile.
bool TransmitChain::codify(const std::string& file, const std::function<void()>& taken) {
    const bool wasCoded = m_p.flags.codedFileReady;
    m_s.previousTxFile = m_s.txFile;
    m_s.txFile = file;
    // This folder is what startCoding compares with the install folder.
    m_s.txFolder = fs::path(file).parent_path().string();
    m_s.fileSize = 0;
    m_p.flags.codedFileReady = false;
    if (prepareTxFile(taken)) return true;
    m_p.flags.codedFileReady = wasCoded;
    return false;
}

// Checks run in this order: 64000 bytes or more is refused as too large, then 0 or less as not
// found, then above 12000 the operator must confirm. For example, 20000 bytes asks, quoting 20000
// x k / 1000 + 4 seconds, where k is the mode's air-time factor.
bool TransmitChain::prepareTxFile(const std::function<void()>& taken) {
    m_p.controls.menu(Menu::SaveTxFileAsPrecoded).enabled = false;
    m_p.controls.menu(Menu::SaveAsPrecoded).enabled = false;
    const std::int64_t size = sizeOfFile(m_s.txFile);
    m_s.fileSize = size;
    const std::int64_t seconds = estimatedSeconds(size, m_p.settings.TxMode);
    // A refusal restores the previous TX file, but fileSize keeps the refused file's size and both
    // precoded menus stay off.
    auto refuse = [this] {
        m_s.txFile = m_s.previousTxFile;
        return false;
    };
    // Exactly 64000 is refused; exactly 12000 passes without a question.
    if (size >= 64000) {
        m_p.op.warn("File too large: " + std::to_string(size) + " bytes !\r\rFile size must be less than 64 kB !");
        return refuse();
    }
    if (size <= 0) {
        m_p.op.warn("File not found !");
        return refuse();
    }
    if (size > 12000) {
        const std::string question = "This file has  " + std::to_string(size) + " bytes, and will take\r\rabout   " +
                                     std::to_string(seconds) +
                                     "  seconds to transmit,\r\rusing the selected redundancy of  " +
                                     m_p.settings.TxMode + " %. \r\rDo you want to continue ?";
        if (!m_p.op.confirm(question)) return refuse();
    }
    // Runs only for an accepted file, before the preview and the coder.
    if (taken) taken();
    loadTxPreview();
    return true;
}

// The preview is built, the TX tab is selected and the coder starts. The converter closes even
// when startCoding declines the file.
void TransmitChain::loadTxPreview() {
    m_s.txType = upperExtension(m_s.txFile);
    const std::string name = fs::path(m_s.txFile).filename().string();
    // A prefix test: "BBR-x.rpt" is a bad-block piece and keeps whatever picture was shown.
    const bool bbrBlock = name.rfind("BBR-", 0) == 0 && m_s.txType == "RPT";
    if (!bbrBlock) {
        if (isPictureType(m_s.txType)) {
            loadTxPicture(m_s.txFile);
        } else {
            m_s.picture.clear();
            m_s.picture.texts.push_back({10, 15, "File codified for TX :"});
            m_s.picture.texts.push_back({10, 35, name});
            // Only these types get the hint, matching what showTxPreview can open.
            if (m_s.txType == "TXT" || m_s.txType == "HTM" || m_s.txType == "HTML" || m_s.txType == "MID")
                m_s.picture.texts.push_back({10, 55, "Click to open."});
            if (isBbrRequest(name)) requestPreview();
        }
    }
    selectTab(Tab::Tx);
    startCoding();
    if (neighbours.closeConverter) neighbours.closeConverter();
}

// Nothing has changed yet when the install folder is refused, so the chain's coding state stays as
// it was.
void TransmitChain::startCoding() {
    Controls& c = m_p.controls;
    if (sameFolder(m_s.txFolder, m_install)) {
        std::error_code ec;
        m_p.op.warn("Do NOT send files from this folder :\r\r" + fs::current_path(ec).string() +
                    "\r\rThis folder is used for TAVOLK installation and scratch.");
        return;
    }
    // The load menus, quick loads and the editor's Codify stay off until codingFinished turns them
    // on again.
    c.label(Label::TxStatus).text.clear();
    c.busyCursor = true;
    m_p.flags.audioFileTx = false;
    m_p.flags.abortTone = true;
    if (neighbours.enableCodify) neighbours.enableCodify(false);
    for (Menu m : {Menu::LoadAnyFile, Menu::LoadImageWithPreview, Menu::LoadImageJp2, Menu::ReplayReceived})
        c.menu(m).enabled = false;
    setQuickLoads(false);
    c.label(Label::TxInfo).text = " Coding file for TX.  Wait...";
    m_p.flags.codingInProgress = true;

    const std::int64_t size = sizeOfFile(m_s.txFile);
    m_s.fileSize = size;
    const std::string& call = m_p.settings.CallSign;
    std::string coded = codedNameOf(fs::path(m_s.txFile).filename().string(), call, false);
    if (coded.compare(0, call.size(), call) == 0) m_p.flags.callPrefixAllowed = false;
    if (m_p.settings.AddIdToFileName && m_p.flags.callPrefixAllowed) coded = call + "-" + coded;
    m_s.codedName = coded;
    c.label(Label::TxFile).text = " File : " + coded + "    " + std::to_string(size) + " bytes";
    if (isBbrRequest(fs::path(m_s.txFile).filename().string()))
        c.label(Label::TxFile).text += " (for " + reportLine(m_s.txFile, 2) + ")";

    // Old logs are removed so codingMonitorTick only finds this run's log. The coder reads the
    // copy under the coded name, which codingFinished deletes.
    goHome();
    deleteIfExists(m_install / rdft::kCoderLog);
    deleteIfExists(m_install / rdft::kCoderScratchLog);
    deleteIfExists(m_install / coded);
    copyReplacing(m_s.txFile, m_install / coded);
    // A Transmit button already down keeps its state; otherwise it stays off until the coded WAV
    // is ready.
    if (!c.button(Button::Transmit).down) c.button(Button::Transmit).enabled = false;
    c.menu(Menu::LoadAudioForTx).enabled = false;

    // timer3 is what codingMonitorTick polls. Clearing codedRedundancy marks the WAV as not yet
    // coded from the TX file.
    m_s.timer3 = true;
    m_s.codedRedundancy.clear();
    m_s.codingRedundancy = redundancyFor(size);
    m_s.recodeForMode = false;
    m_p.flags.callPrefixAllowed = true;
    m_s.codingSeconds = 0;
    ProgressState& bar = c.progress(ProgressBar::Coding);
    bar.position = 0;
    // The bar's maximum is the expected tick count: 8000 bytes at a speed of 400 gives 20. A speed
    // of 0 leaves the bar hidden.
    if (m_p.settings.CodingSpeed > 0) {
        bar.maximum = int(size / m_p.settings.CodingSpeed);
        bar.visible = true;
    }
    // The coder takes the name and the redundancy as one argument string.
    m_runner.run(rdft::kCoderBatch, coded + " " + m_s.codingRedundancy, {rdft::kCoderLog, rdft::kCoderScratchLog});
}

// For example, 120 bytes with TxMode "10" gives "40", while with "70" it stays "70"; 160 bytes or
// more always takes TxMode.
std::string TransmitChain::redundancyFor(std::int64_t size) const {
    // Very short files go out with more redundancy; the two heaviest modes
    // already have it.
    if (size < 160 && m_p.settings.TxMode != "70" && m_p.settings.TxMode != "100") return "40";
    return m_p.settings.TxMode;
}

// Each tick counts a second and moves the bar; nothing more happens until the coder log appears.
void TransmitChain::codingMonitorTick() {
    if (!m_s.timer3) return;
    Controls& c = m_p.controls;
    m_s.codingBlink = !m_s.codingBlink;
    c.label(Label::TxInfo).background = m_s.codingBlink ? Colour::SkyBlue : Colour::Aqua;
    ++m_s.codingSeconds;
    c.label(Label::TxInfo).text = " Coding file for TX.  " + std::to_string(m_s.codingSeconds) + " sec.";
    ++c.progress(ProgressBar::Coding).position;
    if (m_s.split.coding && neighbours.splitCodingPolled) neighbours.splitCodingPolled();
    if (!fs::exists(m_install / rdft::kCoderLog)) return;

    m_p.flags.codingInProgress = false;
    // Success needs the second-to-last log line to begin "The cli"; any other text, or a log under
    // two lines, counts as an error.
    if (coderStatus(m_install / rdft::kCoderLog) != "The cli") {
        c.label(Label::TxInfo).text = " Coding error !";
        if (neighbours.closePictureViewer) neighbours.closePictureViewer();
        codingFinished(false);
        // A piece that failed ends the split coding: the split window must not wait for it.
        if (m_s.split.coding) {
            m_s.split.coding = false;
            if (neighbours.splitCodingDone) neighbours.splitCodingDone();
        }
        return;
    }
    c.label(Label::TxInfo).text.clear();
    const std::int64_t size = sizeOfFile(m_s.txFile);
    // Two thirds new rate, one third old: 9000 bytes in 30 ticks is 300, and with an old speed of
    // 600 the result is (600 + 600) / 3 = 400. codingSeconds is at least 1 here.
    m_p.settings.CodingSpeed = (2 * (size / m_s.codingSeconds) + m_p.settings.CodingSpeed) / 3;
    restartCapture();
    c.menu(Menu::DecodeSelfTest).enabled = true;
    goHome();
    const std::int64_t w = sizeOfFile(m_install / rdft::kCodedWav);
    // The coded WAV holds 22050 bytes per second: 441000 bytes gives 21 seconds of keying, while
    // the label shows 20.
    m_s.txSeconds = int(w / 22050) + 1;
    m_p.flags.codedFileReady = true;
    // A split piece is not the TX file, so a mode change never recodes from it.
    if (!m_s.split.coding) m_s.codedRedundancy = m_s.codingRedundancy;
    c.label(Label::TxInfo).text = " Time for TX = " + std::to_string(w / 22050) +
                                  " sec.      Coded Wav file = " + std::to_string(w / 1024) + " Kb" + " in " +
                                  std::to_string(m_s.codingSeconds) + " sec.";
    if (!m_p.flags.captureStopped) c.button(Button::Transmit).enabled = true;

    // Pieces are coded from the count down to 1, each saved as "base.NNofMM.pcw", so piece 3 of 12
    // is "base.03of12.pcw". timer3 is cleared before the next piece so that startCoding setting it
    // again shows that piece was taken.
    if (m_s.split.coding) {
        auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
        auto pieceName = [&] { return m_s.split.baseName + "." + two(m_s.split.piece) + "of" + two(m_s.split.count); };
        copyReplacing(m_install / rdft::kCodedWav, m_install / "tx-split" / (pieceName() + ".pcw"));
        if (m_s.split.piece > 1) {
            m_s.timer3 = false;
            --m_s.split.piece;
            // codingFinished is skipped for a piece that chains on, so the coded-name copy is
            // removed here.
            deleteIfExists(m_install / m_s.codedName);
            m_s.fileSize = 0;
            m_p.flags.codedFileReady = false;
            c.menu(Menu::DecodeSelfTest).enabled = false;
            m_s.txFile = (m_install / "tx-split" / pieceName()).string();
            m_s.txFolder = (m_install / "tx-split").string();
            prepareTxFile();
            if (m_s.timer3) return;
            // The piece was refused: the pieces coded so far stay ready.
        }
        m_s.split.coding = false;
        if (neighbours.splitCodingDone) neighbours.splitCodingDone();
    }
    // Bad-block reports are never saved as precoded by themselves.
    if (m_p.settings.SaveTxAsPrecoded && m_s.txType != "RPT") {
        saveAsPrecoded();
    } else {
        c.menu(Menu::SaveTxFileAsPrecoded).enabled = true;
        c.menu(Menu::SaveAsPrecoded).enabled = true;
    }
    // Decided before codingFinished. A deferred mode recode that starts coding again drops this
    // automatic send.
    const bool sendNow = m_p.settings.SendBbr && m_s.txType == "RPT";
    codingFinished(true);
    if (m_s.recodeForMode) {
        recodeForNewMode();
        if (m_s.timer3) return;
    }
    if (sendNow) {
        c.button(Button::Transmit).down = true;
        clickTransmit();
    }
}

// Both outcomes run this. ReplayReceived comes back only when the received file still exists in
// the install folder.
void TransmitChain::codingFinished(bool) {
    Controls& c = m_p.controls;
    m_s.timer3 = false;
    c.progress(ProgressBar::Coding).visible = false;
    goHome();
    deleteIfExists(m_install / m_s.codedName);
    restartCapture();
    c.busyCursor = false;
    c.label(Label::TxInfo).background = Colour::SkyBlue;
    if (neighbours.enableCodify) neighbours.enableCodify(true);
    for (Menu m : {Menu::LoadAnyFile, Menu::LoadImageWithPreview, Menu::LoadImageJp2, Menu::LoadAudioForTx})
        c.menu(m).enabled = true;
    setQuickLoads(true);
    const std::string rx = bareFileName(m_p.scratch.rxFile);
    c.menu(Menu::ReplayReceived).enabled = !rx.empty() && fs::exists(m_install / rx);
}

// The advice appears only while the coder runs.
void TransmitChain::txStatusClick() {
    if (m_p.flags.codingInProgress) m_p.op.warn(kAbortCodingAdvice);
}

// Mode window

void TransmitChain::clickMode() {
    // Colours are set before the window shows.
    modeWindowShow();
    m_modeWindow.showWindow();
}

// Row index is mode minus 11, so mode 12 lights the second row lime; a mode outside 11..15 leaves
// every row plain.
void TransmitChain::modeWindowShow() {
    TxModeWindow::RowColours rows;
    rows.fill(Colour::ButtonFace);
    if (m_s.modeNumber >= 11 && m_s.modeNumber <= 15) rows[std::size_t(m_s.modeNumber - 11)] = Colour::Lime;
    m_modeWindow.setRowColours(rows);
}

// Builds on the current colours, so hovering mode 13 while 12 is in use makes row 2 aqua and keeps
// row 1 lime.
void TransmitChain::modeRowHover(int mode) {
    if (mode < 11 || mode > 15) {
        modeWindowShow();  // over the panel or the header
        return;
    }
    TxModeWindow::RowColours rows = m_modeWindow.rowColours();
    rows[std::size_t(mode - 11)] = Colour::Aqua;
    m_modeWindow.setRowColours(rows);
}

void TransmitChain::modeRowClick(int mode) {
    setMode(mode);
    modeWindowShow();
    m_modeWindow.hideWindow();
}

// Any redundancy code without a mode falls back to the default mode's number.
int txModeOf(const std::string& redundancy) {
    return txModeOfCode(redundancy).value_or(txModeOfNumber(kDefaultTxModeNumber)).number;
}

// The mode's code becomes the redundancy for every later coding.
void TransmitChain::setMode(int mode) {
    const TxMode chosen = txModeOfNumber(mode);
    m_s.modeNumber = chosen.number;
    m_p.settings.TxMode = chosen.code;
    // The short form of "Mode: Z12": the button is narrow.
    m_p.controls.button(Button::TxMode).caption = "Z" + std::to_string(chosen.number);
    recodeForNewMode();
}

// True while PTT is on, the countdown timer runs, or the Transmit button is down.
bool TransmitChain::transmissionUnderWay() const {
    return m_s.keyed || m_s.timer1 || m_p.controls.button(Button::Transmit).down;
}

// Nothing happens when no WAV was coded from the TX file. While coding or sending, the recode
// waits and codingMonitorTick calls back; split coding never waits. For a file under 160 bytes,
// moving from "10" to "20" keeps "40" and so skips the recode.
void TransmitChain::recodeForNewMode() {
    m_s.recodeForMode = false;
    if (m_s.codedRedundancy.empty() && !m_s.timer3) return;  // nothing coded here from the TX file
    if (m_s.timer3 || transmissionUnderWay()) {
        // The coder or the sound holds "woutkqv.wav": coded again when it is free.
        m_s.recodeForMode = !m_s.split.coding;
        return;
    }
    if (m_s.codedRedundancy == redundancyFor(m_s.fileSize)) return;
    m_p.flags.codedFileReady = false;
    m_p.controls.button(Button::Transmit).enabled = false;
    m_p.controls.menu(Menu::DecodeSelfTest).enabled = false;
    m_p.controls.menu(Menu::SaveTxFileAsPrecoded).enabled = false;
    m_p.controls.menu(Menu::SaveAsPrecoded).enabled = false;
    startCoding();
}

// TX preview

void TransmitChain::showTxPreview() {
    // Pictures go to the viewer, TXT to the text viewer, and HTM, HTML and MID to xdg-open when it
    // is found; other types open nothing.
    const std::string file = m_s.previewPath;
    const std::string name = fs::path(file).filename().string();
    const std::string type = upperExtension(file);
    if (isPictureType(type)) {
        if (neighbours.showPicture) neighbours.showPicture(file);
    } else if (type == "TXT") {
        if (neighbours.showText) neighbours.showText(" TAVOLK  Coded file: " + name, file);
    } else if (type == "HTM" || type == "HTML" || type == "MID") {
        if (const auto opener = m_p.launcher.find({"xdg-open"}))
            m_p.launcher.start(*opener, {file}, m_install.string());
    }
    // A split piece shows the picture it was cut from.
    if (type.size() >= 4 && type.compare(2, 2, "OF") == 0 && isPictureType(upperExtension(m_s.split.baseName)) &&
        neighbours.showPicture)
        neighbours.showPicture((m_install / "tx-split" / m_s.split.baseName).string());
}

void TransmitChain::txPreviewClick() {
    m_s.previewPath = m_s.txFile;
    showTxPreview();
}

// The new setting applies at once to the shown picture, whatever its size.
void TransmitChain::toggleStretchSmallTx() {
    m_p.settings.StretchTxPicture = !m_p.settings.StretchTxPicture;
    m_p.controls.menu(Menu::StretchTxPicture).checked = m_p.settings.StretchTxPicture;
    m_s.picture.stretch = m_p.settings.StretchTxPicture;
}

}  // namespace tavolk
