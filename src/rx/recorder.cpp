// The recording half of the receive chain: the Record button, `gravar`,
// `wavhead`, `desligamute` and saving the last recording.
#include <algorithm>
#include <array>
#include <cstdio>
#include <system_error>

#include "rx/receive_chain.h"
#include "setup/program_launchers.h"
#include "tools/file_ops.h"
#include "tools/rdft_files.h"

namespace tavolk {

namespace fs = std::filesystem;

namespace {

void putLe32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void putLe16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

std::array<unsigned char, 44> recordingHeader(std::uint32_t fileLength) {
    std::array<unsigned char, 44> h{};
    std::copy_n("RIFF", 4, h.begin());
    putLe32(&h[4], fileLength - 8);
    std::copy_n("WAVEfmt ", 8, h.begin() + 8);
    putLe32(&h[16], 16);
    putLe16(&h[20], 1);  // PCM
    putLe16(&h[22], 1);  // mono
    putLe32(&h[24], 11025);
    putLe32(&h[28], 22050);
    putLe16(&h[32], 2);
    putLe16(&h[34], 16);
    std::copy_n("data", 4, h.begin() + 36);
    putLe32(&h[40], fileLength - 44);
    return h;
}

void ReceiveChain::clickRecord() {
    m_p.trailerSeen = false;
    startRecording();
}

void ReceiveChain::setAutoModeLabel() {
    LabelState& box = m_p.controls.label(Label::AutoMode);
    switch (m_p.settings.autoMode) {
    case AutoMode::AutoRx: box.show("Auto RX is ON", Colour::MoneyGreen); break;
    case AutoMode::RecordOnly: box.show("Auto-Decode is OFF !", Colour::Yellow); break;
    case AutoMode::DecodeOnly: box.show("Auto-Record is OFF !", Colour::Yellow); break;
    }
}

void ReceiveChain::enableTransmitIfReady() {
    m_p.controls.button(Button::Transmit).enabled = m_p.flags.codedFileReady && !m_p.flags.captureStopped;
}

void ReceiveChain::startRecording() {
    Controls& c = m_p.controls;
    // 1
    c.tab = Tab::ScopeStatus;
    handOver.call(handOver.closeSplitWindow);
    // 2
    c.button(Button::Bbr).enabled = false;
    c.menu(Menu::CodifyBbr).enabled = false;
    enableSuspendingLaunchers(m_p.controls, m_p.settings, false);
    // 3
    if (m_state.blockZeroBad) {
        c.label(Label::RxFile).show(" ", Colour::MoneyGreen);
        m_state.blockZeroBad = false;
    }
    // 4, 5
    setAutoModeLabel();
    c.menu(Menu::ReplayLastRecorded).enabled = false;
    c.menu(Menu::SaveLastRecorded).enabled = false;
    // 6: a time-limit message goes
    if (c.label(Label::RxFile).text.compare(0, 16, "  Recording time") == 0) c.label(Label::RxFile).text.clear();

    if (!m_p.recording.isOpen())
        recordingStarts();
    else
        recordingStops();
}

void ReceiveChain::recordingStarts() {
    Controls& c = m_p.controls;
    c.progress(ProgressBar::Recording).position = 0;
    m_p.flags.recording = true;
    if (!m_p.settings.ThumbnailsWhileRecording) c.menu(Menu::Thumbnails).enabled = false;
    c.menu(Menu::OpenWebcam).enabled = false;
    if (handOver.enableConverterWebcam) handOver.enableConverterWebcam(false);
    c.button(Button::Record).enabled = true;
    for (Button b : {Button::Tone1750, Button::Tuning, Button::Call, Button::Transmit}) c.button(b).enabled = false;
    LabelState& caption = c.label(Label::RecordCaption);
    caption.text = " Recording: ";
    caption.foreground = Colour::Black;
    ButtonState& record = c.button(Button::Record);
    record.caption = "Stop rec.";
    record.hint = "Stops recording (and permits audio replay or save). ( F2 )";
    c.label(Label::RxStatus).show("", Colour::MoneyGreen);
    // 6-7: the file is created empty; the per-block processing appends to it.
    std::error_code ec;
    fs::current_path(m_install, ec);
    if (!m_p.recording.open(m_install / rdft::kRecording)) {
        // Nothing to record into (disk, rights): say why and stay idle.
        m_p.op.error("Cannot create " + (m_install / rdft::kRecording).string() + ": " + m_p.recording.lastError);
        m_p.flags.recording = false;
        record.caption = "Record";
        record.hint = "Records the received signal. ( F2 )";
        record.down = false;
        caption.text = " Recorded:";
        releaseAfterRecording();
    }
}

void ReceiveChain::recordingStops() {
    Controls& c = m_p.controls;
    // 1: the per-block processing closes the file at its next block.
    m_p.recording.stopRequested = true;
    // 2, 3
    c.menu(Menu::ReplayLastRecorded).enabled = true;
    c.menu(Menu::SaveLastRecorded).enabled = true;
    enableSuspendingLaunchers(m_p.controls, m_p.settings, true);
    ButtonState& record = c.button(Button::Record);
    record.caption = "Record";
    record.hint = "Records the received signal. ( F2 )";
    LabelState& caption = c.label(Label::RecordCaption);
    caption.text = " Recorded:";
    caption.foreground = Colour::Black;
    caption.background = Colour::MoneyGreen;
    // 4
    const bool repair = m_p.settings.OpenMapMakerOrBbr;
    c.button(Button::Bbr).enabled = repair;
    c.menu(Menu::CodifyBbr).enabled = repair;
    // 5
    m_p.flags.recording = false;
    writeWavHeader();
    releaseAfterRecording();
    // Stopped by hand, no trailer started the decoder: Decode does, when asked.
    if (!m_p.flags.decoding) c.button(Button::Decode).enabled = true;
}

void ReceiveChain::writeWavHeader() {
    std::error_code ec;
    fs::current_path(m_install, ec);
    // What the per-block processing has written must be on disk before the
    // length is taken; it keeps appending at its own position.
    m_p.recording.flush();
    const fs::path file = m_install / rdft::kRecording;
    std::FILE* f = std::fopen(file.c_str(), "r+b");
    if (!f) return;
    std::fseek(f, 0, SEEK_END);
    const long length = std::ftell(f);
    const auto header = recordingHeader(std::uint32_t(length));
    std::fseek(f, 0, SEEK_SET);
    // A recording shorter than the header still gets only its own length.
    const std::size_t n = std::min<std::size_t>(header.size(), std::size_t(std::max(length, 0L)));
    std::fwrite(header.data(), 1, n, f);
    std::fclose(f);
}

void ReceiveChain::releaseAfterRecording() {
    Controls& c = m_p.controls;
    for (Button b : {Button::Tuning, Button::Call, Button::Tone1750}) c.button(b).enabled = true;
    c.menu(Menu::Thumbnails).enabled = true;
    c.menu(Menu::OpenWebcam).enabled = true;
    if (handOver.enableConverterWebcam) handOver.enableConverterWebcam(true);
    enableTransmitIfReady();
    // The lines the automatic recording raised go down again, whatever the
    // options and the PTT choice say by now; a closed port has none up.
    m_p.keyer.dropAutoRecordLines();
    m_p.keyer.lampsOff();
}

void ReceiveChain::saveRecordedAudio() {
    FileDialog dialog;
    dialog.title = " TAVOLK  Save the last recorded audio file as ...";
    dialog.filter = "Audio file (*.wav)|*.WAV";
    dialog.initialFolder = m_state.audioFolder == "\\" ? m_install.string() : m_state.audioFolder;
    const auto chosen = m_p.op.saveFile(dialog);
    if (!chosen || chosen->empty()) return;
    fs::path target(*chosen);
    target.replace_extension(".wav");
    // The dialog asked about the name typed, not about this ".wav".
    if (!mayReplace(m_p.op, *chosen, target)) return;
    std::string error;
    if (!copyReplacing(m_install / rdft::kRecording, target, &error)) {
        m_p.op.error(error);
        return;
    }
    m_state.audioFolder = target.parent_path().string();
}

}  // namespace tavolk
