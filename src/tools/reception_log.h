#pragma once
// The reception log "receptions.csv" in the station folder: one line per
// reception (decoded, repaired, or joined from pieces), so receptions can be
// reported and counted. Written by the receive side, read by the listening
// page and by any spreadsheet. Comma-separated, RFC 4180 quoting: names from
// the air may hold commas, quotes and line ends. A line that does not read
// as a reception is skipped, never fatal.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavolk {

inline constexpr const char* kReceptionLogName = "receptions.csv";
inline constexpr const char* kReceptionLogHeader = "time,file,size,mode,blocks,bad blocks,repaired,pieces";

struct ReceptionRecord {
    std::string time;        // local time, "2026-12-13 20:15:02"
    std::string file;        // where it is kept, from the station folder, "/" between parts ("autosave/pic.jp2")
    std::int64_t size = -1;  // bytes; -1 when unknown
    int mode = 0;            // the redundancy of the transmission in percent (10, 20, 40, 70); 0 when unknown
    int blocks = -1;         // -1 when unknown
    int badBlocks = -1;      // -1 when unknown
    bool repaired = false;   // mended by MapMaker or by a block file of the Bad Block Report
    int pieces = 0;          // joined from this many pieces of a split file; 0 for a file sent whole
    bool operator==(const ReceptionRecord&) const = default;
};

// One line of the log, with its line end; unknown figures are empty fields.
std::string receptionLogLine(const ReceptionRecord& record);
// Appends one reception to the log of `stationFolder` in one write to the
// end of the file (the header first, when the file is new). False with the
// reason in `error` when it cannot be written.
bool appendReception(const std::filesystem::path& stationFolder, const ReceptionRecord& record, std::string& error);
// The receptions of a log's text, in the order written; the header and
// every record that does not read as a reception are skipped.
std::vector<ReceptionRecord> parseReceptionLog(std::string_view text);
// The receptions of the log of `stationFolder`; none when there is no log.
std::vector<ReceptionRecord> readReceptionLog(const std::filesystem::path& stationFolder);

}  // namespace tavolk
