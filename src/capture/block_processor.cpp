/*
 * Runs each captured block through the receiver's steps in a fixed order: append to an open
 * recording, oscilloscope and level meter, squelch and abort stops, spectrum and its averages,
 * tone measurement, waterfall AGC and trace, pattern correlation, the AUTO modes, the waterfall
 * line and the status labels. The steps pass values on through shared state. The peak from the
 * oscilloscope feeds the level meter. The AGC's display scale serves both the trace and the
 * waterfall. The detector snapshot taken before correlation colours the trace. Because correlation
 * comes late, the abort check and the trace act on the previous block's correlation.
 */
#include "capture/block_processor.h"

#include <cmath>
#include <string>

namespace tavolk {

namespace {
// 11025 Hz divided by 1024-sample blocks gives about 10.7666 blocks per second.
constexpr double kBlocksPerSecond = 10.7666;
}

BlockProcessor::BlockProcessor(Controls& controls, Settings& settings, StationFlags& flags, RecordingFile& recording,
                               FrontEnd& frontEnd, Operator& op, Keyer& keyer)
    : m_controls(controls), m_settings(settings), m_flags(flags), m_recording(recording), m_frontEnd(frontEnd),
      m_op(op), m_autoRecord(controls, settings, flags, recording, recorder, keyer, frontEnd.detection.state()) {}

void BlockProcessor::process(std::span<const std::int16_t> block) {
    appendToRecording(block);
    sampleOscilloscope(block);
    drawOscilloscope();
    updateLevelMeter();
    squelchAndAbortStops();
    computeSpectrum(block);
    spectrumAveragesAndTuning();
    waterfallAgcAndTrace();
    correlatePatterns();
    autoRecordAndDecode();
    waterfallLine();
    statusLabels();
    if (afterBlock) afterBlock();
}

void BlockProcessor::appendToRecording(std::span<const std::int16_t> block) {
    if (!m_recording.isOpen()) return;
    LabelState& caption = m_controls.label(Label::RecordCaption);
    // A stop requested earlier closes the file at the start of this block, so this block is never
    // written.
    if (m_recording.stopRequested) {
        m_recording.close();
        m_recording.stopRequested = false;
        caption.background = Colour::MoneyGreen;
        return;
    }
    // A failed append closes the recording but leaves the flags and the Record button as they are.
    if (!m_recording.append(block)) {
        // A full disk or a lost file: say so once and end the recording
        // rather than keep failing on every block.
        m_op.error(m_recording.lastError);
        m_recording.close();
        caption.background = Colour::MoneyGreen;
        return;
    }
    const unsigned count = ++m_recording.recordedBlocks;
    m_controls.progress(ProgressBar::Recording).position = int(count);
    // The caption blinks about once a second: counts ending in 0 to 4 show yellow and 5 to 9 show
    // green. For example, block 13 gives 3, so it shows yellow.
    caption.background = (count % 10 < 5) ? Colour::Yellow : Colour::MoneyGreen;
    // The check follows the append. With a limit of 100, block 101 is written and the stop is only
    // requested; the file closes on block 102 without writing it.
    if (count > unsigned(m_settings.RecordTimeLimit)) {
        m_recording.stopRequested = true;
        ButtonState& record = m_controls.button(Button::Record);
        record.down = false;
        record.caption = "Record";
        record.hint = "Records the received signal. ( F2 )";
        m_controls.label(Label::RxFile).text = "  Recording time limit reached ! Recording aborted. File too large !";
        m_flags.recording = false;
        recorder.call(recorder.releaseAfterRecording);
    }
}

void BlockProcessor::sampleOscilloscope(std::span<const std::int16_t> block) {
    m_peak = m_frontEnd.oscilloscope.process(block);
}

void BlockProcessor::drawOscilloscope() {
    if (m_frontEnd.scopeEnabled) m_frontEnd.oscilloscope.draw();
}

void BlockProcessor::updateLevelMeter() {
    display::LevelMeter& meter = m_frontEnd.levelMeter;
    meter.process(m_peak, m_frontEnd.squelchThreshold);
    m_controls.label(Label::SignalStatus).text = std::string(meter.statusText());
}

void BlockProcessor::squelchAndAbortStops() {
    ButtonState& record = m_controls.button(Button::Record);
    const bool stop =
        display::squelchStopsRecording({m_frontEnd.levelMeter.aboveSquelch(), m_settings.AbortRecordOnSquelch,
                                        record.down, m_flags.recording, m_flags.decoding});
    if (stop) {
        // The Record button's click with the button up stops the recording.
        record.down = false;
        recorder.call(recorder.clickRecord);
        record.down = false;
        recorder.call(recorder.releaseAfterRecording);
    }
    // The abort signal as the previous block's correlation found it.
    m_autoRecord.abortStop();
}

void BlockProcessor::computeSpectrum(std::span<const std::int16_t> block) { m_frontEnd.analyser.process(block); }

void BlockProcessor::spectrumAveragesAndTuning() {
    FrontEnd& fe = m_frontEnd;
    fe.averages.process(fe.analyser.spectrum());
    // Tones are measured on statistics of this block's averages. The readout only overwrites the
    // labels it has values for.
    showDetectorReadout(fe.detection.measureTones(dsp::SpectrumStats::of(fe.averages)));
    // The trace drawn next takes its colour from the tones of this block and from what the
    // correlation of the previous block found.
    const dsp::DetectionState& seen = fe.detection.state();
    // This snapshot is taken before correlatePatterns runs, so the leader, trailer and abort
    // fields still hold the previous block's findings.
    fe.detector = {seen.leaderDetected, seen.trailerLastBlock, seen.abortCorrelation, seen.tonesDetected};
}

void BlockProcessor::waterfallAgcAndTrace() {
    FrontEnd& fe = m_frontEnd;
    fe.displayScale = fe.agc.process(fe.averages.peakLow(), fe.averages.peakHigh());
    fe.trace.process(fe.analyser.spectrum(), fe.averages.slowAverages(), fe.displayScale, fe.detector);
}

void BlockProcessor::correlatePatterns() {
    showDetectorReadout(m_frontEnd.detection.correlate(m_frontEnd.averages.fastAverages()));
}

void BlockProcessor::autoRecordAndDecode() { m_autoRecord.afterCorrelation(m_frontEnd.levelMeter.aboveSquelch()); }

void BlockProcessor::showDetectorReadout(const dsp::DetectorReadout& readout) {
    if (readout.tuningError) m_controls.label(Label::TuningError).text = *readout.tuningError;
    if (readout.freqShift) m_controls.label(Label::FreqShift).text = *readout.freqShift;
    if (readout.imd) m_controls.label(Label::Imd).text = *readout.imd;
    if (readout.showScopeTab) {
        m_controls.tab = Tab::ScopeStatus;
        m_frontEnd.scopeEnabled = true;
    }
}

void BlockProcessor::waterfallLine() {
    FrontEnd& fe = m_frontEnd;
    fe.waterfallMoved = fe.waterfall.process(fe.analyser.spectrum(), fe.averages.fastAverages(), fe.displayScale,
                                             fe.levelMeter.aboveSquelch());
}

void BlockProcessor::statusLabels() {
    m_controls.label(Label::RxLevelDb).text = m_frontEnd.levelMeter.dbText();
    const unsigned count = m_recording.recordedBlocks;
    // Each block is 1024 16-bit samples, which is 2048 bytes, counted as 2 kB. The seconds are
    // rounded to the nearest whole: 323 blocks give 30.0, shown as 30.
    m_controls.label(Label::RecordedKbytes).text = std::to_string(count * 2);
    m_controls.label(Label::RecordedSeconds).text =
        std::to_string(static_cast<long>(std::floor(count / kBlocksPerSecond + 0.5)));
}

}  // namespace tavolk
