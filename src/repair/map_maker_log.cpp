#include "repair/map_maker_log.h"

#include <charconv>

namespace tavolk::mapmaker {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

int column(std::string_view line, std::string_view pattern) {
    const std::size_t at = line.find(pattern);
    return at == std::string_view::npos ? 0 : int(at) + 1;
}

std::string columns(const std::string& line, int from, int to) {
    if (from < 1 || to < from || std::size_t(from) > line.size()) return {};
    return line.substr(std::size_t(from - 1), std::size_t(to - from + 1));
}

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

bool blockGood(const std::string& line) {
    const int plus = column(line, "+");
    return plus == kMarkColumn;
}

std::optional<int> blockNumber(const std::string& line) { return decimal(columns(line, 1, 3)); }

std::optional<std::array<double, 4>> modeScores(const std::vector<std::string>& lines, std::size_t index) {
    if (index + 4 >= lines.size()) return std::nullopt;
    std::array<double, 4> scores{};
    for (std::size_t row = 0; row < 4; ++row) {
        // The log is written in the "C" locale; from_chars reads it so whatever
        // the desktop's locale is.
        const std::string text = columns(lines[index + 1 + row], kScoreFrom, kScoreTo);
        const std::string_view t = trimmed(text);
        if (t.empty()) return std::nullopt;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), scores[row]);
        if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    }
    return scores;
}

std::optional<int> redundancyOf(const std::array<double, 4>& scores) {
    static constexpr int kPercent[4] = {10, 20, 40, 70};
    for (std::size_t i = 0; i < 4; ++i) {
        bool greatest = true;
        for (std::size_t j = 0; j < 4; ++j)
            if (j != i && !(scores[i] > scores[j])) greatest = false;
        if (greatest) return kPercent[i];
    }
    return std::nullopt;
}

std::optional<int> sentNameLength(const std::string& line) {
    static constexpr std::string_view kPrefix = "Transmitted name length:";
    if (line.compare(0, kPrefix.size(), kPrefix) != 0) return std::nullopt;
    const auto n = decimal(std::string_view(line).substr(kPrefix.size()));
    if (!n || *n < 1 || *n > 255) return std::nullopt;
    return n;
}

}  // namespace tavolk::mapmaker
