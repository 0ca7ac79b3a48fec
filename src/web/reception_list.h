#pragma once
// The receptions the listening page shows, newest first: every file of the
// reception folders, with what the reception log knows of it (mode, blocks,
// bad blocks, repaired, pieces), and the logged receptions whose file is not
// kept there (a reception with bad blocks the autosave left out).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "imaging/picture_files.h"
#include "tools/reception_log.h"

namespace tavolk::web {

struct Reception {
    std::string name;    // the file's bare name
    std::string folder;  // its reception folder; empty when the file is not kept in one
    std::int64_t size = -1;
    std::string time;           // local, "2026-12-13 20:15:02"
    std::int64_t modified = 0;  // seconds since the epoch, for the order and the thumbnails' URLs
    bool picture = false;
    bool text = false;
    std::vector<std::string> firstLines;    // of a text
    std::optional<ReceptionRecord> logged;  // the log's latest line for this file
};

// At most `limit` receptions, newest first.
std::vector<Reception> listReceptions(const std::filesystem::path& stationFolder, const PictureFiles& pictures,
                                      std::size_t limit = 500);

// The JSON array of `receptions` for GET /api/receptions.
std::string receptionsJson(const std::vector<Reception>& receptions);

}  // namespace tavolk::web
