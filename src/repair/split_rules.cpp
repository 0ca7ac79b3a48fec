/*
 * Holds the arithmetic of a split file and the rules for its piece names. pieceSizes picks k whole
 * blocks per piece from the file and block size, and lowers the count once when the last piece
 * grows too large. fitsPieceRule redoes the same cut on received sizes in each mode.
 * parsePieceName checks a name from the air against the format pieceName writes, and slotRow lays
 * out the receiver's indicator row.
 */
#include "repair/split_rules.h"

#include <algorithm>
#include <cctype>

#include "repair/block_geometry.h"

namespace tavolk::split {

namespace {

// P is k blocks less L'+5 bytes. Example: S=10000, B=242, L'=20 and n=3 give 41.32 blocks,
// k=int(123.97/8)=15, P=3630-25=3605 and Z=10000-7210=2790.
PieceSizes sizesFor(std::int64_t s, int b, int nameLength, int n) {
    PieceSizes p;
    p.count = n;
    // Single precision on purpose: the piece sizes on air must not move.
    const float blocks = float(s) / float(b);
    p.blocksPerPiece = int((3.0f * blocks) / float(3 * n - 1));
    p.full = std::int64_t(p.blocksPerPiece) * b - (nameLength + 5);
    p.last = s - std::int64_t(n - 1) * p.full;
    return p;
}

// The caller must make sure that at and at+1 lie inside s.
bool twoDigits(const std::string& s, std::size_t at, int& value) {
    if (!std::isdigit(static_cast<unsigned char>(s[at])) || !std::isdigit(static_cast<unsigned char>(s[at + 1])))
        return false;
    value = (s[at] - '0') * 10 + (s[at + 1] - '0');
    return true;
}

}  // namespace

PieceSizes pieceSizes(std::int64_t fileSize, int blockSize, int codedNameLength, int count) {
    // A block size of zero or less, or fewer than two pieces, gives all-zero sizes.
    if (blockSize <= 0 || count < 2) return {};
    PieceSizes p = sizesFor(fileSize, blockSize, codedNameLength, count);
    // The count is lowered once only. Example: S=30000, B=274, L'=20 and n=20 give k=5, P=1345 and
    // Z=4445. Z is larger than P, so n=19 is tried, which gives Z=5790; that result is kept even
    // though Z is still larger.
    if (p.last > p.full && count > 2) p = sizesFor(fileSize, blockSize, codedNameLength, count - 1);
    return p;
}

bool fitsPieceRule(const std::vector<std::int64_t>& sizes, int codedNameLength) {
    const int n = int(sizes.size());
    if (n < 2 || n > kMaxPieces) return false;
    std::int64_t total = 0;
    for (std::int64_t size : sizes) {
        if (size <= 0) return false;
        total += size;
    }
    // The count on air is the one left after any lowering, so the cut is
    // worked out for exactly that count.
    for (int redundancy : {10, 20, 40, 70}) {
        // This calls sizesFor, so the count is taken as given and never lowered.
        const PieceSizes p = sizesFor(total, *BlockGeometry::blockSizeFor(redundancy), codedNameLength, n);
        if (p.full <= 0 || p.last != sizes.back()) continue;
        if (std::all_of(sizes.begin(), sizes.end() - 1, [&](std::int64_t s) { return s == p.full; })) return true;
    }
    return false;
}

std::vector<int> senderNameLengths(const std::string& pieceName) {
    const int length = int(pieceName.size());
    std::vector<int> lengths{length, length + 1};
    const std::size_t dash = pieceName.find('-');
    // Example: "ABC-photo.jpg.01of03" (20 characters, with "-" at 3) gives 20, 21 and 24.
    if (dash != std::string::npos && dash > 0) lengths.push_back(length + int(dash) + 1);
    return lengths;
}

int maxPieces(std::int64_t fileSize) { return int(std::min<std::int64_t>(fileSize / 1500, kMaxPieces)); }

std::string pieceName(const std::string& base, int piece, int count) {
    auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    return base + "." + two(piece) + "of" + two(count);
}

std::optional<PieceName> parsePieceName(const std::string& name) {
    // base + ".kkofnn": seven characters after the base
    if (name.size() < 8) return std::nullopt;
    // Example: in "photo.jpg.02of05" (16 long), at=9 is the dot, "of" stands at 12, and the digits
    // start at 10 and 14. Eight characters at least leave a base of one or more.
    const std::size_t at = name.size() - 7;
    if (name[at] != '.') return std::nullopt;
    if (std::tolower(static_cast<unsigned char>(name[at + 3])) != 'o' ||
        std::tolower(static_cast<unsigned char>(name[at + 4])) != 'f')
        return std::nullopt;
    PieceName p;
    if (!twoDigits(name, at + 1, p.piece) || !twoDigits(name, at + 5, p.count)) return std::nullopt;
    if (p.piece < 1 || p.piece > p.count || p.count > kMaxPieces) return std::nullopt;
    p.base = name.substr(0, at);
    if (p.base.find_first_of("/\\") != std::string::npos || p.base == "." || p.base == "..") return std::nullopt;
    return p;
}

SlotRow slotRow(int count) {
    count = std::clamp(count, 1, kMaxPieces);
    SlotRow r;
    // Example: 7 pieces give a slotWidth of 52, a width of 368 and a left of (378-368)/2+8=13.
    r.slotWidth = (360 + count - 1) / count;
    r.width = count * r.slotWidth + 4;
    r.left = (378 - r.width) / 2 + 8;
    return r;
}

}  // namespace tavolk::split
