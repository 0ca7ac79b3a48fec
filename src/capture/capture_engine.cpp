/*
 * Drives sound capture for the station. start or startNamed reset the ring and reopen the input
 * before telling the processor. pump drains the ring on the caller's thread into CaptureCallback,
 * and stop tears everything down. A device switch chosen during a recording or a pause is parked
 * in m_waitingSwitch and run by the first pump that finds both cleared; stop discards it. The
 * station flags are shared with the rest of the program and are only read here.
 */
#include "capture/capture_engine.h"

#include <string>
#include <utility>

namespace tavolk {

CaptureEngine::CaptureEngine(SoundInput& input, Operator& op, BlockProcessor& processor, StationFlags& flags)
    : m_input(input), m_op(op), m_processor(processor), m_flags(flags), m_ring(std::make_unique<BlockRing>()) {}

bool CaptureEngine::start(int device) {
    // Closing and clearing first means a restart never mixes blocks of the previous stream into
    // the new one.
    m_input.close();
    m_ring->clear();
    const int result = m_input.open(device, *m_ring);
    if (result != 0) {
        m_op.error(std::string("Error opening wave input device (") + soundErrorText(result) + ")");
        return false;
    }
    m_processor.captureStarted();
    m_paused = false;
    m_input.start();
    return true;
}

int CaptureEngine::startNamed(const std::string& name) {
    m_input.close();
    m_ring->clear();
    const int result = m_input.openNamed(name, *m_ring);
    if (result != 0) return result;
    m_processor.captureStarted();
    m_paused = false;
    m_input.start();
    return 0;
}

void CaptureEngine::stop() {
    m_waitingSwitch = nullptr;
    m_paused = false;
    m_input.close();
    m_ring->clear();
    m_processor.captureStopped();
}

void CaptureEngine::pause() {
    m_paused = true;
    m_input.pause();
}

void CaptureEngine::resume() {
    m_paused = false;
    m_input.resume();
}

bool CaptureEngine::switchDevice(std::function<void()> reopen) {
    // Only the latest deferred request is kept: a second one replaces the first.
    if (m_flags.recording || m_paused) {
        m_waitingSwitch = std::move(reopen);
        return false;
    }
    m_waitingSwitch = nullptr;
    reopen();
    return true;
}

std::size_t CaptureEngine::pump() {
    m_ring->acknowledgeWake();
    // When the waiting switch runs, this call drains nothing and reports zero blocks.
    if (m_waitingSwitch && !m_flags.recording && !m_paused) {
        // The member is cleared before the function runs, so a switch requested from inside reopen
        // is kept rather than wiped.
        std::exchange(m_waitingSwitch, nullptr)();
        return 0;
    }
    std::size_t n = 0;
    while (m_ring->pop(m_current)) {
        CaptureCallback(m_current);
        ++n;
    }
    return n;
}

void CaptureEngine::CaptureCallback(const Block& block) {
    if (!m_flags.captureStopped && !m_flags.processingPaused) m_processor.process(block);
    // Every block counts, processed or skipped: the counter goes 1, 2 … 9, then back to 0, a cycle
    // of ten.
    if (++BlockCounter > 9) BlockCounter = 0;
}

}  // namespace tavolk
