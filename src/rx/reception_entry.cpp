/*
 * Puts a decided reception in the reception log. keptAt picks where the file is kept, and
 * logReception stamps a record with the local time now and the reception figures, then appends it.
 * An empty kept-at place logs nothing, and a failed append only reaches the operator as an error.
 */
#include "rx/reception_entry.h"

#include <ctime>

#include "tools/reception_log.h"

namespace tavolk {

std::string keptAt(const RxState& rx) {
    if (rx.autosaved && !rx.autosavedAs.empty()) return "autosave/" + rx.autosavedAs;
    return rx.rxFile;
}

std::string receptionTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct, so no shared static buffer is involved.
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

void logReception(const std::filesystem::path& install, const std::string& keptAt, std::int64_t size,
                  const ReceptionFigures& figures, Operator& op) {
    if (keptAt.empty()) return;
    const ReceptionRecord record{.time = receptionTimeNow(),
                                 .file = keptAt,
                                 .size = size,
                                 .mode = figures.redundancy,
                                 .blocks = figures.blocks,
                                 .badBlocks = figures.badBlocks,
                                 .repaired = figures.repaired,
                                 .pieces = figures.pieces};
    std::string error;
    if (!appendReception(install, record, error)) op.error(error);
}

}  // namespace tavolk
