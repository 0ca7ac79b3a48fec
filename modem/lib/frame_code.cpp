/*
 * Turns a coded stream into fixed-size frame payloads and back again. encodeFrames builds a
 * CodeLayout from the mode, the stream length and the frame count. It writes a FrameHeader at the
 * start of each frame, plus a stream-header slice for Sliced frames, then Reed-Solomon-codes each
 * block and scatters its symbols through placeOf. On receipt, FrameHeader::read screens each
 * frame; its bounds keep the later CodeLayout construction from throwing or growing huge.
 * decodeFrames then rebuilds the same layout from that header and gathers the symbols back,
 * treating absent frames as erasures, while headerFromSlices reassembles the name and size. Both
 * directions depend on CodeLayout giving identical arithmetic for identical inputs, so any change
 * to it changes the air format.
 */
#include "frame_code.h"

#include "reed_solomon.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace tavolk::modem {

namespace {

// Least parity per block, as a share of the block, that a mode keeps even
// when its air time would allow less; only short files ever need the floor,
// elsewhere the air time gives more.
double minimumParityShare(Mode mode) {
    // Indexed by the mode's underlying value, so the entries follow the order of Mode's
    // enumerators, and a mode added there needs a share here too.
    static constexpr double shares[] = {0.05, 0.15, 0.30, 0.60, 0.15};
    return shares[static_cast<int>(mode)];
}

// Keeps one coder per parity count, built on first request and kept for the rest of the run; the
// map only grows. Within one layout the codewords' parities differ by at most one, so a layout
// asks for at most two codes.
const ReedSolomon& codeWithParity(int parity) {
    static std::map<int, std::unique_ptr<ReedSolomon>> codes;
    auto& slot = codes[parity];
    if (!slot) slot = std::make_unique<ReedSolomon>(parity);
    return *slot;
}

}  // namespace

Waveform waveformOf(Mode mode) { return mode == Mode::R100 ? Waveform::Datac3 : Waveform::Datac1; }

int framePayload(Waveform waveform) { return waveform == Waveform::Datac3 ? kWeakFramePayload : kFramePayload; }

FrameFormat currentFormat(Mode mode) {
    return waveformOf(mode) == Waveform::Datac3 ? FrameFormat::Bursts : FrameFormat::Sliced;
}

// Bursts pack index, count, length and mode into 40 bits (see writeCompact), saving three bytes
// over the byte-aligned header.
int frameHeaderSize(FrameFormat format) { return format == FrameFormat::Bursts ? 8 : 11; }

int framesPerBurst(FrameFormat format) { return format == FrameFormat::Bursts ? kBurstFrames : 1; }

int headerSliceSpace(FrameFormat format) { return format == FrameFormat::Sliced ? 1 + kHeaderSliceBytes : 0; }

int groupFrames(Mode mode) { return waveformOf(mode) == Waveform::Datac3 ? 64 : 32; }

