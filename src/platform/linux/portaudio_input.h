#pragma once
// Sound input through PortAudio (ALSA, and through it PulseAudio and
// PipeWire). The driver callback collects samples into 1024-sample blocks and
// hands each full block to the ring; nothing else happens on that thread.
// Every PortAudio call runs on the sound thread (sound_thread.h), bounded.
#include <atomic>
#include <mutex>

#include "platform/sound_input.h"

typedef void PaStream;
struct PaStreamParameters;

namespace tavolk {

class PortAudioInput final : public SoundInput {
public:
    PortAudioInput();
    ~PortAudioInput() override;

    int open(int device, BlockRing& ring) override;
    std::vector<NamedSoundDevice> namedDevices() override;
    int openNamed(const std::string& name, BlockRing& ring) override;
    void start() override;
    void pause() override;
    void resume() override;
    void close() override;
    bool isOpen() const override { return m_stream != nullptr; }

    // Maps a PortAudio error to the station's error codes.
    static int stationCode(int paError);

private:
    int openOnSoundThread(int device, BlockRing& ring);
    int openStream(PaStreamParameters in, BlockRing& ring);
    static int callback(const void* input, void* output, unsigned long frames, const void* timeInfo,
                        unsigned long statusFlags, void* self);
    void collect(const std::int16_t* samples, unsigned long frames);

    bool m_initialised = false;
    std::atomic<PaStream*> m_stream{nullptr};  // set and cleared on the sound thread
    BlockRing* m_ring = nullptr;
    Block m_filling{};
    std::size_t m_filled = 0;
    std::atomic<bool> m_running{false};
};

}  // namespace tavolk
