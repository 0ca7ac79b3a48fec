#include "rx/decoder_log.h"

#include <algorithm>
#include <fstream>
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
    }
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
