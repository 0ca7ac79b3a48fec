// libFuzzer target for a Bad Block Report request ("bbreport.rpt", from the
// air). A request found usable must cut only whole blocks inside a file of
// its size, and the block file named for it must read back as the request.
#include <cstdint>

#include "fuzz_input.h"
#include "repair/report_file.h"

using namespace tavolk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem;
    const BbrRequest r = readReport(fuzz::inputFile(data, size), problem);
    fuzz::require(r.blocks.size() <= std::size_t(kMaxReportBlocks), "at most 50 blocks held");
    fuzz::require(r.fileName.empty() || fuzz::isBareName(r.fileName), "requested name is bare");
    if (!problem.empty()) return 0;
    fuzz::require(checkRequest(r).empty(), "a usable request passes the check");
    fuzz::require(r.blocks.size() == std::size_t(r.count) && r.count >= 1, "the count matches the blocks");
    fuzz::require(r.blockFileSize() >= 1 && r.blockFileSize() <= kBlockBufferSize, "block file fits its buffer");
    const BlockGeometry g = r.geometry();
    for (std::uint16_t b : r.blocks)
        fuzz::require(g.fileOffset(b) >= 0 && g.fileOffset(b) + g.blockLength(b) <= r.fileSize,
                      "block inside the file");

    const std::string name = blockFileName(r);
    const BlockFileName back = parseBlockFileName(name);
    fuzz::require(back.complete, "the block file name reads back whole");
    fuzz::require(back.totalBlocks == r.totalBlocks && back.count == r.count && back.blocks == r.blocks,
                  "the block file name gives back the blocks");
    fuzz::require(back.fileName == r.fileName, "the block file name gives back the file name");
    return 0;
}
