#include "platform/linux/portaudio_output.h"

#include <portaudio.h>

namespace tavolk {

PortAudioOutput::PortAudioOutput() { m_initialised = Pa_Initialize() == paNoError; }

PortAudioOutput::~PortAudioOutput() {
    if (m_initialised) Pa_Terminate();
}

int PortAudioOutput::outputDeviceCount() {
    if (!m_initialised) return 0;
    int n = 0;
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (info && info->maxOutputChannels > 0) ++n;
    }
    return n;
}

std::uint32_t PortAudioOutput::volume(int device) {
    auto it = m_volumes.find(device);
    return it == m_volumes.end() ? 0xFFFFFFFFu : it->second;
}

void PortAudioOutput::setVolume(int device, std::uint32_t v) {
    m_volumes[device] = v;
    if (device == m_playingDevice) m_player.setVolume(v);  // heard at once
}

bool PortAudioOutput::play(int device, const std::filesystem::path& wav, bool synchronous) {
    m_playingDevice = device;
    return m_player.play(device, wav, synchronous, volume(device));
}

}  // namespace tavolk
