#pragma once
// `tavolk --listen`: the station without a display. It receives with the
// settings of the station folder it runs in (the current folder), never
// transmits, writes one line per event on `out`, and ends cleanly on
// SIGTERM, SIGINT or SIGHUP. Qt-free: one poll loop on the capture ring's
// eventfd, a signalfd, and the once-a-second tick of the decode monitor.
#include <functional>
#include <ostream>

#include "web/live_state.h"

namespace tavolk::listen {

// What a listening page needs of the run: the station's live state once the
// station listens, and word before the station closes, so the page stops
// reading it first.
struct ListeningHooks {
    std::function<void(const web::LiveState&)> started;
    std::function<void()> ending;
};

// Runs until a signal ends it: 0 then; 1 with a line on `out` when the
// station cannot listen (no capture device, the station asked to close).
int runListeningPost(std::ostream& out, const ListeningHooks& hooks = {});

}  // namespace tavolk::listen
