#include "rx/decoder_log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <optional>
#include <string_view>

#include "names/station_names.h"
#include "tools/file_ops.h"
#include "tools/rdft_files.h"

namespace tavolk {

namespace {

constexpr std::size_t kFirstBlockLine = 20;
constexpr std::size_t kBadMarkColumn = 71;  // character 72
constexpr std::size_t kNameColumn = 24;     // character 25
// The whole name as the decoder wrote it (a transmission carries at most 255
// characters): a cut name would point at no file, and block files of the Bad
// Block Report carry long names.
constexpr std::size_t kNameLength = 255;

constexpr std::size_t kScoreColumn = 15, kScoreWidth = 8;  // characters 16 to 23
constexpr int kRedundancies[4] = {10, 20, 40, 70};         // the four "Mode Index" rows, in order

// A number standing alone in `text` between blanks; nothing otherwise.
template <typename T>
std::optional<T> numberIn(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The redundancy whose score, in the four rows after "Mode Index", is
// greater than the other three; 0 on a tie or a row that holds no number.
int redundancyOfLog(const std::vector<std::string>& lines) {
    const auto index =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Mode Index", 0) == 0; });
    if (index == lines.end() || lines.end() - index <= 4) return 0;
    std::array<double, 4> scores{};
    for (std::size_t row = 0; row < 4; ++row) {
        const std::string& line = *(index + 1 + std::ptrdiff_t(row));
        const auto score = line.size() > kScoreColumn
                               ? numberIn<double>(std::string_view(line).substr(kScoreColumn, kScoreWidth))
                               : std::nullopt;
        if (!score) return 0;
        scores[row] = *score;
    }
    const auto best = std::max_element(scores.begin(), scores.end());
    if (std::count(scores.begin(), scores.end(), *best) > 1) return 0;
    return kRedundancies[best - scores.begin()];
}

}  // namespace

bool DecoderLog::badBlocksReported() const {
    return status.size() >= 7 && status.compare(4, 3, "bad") == 0 && status.compare(0, 3, "  0") != 0;
}

DecoderLog interpretDecoderLog(std::vector<std::string> lines, bool acceptBadBlocks) {
    DecoderLog log;
    log.lines = std::move(lines);
    const std::size_t n = log.lines.size();
    if (n >= 1) {
        log.lastLine = log.lines[n - 1];
        log.status = log.lastLine.substr(0, 7);
        // "  2 bad blocks, total of blocks: 40"
        const std::string total = "total of blocks:";
        const std::size_t at = log.lastLine.find(total);
        if (log.badBlocksReported() || log.clean()) log.badBlocks = numberIn<int>(log.status.substr(0, 3)).value_or(-1);
        if (at != std::string::npos)
            log.blocks = numberIn<int>(std::string_view(log.lastLine).substr(at + total.size())).value_or(-1);
    }
    log.redundancy = redundancyOfLog(log.lines);
    // A log too short to hold a name line says nothing about a file.
    if (n < 3) return log;

    for (std::size_t i = kFirstBlockLine; i + 1 < n; ++i) {
        const std::string& line = log.lines[i];
        if (line.compare(0, 5, "  0  ") == 0 && line.size() > kBadMarkColumn &&
            (line[kBadMarkColumn] == '*' || line[kBadMarkColumn] == '-'))
            log.blockZeroBad = true;
    }

    for (std::size_t i = 0; i < std::min(n, kFirstBlockLine); ++i)
        if (log.lines[i].rfind(names::kSentAsPrefix, 0) == 0)
            log.sentName = log.lines[i].substr(std::string_view(names::kSentAsPrefix).size());
    for (std::size_t i = 0; i < n; ++i)
        if (log.lines[i].rfind(names::kBlockZeroLostPrefix, 0) == 0) log.blockZeroLostNameKept = log.blockZeroBad;

    const std::string& nameLine = log.lines[n - 3];
    if (nameLine.compare(0, 4, "Deco") == 0 && nameLine.size() > kNameColumn)
        log.rxFile = nameLine.substr(kNameColumn, kNameLength);
    // Whatever the sender called the file, the station only ever uses a bare
    // name in its own folders, and never one of its own files' names.
    log.rxFile = bareFileName(log.rxFile);
    if (names::isStationFolderName(log.rxFile)) log.rxFile.clear();

    if (log.rxFile.empty() || equalsNoCase(log.rxFile, rdft::kDefaultOutputName))
        log.outcome = DecodeOutcome::Failed;
    else if (log.clean())
        log.outcome = DecodeOutcome::Clean;
    else if (acceptBadBlocks && log.status.size() >= 7 && log.status.compare(4, 3, "bad") == 0)
        log.outcome = DecodeOutcome::Accepted;
    else
        log.outcome = DecodeOutcome::Failed;
    return log;
}

std::string summaryForStatusLine(const std::string& lastLine) {
    std::string shown = lastLine;
    const std::string total = "total of blocks:";
    const std::size_t at = shown.find(total);
    if (at != std::string::npos && at + total.size() < shown.size() && shown[at + total.size()] != ' ')
        shown.insert(at + total.size(), " ");
    return shown;
}

}  // namespace tavolk
