// The decode monitor: `Timer2Timer` waits for the decoder log, reads it once,
// shows the outcome and hands the received file on.
#include <cmath>
#include <system_error>

#include "names/station_names.h"
#include "rx/receive_chain.h"
#include "rx/reception_entry.h"
#include "tools/file_ops.h"
#include "tools/rdft_files.h"

namespace tavolk {

namespace fs = std::filesystem;

std::int64_t roundedSeconds(std::int64_t ms) {
    std::int64_t q = ms / 1000;
    const std::int64_t r = ms % 1000;
    if (r > 500 || (r == 500 && (q % 2) != 0)) ++q;
    return q;
}

void ReceiveChain::decodeMonitorTick() {
    if (!m_state.timer2Enabled) return;
    LabelState& status = m_p.controls.label(Label::RxStatus);
    // 1-2: the status line blinks and counts.
    status.background = status.background == Colour::MoneyGreen ? Colour::Lime : Colour::MoneyGreen;
    const std::int64_t ms = std::int64_t(m_p.clock.ticks() - m_state.decodeStartTick);
    status.text = "  Decoding...    Please wait...    " + std::to_string(roundedSeconds(ms)) + " sec.";
    // 3
    std::error_code ec;
    fs::current_path(m_install, ec);
    if (m_state.logSeen || !fs::exists(m_install / rdft::kDecoderLog, ec)) return;
    logFound();
}

bool isSplitPieceType(const std::string& type) {
    // "kkOFnn", two digits each, 01 <= kk <= nn <= 20: anything else is a file like any other.
    if (type.size() != 6 || type.compare(2, 2, "OF") != 0) return false;
    for (std::size_t i : {0u, 1u, 4u, 5u})
        if (type[i] < '0' || type[i] > '9') return false;
    const int kk = (type[0] - '0') * 10 + (type[1] - '0');
    const int nn = (type[4] - '0') * 10 + (type[5] - '0');
    return kk >= 1 && kk <= nn && nn <= 20;
}

bool ReceiveChain::isSplitPiece() const { return isSplitPieceType(m_state.rxType); }

void ReceiveChain::logFound() {
    // 1: the timer stops before anything slow.
    m_state.logSeen = true;
    m_state.timer2Enabled = false;
    // 2-5
    DecoderLog log = interpretDecoderLog(readTextLines(m_install / rdft::kDecoderLog), m_p.settings.AcceptBadBlocks);
    storeUnderSafeName(log);
    m_state.receptionStatus = log.status;
    m_state.lastLogLine = log.lastLine;
    m_state.rxFile = log.rxFile;
    m_state.rxType = upperExtension(log.rxFile);
    m_state.blockZeroBad = log.blockZeroBad;
    m_state.outcome = log.outcome;
    m_p.scratch.rxFile = log.rxFile;

    if (log.outcome == DecodeOutcome::Failed)
        failed();
    else
        cleanOrAccepted(log);
    afterEveryOutcome(log);
}

void ReceiveChain::storeUnderSafeName(DecoderLog& log) {
    // Our decoder never leaves a received file under a name the station or the
    // renderer would load or run, nor under a blank one; another decoder
    // might, so check again.
    if (log.rxFile.empty() || !(names::isLoadableOrRunnable(log.rxFile) || names::isNoName(log.rxFile))) return;
    const std::string safe = names::safeReceivedName(log.rxFile);
    std::error_code ec;
    fs::rename(m_install / log.rxFile, m_install / safe, ec);
    if (ec) {
        // Left where it is, under a name that is never used: a failed reception.
        m_p.op.error("Cannot rename the received file " + log.rxFile + ": " + ec.message());
        log.rxFile.clear();
        log.outcome = DecodeOutcome::Failed;
        return;
    }
    if (log.sentName.empty()) log.sentName = log.rxFile;
    log.rxFile = safe;
}

void ReceiveChain::cleanOrAccepted(const DecoderLog& log) {
    Controls& c = m_p.controls;
    c.menu(Menu::ReplayReceived).enabled = true;
    m_state.fatalPicture = m_state.rxType == "GIF" && !log.clean();
    m_state.saveReceivedName = m_state.rxFile;
    c.menu(Menu::SaveReceived).enabled = true;
    std::int64_t ms = std::int64_t(m_p.clock.ticks() - m_state.decodeStartTick);
    if (ms < 1) ms = 1;
    if (m_p.flags.decodePending) c.label(Label::AutoMode).text = "(Recorded while decoding)  ";
    c.label(Label::RxStatus).text =
        summaryForStatusLine(log.lastLine) + "   Decoded in " + std::to_string(roundedSeconds(ms)) + " sec.";
    if (!log.sentName.empty()) c.label(Label::RxStatus).text += kSafeNameText + m_state.rxFile;
    m_state.rxFileSize = sizeOfFile(m_install / m_state.rxFile);
    m_state.autosaved = false;
    m_state.autosavedAs.clear();
    c.label(Label::RxFile).text = " File: " + m_state.rxFile + "   " + std::to_string(m_state.rxFileSize) + " bytes";
    // The self-test decodes the station's own file: shown, not filed as received.
    if (m_state.decodingOwnFile)
        c.label(Label::RxFile).text += "   (self-test: not saved)";
    else if (!isSplitPiece())
        handOver.call(handOver.autosave);
    // Pieces are logged once joined; requests and block files of the Bad
    // Block Report are the station's traffic, not receptions.
    if (!m_state.decodingOwnFile && !isSplitPiece() && m_state.rxType != "RPT")
        logReception(m_install, keptAt(m_state), m_state.rxFileSize,
                     {.redundancy = log.redundancy, .blocks = log.blocks, .badBlocks = log.badBlocks}, m_p.op);
    // Twice the bytes per second, weighted two to one against the old figure.
    const std::int64_t size = std::max<std::int64_t>(m_state.rxFileSize, 0);
    const std::int64_t rate = std::llround(2000.0 * double(size) / double(ms));
    m_p.settings.DecodingSpeed = (rate + m_p.settings.DecodingSpeed) / 3;
    handOver.call(handOver.showReceivedFile);
}

void ReceiveChain::failed() {
    Controls& c = m_p.controls;
    c.label(Label::RxStatus).show(kDecodingErrorText, Colour::LightRed);
    LabelState& caption = c.label(Label::RecordCaption);
    caption.text = " Recorded:";
    caption.foreground = Colour::Black;
    caption.background = Colour::MoneyGreen;
    c.label(Label::RxFile).text.clear();
    c.menu(Menu::SaveReceived).enabled = false;
    restartCapture();
}

void ReceiveChain::restartCapture() {
    if (m_p.capture.running()) m_p.capture.resume();
    m_p.flags.processingPaused = false;
}

bool ReceiveChain::afterEveryOutcome(const DecoderLog& log) {
    Controls& c = m_p.controls;
    StationFlags& f = m_p.flags;
    // 1
    m_state.timer2Enabled = false;
    if (!m_p.settings.RxOnWhileDecoding) restartCapture();
    c.busyCursor = false;
    // 2
    if (!f.recording) {
        for (Button b : {Button::Tuning, Button::Call, Button::Tone1750}) c.button(b).enabled = true;
        enableTransmitIfReady();
    }
    c.button(Button::Record).enabled = true;
    // 3
    f.decoding = false;
    m_p.trailerSeen = false;
    m_state.logSeen = false;
    f.decodeFinished = true;
    c.menu(Menu::RxOnWhileDecoding).enabled = true;
    LabelState& status = c.label(Label::RxStatus);
    status.background = Colour::MoneyGreen;
    // A failed run keeps its light red line.
    if (m_state.outcome == DecodeOutcome::Failed) status.background = Colour::LightRed;

    const std::string& rx = m_state.rxFile;
    const bool named = !rx.empty() && !equalsNoCase(rx, rdft::kDefaultOutputName);
    // 4: bad blocks; MapMaker is offered when block 0 is good, or when the
    // decoder had the name and size from the other frames.
    const bool blockZeroOnlyLost = m_state.blockZeroBad && log.blockZeroLostNameKept;
    if (log.badBlocksReported()) {
        status.background = Colour::LightRed;
        if (named && m_state.rxType != "RPT" && (!m_state.blockZeroBad || blockZeroOnlyLost)) {
            c.menu(Menu::MapMakerItem).enabled = true;
            c.button(Button::Mmk).enabled = true;
            if (m_p.settings.OpenMapMakerOrBbr || m_p.settings.OpenMapMaker) handOver.call(handOver.loadReception);
        }
    }
    // 5-6
    c.menu(Menu::DecodingLog).enabled = true;
    if (blockZeroOnlyLost)
        c.label(Label::RxFile).show(c.label(Label::RxFile).text + kStartMissingText, Colour::LightRed);
    else if (m_state.blockZeroBad)
        c.label(Label::RxFile).show(kBlockZeroBadText, Colour::LightRed);
    if (!log.clean() || !named) return true;
    // 7: a clean copy makes the stored corrupt copies useless.
    if (rx != "bbreport.rpt") {
        for (const char* folder : {"corrupt-#1", "corrupt-#2"})
            for (const std::string& name : {names::withSuffix(rx, ".map"), rx, names::withSuffix(rx, ".log")})
                deleteIfExists(m_install / folder / name);
    }
    // 8-9: Bad Block Report traffic; a request goes by its exact name.
    if (rx == "bbreport.rpt") handOver.call(handOver.serveReportRequest);
    if (upperCase(rx.substr(0, 4)) == "BBR-" && m_state.rxType == "RPT") {
        if (handOver.applyBlockFile && !handOver.applyBlockFile()) return false;
    }
    // 10: a piece of a split file
    if (isSplitPiece()) {
        if (handOver.showSplitPiece) handOver.showSplitPiece(m_state.rxType.substr(0, 2));
        std::error_code ec;
        fs::create_directories(m_install / "rx-split", ec);
        std::string error;
        if (!copyReplacing(m_install / rx, m_install / "rx-split" / rx, &error)) m_p.op.error(error);
        handOver.call(handOver.refreshSplitFileList);
        handOver.call(handOver.updateSplitStatus);
    }
    return true;
}

}  // namespace tavolk
