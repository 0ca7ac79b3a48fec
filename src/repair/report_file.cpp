#include "repair/report_file.h"

#include <optional>

#include "tools/file_ops.h"

namespace tavolk {

namespace {

// A decimal number as the report writes it: digits only, blanks around
// tolerated. Nine digits at most, so it always fits.
std::optional<std::int64_t> decimal(const std::string& text) {
    std::size_t a = text.find_first_not_of(' ');
    std::size_t b = text.find_last_not_of(' ');
    if (a == std::string::npos) return std::nullopt;
    const std::string digits = text.substr(a, b - a + 1);
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    std::int64_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::optional<std::uint16_t> blockNumber(const std::string& text) {
    const auto v = decimal(text);
    if (!v || *v < 1 || *v > 65535) return std::nullopt;
    return std::uint16_t(*v);
}

}  // namespace

std::int64_t BbrRequest::blockFileSize() const {
    const BlockGeometry g = geometry();
    std::int64_t total = 0;
    for (std::uint16_t b : blocks) total += g.blockLength(b);
    return total;
}

BbrRequest readReport(const std::filesystem::path& file, std::string& problem) {
    BbrRequest r;
    problem.clear();
    const std::vector<std::string> lines = readTextLines(file);
    auto line = [&](std::size_t n) { return n <= lines.size() ? lines[n - 1] : std::string(); };
    r.caller = line(1);
    r.fileName = bareFileName(line(2));
    const auto size = decimal(line(3));
    const auto blockSize = decimal(line(4));
    const auto total = decimal(line(5));
    const auto count = decimal(line(6));
    if (lines.size() < 6 || !size || !blockSize || !total || !count) {
        problem = "the report cannot be read";
        return r;
    }
    // Each value fits 32 bits: nine digits at most.
    r.fileSize = std::int32_t(*size);
    r.blockSize = std::int32_t(*blockSize);
    r.totalBlocks = std::int32_t(*total);
    r.count = std::int32_t(*count);
    if (r.count > kMaxReportBlocks) {
        // The list holds 50; a longer request is refused rather than cut, since
        // a cut one could never match at the requester.
        problem = "more than 50 blocks";
        for (std::size_t i = 0; i < std::size_t(kMaxReportBlocks) && 7 + i <= lines.size(); ++i)
            if (auto b = blockNumber(lines[6 + i])) r.blocks.push_back(*b);
        return r;
    }
    for (int i = 0; i < r.count; ++i) {
        const auto b = blockNumber(line(std::size_t(7 + i)));
        if (!b) {
            problem =
                std::size_t(7 + i) > lines.size() ? "the report cannot be read" : "a block number is out of range";
            return r;
        }
        r.blocks.push_back(*b);
    }
    problem = checkRequest(r);
    return r;
}

std::string checkRequest(const BbrRequest& r) {
    if (r.fileName.empty() || r.fileName.size() > kMaxFileNameLength) return "the file name is not valid";
    if (r.blockSize != 274 && r.blockSize != 242 && r.blockSize != 178 && r.blockSize != 92)
        return "the block size is not valid";
    if (r.fileSize < 1 || r.fileSize > kFileBufferSize) return "the file size is not valid";
    if (r.count < 1 || r.blocks.size() != std::size_t(r.count)) return "no blocks";
    if (r.count > kMaxReportBlocks) return "more than 50 blocks";
    const BlockGeometry g = r.geometry();
    for (std::uint16_t b : r.blocks) {
        // Block 0 carries the header and is never repeated; every other block
        // must lie wholly inside a file of S bytes.
        if (b < 1 || b > r.totalBlocks - 1) return "a block lies outside the file";
        const std::int64_t offset = g.fileOffset(b);
        const std::int64_t length = g.blockLength(b);
        if (offset < 0 || length < 1 || length > r.blockSize || offset + length > r.fileSize)
            return "a block lies outside the file";
    }
    return {};
}

std::string blockFileName(const BbrRequest& r) {
    std::string name =
        "BBR-" + r.fileName + "-#-" + std::to_string(r.totalBlocks) + "-" + std::to_string(r.count) + "-";
    for (std::uint16_t b : r.blocks) name += std::to_string(b) + "-";
    return name + ".rpt";
}

BlockFileName parseBlockFileName(const std::string& name) {
    BlockFileName p;
    if (name.size() < 4) return p;
    // The numbers after the name never hold a "#", so the last "-#-" is the
    // one that ends the name, even when the name holds one itself.
    const std::size_t mark = name.rfind("-#-");
    if (mark == std::string::npos || mark < 4) {
        p.fileName = name.substr(4);
        return p;
    }
    p.fileName = name.substr(4, mark - 4);
    std::size_t at = mark + 3;
    // The next field: the text up to the next "-", which must be there.
    auto field = [&](std::string& out) {
        const std::size_t dash = name.find('-', at);
        if (dash == std::string::npos) return false;
        out = name.substr(at, dash - at);
        at = dash + 1;
        return true;
    };
    std::string text;
    if (!field(text)) return p;
    const auto total = decimal(text);
    if (!total) return p;
    p.totalBlocks = *total;
    if (!field(text)) return p;
    const auto count = decimal(text);
    if (!count) return p;
    p.count = *count;
    if (p.count > kMaxReportBlocks) return p;
    for (std::int64_t i = 0; i < p.count; ++i) {
        if (!field(text)) return p;
        const auto b = blockNumber(text);
        if (!b) return p;
        p.blocks.push_back(*b);
    }
    p.complete = true;
    return p;
}

std::string blockListText(const std::vector<std::uint16_t>& blocks, const std::string& separator) {
    std::string text;
    for (std::uint16_t b : blocks) text += std::to_string(b) + separator;
    return text;
}

}  // namespace tavolk
