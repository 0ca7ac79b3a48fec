#pragma once
// Sound input service: 11025 Hz, 16-bit mono, delivered as 1024-sample blocks
// into a BlockRing from the driver's thread.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/block_ring.h"

namespace tavolk {

constexpr int kSampleRate = 11025;

// A sound device the operator chooses by name: `name` is what the station
// keeps and opens it by, `caption` what the menu shows (the name when empty).
struct NamedSoundDevice {
    std::string name;
    std::string caption;
    bool operator==(const NamedSoundDevice&) const = default;
};

class SoundInput {
public:
    virtual ~SoundInput() = default;
    // Opens device -1 (system default), 0 or 1 for capture into `ring`.
    // Returns 0 on success, otherwise the station's error code (1..20, or
    // anything else for "unknown error").
    virtual int open(int device, BlockRing& ring) = 0;
    // The capture devices the sound system offers by name, in its order.
    virtual std::vector<NamedSoundDevice> namedDevices() { return {}; }
    // Opens the capture device of that name; the error codes of open().
    virtual int openNamed(const std::string& name, BlockRing& ring) {
        (void)name, (void)ring;
        return 2;  // device ID out of range
    }
    virtual void start() = 0;
    // Stops the input without closing it. The block being filled is delivered
    // at once, whole, with the older samples still in its unfilled part.
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Stops, drops what is queued and closes. Safe when not open.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

// The texts for the error codes of a failed open.
const char* soundErrorText(int code);

}  // namespace tavolk
