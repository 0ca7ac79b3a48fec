// libFuzzer target for the name of a received block file
// ("BBR-<name>-#-T-N-b1-...-.rpt", from the air), read before a byte of the
// corrupt copy is patched by it.
#include <cstdint>

#include "fuzz_input.h"
#include "repair/report_file.h"

using namespace tavolk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    const BlockFileName p = parseBlockFileName(name);
    fuzz::require(p.blocks.size() <= std::size_t(kMaxReportBlocks), "at most 50 blocks");
    fuzz::require(p.fileName.size() <= name.size(), "the file name lies within the name");
    for (std::uint16_t b : p.blocks) fuzz::require(b >= 1, "block numbers from 1");
    if (p.complete) {
        fuzz::require(p.count >= 0 && p.blocks.size() == std::size_t(p.count), "a whole name lists its count");
        fuzz::require(name.compare(4, p.fileName.size(), p.fileName) == 0, "the file name follows BBR-");
    }
    return 0;
}
