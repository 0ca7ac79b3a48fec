// libFuzzer target for the name of a received piece of a split file ("kkOFnn"
// types), as the decode monitor takes it from the decoder log's name line:
// reduced to a bare name, its type read, the piece number shown and the file
// copied into "rx-split".
#include <cstdint>

#include "fuzz_input.h"
#include "names/station_names.h"
#include "rx/receive_chain.h"
#include "tools/file_ops.h"

using namespace tavolk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string sent(reinterpret_cast<const char*>(data), size);
    const std::string rx = bareFileName(sent);
    if (rx.empty() || names::isStationFolderName(rx)) return 0;
    fuzz::require(fuzz::isBareName(rx), "received name is bare");
    const std::string type = upperExtension(rx);
    if (!isSplitPieceType(type)) return 0;
    fuzz::require(type.size() == 6 && type.compare(2, 2, "OF") == 0, "a piece type reads kkOFnn");
    const std::filesystem::path install = "/station";
    const std::filesystem::path copy = install / "rx-split" / rx;
    fuzz::require(copy.parent_path() == install / "rx-split" && copy.filename() == rx, "the copy stays in rx-split");
    return 0;
}
