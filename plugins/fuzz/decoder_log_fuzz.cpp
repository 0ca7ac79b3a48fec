// libFuzzer target for the decoder log "wkqv.txt": the file the decoder
// leaves, read as the decode monitor reads it. Its name line comes from the
// air. Whatever it holds, the outcome and the received name must be usable.
#include <cstdint>

#include "fuzz_input.h"
#include "names/station_names.h"
#include "rx/decoder_log.h"
#include "tools/file_ops.h"
#include "tools/rdft_files.h"

using namespace tavolk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> lines = readTextLines(fuzz::inputFile(data, size));
    for (bool acceptBadBlocks : {false, true}) {
        const DecoderLog log = interpretDecoderLog(lines, acceptBadBlocks);
        fuzz::require(log.lines.size() == lines.size(), "every line kept");
        fuzz::require(log.status.size() <= 7, "status of at most 7 characters");
        fuzz::require(log.rxFile.empty() || fuzz::isBareName(log.rxFile), "received name is bare");
        fuzz::require(!names::isStationFolderName(log.rxFile), "received name is none of the station's own");
        fuzz::require(log.rxFile.size() <= 255, "received name of at most 255 characters");
        if (log.outcome != DecodeOutcome::Failed) {
            fuzz::require(!log.rxFile.empty(), "a decoded file has a name");
            fuzz::require(!equalsNoCase(log.rxFile, rdft::kDefaultOutputName),
                          "a decoded file is not the default output");
        }
        if (log.outcome == DecodeOutcome::Clean) fuzz::require(log.clean(), "clean outcome on a clean status");
        if (log.outcome == DecodeOutcome::Accepted)
            fuzz::require(acceptBadBlocks, "bad blocks accepted only when asked");
    }
    return 0;
}
