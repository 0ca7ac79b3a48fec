// What the listening page shows of the station as it runs: the status line, the level, whether it
// records or decodes, and the waterfall of the last minute. A shell (headless or desktop) writes it
// from its main thread as the station runs; the web server reads copies from its own threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace tavolk::web {

struct LiveSnapshot {
    std::string statusLine;  // the station's status line as it reads now
    std::string autoLabel;   // the automatic recording's label ("AUTO ...", "Recording" ...)
    double level = 0;        // input level, 0 .. 1 of full scale
    bool recording = false;
    bool decoding = false;
    std::uint64_t sequence = 0;  // grows with every change, so a page can tell it is current
};

class LiveState {
public:
    // About one minute of waterfall lines at one line per 1024-sample block at 11025 Hz.
    static constexpr std::size_t kWaterfallRows = 646;

    void setStatus(const std::string& statusLine, const std::string& autoLabel, bool recording, bool decoding) {
        std::lock_guard lock(m_mutex);
        m_state.statusLine = statusLine;
        m_state.autoLabel = autoLabel;
        m_state.recording = recording;
        m_state.decoding = decoding;
        ++m_state.sequence;
    }

    void setLevel(double level) {
        std::lock_guard lock(m_mutex);
        m_state.level = level;
        ++m_state.sequence;
    }

    // One waterfall line, newest last, as 0x00RRGGBB pixels (display::Pixel). A line of another
    // width than the ones before starts the picture anew.
    void addWaterfallLine(std::span<const std::uint32_t> pixels) {
        std::lock_guard lock(m_mutex);
        if (!m_lines.empty() && m_lines.front().size() != pixels.size()) m_lines.clear();
        m_lines.emplace_back(pixels.begin(), pixels.end());
        if (m_lines.size() > kWaterfallRows) m_lines.pop_front();
        ++m_waterfallSequence;
    }

    LiveSnapshot snapshot() const {
        std::lock_guard lock(m_mutex);
        return m_state;
    }

    struct WaterfallPicture {
        std::size_t width = 0;
        std::size_t rows = 0;               // newest row first (top), as the station draws it
        std::vector<std::uint32_t> pixels;  // width x rows, 0x00RRGGBB
        std::uint64_t sequence = 0;
    };

    WaterfallPicture waterfall() const {
        std::lock_guard lock(m_mutex);
        WaterfallPicture picture;
        picture.sequence = m_waterfallSequence;
        if (m_lines.empty()) return picture;
        picture.width = m_lines.front().size();
        picture.rows = m_lines.size();
        picture.pixels.reserve(picture.width * picture.rows);
        for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line) {
            picture.pixels.insert(picture.pixels.end(), line->begin(), line->end());
        }
        return picture;
    }

private:
    mutable std::mutex m_mutex;
    LiveSnapshot m_state;
    std::deque<std::vector<std::uint32_t>> m_lines;
    std::uint64_t m_waterfallSequence = 0;
};

}  // namespace tavolk::web
