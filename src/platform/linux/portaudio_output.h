#pragma once
// Sound output through PortAudio: counts the output devices, offers them by
// name, and keeps the output volume of each, which the player applies as a
// gain to its samples.
#include <map>

#include "platform/linux/portaudio_player.h"

#include "platform/sound_output.h"

namespace tavolk {

class PortAudioOutput final : public SoundOutput {
public:
    PortAudioOutput();
    ~PortAudioOutput() override;
    int outputDeviceCount() override;
    std::uint32_t volume(int device) override;
    void setVolume(int device, std::uint32_t volume) override;
    std::vector<NamedSoundDevice> namedDevices() override;
    void chooseDevice(const std::string& name) override { m_chosen = name; }
    bool play(int device, const std::filesystem::path& wav, bool synchronous) override;
    void stopPlaying() override { m_player.stop(); }
    bool playing() override { return m_player.playing(); }
    bool playFailed() override { return m_player.failed(); }
    std::string playFailure() override { return m_player.failure(); }

private:
    bool m_initialised = false;
    std::map<int, std::uint32_t> m_volumes;
    PortAudioPlayer m_player;
    int m_playingDevice = -2;
    std::string m_chosen;  // every play goes there; empty: the numbered device
};

}  // namespace tavolk
