// libFuzzer target for the name of a received piece of a split file ("kkOFnn"
// types), as the decode monitor takes it from the decoder log's name line:
// reduced to a bare name, its type read, the piece number shown and the file
// copied into "rx-split"; then the status window's reading of the name and the
// safe name its set would be joined under.
#include <cstdint>

#include "fuzz_input.h"
#include "names/station_names.h"
#include "repair/split_rules.h"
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
    const auto piece = split::parsePieceName(rx);
    if (!piece) return 0;
    fuzz::require(piece->piece >= 1 && piece->piece <= piece->count && piece->count <= split::kMaxPieces,
                  "a piece lies within its set of at most 20");
    fuzz::require(equalsNoCase(split::pieceName(piece->base, piece->piece, piece->count), rx),
                  "the piece is named by its base, number and count");
    const std::string joined = names::safeReceivedName(bareFileName(piece->base));
    if (!joined.empty()) {
        fuzz::require(fuzz::isBareName(joined), "the joined file stays in the install folder");
        fuzz::require(!names::isStationFolderName(joined) && !names::isLoadableOrRunnable(joined),
                      "the joined file never takes a station name nor a runnable one");
    }
    return 0;
}
