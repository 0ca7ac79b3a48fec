#pragma once
// The files of the Bad Block Report as they travel between stations: the
// report (a ".bbr" written by MapMaker, sent on air as "bbreport.rpt") and the
// block file, whose name carries the file name and the block numbers. Both
// arrive from the air, so everything read here is checked before a byte of a
// file is cut or patched by it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "repair/block_geometry.h"

namespace tavolk {

constexpr int kMaxReportBlocks = 50;
constexpr std::int64_t kFileBufferSize = 200000;  // the file being cut or patched
constexpr std::int64_t kBlockBufferSize = 50000;  // a received block file
constexpr std::size_t kMaxFileNameLength = 255;
constexpr const char* kRequestFileName = "bbreport.rpt";
constexpr const char* kReportFolder = "corrupt-#1";

// The request held in memory: what one report file says.
struct BbrRequest {
    std::string caller;                 // line 1
    std::string fileName;               // line 2, reduced to a bare file name
    std::int32_t fileSize = 0;          // line 3: S
    std::int32_t blockSize = 0;         // line 4: B
    std::int32_t totalBlocks = 0;       // line 5: T
    std::int32_t count = 0;             // line 6: N
    std::vector<std::uint16_t> blocks;  // lines 7 .. 6 + N, at most 50

    BlockGeometry geometry() const { return {int(fileName.size()), fileSize, blockSize, totalBlocks}; }
    // The bytes a block file for this request holds.
    std::int64_t blockFileSize() const;
};

// Reads a report. `problem` stays empty when the report can be served or
// applied; otherwise it says why not, and the request holds what was read
// before the fault. A missing file reads as an empty request.
BbrRequest readReport(const std::filesystem::path& file, std::string& problem);

// Why a request cannot cut or patch a file, or "" when every block lies
// inside a file of the request's size.
std::string checkRequest(const BbrRequest& r);

// "BBR-" name "-#-" T "-" N "-" then each block and "-", then ".rpt".
std::string blockFileName(const BbrRequest& r);

// What a received block file's name says. `complete` is false when the name
// does not follow the format (the numbers are then what could be read).
struct BlockFileName {
    std::string fileName;          // as written in the name, not yet reduced
    std::int64_t totalBlocks = 0;  // T'
    std::int64_t count = 0;        // N'
    std::vector<std::uint16_t> blocks;
    bool complete = false;
};
BlockFileName parseBlockFileName(const std::string& name);

// Each number followed by `separator`: "3  17  " or "3;17;".
std::string blockListText(const std::vector<std::uint16_t>& blocks, const std::string& separator);

}  // namespace tavolk
