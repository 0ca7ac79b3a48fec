/*
 * A single-producer single-consumer ring. push writes at head and publishes it with a release
 * store, and pop reads at tail. One slot always stays empty, so head == tail means empty.
 */
#include "platform/block_ring.h"

#include <algorithm>

#include <sys/eventfd.h>
#include <unistd.h>

namespace tavolk {

// The spare slot lets "full" be head + 1 == tail. The default 128 therefore holds 128 blocks in
// 129 slots.
BlockRing::BlockRing(std::size_t capacity) : m_slots(capacity + 1) {
    // A failed eventfd leaves -1. The ring then still works, only without wake-ups.
    m_eventFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

BlockRing::~BlockRing() {
    if (m_eventFd >= 0) ::close(m_eventFd);
}

bool BlockRing::push(std::span<const std::int16_t, kBlockSamples> block) {
    const std::size_t head = m_head.load(std::memory_order_relaxed);
    const std::size_t next = (head + 1) % m_slots.size();
    if (next == m_tail.load(std::memory_order_acquire)) {
        m_overruns.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    std::copy(block.begin(), block.end(), m_slots[head].begin());
    m_head.store(next, std::memory_order_release);
    if (m_eventFd >= 0) {
        const std::uint64_t one = 1;
        // Each push adds 1 to the eventfd counter, and a failed write is ignored.
        [[maybe_unused]] ssize_t r = ::write(m_eventFd, &one, sizeof one);
    }
    return true;
}

bool BlockRing::pop(Block& out) {
    const std::size_t tail = m_tail.load(std::memory_order_relaxed);
    if (tail == m_head.load(std::memory_order_acquire)) return false;
    out = m_slots[tail];
    m_tail.store((tail + 1) % m_slots.size(), std::memory_order_release);
    return true;
}

void BlockRing::clear() {
    // Drops everything unread by moving tail up to head.
    m_tail.store(m_head.load(std::memory_order_acquire), std::memory_order_release);
    acknowledgeWake();
}

void BlockRing::acknowledgeWake() {
    if (m_eventFd < 0) return;
    std::uint64_t v;
    // Without EFD_SEMAPHORE, one read resets the counter to zero and so acknowledges every push at
    // once. On a zero counter the nonblocking read just fails.
    [[maybe_unused]] ssize_t r = ::read(m_eventFd, &v, sizeof v);
}

}  // namespace tavolk
