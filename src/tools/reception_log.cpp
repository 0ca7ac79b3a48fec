#include "tools/reception_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>

#include "tools/file_replace.h"

namespace tavolk {

namespace {

constexpr std::size_t kFields = 8;

// A field in quotes when it holds anything a reader could take for the
// end of the field or of the line; quotes inside are doubled.
std::string field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string number(std::int64_t value) { return value < 0 ? std::string() : std::to_string(value); }

// One record from `at`: its fields, and `at` moved past its line end.
// Nothing when a quoted field never ends or a quote stands where it cannot.
std::optional<std::vector<std::string>> readRecord(std::string_view text, std::size_t& at) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    bool afterQuoted = false;  // a closing quote was read: only a comma or the line end may follow
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (quoted) {
            if (c != '"') {
                fields.back() += c;
            } else if (at + 1 < text.size() && text[at + 1] == '"') {
                fields.back() += '"';
                ++at;
            } else {
                quoted = false;
                afterQuoted = true;
            }
        } else if (c == ',') {
            fields.emplace_back();
            afterQuoted = false;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
            ++at;
            return fields;
        } else if (afterQuoted) {
            return std::nullopt;
        } else if (c == '"') {
            if (!fields.back().empty()) return std::nullopt;
            quoted = true;
        } else {
            fields.back() += c;
        }
    }
    if (quoted) return std::nullopt;
    return fields;
}

// A whole number of `text`, or `unknown` for an empty field.
template <typename T>
std::optional<T> figure(const std::string& text, T unknown) {
    if (text.empty()) return unknown;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

std::optional<ReceptionRecord> recordOf(const std::vector<std::string>& f) {
    if (f.size() != kFields || f[0].empty() || f[1].empty()) return std::nullopt;
    ReceptionRecord r;
    r.time = f[0];
    r.file = f[1];
    const auto size = figure<std::int64_t>(f[2], -1);
    const auto mode = figure<int>(f[3], 0);
    const auto blocks = figure<int>(f[4], -1);
    const auto bad = figure<int>(f[5], -1);
    const auto pieces = figure<int>(f[7], 0);
    if (!size || !mode || !blocks || !bad || !pieces) return std::nullopt;
    if (f[6] != "yes" && f[6] != "no") return std::nullopt;
    r.size = *size;
    r.mode = *mode;
    r.blocks = *blocks;
    r.badBlocks = *bad;
    r.repaired = f[6] == "yes";
    r.pieces = *pieces;
    return r;
}

}  // namespace

std::string receptionLogLine(const ReceptionRecord& r) {
    std::string line = field(r.time) + ',' + field(r.file) + ',' + number(r.size) + ',' +
                       (r.mode > 0 ? std::to_string(r.mode) : std::string()) + ',' + number(r.blocks) + ',' +
                       number(r.badBlocks) + ',' + (r.repaired ? "yes" : "no") + ',' +
                       (r.pieces > 0 ? std::to_string(r.pieces) : std::string());
    return line + '\n';
}

bool appendReception(const std::filesystem::path& stationFolder, const ReceptionRecord& record, std::string& error) {
    const std::filesystem::path log = stationFolder / kReceptionLogName;
    // Never through a link: the log is the station's own file.
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "Cannot write file \"" + log.string() + "\": " + systemReason(errno);
        return false;
    }
    std::string text = receptionLogLine(record);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size == 0) text = std::string(kReceptionLogHeader) + '\n' + text;
    // One write of the whole line: a reader never sees half of it beside another.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "Cannot write file \"" + log.string() + "\": " + systemReason(n < 0 ? errno : ENOSPC);
            ::close(fd);
            return false;
        }
        done += std::size_t(n);
    }
    if (::close(fd) != 0) {
        error = "Cannot write file \"" + log.string() + "\": " + systemReason(errno);
        return false;
    }
    return true;
}

std::vector<ReceptionRecord> parseReceptionLog(std::string_view text) {
    std::vector<ReceptionRecord> records;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = at;
        const auto fields = readRecord(text, at);
        if (const auto r = fields ? recordOf(*fields) : std::nullopt) {
            records.push_back(*r);
            continue;
        }
        // Not a reception (the header, or a damaged line): read on from the
        // next line, so that one bad quote costs one line and not the rest.
        const std::size_t end = text.find('\n', start);
        at = end == std::string_view::npos ? text.size() : end + 1;
    }
    return records;
}

std::vector<ReceptionRecord> readReceptionLog(const std::filesystem::path& stationFolder) {
    std::ifstream in(stationFolder / kReceptionLogName, std::ios::binary);
    if (!in) return {};
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parseReceptionLog(text);
}

}  // namespace tavolk
