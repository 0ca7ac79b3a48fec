#pragma once
// Decoder logs for tests, laid out as our decoder writes them: a preamble with
// the "Mode Index" rows (scores in columns 16 to 23; four, or five with the
// weak-signal mode's), one block line per block
// ("||" at 65, the mark in column 72), the name line ("is file:" at 16), the
// count line and the summary with the total in columns 33 to 35.
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace tavolk::test {

struct LogShape {
    std::string name = "pic.jp2";
    std::string marks = "++++";                          // one per block: '+' good, '-' bad, '*' never came
    std::vector<double> scores{0.93, 0.04, 0.02, 0.01};  // a fifth for the weak-signal mode's row
    int total = -1;                                      // -1: as many as marks
    std::string nameLine{};                              // replaces the name line when set
    int sentLength = -1;                                 // "Transmitted name length:"; -1: the name's, 0: no such line
    std::string sentAs{};                                // the name as sent, when the file was stored under another
    bool blockZeroLost = false;  // the decoder's line for a copy whose name came with the other frames
};

// `blocks` marks, '+' but for `bad`, which get `mark`.
std::string blockMarks(int blocks, std::initializer_list<int> bad, char mark = '-');
// One block line as the decoder writes it.
std::string blockLine(int block, char mark);
std::vector<std::string> decoderLog(const LogShape& shape);

}  // namespace tavolk::test
