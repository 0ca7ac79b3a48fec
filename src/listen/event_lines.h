#pragma once
// The listening post's standard output: one line per event, each stamped
// with the local time and flushed at once, so a journal or a pipe sees it
// as it happens. `follow` compares the station with what was last told and
// writes the lines of what changed: recording, decoding, the outcome, the
// file saved, a repair, the status line and the AUTO label.
#include <ostream>
#include <string>

#include "app/station.h"

namespace tavolk::listen {

class EventLines {
public:
    explicit EventLines(std::ostream& out) : m_out(out) {}

    // "2026-12-13 20:41:07 saved: pic.jpg  600 bytes"
    void write(const std::string& kind, const std::string& text);
    // After each pump of the capture and each tick.
    void follow(Station& station);

private:
    std::ostream& m_out;
    bool m_recording = false;
    bool m_decoding = false;
    std::string m_status;
    std::string m_file;
    std::string m_auto;
};

// A text of the station's boxes and labels on one line: the boxes' line
// breaks ("\r") become blanks, runs of blanks one, none at either end.
std::string oneLine(const std::string& text);

}  // namespace tavolk::listen
