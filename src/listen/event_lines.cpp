/*
 * Turns changes in the station into time-stamped lines on the stream given at construction.
 * `oneLine` flattens box text, `write` stamps, flattens and flushes one line, and `follow` keeps
 * the recording flag, decoding flag, status, file label and AUTO label it last reported, writing a
 * line only where the station's current value differs. `follow` has to be called again and again:
 * the end of decoding is seen in one call and used in that same call to name the status that
 * follows.
 */
#include "listen/event_lines.h"

#include <ctime>

#include "repair/bad_block_report.h"

namespace tavolk::listen {

std::string oneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\r' || c == '\n' || c == '\t';
        if (blank) {
            // A blank is added only after a non-blank, so leading blanks vanish and runs shrink to
            // one: " a\r\n b" becomes "a b".
            if (!line.empty() && line.back() != ' ') line += ' ';
        } else {
            line += c;
        }
    }
    // At most one blank can trail here, since runs are already one blank.
    if (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

void EventLines::write(const std::string& kind, const std::string& text) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills this local struct, not shared static storage.
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    m_out << stamp << ' ' << kind << ": " << oneLine(text) << std::endl;  // flushed: a pipe sees it now
}

void EventLines::follow(Station& station) {
    const Controls& c = station.controls();
    const StationFlags& f = station.flags();

    if (f.recording != m_recording) {
        m_recording = f.recording;
        write("recording", m_recording ? "started" : "ended");
    }
    // Taken before m_decoding is updated, so it is true only in the call where decoding goes from
    // on to off; that decides whether a new status is reported as a decode outcome.
    const bool decodingEnded = m_decoding && !f.decoding;
    if (f.decoding != m_decoding) {
        m_decoding = f.decoding;
        if (m_decoding) write("decoding", "started");
    }
    // The decode monitor counts the seconds on the status line: not an event.
    const std::string& status = c.label(Label::RxStatus).text;
    // A status beginning "  Decoding..." is neither written nor remembered, so the next status is
    // compared with the last real one.
    if (status != m_status && status.rfind("  Decoding...", 0) != 0) {
        m_status = status;
        if (status == BadBlockReport::kRepairedText)
            write("repaired", station.rx().state().rxFile);
        else if (decodingEnded && status == ReceiveChain::kDecodingErrorText)
            write("decode failed", status);
        else if (decodingEnded)
            write("decoded", status);
        else if (!oneLine(status).empty())
            write("status", status);
    }
    const std::string& file = c.label(Label::RxFile).text;
    if (file != m_file) {
        m_file = file;
        const std::size_t saved = file.find("Saved: ");
        // Only a label holding "Saved: " gives a line; the marker's 7 characters are skipped to
        // take the rest as the name.
        if (saved != std::string::npos) write("saved", "autosave/" + file.substr(saved + 7));
    }
    const std::string& autoLabel = c.label(Label::AutoMode).text;
    if (autoLabel != m_auto) {
        m_auto = autoLabel;
        write("auto", autoLabel);
    }
}

}  // namespace tavolk::listen
