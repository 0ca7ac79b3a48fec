#pragma once
// Sound output service: counts output devices and keeps the output volume of a
// device (left channel in the low 16 bits, right in the high 16 bits), and
// plays WAV files for the transmit chain.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sound_input.h"

namespace tavolk {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual int outputDeviceCount() = 0;
    // The playback devices the sound system offers by name, in its order.
    virtual std::vector<NamedSoundDevice> namedDevices() { return {}; }
    // Every play from now on sounds on the device of that name, whatever
    // device number it is given; empty: on the numbered device again. A play
    // fails when the named device has gone.
    virtual void chooseDevice(const std::string& name) { (void)name; }
    virtual std::uint32_t volume(int device) = 0;
    virtual void setVolume(int device, std::uint32_t volume) = 0;
    // Plays a WAV file on `device` at its output volume. A new play ends the
    // one still sounding. Synchronous: returns when the file has been played.
    // False when the file cannot be read or the device cannot play it.
    virtual bool play(int device, const std::filesystem::path& wav, bool synchronous) {
        (void)device, (void)wav, (void)synchronous;
        return false;
    }
    // Ends the playing file at once; nothing when none plays.
    virtual void stopPlaying() {}
    // True while an asynchronous play is still sounding.
    virtual bool playing() { return false; }
    // True when the last play stopped on an error of the device rather than
    // at the end of its file.
    virtual bool playFailed() { return false; }
    // Why it failed, for the status line; empty when it did not.
    virtual std::string playFailure() { return {}; }
};

// No output at all: nothing ever sounds (a station that only listens).
class NoSoundOutput final : public SoundOutput {
public:
    int outputDeviceCount() override { return 0; }
    std::uint32_t volume(int) override { return 0; }
    void setVolume(int, std::uint32_t) override {}
};

}  // namespace tavolk
