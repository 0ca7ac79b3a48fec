#pragma once
// Decoder logs as the station reads them, built line by line for tests:
// 20 lines of preamble, one line per block (state mark in column 72), the
// name line, the count line and the summary line.
#include <cstdio>
#include <string>
#include <vector>

// Tests name only the LogSpec fields they change; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace tavolk::test {

struct LogSpec {
    std::string name = "pic.jp2";     // after "Decoded output is file: "
    int blocks = 4;
    std::vector<int> badBlocks;       // block numbers marked bad
    char badMark = '-';
    bool nameLine = true;             // false: line N-3 does not begin with "Deco"
    std::string sentAs;               // the name as sent, when the decoder stored it under another
};

inline std::string blockLine(int k, char mark) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%3d  at %6d  len 242  erasures   0  corrected   0  ", k, k * 242);
    std::string s = buf;
    s.resize(64, ' ');
    s += "||     ";  // columns 65 to 71; the mark is column 72
    s += mark;
    return s;
}

inline std::vector<std::string> decoderLogLines(const LogSpec& spec) {
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i) lines.push_back("preamble line " + std::to_string(i));
    if (!spec.sentAs.empty()) lines[11] = "Stored under a safe name, sent as: " + spec.sentAs;
    int bad = 0;
    for (int k = 0; k < spec.blocks; ++k) {
        bool isBad = false;
        for (int b : spec.badBlocks) isBad = isBad || b == k;
        bad += isBad;
        lines.push_back(blockLine(k, isBad ? spec.badMark : '+'));
    }
    // "Decoded output is file: " is 24 characters: the name starts at 25.
    lines.push_back(spec.nameLine ? "Decoded output is file: " + spec.name : "No file name was recovered");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%3d bad blocks detected", bad);
    lines.push_back(buf);
    std::snprintf(buf, sizeof buf, "%3d bad blocks, total of blocks:%3d", bad, spec.blocks);
    lines.push_back(buf);
    return lines;
}

}  // namespace tavolk::test
