/*
 * Builds decoder logs for tests, line by line, from a LogShape. The log has a fixed preamble, the
 * score rows, padding to a fixed row, one block line per mark, and then the name, count and
 * summary lines. blockMarks and blockLine supply the per-block marks and the text of each block
 * line.
 */
#include "support/decoder_log_fixture.h"

#include <cstdio>
#include <string>

#include "names/station_names.h"

namespace tavolk::test {

// Each index in `bad` must be below `blocks`; for example, blockMarks(4, {1}) gives "+-++".
std::string blockMarks(int blocks, std::initializer_list<int> bad, char mark) {
    std::string marks(std::size_t(blocks), '+');
    for (int b : bad) marks[std::size_t(b)] = mark;
    return marks;
}

// Good blocks show 0 erasures and 3 corrections; others show 40 and 0.
std::string blockLine(int k, char m) {
    char buf[128];
    const char* state = m == '+' ? "good " : (m == '-' ? "bad  " : "never");
    std::snprintf(buf, sizeof buf, "%3d  at %6d  len 274  erasures %3d  corrected %3d  %s", k, k * 274,
                  m == '+' ? 0 : 40, m == '+' ? 3 : 0, state);
    std::string line = buf;
    // The formatted text is 59 characters, so padding to 64 puts "||" at columns 65 and 66 and,
    // after five spaces, the mark at column 72.
    line.resize(64, ' ');
    line += "||     ";
    line += m;
    return line;
}

std::vector<std::string> decoderLog(const LogShape& s) {
    std::vector<std::string> lines{
        "TAVOLK modem decoder (wav2bin), DATAC1 frames with Reed-Solomon blocks",
        "Search: deep (several tunings when needed)",
        "Input file: rxkqv.wav, 14.2 s of audio",
        "Tuning offset: +0 Hz, measured on leader or trailer",
        "Frames received: 12 of 12",
        "File identity: 3F2A",
        "Stream length: 912 bytes",
        "Block size: 274 bytes",
        "Symbols per block: 300 in 2 codewords",
        "Transmitted name length: " + std::to_string(s.sentLength < 0 ? int(s.name.size()) : s.sentLength),
        "File size: 900 bytes",
        s.sentAs.empty() ? "" : "Stored under a safe name, sent as: " + s.sentAs,
        "Mode Index",
    };
    // A sentLength of 0 drops the name-length line at index 9, moving the later lines up by one.
    if (s.sentLength == 0) lines.erase(lines.begin() + 9);
    char buf[128];
    const int percent[5] = {10, 20, 40, 70, 100};
    // At most five score rows are written; any further scores are ignored.
    for (int m = 0; m < int(s.scores.size()) && m < 5; ++m) {
        std::snprintf(buf, sizeof buf, "%4d%% redund.  %8.4f", percent[m], s.scores[std::size_t(m)]);
        lines.push_back(buf);
    }
    lines.push_back("");
    if (s.blockZeroLost)
        lines.push_back(std::string(names::kBlockZeroLostPrefix) + "; the first 262 bytes of the file are missing");
    lines.push_back("Block lines: number, first stream byte, length, erasures, corrections, state");
    lines.push_back("State: good when the block checks, bad when it does not, never when nothing came");
    lines.push_back("");
    while (lines.size() < 21) lines.push_back("");
    int bad = 0;
    for (std::size_t k = 0; k < s.marks.size(); ++k) {
        lines.push_back(blockLine(int(k), s.marks[k]));
        bad += s.marks[k] != '+';
    }
    lines.push_back(s.nameLine.empty() ? "Decoded output is file: " + s.name : s.nameLine);
    std::snprintf(buf, sizeof buf, "%3d bad blocks detected", bad);
    lines.push_back(buf);
    // A total of -1 reports the number of marks.
    std::snprintf(buf, sizeof buf, "%3d bad blocks, total of blocks:%3d", bad,
                  s.total < 0 ? int(s.marks.size()) : s.total);
    lines.push_back(buf);
    return lines;
}

}  // namespace tavolk::test
