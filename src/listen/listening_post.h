#pragma once
// `tavolk --listen`: the station without a display. It receives with the
// settings of the station folder it runs in (the current folder), never
// transmits, writes one line per event on `out`, and ends cleanly on
// SIGTERM, SIGINT or SIGHUP. Qt-free: one poll loop on the capture ring's
// eventfd, a signalfd, and the once-a-second tick of the decode monitor.
#include <optional>
#include <ostream>
#include <string>

namespace tavolk::listen {

// Where the listening page is offered once the station listens. `required`:
// asked for on the command line, so a page that cannot listen there stops
// the run; otherwise the station listens on without it and says why.
struct PageChoice {
    std::string address = "127.0.0.1";
    int port = 8073;
    bool required = false;
};

// Runs until a signal ends it: 0 then; 1 with a line on `out` when the
// station cannot listen (no capture device, the station asked to close, a
// required page that cannot listen).
int runListeningPost(std::ostream& out, const std::optional<PageChoice>& page = std::nullopt);

}  // namespace tavolk::listen
