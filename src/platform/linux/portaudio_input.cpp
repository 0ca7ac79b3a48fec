#include "platform/linux/portaudio_input.h"

#include <portaudio.h>

#include "platform/linux/portaudio_host.h"

namespace tavolk {

PortAudioInput::PortAudioInput() { m_initialised = portaudio::initialise(); }

PortAudioInput::~PortAudioInput() {
    close();
    if (m_initialised) Pa_Terminate();
}

int PortAudioInput::stationCode(int paError) {
    switch (paError) {
    case paNoError: return 0;
    case paInvalidDevice: return 2;      // device ID out of range
    case paDeviceUnavailable: return 4;  // device already allocated
    case paBadStreamPtr: return 5;       // device handle is invalid
    case paNotInitialized:
    case paNoDevice:
    case paHostApiNotFound: return 6;  // no device driver present
    case paInsufficientMemory:
    case paInvalidSampleRate: return 7;  // memory ..., could be incorrect samplerate
    case paSampleFormatNotSupported:
    case paIncompatibleStreamHostApi: return 8;  // function isn't supported
    case paInvalidFlag: return 10;               // invalid flag passed
    case paInvalidChannelCount:
    case paBadIODeviceCombination:
    case paIncompatibleHostApiSpecificStreamInfo: return 11;  // invalid parameter passed
    case paUnanticipatedHostError:
    case paInternalError:
    case paTimedOut: return 1;  // unspecified error
    default: return 0x7fff;     // unknown error
    }
}

int PortAudioInput::open(int device, BlockRing& ring) {
    close();
    if (!m_initialised) return stationCode(paNotInitialized);
    PaDeviceIndex index = paNoDevice;
    if (device < 0) {
        index = Pa_GetDefaultInputDevice();
        if (index == paNoDevice) return stationCode(paNoDevice);
    } else {
        // Device 0 and 1 are the first and second sound cards that can capture.
        const std::vector<int> cards = portaudio::soundCards(true);
        if (std::size_t(device) >= cards.size()) return stationCode(paInvalidDevice);
        index = cards[std::size_t(device)];
    }
    PaStreamParameters in{};
    in.device = index;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    in.suggestedLatency = info ? info->defaultHighInputLatency : 0.2;
    return openStream(in, ring);
}

std::vector<NamedSoundDevice> PortAudioInput::namedDevices() {
    return m_initialised ? portaudio::namedDevices(true) : std::vector<NamedSoundDevice>{};
}

int PortAudioInput::openNamed(const std::string& name, BlockRing& ring) {
    close();
    if (!m_initialised) return stationCode(paNotInitialized);
    portaudio::StreamTarget target;
    if (!portaudio::findNamed(name, true, target)) return stationCode(paInvalidDevice);
    return openStream(target.parameters, ring);
}

int PortAudioInput::openStream(PaStreamParameters in, BlockRing& ring) {
    in.channelCount = 1;
    in.sampleFormat = paInt16;
    m_ring = &ring;
    m_filled = 0;
    PaError err = Pa_OpenStream(&m_stream, &in, nullptr, kSampleRate, paFramesPerBufferUnspecified, paNoFlag,
                                reinterpret_cast<PaStreamCallback*>(&PortAudioInput::callback), this);
    if (err != paNoError) {
        m_stream = nullptr;
        m_ring = nullptr;
        return stationCode(err);
    }
    return 0;
}

int PortAudioInput::callback(const void* input, void*, unsigned long frames, const void*, unsigned long, void* self) {
    if (input) static_cast<PortAudioInput*>(self)->collect(static_cast<const std::int16_t*>(input), frames);
    return paContinue;
}

void PortAudioInput::collect(const std::int16_t* samples, unsigned long frames) {
    while (frames > 0) {
        const std::size_t take = std::min<std::size_t>(frames, kBlockSamples - m_filled);
        std::copy(samples, samples + take, m_filling.begin() + long(m_filled));
        m_filled += take;
        samples += take;
        frames -= take;
        if (m_filled == kBlockSamples) {
            m_ring->push(m_filling);
            m_filled = 0;
        }
    }
}

void PortAudioInput::start() {
    if (m_stream && !m_running) m_running = Pa_StartStream(m_stream) == paNoError;
}

void PortAudioInput::pause() {
    if (!m_stream || !m_running) return;
    Pa_StopStream(m_stream);  // returns after the last callback has finished
    m_running = false;
    // The block being filled goes out at once, whole: its unfilled part still
    // holds the samples of the block before.
    if (m_filled > 0) {
        m_ring->push(m_filling);
        m_filled = 0;
    }
}

void PortAudioInput::resume() { start(); }

void PortAudioInput::close() {
    if (!m_stream) return;
    Pa_AbortStream(m_stream);
    Pa_CloseStream(m_stream);
    m_stream = nullptr;
    m_running = false;
    m_ring = nullptr;
    m_filled = 0;
}

}  // namespace tavolk