namespace {

uint8_t magicOf(FrameFormat format) {
    // Indexed by FrameFormat's underlying value: Plain, Sliced, Bursts in that order.
    static constexpr uint8_t magics[] = {kFrameMagic, kSlicedFrameMagic, kBurstFrameMagic};
    return magics[static_cast<int>(format)];
}

// The waveform a format may travel on: Plain on either.
bool formatFits(FrameFormat format, Waveform waveform) {
    // Bursts only on Datac3 and Sliced only on Datac1; the equality of the two comparisons
    // expresses that pairing.
    return format == FrameFormat::Plain || (format == FrameFormat::Bursts) == (waveform == Waveform::Datac3);
}

// The 8-byte header of Bursts frames: the magic, the file identity, then
// index (10 bits), count (10), stream length (17) and mode (3) in 40 bits.
void writeCompact(const FrameHeader& h, std::span<uint8_t> payload) {
    payload[1] = static_cast<uint8_t>(h.fileId);
    payload[2] = static_cast<uint8_t>(h.fileId >> 8);
    // The field widths bound what fits: index and count up to 1023, stream length up to 131071,
    // mode up to 7, and kMaxFrames and kMaxStreamLength stay inside them. Higher bits are masked
    // off here, not rejected.
    const uint64_t packed = uint64_t(h.index & 0x3FF) | uint64_t(h.count & 0x3FF) << 10 |
                            uint64_t(h.streamLength & 0x1FFFF) << 20 | uint64_t(static_cast<int>(h.mode) & 7) << 37;
    // Little-endian: the packed value's low byte goes to payload[3], its bits 32 to 39 to
    // payload[7].
    for (int i = 0; i < 5; ++i) payload[3 + i] = static_cast<uint8_t>(packed >> (8 * i));
}

FrameHeader readCompact(std::span<const uint8_t> payload) {
    FrameHeader h;
    h.fileId = static_cast<uint16_t>(payload[1] | payload[2] << 8);
    uint64_t packed = 0;
    for (int i = 0; i < 5; ++i) packed |= uint64_t(payload[3 + i]) << (8 * i);
    h.index = static_cast<uint16_t>(packed & 0x3FF);
    h.count = static_cast<uint16_t>(packed >> 10 & 0x3FF);
    h.streamLength = static_cast<uint32_t>(packed >> 20 & 0x1FFFF);
    // Three bits can name a value past the last mode; read rejects that afterwards.
    h.mode = static_cast<Mode>(packed >> 37 & 7);
    return h;
}

}  // namespace

// Overwrites the first frameHeaderSize(format) bytes of payload, 8 for Bursts and 11 otherwise, so
// the span must be at least that long.
void FrameHeader::write(std::span<uint8_t> payload) const {
    payload[0] = magicOf(format);
    if (format == FrameFormat::Bursts) {
        writeCompact(*this, payload);
        return;
    }
    // Plain and Sliced share this byte-aligned layout; multi-byte fields are little-endian, and
    // streamLength keeps only its low 24 bits.
    payload[1] = static_cast<uint8_t>(mode);
    payload[2] = static_cast<uint8_t>(fileId);
    payload[3] = static_cast<uint8_t>(fileId >> 8);
    payload[4] = static_cast<uint8_t>(index);
    payload[5] = static_cast<uint8_t>(index >> 8);
    payload[6] = static_cast<uint8_t>(count);
    payload[7] = static_cast<uint8_t>(count >> 8);
    payload[8] = static_cast<uint8_t>(streamLength);
    payload[9] = static_cast<uint8_t>(streamLength >> 8);
    payload[10] = static_cast<uint8_t>(streamLength >> 16);
}

std::optional<FrameHeader> FrameHeader::read(std::span<const uint8_t> payload) {
    // Eleven bytes cover either header, so both branches below read within bounds before the exact
    // size check further down.
    if (payload.size() < 11) return std::nullopt;
    FrameHeader h;
    if (payload[0] == kBurstFrameMagic) {
        h = readCompact(payload);
        h.format = FrameFormat::Bursts;
    } else if (payload[0] == kFrameMagic || payload[0] == kSlicedFrameMagic) {
        h.format = payload[0] == kSlicedFrameMagic ? FrameFormat::Sliced : FrameFormat::Plain;
        if (payload[1] >= kModeCount) return std::nullopt;
        h.mode = static_cast<Mode>(payload[1]);
        h.fileId = static_cast<uint16_t>(payload[2] | payload[3] << 8);
        h.index = static_cast<uint16_t>(payload[4] | payload[5] << 8);
        h.count = static_cast<uint16_t>(payload[6] | payload[7] << 8);
        h.streamLength = payload[8] | payload[9] << 8 | payload[10] << 16;
    } else {
        return std::nullopt;
    }
    // For Bursts this is the first check of the 3-bit mode; formatFits then rejects a Sliced frame
    // naming a DATAC3 mode, or a Bursts frame naming a DATAC1 one.
    if (static_cast<int>(h.mode) >= kModeCount || !formatFits(h.format, waveformOf(h.mode))) return std::nullopt;
    // A mode travels on one waveform only, so its frames have one size.
    if (payload.size() != static_cast<size_t>(framePayload(h.mode))) return std::nullopt;
    // Only shapes our own coder makes: a frame from anything else, however it
    // got past the frame check, must not make the decoder build a huge layout.
    if (h.count == 0 || h.index >= h.count || h.streamLength < 7 || h.streamLength > kMaxStreamLength)
        return std::nullopt;
    // This is the bound the CodeLayout constructor enforces by throwing, so a header accepted here
    // never makes decodeFrames throw for too few frames.
    if (h.count < CodeLayout::minimumFrames(h.mode, h.streamLength, h.format) || h.count > kMaxFrames)
        return std::nullopt;
    return h;
}

