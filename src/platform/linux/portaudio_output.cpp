#include "platform/linux/portaudio_output.h"

#include <portaudio.h>

#include "platform/linux/portaudio_host.h"
#include "platform/linux/sound_thread.h"

namespace tavolk {

PortAudioOutput::PortAudioOutput() { m_initialised = portaudio::startLibrary(); }

PortAudioOutput::~PortAudioOutput() {
    if (m_initialised) portaudio::endLibrary();
}

int PortAudioOutput::outputDeviceCount() {
    // The cards behind the numbers 0 and 1; the default device is always there.
    return m_initialised ? int(portaudio::soundCards(false).size()) : 0;
}

std::uint32_t PortAudioOutput::volume(int device) {
    auto it = m_volumes.find(device);
    return it == m_volumes.end() ? 0xFFFFFFFFu : it->second;
}

void PortAudioOutput::setVolume(int device, std::uint32_t v) {
    m_volumes[device] = v;
    if (device == m_playingDevice) m_player.setVolume(v);  // heard at once
}

std::vector<NamedSoundDevice> PortAudioOutput::namedDevices() {
    return m_initialised ? portaudio::namedDevices(false) : std::vector<NamedSoundDevice>{};
}

bool PortAudioOutput::play(int device, const std::filesystem::path& wav, bool synchronous) {
    m_playingDevice = device;
    // The volume stays the numbered device's: it is a gain on our own samples,
    // wherever they sound.
    return m_player.play(device, m_chosen, wav, synchronous, volume(device));
}

}  // namespace tavolk
