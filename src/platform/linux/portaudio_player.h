#pragma once
// Plays WAV files through PortAudio: any WAV libsndfile reads, on the default,
// a numbered or a named output device, synchronously or not. A new play ends the one
// still sounding. The output volume is a gain on our own samples (left in the
// low 16 bits, right in the high 16 bits), so no system mixer is touched.
// A stream that ends or stalls under us (the sound server gone, the device
// lost) is reported as failed at once, so the transmitter never stays keyed
// over silence.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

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
    // True when the last play could not start, or its stream ended or stopped
    // being served before the end of the file.
    bool failed();
    // Applies at once, also to the file sounding now.
    void setVolume(std::uint32_t volume);

private:
    static int callback(const void*, void* output, unsigned long frames, const void* timeInfo, unsigned long,
                        void* self);
    static void streamFinished(void* self);
    void closeStream();
    bool soundedOut();  // the last sample has left the device
    bool stalled();     // no call for samples for longer than any buffering explains

    bool m_initialised = false;
    void* m_stream = nullptr;     // PaStream
    std::vector<float> m_frames;  // stereo, interleaved, unscaled
    std::size_t m_next = 0;       // read position in frames, driver thread only while running
    std::atomic<float> m_gainLeft{1.0f};
    std::atomic<float> m_gainRight{1.0f};
    std::atomic<bool> m_failed{false};
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = true;                   // every sample handed to the device
    bool m_ended = false;                     // the stream stopped without our asking
    std::atomic<bool> m_closing{false};       // we are stopping the stream ourselves
    std::atomic<std::int64_t> m_lastCall{0};  // steady clock, ns: the driver's last call for samples
    std::atomic<double> m_endTime{0.0};       // stream time at which the last sample sounds
    double m_rate = 11025.0;
};

}  // namespace tavolk
