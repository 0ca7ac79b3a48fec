#pragma once
// The station as the listening page shows it: the status line and the AUTO
// label when they change, the level, and one waterfall line for every block.
// The page's waterfall has a line per block whatever the squelch (the
// station's own waterfall only moves above it), so an idle band still
// scrolls and a minute of it is a minute of time.
#include <vector>

#include "capture/front_end.h"
#include "model/controls.h"
#include "model/station_state.h"
#include "web/live_state.h"

namespace tavolk {

class LiveFeed {
public:
    LiveFeed(const Controls& controls, const StationFlags& flags, const FrontEnd& frontEnd);

    web::LiveState& state() { return m_state; }
    const web::LiveState& state() const { return m_state; }

    // After each processed block: the level, the block's line, the status when changed.
    void blockProcessed();
    // The status line, the AUTO label and what runs, when any of them changed.
    void refresh();

private:
    const Controls& m_controls;
    const StationFlags& m_flags;
    const FrontEnd& m_frontEnd;
    web::LiveState m_state;
    std::vector<display::Pixel> m_line;
    std::string m_status;
    std::string m_auto;
    bool m_recording = false;
    bool m_decoding = false;
    bool m_published = false;
};

}  // namespace tavolk
