#pragma once
// Reading of the decoder log "wkqv.txt": the reception status of its last
// line, the received file name three lines from the end, block 0's state,
// and the outcome of the run those decide.
#include <filesystem>
#include <string>
#include <vector>

namespace tavolk {

enum class DecodeOutcome { Clean, Accepted, Failed };

struct DecoderLog {
    std::vector<std::string> lines;
    std::string lastLine;  // the reception summary, shown whole
    std::string status;    // its first 7 characters ("  0 bad" when clean)
    std::string rxFile;    // bare received name; empty when none is usable
    std::string sentName;  // the name as sent, when the file was stored under a safe one
    bool blockZeroBad = false;
    bool blockZeroLostNameKept = false;  // block 0 lost, but the decoder had the name from the other frames
    DecodeOutcome outcome = DecodeOutcome::Failed;
    // What the reception log keeps of the run: the redundancy whose "Mode
    // Index" score is the greatest (0 when the rows do not tell), and the
    // figures of the summary (-1 when it does not hold them).
    int redundancy = 0;
    int blocks = -1;
    int badBlocks = -1;

    bool clean() const { return status == kCleanStatus; }
    // Characters 5 to 7 read "bad" and 1 to 3 are not "  0".
    bool badBlocksReported() const;

    static constexpr const char* kCleanStatus = "  0 bad";
};

// Reads a decoder log's lines. `acceptBadBlocks` is "Accept bad blocks !".
DecoderLog interpretDecoderLog(std::vector<std::string> lines, bool acceptBadBlocks);
// The summary as the status line shows it: a total of three figures, which
// fills its columns of the log up to the colon, is set off by a blank.
std::string summaryForStatusLine(const std::string& lastLine);

}  // namespace tavolk
