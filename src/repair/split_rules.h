#pragma once
// The arithmetic and the names of a split file, shared by the sender and the
// receiver: how a file is cut so that every full piece fills whole blocks,
// how a piece is named ("photo.jpg.02of05"), how a piece name from the air is
// checked, and where the receiver's indicator slots lie.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavolk::split {

inline constexpr int kMaxPieces = 20;
inline constexpr std::int64_t kNoSplitSize = 3000;       // a file this small is sent whole
inline constexpr std::int64_t kFileBufferSize = 200000;  // the whole file being cut or joined
// The largest piece the station cuts. Pieces are coded and sent as files of
// their own, and the TX check refuses 64000 bytes; this keeps every piece
// well below that, with room for the name the coder puts in front.
inline constexpr std::int64_t kPieceBufferSize = 50000;

struct PieceSizes {
    int count = 0;           // n, lowered by one when the last piece came out larger
    int blocksPerPiece = 0;  // k
    std::int64_t full = 0;   // P: bytes of each piece but the last
    std::int64_t last = 0;   // Z
};

// Sizes of `count` pieces of a file of `fileSize` bytes sent with blocks of
// `blockSize` bytes, `codedNameLength` (L') being the length of a piece's coded
// name. k is worked out in single precision, as the station always has; n is
// lowered once when the last piece would be larger than the others.
PieceSizes pieceSizes(std::int64_t fileSize, int blockSize, int codedNameLength, int count);

// Whether pieces of these sizes, in order, can be one file cut by
// `pieceSizes` in one of the four modes, `codedNameLength` being the length of
// the pieces' names on air: every piece but the last is the same P filling
// whole blocks, and P and the last piece's Z are exactly what the cut of their
// sum into that many pieces gives. The last piece may come out longer than
// the others (a large count on a small file), so its size is checked against
// the arithmetic, not against P.
bool fitsPieceRule(const std::vector<std::int64_t>& sizes, int codedNameLength);

// The lengths a sender may have counted as L' for a piece received under
// `pieceName`: its own length; one more when the call sign was empty (its "-"
// counted, nothing sent); and, for a name that starts with a call sign and
// "-", that prefix once more (counted for the call sign, which the coder then
// does not add twice).
std::vector<int> senderNameLengths(const std::string& pieceName);

// The most pieces a file may be cut into: min(S div 1500, 20).
int maxPieces(std::int64_t fileSize);

// "photo.jpg" piece 2 of 5 -> "photo.jpg.02of05"
std::string pieceName(const std::string& base, int piece, int count);

struct PieceName {
    std::string base;  // the name the pieces were cut from
    int piece = 0;     // kk
    int count = 0;     // nn
};

// A piece name as it arrives: the base, "." and kk "of" nn in two digits each,
// with 1 <= kk <= nn <= 20 and a base of its own. "of" is taken in any case,
// as the decoder may report it upper-cased. Anything else is not a piece.
std::optional<PieceName> parsePieceName(const std::string& name);

// The receiver's row of indicator slots for `count` pieces.
struct SlotRow {
    int slotWidth = 0;  // ceil(360 / count)
    int width = 0;      // count x slot + 4
    int left = 0;       // (378 - width) div 2 + 8
    int slotLeft(int piece) const { return (piece - 1) * slotWidth + 2; }
    int numberLeft(int piece) const { return (piece - 1) * slotWidth + 4; }
};
SlotRow slotRow(int count);

}  // namespace tavolk::split
