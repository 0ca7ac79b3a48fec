// The decoder run: `decodifica` and the ways to reach it (Decode button,
// self-test, any coded file), the decoding log and the RX status line's advice.
#include <system_error>

#include "rx/receive_chain.h"
#include "setup/program_launchers.h"
#include "tools/file_ops.h"
#include "tools/rdft_files.h"

namespace tavolk {

namespace fs = std::filesystem;

namespace {

// Shown when a self-test or any-file decode is asked for while recording or decoding; "\r" breaks
// the lines of the message.
constexpr const char* kBusyText =
    "TAVOLK is now recording/decoding !\rFor \"decode self-test\",\rwait until present task ends ! ";
constexpr const char* kSelfTestQuestion =
    "This is a coding/decoding self-test:\r\rTAVOLK will decode its own last coded TX file !\r\r"
    "(This may take a while...) ";
// Shown on a click of the RX status line while decoding; it gives the operator the only way out,
// stopping Wav2bin.exe by hand.
constexpr const char* kAbortAdvice =
    "If you want ABORT DECODING:\r\rClose TAVOLK and verify if Wav2bin.exe is not running,\rin task manager, "
    "pressing Ctrl+Alt+Del.\rIf Wav2bin is running, close it.\rThen run TAVOLK again...";

}  // namespace

// Members start in declaration order (m_p, m_install, m_runner), so the runner gets the install
// folder after it has been moved in. ShowDosWindows is read only here.
ReceiveChain::ReceiveChain(ReceiveChainParts parts, fs::path installFolder)
    : m_p(parts), m_install(std::move(installFolder)),
      m_runner(parts.launcher, parts.settings.ShowDosWindows, m_install) {}

// Sets up the controls and flags for a run, clears the previous run's files, then starts the
// decoder batch. The decode monitor takes over from there.
void ReceiveChain::startDecoder(bool ownFile) {
    Controls& c = m_p.controls;
    StationFlags& f = m_p.flags;
    // 1-2
    f.recording = false;
    f.decoding = true;
    f.decodeFinished = false;
    c.menu(Menu::Thumbnails).enabled = true;
    enableSuspendingLaunchers(m_p.controls, m_p.settings, true);
    c.menu(Menu::RxOnWhileDecoding).enabled = false;
    c.menu(Menu::ReplayReceived).enabled = false;
    // 3-4
    m_state.decodeStartTick = m_p.clock.ticks();
    LabelState& caption = c.label(Label::RecordCaption);
    // selfTest is read for the caption before it is reset, so only the run that
    // decodeCopiedRecording asked for shows " Self-test:"; the next Decode click shows "
    // Recorded:".
    caption.text = m_state.selfTest ? " Self-test:" : " Recorded:";
    caption.foreground = Colour::Black;
    caption.background = Colour::MoneyGreen;
    m_state.selfTest = false;
    m_state.decodingOwnFile = ownFile;
    // 5-6
    c.label(Label::RxStatus).text = "  Decoding...    Please wait...";
    c.label(Label::RxFile).show(" ", Colour::MoneyGreen);
    m_state.blockZeroBad = false;
    ButtonState& record = c.button(Button::Record);
    record.caption = "Record";
    record.hint = "Records the received signal. ( F2 )";
    m_state.saveReceivedName = " ";
    c.menu(Menu::SaveReceived).enabled = false;
    // 7: a file still open is closed by the next block; what is written is
    // put on disk now, for the decoder.
    m_p.recording.stopRequested = true;
    m_p.recording.flush();
    c.busyCursor = true;
    // 8
    if (!m_p.settings.RxOnWhileDecoding) {
        record.enabled = false;
        m_p.capture.pause();
        f.processingPaused = true;
    }
    // 9
    std::error_code ec;
    // A failure to change folder is ignored; every delete below uses a full path anyway.
    fs::current_path(m_install, ec);
    // The old logs and the last received file go before the run, so a log the monitor finds after
    // logSeen is reset belongs to this run.
    deleteIfExists(m_install / rdft::kDecoderScratchLog);
    deleteIfExists(m_install / rdft::kDecoderLog);
    c.menu(Menu::DecodingLog).enabled = false;
    deleteIfExists(m_install / rdft::kDecoderTemp);
    if (!m_state.rxFile.empty()) deleteIfExists(m_install / m_state.rxFile);
    // 10-11
    m_state.logSeen = false;
    for (Button b : {Button::Tuning, Button::Call, Button::Tone1750}) c.button(b).enabled = true;
    c.menu(Menu::MapMakerItem).enabled = false;
    c.button(Button::Mmk).enabled = false;
    enableTransmitIfReady();
    // 12-13
    m_state.timer2Enabled = true;
    m_runner.run(m_p.settings.FastDecode ? rdft::kFastDecoderBatch : rdft::kDecoderBatch, "");
}

void ReceiveChain::clickDecode() {
    startDecoder();
    ButtonState& decode = m_p.controls.button(Button::Decode);
    decode.enabled = false;
    decode.down = false;
}

bool ReceiveChain::busyRecordingOrDecoding() {
    if (!m_p.flags.recording && !m_p.flags.decoding) return false;
    m_p.op.warn(kBusyText);
    return true;
}

// Used by both the self-test and the any-file decode, so both show " Self-test:"; ownFile alone
// tells them apart.
void ReceiveChain::decodeCopiedRecording(bool ownFile) {
    Controls& c = m_p.controls;
    m_state.selfTest = true;
    c.label(Label::RecordedSeconds).text = " ";
    c.label(Label::RecordedKbytes).text = " ";
    const std::int64_t size = sizeOfFile(m_install / rdft::kRecording);
    // Counts whole 2048-byte blocks: 1,050,000 bytes give 512. A missing or empty file gives 0.
    m_p.recording.recordedBlocks = size > 0 ? unsigned(size / 2048) : 0u;
    setAutoModeLabel();
    c.label(Label::RxStatus).show("", Colour::MoneyGreen);
    startDecoder(ownFile);
}

void ReceiveChain::decodeSelfTest() {
    // The question comes before the busy check, so a busy station warns only after the operator
    // agrees.
    if (!m_p.op.confirm(kSelfTestQuestion)) return;
    if (busyRecordingOrDecoding()) return;
    std::error_code ec;
    fs::current_path(m_install, ec);
    deleteIfExists(m_install / rdft::kRecording);
    std::string error;
    // The old recording is already deleted, so a failed copy leaves none; the error is shown and
    // no decode starts.
    if (!copyReplacing(m_install / rdft::kCodedWav, m_install / rdft::kRecording, &error)) {
        m_p.op.error(error);
        return;
    }
    decodeCopiedRecording(true);
}

void ReceiveChain::decodeWavFile() {
    FileDialog dialog;
    dialog.title = "TAVOLK  Select the coded RDFT audio file to decodify...";
    dialog.filter = "RDFT coded files (*.wav *.pcw)|*.WAV;*PCW";
    dialog.initialFolder = m_install.string();
    const auto chosen = m_p.op.openFile(dialog);
    if (!chosen || chosen->empty()) return;
    if (busyRecordingOrDecoding()) return;
    std::error_code ec;
    fs::current_path(m_install, ec);
    const fs::path recording = m_install / rdft::kRecording;
    // If the chosen file is the recording itself, deleting it before copying would lose it. If the
    // recording does not exist, equivalent reports false and the copy path is taken.
    if (fs::equivalent(fs::path(*chosen), recording, ec)) {
        // The recording itself was chosen: it is already in place.
    } else {
        deleteIfExists(recording);
        std::string error;
        if (!copyReplacing(*chosen, recording, &error)) {
            m_p.op.error(error);
            return;
        }
    }
    decodeCopiedRecording(false);
}

void ReceiveChain::showDecodingLog() {
    std::error_code ec;
    fs::current_path(m_install, ec);
    // The decoding log opens in the help viewer in a fixed font; a missing log is reported there.
    m_p.helpViewer.show(m_install / rdft::kDecoderLog, " TAVOLK   Wav2bin decoding log : ", "Courier", m_p.op);
}

void ReceiveChain::rxStatusClick() {
    // Does nothing when no decode is running.
    if (m_p.flags.decoding) m_p.op.warn(kAbortAdvice);
}

}  // namespace tavolk