CodeLayout::CodeLayout(Mode mode, int64_t streamLength, int frames, FrameFormat format)
    : m_frames(frames), m_frameSymbols(modem::frameSymbols(mode, format)) {
    m_block = blockSize(mode);
    // Blocks are rounded up, so the last block may be short; the coder pads it with zeros.
    m_blocks = static_cast<int>((streamLength + m_block - 1) / m_block);
    if (frames < minimumFrames(mode, streamLength, format))
        throw std::invalid_argument("too few frames for this stream");
    // All frame symbols are shared over the blocks, rounded down, and the few left over stay zero
    // in the frames. Example: 40 frames of 491 symbols over 7 blocks give 19640 / 7 = 2805 symbols
    // per block, leaving 5 slots spare.
    m_symbolsPerBlock = static_cast<int>(static_cast<int64_t>(frames) * m_frameSymbols / m_blocks);
    // Uses enough codewords that none exceeds 255 symbols, the limit of a byte-symbol Reed-Solomon
    // code; 2805 symbols give 11 codewords.
    m_codewords = (m_symbolsPerBlock + 254) / 255;

    // Groups as even as they can be: sizes differ by one frame at most.
    const int groups = (frames + groupFrames(mode) - 1) / groupFrames(mode);
    m_groupStart.resize(groups + 1);
    m_groupOfFrame.resize(frames);
    // Example: 70 frames at 32 per group give 3 groups starting at 0, 23 and 46, with the end mark
    // 70, so their sizes are 23, 23 and 24.
    for (int g = 0; g <= groups; ++g) m_groupStart[g] = static_cast<int>(static_cast<int64_t>(g) * frames / groups);
    for (int g = 0; g < groups; ++g)
        for (int f = m_groupStart[g]; f < m_groupStart[g + 1]; ++f) m_groupOfFrame[f] = g;
}

CodeLayout::Place CodeLayout::placeOf(int64_t i) const {
    // Group g carries the symbols its frames hold, taken in stream order:
    // those from groupStart(g) x frameSymbols() on, dealt over its frames.
    const int g = m_groupOfFrame[static_cast<size_t>(i / m_frameSymbols)];
    const int first = m_groupStart[g];
    const int size = m_groupStart[g + 1] - first;
    const int64_t local = i - static_cast<int64_t>(first) * m_frameSymbols;
    return {first + static_cast<int>(local % size), static_cast<int>(local / size)};
}

int CodeLayout::minimumFrames(Mode mode, int64_t streamLength, FrameFormat format) {
    const int block = blockSize(mode);
    const int64_t blocks = (streamLength + block - 1) / block;
    // Parity is at least the mode's share of the block, rounded up by adding 0.999, and never
    // below two symbols; a 200-byte block at share 0.15 needs 230 symbols.
    const int perBlock = block + std::max(2, static_cast<int>(block * minimumParityShare(mode) + 0.999));
    const int perFrame = modem::frameSymbols(mode, format);
    // Total symbols divided by frame capacity, rounded up.
    return static_cast<int>((blocks * perBlock + perFrame - 1) / perFrame);
}

// Data bytes are dealt evenly, and the first block % codewords codewords get one extra: 601 bytes
// over 3 codewords give 201, 200 and 200.
int CodeLayout::codewordData(int c) const { return m_block / m_codewords + (c < m_block % m_codewords ? 1 : 0); }

int CodeLayout::codewordParity(int c) const {
    const int parity = m_symbolsPerBlock - m_block;
    // Parity is what the block's symbol share leaves after its data, spread the same way. Because
    // the constructor requires at least minimumFrames, it is never below the mode's minimum parity
    // per block.
    return parity / m_codewords + (c < parity % m_codewords ? 1 : 0);
}

