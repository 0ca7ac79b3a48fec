#pragma once
// The hand-over from the sound driver's thread to the main thread: a
// single-producer single-consumer ring of 1024-sample blocks. The driver side
// only copies a block in and pokes an eventfd; the main thread drains the ring
// and runs all station processing, so station state has a single owner.
#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace tavolk {

constexpr std::size_t kBlockSamples = 1024;
constexpr std::size_t kBlockBytes = 2048;
using Block = std::array<std::int16_t, kBlockSamples>;

class BlockRing {
public:
    explicit BlockRing(std::size_t capacity = 128);  // about 12 s of sound
    ~BlockRing();
    BlockRing(const BlockRing&) = delete;
    BlockRing& operator=(const BlockRing&) = delete;

    // Producer side (driver thread). Never blocks or allocates; a full ring
    // drops the block and counts it.
    bool push(std::span<const std::int16_t, kBlockSamples> block);
    // Consumer side (main thread).
    bool pop(Block& out);
    void clear();  // consumer side, while the producer is stopped

    std::uint64_t overruns() const { return m_overruns.load(std::memory_order_relaxed); }
    // Readable whenever blocks were pushed since the last drain; -1 if none.
    int wakeFd() const { return m_eventFd; }
    void acknowledgeWake();

private:
    std::vector<Block> m_slots;
    std::atomic<std::size_t> m_head{0};  // next slot to write
    std::atomic<std::size_t> m_tail{0};  // next slot to read
    std::atomic<std::uint64_t> m_overruns{0};
    int m_eventFd = -1;
};

}  // namespace tavolk
