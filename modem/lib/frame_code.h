// Puts the coded stream on air frames and takes it back off: each block gets
// Reed-Solomon parity, and the frames are taken in groups of about
// groupFrames(mode) consecutive frames. The blocks' symbols fill the groups in
// order and are dealt round-robin over the frames of their group, so a frame
// lost to a fade costs each codeword of that group only an erasure or two,
// while a long fade spoils only the blocks of the groups it covers: the rest
// of the file still arrives, ready for a repeat of the bad blocks. Each frame
// starts with a small header (mode, file identity, frame number, frame count,
// stream length). On DATAC1 a slice of the stream's own header (name and size)
// follows, the slices taken in turn frame after frame, so that a copy whose
// block 0 a fade took still has its name from the frames of any other group.
#pragma once

#include "coded_stream.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace tavolk::modem {

// The modem waveform a mode's frames travel on.
enum class Waveform { Datac1, Datac3 };
Waveform waveformOf(Mode mode);

constexpr int kFramePayload = 510;      // user bytes of one DATAC1 frame (CRC excluded)
constexpr int kWeakFramePayload = 126;  // and of one DATAC3 frame
int framePayload(Waveform waveform);
inline int framePayload(Mode mode) { return framePayload(waveformOf(mode)); }

// How a frame is laid out, told by its first byte. Frames coded by earlier
// versions (a precoded file kept from then, a station not yet updated) are
// still read, with their own layout.
enum class FrameFormat : uint8_t {
    Plain,   // an 11-byte header, then the code symbols; one frame to a burst
    Sliced,  // DATAC1: an 11-byte header, a slice of the stream header, the symbols
    Bursts,  // DATAC3: an 8-byte header, the symbols; kBurstFrames frames to a burst
};
constexpr uint8_t kFrameMagic = 0x5A;        // Plain
constexpr uint8_t kSlicedFrameMagic = 0x5B;  // Sliced
constexpr uint8_t kBurstFrameMagic = 0x5C;   // Bursts
// What the coder makes today for a mode.
FrameFormat currentFormat(Mode mode);
int frameHeaderSize(FrameFormat format);  // 11 or 8
// Frames sent after one preamble. On DATAC3 a burst's preamble and postamble
// cost as much air as 8 % of its frame; sharing them between four frames
// leaves that air to parity. A frame whose burst's preamble a fade took is
// found again where the bursts' pace puts it.
constexpr int kBurstFrames = 4;
int framesPerBurst(FrameFormat format);
// Stream-header bytes a Sliced frame carries after its own header: the slice
// number, then the slice. None in the others; on DATAC3 every byte goes to
// parity (its 5000-byte files are a single group in any case).
constexpr int kHeaderSliceBytes = 7;
int headerSliceSpace(FrameFormat format);  // 1 + kHeaderSliceBytes, or 0
// Where the code symbols start in a frame, and how many it holds.
inline int symbolOffset(FrameFormat format) { return frameHeaderSize(format) + headerSliceSpace(format); }
inline int frameSymbols(Mode mode, FrameFormat format) { return framePayload(mode) - symbolOffset(format); }
// Largest stream and frame count the coder ever makes (a file below 64000
// bytes at the heaviest mode), with room to spare.
constexpr uint32_t kMaxStreamLength = 65536 + 260;
constexpr int kMaxFrames = 1000;
// Frames per interleaving group, at most: about 140 s of air on DATAC1; on
// DATAC3, whose short fades cost single frames, a 5000-byte file is one group.
int groupFrames(Mode mode);

struct FrameHeader {
    Mode mode = Mode::R20;
    uint16_t fileId = 0;
    uint16_t index = 0;
    uint16_t count = 0;
    uint32_t streamLength = 0;
    FrameFormat format = FrameFormat::Sliced;

    void write(std::span<uint8_t> payload) const;
    static std::optional<FrameHeader> read(std::span<const uint8_t> payload);
};

// Where each codeword of each block sits; the same arithmetic on both sides.
class CodeLayout {
public:
    CodeLayout(Mode mode, int64_t streamLength, int frames, FrameFormat format);
    CodeLayout(Mode mode, int64_t streamLength, int frames)
        : CodeLayout(mode, streamLength, frames, currentFormat(mode)) {}

    // Fewest frames that still give every block the mode's minimum parity.
    static int minimumFrames(Mode mode, int64_t streamLength, FrameFormat format);
    static int minimumFrames(Mode mode, int64_t streamLength) {
        return minimumFrames(mode, streamLength, currentFormat(mode));
    }

    int frames() const { return m_frames; }
    int blocks() const { return m_blocks; }
    int blockBytes() const { return m_block; }
    int symbolsPerBlock() const { return m_symbolsPerBlock; }
    int codewordsPerBlock() const { return m_codewords; }
    int codewordData(int c) const;
    int codewordParity(int c) const;
    // Offset of codeword c within its block's run of symbols.
    int codewordStart(int c) const;
    int groups() const { return static_cast<int>(m_groupStart.size()) - 1; }
    // First frame of group g; groupStart(groups()) is the frame count.
    int groupStart(int g) const { return m_groupStart[g]; }

    // Where global symbol i (block-major) travels.
    struct Place {
        int frame;
        int slot;
    };
    Place placeOf(int64_t i) const;
    int frameSymbols() const { return m_frameSymbols; }
    int frameOf(int64_t i) const { return placeOf(i).frame; }
    int slotOf(int64_t i) const { return placeOf(i).slot; }

private:
    int m_frames;
    int m_frameSymbols;
    std::vector<int> m_groupStart;  // groups + 1 entries
    std::vector<int> m_groupOfFrame;
    int m_blocks;
    int m_block;
    int m_symbolsPerBlock;
    int m_codewords;
};

uint16_t fileIdentity(const std::vector<uint8_t>& stream);

// Builds the frame payloads (framePayload(mode) bytes each) for a stream.
// A format other than the mode's current one codes as earlier versions did
// (kept for the tests of old files).
std::vector<std::vector<uint8_t>> encodeFrames(const std::vector<uint8_t>& stream, Mode mode, int frames,
                                               FrameFormat format);
inline std::vector<std::vector<uint8_t>> encodeFrames(const std::vector<uint8_t>& stream, Mode mode, int frames) {
    return encodeFrames(stream, mode, frames, currentFormat(mode));
}

enum class BlockState { Good, Bad, Missing };

struct BlockReport {
    BlockState state = BlockState::Missing;
    int erasures = 0;
    int corrected = 0;
};

struct StreamDecode {
    std::vector<uint8_t> stream;  // streamLength bytes; unknown bytes are zero
    std::vector<BlockReport> blocks;
};

// The stream's header (name and size) put together from the slices the
// frames carry; nothing unless every slice came and the header agrees with
// the stream length.
std::optional<StreamHeader> headerFromSlices(const std::map<int, std::vector<uint8_t>>& frames,
                                             const FrameHeader& info);

// frames: payloads by frame number, all from one transmission.
StreamDecode decodeFrames(const std::map<int, std::vector<uint8_t>>& frames, const FrameHeader& info);

}  // namespace tavolk::modem
