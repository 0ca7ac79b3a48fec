#pragma once
// The decoder log "wkqv.txt" as MapMaker reads it: fixed columns of the name
// line, the block lines, the "Mode Index" score rows, the bad-block count and
// the total on the last line. Columns count from 1, as the log is laid out.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavolk::mapmaker {

constexpr const char* kLogFile = "wkqv.txt";
constexpr std::size_t kMaxLogLines = 1000;
constexpr int kNameColumn = 16;              // where "is file:" must stand
constexpr int kNameStart = 25;               // the name follows from here
constexpr std::size_t kMaxNameLength = 255;  // a transmission carries no longer name
constexpr int kMarkColumn = 72;              // a block's state mark
constexpr int kScoreFrom = 16, kScoreTo = 23;
constexpr int kTotalFrom = 33, kTotalTo = 35;

// The column (from 1) where `pattern` first starts in `line`; 0 when it is absent.
int column(std::string_view line, std::string_view pattern);
// Columns `from` to `to` of `line` (from 1, both included), cut short at its end.
std::string columns(const std::string& line, int from, int to);
// A decimal number with blanks around it; nothing for anything else.
std::optional<int> decimal(std::string_view text);

// The line names the received file: "is file:" stands in it (the caller
// checks the column). A name line is read for nothing else, so that a name
// sent over the air cannot pose as a block line or a count.
bool isNameLine(const std::string& line);
bool isBlockLine(const std::string& line);      // holds "||"
bool isCountLine(const std::string& line);      // holds "detected"
bool isModeIndexLine(const std::string& line);  // holds "Mode Index"
// Only a "+" at the mark column makes a block good; a "-", a "*" or no mark
// there leaves its state unknown, which counts as bad.
bool blockGood(const std::string& line);
// "Transmitted name length: N" of our decoder's preamble: the length of the
// name as sent (1 to 255); nothing for any other line.
std::optional<int> sentNameLength(const std::string& line);
// The block number of columns 1 to 3.
std::optional<int> blockNumber(const std::string& line);

// The scores (10, 20, 40, 70 % redundancy, then the weak-signal mode "100"
// when a fifth row holds one) in the lines after a "Mode Index" line at
// `index` (from 0); nothing when one of the first four rows is missing or
// does not hold a number.
std::optional<std::vector<double>> modeScores(const std::vector<std::string>& lines, std::size_t index);
// The mode code (10, 20, 40, 70 or 100) whose score is greater than all the
// others; nothing on a tie for the greatest.
std::optional<int> redundancyOf(const std::vector<double>& scores);

}  // namespace tavolk::mapmaker
