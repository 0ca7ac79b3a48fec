#include "platform/linux/portaudio_input.h"

#include <portaudio.h>

#include <algorithm>

#include "platform/linux/portaudio_host.h"
#include "platform/linux/sound_thread.h"

namespace tavolk {

using portaudio::SoundThread;

namespace {
constexpr double kMinLatencySeconds = 0.25;
}  // namespace

// The capture lives as long as the station: the sound thread's jobs use it
// directly. A job the station stopped waiting for finishes when the sound
// server answers again; its result is then what the next call sees.

PortAudioInput::PortAudioInput() { m_initialised = portaudio::startLibrary(); }

PortAudioInput::~PortAudioInput() {
    close();
    if (m_initialised) portaudio::endLibrary();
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
    return SoundThread::shared()
        .ask([this, device, &ring] { return openOnSoundThread(device, ring); }, portaudio::kOpenBound)
        .value_or(stationCode(paTimedOut));
}

int PortAudioInput::openOnSoundThread(int device, BlockRing& ring) {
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
    return SoundThread::shared()
        .ask(
            [this, name, &ring] {
                portaudio::StreamTarget target;
                if (!portaudio::findNamed(name, true, target)) return stationCode(paInvalidDevice);
                return openStream(target.parameters, ring);
            },
            portaudio::kOpenBound)
        .value_or(stationCode(paTimedOut));
}

int PortAudioInput::openStream(PaStreamParameters in, BlockRing& ring) {
    in.channelCount = 1;
    in.sampleFormat = paInt16;
    // A block is 93 ms of sound: a buffer of a quarter second or more wakes
    // the driver's threads a few times a block instead of many.
    in.suggestedLatency = std::max(in.suggestedLatency, kMinLatencySeconds);
    m_ring = &ring;
    m_filled = 0;
    PaStream* stream = nullptr;
    PaError err = Pa_OpenStream(&stream, &in, nullptr, kSampleRate, paFramesPerBufferUnspecified, paNoFlag,
                                reinterpret_cast<PaStreamCallback*>(&PortAudioInput::callback), this);
    if (err != paNoError) {
        m_ring = nullptr;
        return stationCode(err);
    }
    m_stream = stream;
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
    SoundThread::shared().run(
        [this] {
            if (m_stream && !m_running) m_running = Pa_StartStream(m_stream) == paNoError;
        },
        portaudio::kOpenBound);
}

void PortAudioInput::pause() {
    SoundThread::shared().run(
        [this] {
            if (!m_stream || !m_running) return;
            Pa_StopStream(m_stream);  // returns after the last callback has finished
            m_running = false;
            // The block being filled goes out at once, whole: its unfilled part still
            // holds the samples of the block before.
            if (m_filled > 0) {
                m_ring->push(m_filling);
                m_filled = 0;
            }
        },
        portaudio::kCloseBound);
}

void PortAudioInput::resume() { start(); }

void PortAudioInput::close() {
    if (!m_stream) return;
    auto closeStream = [this] {
        if (!m_stream) return;
        Pa_AbortStream(m_stream);
        Pa_CloseStream(m_stream);
        m_stream = nullptr;
        m_running = false;
        m_ring = nullptr;
        m_filled = 0;
    };
    // Closed whenever the sound thread is free, even when it is hung now.
    SoundThread::shared().runOrLater(closeStream, portaudio::kCloseBound);
}

}  // namespace tavolk
