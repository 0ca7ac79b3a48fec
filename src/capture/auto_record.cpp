#include "capture/auto_record.h"

namespace tavolk {

namespace {
constexpr ColourValue kRed = rgb(0xFF, 0x00, 0x00);  // 255
}

const AutoModeInfo& autoModeInfo(AutoMode mode) {
    for (const AutoModeInfo& info : kAutoModes)
        if (info.mode == mode) return info;
    return kAutoModes[0];
}

AutoRecord::AutoRecord(Controls& controls, Settings& settings, StationFlags& flags, RecordingFile& recording,
                       const RecorderHooks& recorder, Keyer& keyer, dsp::DetectionState& detection)
    : m_controls(controls), m_settings(settings), m_flags(flags), m_recording(recording), m_recorder(recorder),
      m_keyer(keyer), m_detection(detection) {}

void AutoRecord::abortStop() {
    ButtonState& record = m_controls.button(Button::Record);
    if (!(record.down && m_detection.abortCorrelation > dsp::kDetectionThreshold && m_flags.recording)) return;
    // The Record button's click with the button up stops the recording.
    record.down = false;
    m_recorder.call(m_recorder.clickRecord);
    record.down = false;
    LabelState& caption = m_controls.label(Label::RecordCaption);
    caption.foreground = kRed;
    caption.text = kTxAbortedText;
    m_recorder.call(m_recorder.releaseAfterRecording);
}

void AutoRecord::afterCorrelation(bool aboveSquelch) {
    startOnLeader();
    endOnSilence(aboveSquelch);
    endOnTrailer();
    pendingDecode();
}

void AutoRecord::endOnSilence(bool aboveSquelch) {
    if (!m_flags.recording || aboveSquelch) {
        m_silentBlocks = 0;
        return;
    }
    if (++m_silentBlocks < kSilentBlocksToEnd) return;
    m_silentBlocks = 0;
    // What was recorded goes on as if the trailer had come: decoded, or left for Decode.
    m_detection.trailerSeen = true;
    m_controls.label(Label::AutoMode).show(kSignalLostText, Colour::Yellow);
}

void AutoRecord::startOnLeader() {
    if (!autoModeInfo(m_settings.autoMode).autoStart) return;
    ButtonState& record = m_controls.button(Button::Record);
    // "Wait..." holds a finished recording for the decoder: nothing new starts meanwhile.
    if (record.caption == kWaitCaption) return;
    // Our own transmission is not a reception, unless the loop-back test asks for it.
    if (m_controls.button(Button::Transmit).down && !m_settings.LoopbackWithAutoRx) return;
    if (m_flags.recording || !m_detection.leaderDetected) return;

    m_flags.recording = true;
    m_controls.button(Button::Decode).enabled = false;
    // The port setup skips a closed port and lights the lamp of each line it raises.
    m_keyer.raiseAutoRecordLines(m_settings.RtsWhileAutoRecord, m_settings.DtrWhileAutoRecord,
                                 m_settings.BreakWhileAutoRecord);
    record.down = true;
    m_recorder.call(m_recorder.startRecording);
}

void AutoRecord::endOnTrailer() {
    if (!(m_detection.trailerSeen && m_flags.recording)) return;
    const bool recordOnly = m_settings.autoMode == AutoMode::RecordOnly;
    if (!m_flags.decoding) {
        m_flags.recording = false;
        m_flags.decoding = true;
        m_detection.trailerSeen = false;
        if (recordOnly) m_controls.button(Button::Decode).enabled = true;
        // The decoder takes the file as it is: no header on this path.
        if (m_recording.isOpen()) {
            m_recording.close();
            m_flags.decodePending = false;
        }
        raiseRecordButton();
        if (recordOnly)
            m_flags.decoding = false;
        else
            m_recorder.call(m_recorder.startDecoder);
    } else {
        // The decoder is still busy with an earlier recording: close this one at the next block
        // and decode it when the decoder is done.
        m_flags.recording = false;
        m_detection.trailerSeen = false;
        m_recording.stopRequested = true;
        if (!recordOnly) {
            m_controls.button(Button::Record).caption = kWaitCaption;
            m_controls.label(Label::AutoMode).text = kWaitingForDecoderText;
            m_flags.decodePending = true;
        }
    }
    m_recorder.call(m_recorder.releaseAfterRecording);
}

void AutoRecord::pendingDecode() {
    if (!(m_flags.decodePending && m_flags.decodeFinished)) return;
    m_flags.decodePending = false;
    m_flags.decodeFinished = false;
    m_controls.button(Button::Record).down = false;
    if (m_settings.autoMode != AutoMode::RecordOnly) m_recorder.call(m_recorder.startDecoder);
}

void AutoRecord::raiseRecordButton() {
    ButtonState& record = m_controls.button(Button::Record);
    record.caption = "Record";
    record.hint = "Records the received signal. ( F2 )";
    record.down = false;
}

}  // namespace tavolk