int CodeLayout::codewordStart(int c) const {
    int start = 0;
    // Codewords sit back to back, each with its data followed by its parity.
    for (int i = 0; i < c; ++i) start += codewordData(i) + codewordParity(i);
    return start;
}

uint16_t fileIdentity(const std::vector<uint8_t>& stream) {
    // FNV-1a over every byte, then the high half folded onto the low half to give 16 bits.
    uint32_t h = 2166136261u;
    for (uint8_t b : stream) {
        h ^= b;
        h *= 16777619u;
    }
    return static_cast<uint16_t>(h ^ (h >> 16));
}

std::vector<std::vector<uint8_t>> encodeFrames(const std::vector<uint8_t>& stream, Mode mode, int frames,
                                               FrameFormat format) {
    // Rejects Bursts on DATAC1 and Sliced on DATAC3 up front; the layout constructor then throws
    // if frames is below minimumFrames.
    if (!formatFits(format, waveformOf(mode))) throw std::invalid_argument("no such frame format on this modem");
    const CodeLayout layout(mode, static_cast<int64_t>(stream.size()), frames, format);
    // Frames start zeroed, so unused slots and the tail of a short last slice go out as zeros.
    std::vector<std::vector<uint8_t>> out(frames, std::vector<uint8_t>(static_cast<size_t>(framePayload(mode)), 0));
    FrameHeader header;
    header.mode = mode;
    header.fileId = fileIdentity(stream);
    header.count = static_cast<uint16_t>(frames);
    header.streamLength = static_cast<uint32_t>(stream.size());
    header.format = format;
    // The stream header's slices, in turn: frame f carries slice f mod P.
    const size_t headerLength = std::min(stream.size(), static_cast<size_t>(stream.empty() ? 0 : stream[0] + 5));
    const int slices = static_cast<int>((headerLength + kHeaderSliceBytes - 1) / kHeaderSliceBytes);
    for (int f = 0; f < frames; ++f) {
        header.index = static_cast<uint16_t>(f);
        header.write(out[f]);
        if (headerSliceSpace(format) == 0 || slices == 0) continue;
        const int slice = f % slices;
        // The slice number precedes its bytes, so the receiver can place slices whichever frames
        // arrive.
        out[f][frameHeaderSize(format)] = static_cast<uint8_t>(slice);
        const size_t from = static_cast<size_t>(slice) * kHeaderSliceBytes;
        std::copy(stream.begin() + static_cast<long>(from),
                  stream.begin() + static_cast<long>(std::min(headerLength, from + kHeaderSliceBytes)),
                  out[f].begin() + frameHeaderSize(format) + 1);
    }

    // Reused for each block; each symbol is rewritten below, data first and then parity.
    std::vector<uint8_t> run(layout.symbolsPerBlock());
    for (int k = 0; k < layout.blocks(); ++k) {
        std::vector<uint8_t> block(layout.blockBytes(), 0);
        const size_t from = static_cast<size_t>(k) * layout.blockBytes();
        // Only the last block can be short; its tail stays zero and is coded as data.
        const size_t len = std::min(block.size(), stream.size() - from);
        std::copy_n(stream.begin() + from, len, block.begin());
        int dataPos = 0;
        for (int c = 0; c < layout.codewordsPerBlock(); ++c) {
            const int start = layout.codewordStart(c);
            const int d = layout.codewordData(c);
            const int p = layout.codewordParity(c);
            std::copy_n(block.begin() + dataPos, d, run.begin() + start);
            // Parity goes right after the codeword's data in run, in the order codewordStart
            // assumes.
            codeWithParity(p).encode(std::span<const uint8_t>(run.data() + start, d),
                                     std::span<uint8_t>(run.data() + start + d, p));
            dataPos += d;
        }
        for (int s = 0; s < layout.symbolsPerBlock(); ++s) {
            // The global symbol index is block-major, the order placeOf expects.
            const auto at = layout.placeOf(static_cast<int64_t>(k) * layout.symbolsPerBlock() + s);
            out[at.frame][symbolOffset(format) + at.slot] = run[s];
        }
    }
    return out;
}

