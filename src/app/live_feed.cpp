/*
 * Publishes the station's state to the web page's LiveState after each processed block. It sends
 * the receive level as a fraction of the meter's maximum and draws one waterfall line into a
 * reused buffer. The status texts and run flags are sent only when one of them differs from what
 * was last published.
 */
#include "app/live_feed.h"

namespace tavolk {

LiveFeed::LiveFeed(const Controls& controls, const StationFlags& flags, const FrontEnd& frontEnd)
    : m_controls(controls), m_flags(flags), m_frontEnd(frontEnd), m_line(std::size_t(display::Waterfall::kWidth)) {}

void LiveFeed::blockProcessed() {
    const FrontEnd& fe = m_frontEnd;
    // The meter's raw level is divided by its maximum, so the page gets a value on the 0..1 scale;
    // for example, half the maximum gives 0.5.
    m_state.setLevel(double(fe.levelMeter.rxLevel()) / double(display::LevelMeter::kMaxRxLevel));
    fe.waterfall.drawLine(fe.analyser.spectrum(), fe.averages.fastAverages(), fe.displayScale, m_line);
    m_state.addWaterfallLine(m_line);
    refresh();
}

void LiveFeed::refresh() {
    const std::string& status = m_controls.label(Label::RxStatus).text;
    const std::string& autoLabel = m_controls.label(Label::AutoMode).text;
    const bool recording = m_flags.recording;
    const bool decoding = m_flags.decoding;
    // m_published starts false, so the first call always publishes even when the texts are empty
    // and both flags are false.
    if (m_published && status == m_status && autoLabel == m_auto && recording == m_recording && decoding == m_decoding)
        return;
    m_published = true;
    m_status = status;
    m_auto = autoLabel;
    m_recording = recording;
    m_decoding = decoding;
    m_state.setStatus(status, autoLabel, recording, decoding);
}

}  // namespace tavolk
