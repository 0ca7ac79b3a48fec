#pragma once
// The capture engine: opens the sound input, owns the ring the driver fills,
// and drains it on the main thread into the per-block processing. The
// capture-stopped flag drops blocks, the processing-paused flag skips them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "capture/block_processor.h"
#include "model/station_state.h"
#include "platform/block_ring.h"
#include "platform/operator.h"
#include "platform/sound_input.h"

namespace tavolk {

class CaptureEngine {
public:
    CaptureEngine(SoundInput& input, Operator& op, BlockProcessor& processor, StationFlags& flags);

    // Opens and starts the capture on `device`. On failure shows the error
    // box and returns false; the caller closes the station.
    bool start(int device);  // StartRecording
    // Opens and starts the capture on the device of that name; 0, or the
    // error code of the failed open, with no box shown: the caller falls back.
    int startNamed(const std::string& name);
    // Stops the capture and releases the device and the ring's contents.
    void stop();  // StopRecording
    void pause();
    void resume();
    bool running() const { return m_input.isOpen(); }

    // Another capture device was chosen while the station runs: `reopen`
    // closes the stream and opens the new device. It runs at once, or, while
    // a recording runs or the capture is paused for a transmission, before
    // the first block after that (a recording is never cut in two devices).
    // Returns true when it ran at once. A stop drops a switch still waiting.
    bool switchDevice(std::function<void()> reopen);
    bool switchWaiting() const { return bool(m_waitingSwitch); }

    // Drains every block waiting in the ring (main thread).
    std::size_t pump();
    // The processing of one delivered block.
    void CaptureCallback(const Block& block);

    BlockRing& ring() { return *m_ring; }
    std::uint32_t BlockCounter = 0;

private:
    SoundInput& m_input;
    Operator& m_op;
    BlockProcessor& m_processor;
    StationFlags& m_flags;
    std::unique_ptr<BlockRing> m_ring;
    Block m_current{};
    bool m_paused = false;
    std::function<void()> m_waitingSwitch;
};

}  // namespace tavolk
