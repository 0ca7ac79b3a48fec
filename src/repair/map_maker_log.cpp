/*
 * Reads the decoder log line by line: column() and columns() find text by 1-based column,
 * decimal() and modeScores() read numbers that must fill their whole field, and the line tests
 * sort lines into name, block, count and "Mode Index" kinds. blockGood() and blockNumber() read
 * one block line, while modeScores() and redundancyOf() together turn the rows after a "Mode
 * Index" line into a redundancy percent.
 */
#include "repair/map_maker_log.h"

#include <charconv>

namespace tavolk::mapmaker {

namespace {

// Strips only spaces and tabs, so a trailing '\r' stays and makes the number readers fail.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

// Gives a 1-based column, with 0 for absent, so callers test "> 0"; "ab||" with "||" gives 3.
int column(std::string_view line, std::string_view pattern) {
    const std::size_t at = line.find(pattern);
    return at == std::string_view::npos ? 0 : int(at) + 1;
}

// Columns from..to are inclusive and 1-based; substr cuts a range running past the end, so "12"
// with 1..3 gives "12", while a bad range gives "".
std::string columns(const std::string& line, int from, int to) {
    if (from < 1 || to < from || std::size_t(from) > line.size()) return {};
    return line.substr(std::size_t(from - 1), std::size_t(to - from + 1));
}

// "12x" and "" give nothing; from_chars takes a leading '-' but not '+'.
std::optional<int> decimal(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool isNameLine(const std::string& line) { return column(line, "is file:") > 0; }
bool isBlockLine(const std::string& line) { return column(line, "||") > 0; }
bool isCountLine(const std::string& line) { return column(line, "detected") > 0; }
bool isModeIndexLine(const std::string& line) { return column(line, "Mode Index") > 0; }

// Only the first "+" in the line is looked at.
bool blockGood(const std::string& line) {
    const int plus = column(line, "+");
    return plus == kMarkColumn;
}

// "  7||..." gives 7 from its first three columns.
std::optional<int> blockNumber(const std::string& line) { return decimal(columns(line, 1, 3)); }

// A missing or unreadable row among the first four gives nothing.
std::optional<std::vector<double>> modeScores(const std::vector<std::string>& lines, std::size_t index) {
    // The log is written in the "C" locale; from_chars reads it so whatever
    // the desktop's locale is.
    auto score = [&](std::size_t row) -> std::optional<double> {
        if (index + 1 + row >= lines.size()) return std::nullopt;
        const std::string text = columns(lines[index + 1 + row], kScoreFrom, kScoreTo);
        const std::string_view t = trimmed(text);
        double value = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
        if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
        return value;
    };
    std::vector<double> scores;
    for (std::size_t row = 0; row < 4; ++row) {
        const auto s = score(row);
        if (!s) return std::nullopt;
        scores.push_back(*s);
    }
    // Logs from before the weak-signal mode end the block after four rows.
    if (const auto weak = score(4)) scores.push_back(*weak);
    return scores;
}

// Only a score strictly above every other wins, so a tie for first gives nothing; {1,5,2,3} gives
// 20, and scores past the fifth are ignored.
std::optional<int> redundancyOf(const std::vector<double>& scores) {
    static constexpr int kPercent[5] = {10, 20, 40, 70, 100};
    const std::size_t n = std::min<std::size_t>(scores.size(), 5);
    for (std::size_t i = 0; i < n; ++i) {
        bool greatest = true;
        for (std::size_t j = 0; j < n; ++j)
            if (j != i && !(scores[i] > scores[j])) greatest = false;
        if (greatest) return kPercent[i];
    }
    return std::nullopt;
}

// The prefix must open the line and the rest must be a whole number from 1 to 255.
std::optional<int> sentNameLength(const std::string& line) {
    static constexpr std::string_view kPrefix = "Transmitted name length:";
    if (line.compare(0, kPrefix.size(), kPrefix) != 0) return std::nullopt;
    const auto n = decimal(std::string_view(line).substr(kPrefix.size()));
    if (!n || *n < 1 || *n > 255) return std::nullopt;
    return n;
}

}  // namespace tavolk::mapmaker
