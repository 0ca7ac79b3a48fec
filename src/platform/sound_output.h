#pragma once
// Sound output service: counts output devices and keeps the output volume of a
// device (left channel in the low 16 bits, right in the high 16 bits). Playing
// WAV files joins it with the transmit chain.
#include <cstdint>

namespace tavolk {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual int outputDeviceCount() = 0;
    virtual std::uint32_t volume(int device) = 0;
    virtual void setVolume(int device, std::uint32_t volume) = 0;
};

}  // namespace tavolk
