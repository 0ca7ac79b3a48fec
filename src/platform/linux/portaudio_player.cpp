#include "platform/linux/portaudio_player.h"

#include <portaudio.h>

#include <sndfile.h>
#include "platform/linux/portaudio_host.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace tavolk {

namespace {

PaDeviceIndex outputDevice(int device) {
    if (device < 0) return Pa_GetDefaultOutputDevice();
    const std::vector<int> cards = portaudio::soundCards(false);
    return std::size_t(device) < cards.size() ? cards[std::size_t(device)] : paNoDevice;
}

std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The driver asks for a block every tenth of a second or so; this long
// without a call means the server or the device has stopped serving us.
constexpr std::int64_t kStallNs = 3'000'000'000;

}  // namespace

PortAudioPlayer::PortAudioPlayer() { m_initialised = portaudio::initialise(); }

PortAudioPlayer::~PortAudioPlayer() {
    stop();
    if (m_initialised) Pa_Terminate();
}

void PortAudioPlayer::setVolume(std::uint32_t volume) {
    m_gainLeft.store(float(volume & 0xFFFFu) / 65535.0f);
    m_gainRight.store(float(volume >> 16) / 65535.0f);
}

bool PortAudioPlayer::play(int device, const std::string& named, const std::filesystem::path& wav, bool synchronous,
                           std::uint32_t volume) {
    stop();  // a new play ends the current one
    m_failed = false;
    SF_INFO info{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    if (!file || !m_initialised || info.channels < 1 || info.samplerate <= 0) {
        if (file) sf_close(file);
        m_failed = true;
        return false;
    }
    std::vector<float> raw(std::size_t(info.frames) * std::size_t(info.channels));
    const sf_count_t got = std::max<sf_count_t>(sf_readf_float(file, raw.data(), info.frames), 0);
    sf_close(file);
    // Always two channels out: a mono file sounds on both, each with its own gain.
    m_frames.assign(std::size_t(got) * 2, 0.0f);
    for (sf_count_t f = 0; f < got; ++f) {
        const float* in = &raw[std::size_t(f) * std::size_t(info.channels)];
        m_frames[std::size_t(f) * 2] = in[0];
        m_frames[std::size_t(f) * 2 + 1] = info.channels > 1 ? in[1] : in[0];
    }
    m_next = 0;
    m_endTime = 0.0;
    m_rate = info.samplerate;
    setVolume(volume);

    portaudio::StreamTarget target;
    PaStreamParameters& out = target.parameters;
    if (!named.empty()) {
        if (!portaudio::findNamed(named, false, target)) {
            m_failed = true;
            return false;
        }
    } else {
        out.device = outputDevice(device);
        if (out.device == paNoDevice) {
            m_failed = true;
            return false;
        }
        const PaDeviceInfo* dev = Pa_GetDeviceInfo(out.device);
        out.suggestedLatency = dev ? dev->defaultHighOutputLatency : 0.0;
    }
    out.channelCount = 2;
    out.sampleFormat = paFloat32;
    // Generous buffering: the ALSA plug-ins of sound servers starve on short ones.
    out.suggestedLatency = std::max(0.25, out.suggestedLatency);
    PaStream* stream = nullptr;
    if (Pa_OpenStream(&stream, nullptr, &out, info.samplerate, 1024, paClipOff,
                      reinterpret_cast<PaStreamCallback*>(&PortAudioPlayer::callback), this) != paNoError) {
        m_failed = true;
        return false;
    }
    m_stream = stream;
    Pa_SetStreamFinishedCallback(stream, &PortAudioPlayer::streamFinished);
    {
        std::lock_guard lock(m_mutex);
        m_finished = false;
        m_ended = false;
    }
    m_lastCall = steadyNs();
    if (Pa_StartStream(stream) != paNoError) {
        m_failed = true;
        closeStream();
        return false;
    }
    if (synchronous) {
        // A device that stops calling back must not hang the station.
        const auto limit = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(std::int64_t(1000.0 * double(got) / m_rate) + 3000);
        {
            std::unique_lock lock(m_mutex);
            while (!m_done.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_finished || m_ended; })) {
                if (stalled() || std::chrono::steady_clock::now() >= limit) {
                    m_failed = true;
                    break;
                }
            }
        }
        while (!m_failed && !soundedOut() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        closeStream();
        return !m_failed;
    }
    return true;
}

