#pragma once
// A reception the station has decided (decoded, repaired, or joined from
// pieces) goes into the station's reception log (tools/reception_log.h),
// with where it is kept and what is known of how it came.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/operator.h"
#include "rx/receive_chain.h"

namespace tavolk {

struct ReceptionFigures {
    int redundancy = 0;  // 0 when unknown
    int blocks = -1;     // -1 when unknown
    int badBlocks = -1;  // -1 when unknown
    bool repaired = false;
    int pieces = 0;  // joined from this many pieces
};

// Where the RX file of `rx` is kept, from the station folder: the copy the
// autosave made, or else the file itself in the station folder.
std::string keptAt(const RxState& rx);

// Appends one line for the file at `keptAt` (from the station folder
// `install`) of `size` bytes, stamped with the local time now. A log that
// cannot be written is told to the operator; the reception goes on.
void logReception(const std::filesystem::path& install, const std::string& keptAt, std::int64_t size,
                  const ReceptionFigures& figures, Operator& op);

// The local time now as the log writes it, "2026-12-13 20:15:02".
std::string receptionTimeNow();

}  // namespace tavolk
