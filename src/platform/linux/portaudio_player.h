#pragma once
// Plays WAV files through PortAudio: any WAV libsndfile reads, on the default,
// a numbered or a named output device, synchronously or not. A new play ends the one
// still sounding. The output volume is a gain on our own samples (left in the
// low 16 bits, right in the high 16 bits), so no system mixer is touched.
// A stream that ends or stalls under us (the sound server gone or hung, the
// device lost), or that the sound server moves off the device it was opened on,
// is reported as failed at once, so the transmitter never stays keyed over
// silence or on the wrong device. Every PortAudio call runs on the sound
// thread (sound_thread.h): none holds the caller longer than its bound.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tavolk {

class PortAudioPlayer {
public:
    PortAudioPlayer();
    ~PortAudioPlayer();
    PortAudioPlayer(const PortAudioPlayer&) = delete;
    PortAudioPlayer& operator=(const PortAudioPlayer&) = delete;

    // On the device of that name (portaudio::namedDevices) unless it is empty,
    // otherwise on the numbered one.
    bool play(int device, const std::string& named, const std::filesystem::path& wav, bool synchronous,
              std::uint32_t volume);
    void stop();
    bool playing();
    // True when the last play could not start, or its stream ended, stopped
    // being served or left its device before the end of the file, or could
    // not be stopped within the bound.
    bool failed();
    // Why, in words for the status line; empty when nothing failed.
    std::string failure();
    // Applies at once, also to the file sounding now.
    void setVolume(std::uint32_t volume);

    struct Play;  // one play, shared with the sound thread and the driver

private:
    void fail(const std::string& why);

    bool m_initialised = false;
    std::shared_ptr<Play> m_play;  // the play sounding or last started, until stopped
    bool m_lastFailed = false;     // the play before was stopped after a failure, or would not stop
    std::string m_lastWhy;
    std::atomic<std::uint32_t> m_volume{0xFFFFFFFFu};
};

}  // namespace tavolk