int PortAudioPlayer::callback(const void*, void* output, unsigned long frames, const void* timeInfo, unsigned long,
                              void* self) {
    auto* p = static_cast<PortAudioPlayer*>(self);
    p->m_lastCall.store(steadyNs(), std::memory_order_relaxed);
    auto* out = static_cast<float*>(output);
    const float left = p->m_gainLeft.load(std::memory_order_relaxed);
    const float right = p->m_gainRight.load(std::memory_order_relaxed);
    const std::size_t total = p->m_frames.size() / 2;
    const std::size_t take = std::min<std::size_t>(frames, total - p->m_next);
    for (std::size_t f = 0; f < take; ++f) {
        out[2 * f] = p->m_frames[2 * (p->m_next + f)] * left;
        out[2 * f + 1] = p->m_frames[2 * (p->m_next + f) + 1] * right;
    }
    std::fill(out + 2 * take, out + 2 * frames, 0.0f);
    p->m_next += take;
    bool first = false;
    if (p->m_next >= total) {
        std::lock_guard lock(p->m_mutex);
        first = !p->m_finished;
        p->m_finished = true;
    }
    if (first) {
        // The stream runs on over silence: the player stops it once the last
        // sample has sounded, rather than trusting a drain, which some ALSA
        // plug-ins never report.
        const auto* t = static_cast<const PaStreamCallbackTimeInfo*>(timeInfo);
        double dac = t ? t->outputBufferDacTime : 0.0;
        if (dac <= 0.0 && t) dac = t->currentTime;
        p->m_endTime.store(dac + double(take) / p->m_rate);
        p->m_done.notify_all();
    }
    return paContinue;
}

void PortAudioPlayer::streamFinished(void* self) {
    auto* p = static_cast<PortAudioPlayer*>(self);
    if (p->m_closing.load()) return;
    // Our callback never ends the stream: only the driver does, when the
    // server or the device has gone.
    p->m_failed = true;
    {
        std::lock_guard lock(p->m_mutex);
        p->m_ended = true;
    }
    p->m_done.notify_all();
}

bool PortAudioPlayer::stalled() {
    return m_stream && steadyNs() - m_lastCall.load(std::memory_order_relaxed) > kStallNs;
}

bool PortAudioPlayer::failed() {
    if (!m_failed && stalled()) m_failed = true;
    return m_failed;
}

bool PortAudioPlayer::soundedOut() {
    if (!m_stream) return true;
    {
        std::lock_guard lock(m_mutex);
        if (!m_finished) return false;
    }
    const double now = Pa_GetStreamTime(static_cast<PaStream*>(m_stream));
    return now <= 0.0 || now >= m_endTime.load();
}

bool PortAudioPlayer::playing() {
    if (!m_stream) return false;
    // A failed stream is left open for the next play or stop to close: a
    // stalled server could hold up the closing.
    if (failed()) return false;
    const PaError active = Pa_IsStreamActive(static_cast<PaStream*>(m_stream));
    if (active != 1) {
        // Only we stop our streams, and we close them as we do.
        m_failed = true;
        return false;
    }
    if (!soundedOut()) return true;
    closeStream();  // over: the device is free again
    return false;
}

void PortAudioPlayer::stop() { closeStream(); }

void PortAudioPlayer::closeStream() {
    if (!m_stream) return;
    auto* stream = static_cast<PaStream*>(m_stream);
    m_closing = true;
    Pa_AbortStream(stream);
    Pa_CloseStream(stream);
    m_closing = false;
    m_stream = nullptr;
    std::lock_guard lock(m_mutex);
    m_finished = true;
}

}  // namespace tavolk