std::optional<StreamHeader> headerFromSlices(const std::map<int, std::vector<uint8_t>>& frames,
                                             const FrameHeader& info) {
    if (headerSliceSpace(info.format) == 0) return std::nullopt;
    const int at = frameHeaderSize(info.format);
    std::map<int, const uint8_t*> slices;
    for (const auto& [index, payload] : frames)
        if (payload.size() >= static_cast<size_t>(symbolOffset(info.format)))
            slices.emplace(payload[at], payload.data() + at + 1);
    const auto first = slices.find(0);
    if (first == slices.end()) return std::nullopt;
    // Slice 0's first byte fixes the header length, as on the sending side.
    const int headerLength = first->second[0] + 5;
    const int count = (headerLength + kHeaderSliceBytes - 1) / kHeaderSliceBytes;
    std::vector<uint8_t> bytes;
    for (int s = 0; s < count; ++s) {
        const auto it = slices.find(s);
        if (it == slices.end()) return std::nullopt;
        // Each slice is copied whole, 7 bytes; the resize below then drops the zero fill of the
        // last one.
        bytes.insert(bytes.end(), it->second, it->second + kHeaderSliceBytes);
    }
    bytes.resize(static_cast<size_t>(headerLength));
    return parseStreamHeader(bytes, info.streamLength);
}

StreamDecode decodeFrames(const std::map<int, std::vector<uint8_t>>& frames, const FrameHeader& info) {
    // info should come from FrameHeader::read, whose checks keep this constructor from throwing.
    const CodeLayout layout(info.mode, info.streamLength, info.count, info.format);
    StreamDecode result;
    result.stream.assign(info.streamLength, 0);
    result.blocks.resize(layout.blocks());

    std::vector<uint8_t> run(layout.symbolsPerBlock());
    // Marks which symbols of the block arrived; an absent frame turns all its symbols into
    // erasures, held as 0 in run.
    std::vector<bool> present(layout.symbolsPerBlock());
    for (int k = 0; k < layout.blocks(); ++k) {
        int received = 0;
        for (int s = 0; s < layout.symbolsPerBlock(); ++s) {
            const auto at = layout.placeOf(static_cast<int64_t>(k) * layout.symbolsPerBlock() + s);
            const auto it = frames.find(at.frame);
            present[s] = it != frames.end();
            run[s] = present[s] ? it->second[symbolOffset(info.format) + at.slot] : 0;
            received += present[s] ? 1 : 0;
        }
        BlockReport& report = result.blocks[k];
        report.erasures = layout.symbolsPerBlock() - received;
        bool good = received > 0;
        for (int c = 0; c < layout.codewordsPerBlock(); ++c) {
            const int start = layout.codewordStart(c);
            const int n = layout.codewordData(c) + layout.codewordParity(c);
            std::vector<int> erasures;
            for (int s = 0; s < n; ++s)
                if (!present[start + s]) erasures.push_back(s);
            const int fixedCount =
                codeWithParity(layout.codewordParity(c)).decode(std::span<uint8_t>(run.data() + start, n), erasures);
            if (fixedCount < 0)
                good = false;
            else
                report.corrected += fixedCount;
        }
        // A block with no received symbol at all is reported Missing rather than Bad.
        report.state = received == 0 ? BlockState::Missing : (good ? BlockState::Good : BlockState::Bad);

        // Data symbols go back into the stream even for a bad block: what did
        // arrive came through a frame check and is worth keeping.
        const size_t from = static_cast<size_t>(k) * layout.blockBytes();
        int dataPos = 0;
        for (int c = 0; c < layout.codewordsPerBlock(); ++c) {
            const int start = layout.codewordStart(c);
            for (int s = 0; s < layout.codewordData(c); ++s) {
                const size_t at = from + dataPos + s;
                // Bytes past streamLength are the last block's zero padding and are dropped.
                if (at < result.stream.size()) result.stream[at] = run[start + s];
            }
            dataPos += layout.codewordData(c);
        }
    }
    return result;
}

}  // namespace tavolk::modem
