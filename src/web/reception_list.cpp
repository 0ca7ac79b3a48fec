/*
 * Builds the receptions the listening page lists and writes them as the JSON the page reads.
 * listReceptions first reads the reception log into a map keyed by "folder/name". It then walks
 * both reception folders, letting each entry through only if receptionFile accepts it, and moves
 * any matching log record onto the entry. Log records left over become entries with no folder.
 * Everything is sorted newest first and cut to the limit. receptionsJson turns each entry into one
 * object, writing null wherever a value is unknown.
 */
#include "web/reception_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <system_error>

#include "rx/received_files.h"
#include "tools/file_ops.h"
#include "web/json.h"
#include "web/reception_folders.h"

namespace tavolk::web {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kTextLines = 6, kTextColumns = 80;

// The modification time of a file in seconds since the epoch; 0 when unknown.
std::int64_t modifiedSeconds(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? std::int64_t(st.st_mtime) : 0;
}

std::string localTimeText(std::int64_t seconds) {
    const std::time_t t = seconds;
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// "2026-12-13 20:15:02" as seconds of the local time; 0 when it does not read so.
std::int64_t secondsOfText(const std::string& text) {
    std::tm local{};
    if (!strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &local)) return 0;
    // -1 lets mktime work out for itself whether summer time applied at that moment.
    local.tm_isdst = -1;
    return std::int64_t(std::mktime(&local));
}

// A negative figure, such as the -1 size of an unknown file, is written as JSON null.
std::string figure(std::int64_t value) { return value < 0 ? "null" : std::to_string(value); }

}  // namespace

std::vector<Reception> listReceptions(const fs::path& stationFolder, const PictureFiles& pictures, std::size_t limit) {
    // The latest line of the log for each file.
    std::map<std::string, ReceptionRecord> logged;
    // The log is read in order, so a later line for the same file overwrites the earlier one; only
    // the latest line is kept.
    for (ReceptionRecord& r : readReceptionLog(stationFolder)) logged[r.file] = std::move(r);

    std::vector<Reception> list;
    for (const char* folder : kReceptionFolders) {
        std::error_code ec;
        // The error_code form means a missing reception folder only sets ec and ends this loop; it
        // does not throw. A failing increment also ends the walk.
        for (fs::directory_iterator it(stationFolder / folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            const auto file = receptionFile(stationFolder, folder, name);
            if (!file) continue;
            Reception r;
            r.name = name;
            r.folder = folder;
            r.size = sizeOfFile(*file);
            r.modified = modifiedSeconds(*file);
            r.time = localTimeText(r.modified);
            const std::string type = upperExtension(name);
            r.picture = pictures.canLoad(name);
            r.text = ReceivedFiles::isTextType(type);
            if (r.text) r.firstLines = ReceivedFiles::firstLines(*file, kTextLines, kTextColumns);
            if (auto l = logged.find(std::string(folder) + "/" + name); l != logged.end()) {
                r.logged = l->second;
                // The logged time replaces the file's modification time as the text shown. The
                // modified field stays the file's, so it still decides the order and the thumbnail
                // URL.
                r.time = l->second.time;
                // Erasing the match leaves only records with no kept file for the loop below.
                logged.erase(l);
            }
            list.push_back(std::move(r));
        }
    }
    // Receptions of the log whose file is not kept in a reception folder.
    for (auto& [path, record] : logged) {
        Reception r;
        r.name = bareFileName(path);
        if (r.name.empty()) continue;
        r.size = record.size;
        r.time = record.time;
        // A logged time that does not parse gives 0, which places the entry after every dated one.
        r.modified = secondsOfText(record.time);
        r.logged = record;
        list.push_back(std::move(r));
    }
    // Newest first. Equal times fall back to the name ascending: two entries both modified at 100
    // list "a.jpg" before "b.jpg".
    std::stable_sort(list.begin(), list.end(), [](const Reception& a, const Reception& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.name < b.name;
    });
    if (list.size() > limit) list.resize(limit);
    return list;
}

std::string receptionsJson(const std::vector<Reception>& receptions) {
    std::string json = "[";
    for (const Reception& r : receptions) {
        // The text starts as "[", so a comma goes before every object except the first.
        if (json.size() > 1) json += ",";
        const bool kept = !r.folder.empty();
        // Only the name is encoded; the folder is always one of the fixed reception folder names.
        const std::string path = kept ? r.folder + "/" + urlEncoded(r.name) : std::string();
        json += "{\"name\":" + jsonString(r.name);
        json += ",\"folder\":" + (kept ? jsonString(r.folder) : "null");
        json += ",\"size\":" + figure(r.size);
        json += ",\"time\":" + jsonString(r.time);
        json += ",\"url\":" + (kept ? jsonString("/files/" + path) : "null");
        json += ",\"thumbnail\":" +
                (kept && r.picture ? jsonString("/thumbnails/" + path + "?v=" + std::to_string(r.modified)) : "null");
        json += std::string(",\"kind\":") + (r.picture ? "\"picture\"" : r.text ? "\"text\"" : "\"file\"");
        if (r.logged) {
            const ReceptionRecord& l = *r.logged;
            // A mode of 0 or below is written as null.
            json += ",\"mode\":" + (l.mode > 0 ? std::to_string(l.mode) : "null");
            json += ",\"blocks\":" + figure(l.blocks);
            json += ",\"badBlocks\":" + figure(l.badBlocks);
            json += std::string(",\"repaired\":") + (l.repaired ? "true" : "false");
            json += ",\"pieces\":" + std::to_string(l.pieces);
        } else {
            json += ",\"mode\":null,\"blocks\":null,\"badBlocks\":null,\"repaired\":null,\"pieces\":null";
        }
        if (r.text) {
            json += ",\"lines\":[";
            for (std::size_t i = 0; i < r.firstLines.size(); ++i) json += (i ? "," : "") + jsonString(r.firstLines[i]);
            json += "]";
        }
        json += "}";
    }
    return json + "]";
}

}  // namespace tavolk::web
