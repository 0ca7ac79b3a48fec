#include "platform/linux/portaudio_player.h"

#include <portaudio.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/linux/portaudio_host.h"
#include "platform/linux/pulse_devices.h"
#include "platform/linux/sound_thread.h"

namespace tavolk {

namespace {

using portaudio::SoundThread;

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
// How often a play on a sound server's device looks that the device is still there.
constexpr std::chrono::milliseconds kDeviceCheckEvery{300};

constexpr const char* kNoAnswer = "the sound device does not answer";

}  // namespace

struct PortAudioPlayer::Play {
    std::vector<float> frames;  // stereo, interleaved, unscaled
    std::size_t next = 0;       // read position in frames, driver thread only while running
    double rate = 11025.0;
    std::atomic<float> gainLeft{1.0f};
    std::atomic<float> gainRight{1.0f};
    std::atomic<std::int64_t> lastCall{0};   // steady clock, ns: the driver's last call for samples
    std::atomic<std::int64_t> soundedAt{0};  // steady clock, ns: when the last sample has sounded
    std::atomic<bool> closing{false};        // we are stopping the stream ourselves
    std::atomic<bool> over{false};           // stopped or given up: nothing more to do

    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;  // every sample handed to the device
    bool ended = false;     // the stream stopped without our asking
    bool failed = false;
    std::string why;

    void* stream = nullptr;  // PaStream, the sound thread's only

    void fail(const std::string& reason) {
        {
            std::lock_guard lock(mutex);
            if (!failed) why = reason;
            failed = true;
        }
        done.notify_all();
    }
    bool hasFailed() {
        std::lock_guard lock(mutex);
        return failed;
    }
    bool stalled() const { return steadyNs() - lastCall.load(std::memory_order_relaxed) > kStallNs; }

    // On the sound thread: stops and closes the stream.
    void close() {
        if (!stream) return;
        closing = true;
        Pa_AbortStream(static_cast<PaStream*>(stream));
        Pa_CloseStream(static_cast<PaStream*>(stream));
        stream = nullptr;
    }

    static int callback(const void*, void* output, unsigned long frames, const void* timeInfo, unsigned long,
                        void* self);
    static void streamFinished(void* self);
};

int PortAudioPlayer::Play::callback(const void*, void* output, unsigned long frames, const void* timeInfo,
                                    unsigned long, void* self) {
    auto* p = static_cast<Play*>(self);
    p->lastCall.store(steadyNs(), std::memory_order_relaxed);
    auto* out = static_cast<float*>(output);
    const float left = p->gainLeft.load(std::memory_order_relaxed);
    const float right = p->gainRight.load(std::memory_order_relaxed);
    const std::size_t total = p->frames.size() / 2;
    const std::size_t take = std::min<std::size_t>(frames, total - p->next);
    for (std::size_t f = 0; f < take; ++f) {
        out[2 * f] = p->frames[2 * (p->next + f)] * left;
        out[2 * f + 1] = p->frames[2 * (p->next + f) + 1] * right;
    }
    std::fill(out + 2 * take, out + 2 * frames, 0.0f);
    p->next += take;
    if (p->next < total) return paContinue;
    bool first = false;
    {
        std::lock_guard lock(p->mutex);
        first = !p->finished;
        p->finished = true;
    }
    if (first) {
        // The stream runs on over silence: the player closes it once the last
        // sample has sounded, rather than trusting a drain, which some ALSA
        // plug-ins never report. The device's delay is read from the times
        // the driver gives, within reason.
        const auto* t = static_cast<const PaStreamCallbackTimeInfo*>(timeInfo);
        double delay = t && t->outputBufferDacTime > 0.0 ? t->outputBufferDacTime - t->currentTime : 0.25;
        delay = std::clamp(delay, 0.0, 2.0) + double(take) / p->rate;
        p->soundedAt.store(steadyNs() + std::int64_t(delay * 1e9));
        p->done.notify_all();
    }
    return paContinue;
}

void PortAudioPlayer::Play::streamFinished(void* self) {
    auto* p = static_cast<Play*>(self);
    if (p->closing.load()) return;
    // Our callback never ends the stream: only the driver does, when the
    // server or the device has gone.
    {
        std::lock_guard lock(p->mutex);
        p->ended = true;
    }
    p->fail("the sound device stopped");
}

PortAudioPlayer::PortAudioPlayer() { m_initialised = portaudio::startLibrary(); }

PortAudioPlayer::~PortAudioPlayer() {
    stop();
    if (m_initialised) portaudio::endLibrary();
}

void PortAudioPlayer::setVolume(std::uint32_t volume) {
    m_volume = volume;
    if (!m_play) return;
    m_play->gainLeft.store(float(volume & 0xFFFFu) / 65535.0f);
    m_play->gainRight.store(float(volume >> 16) / 65535.0f);
}

void PortAudioPlayer::fail(const std::string& why) {
    m_lastFailed = true;
    m_lastWhy = why;
}

bool PortAudioPlayer::play(int device, const std::string& named, const std::filesystem::path& wav, bool synchronous,
                           std::uint32_t volume) {
    stop();  // a new play ends the current one
    m_lastFailed = false;
    m_lastWhy.clear();
    if (!m_initialised) {
        fail("no sound system");
        return false;
    }
    if (SoundThread::shared().hung()) {
        fail(kNoAnswer);
        return false;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    if (!file || info.channels < 1 || info.samplerate <= 0) {
        if (file) sf_close(file);
        fail("cannot read " + wav.filename().string());
        return false;
    }
    auto play = std::make_shared<Play>();
    std::vector<float> raw(std::size_t(info.frames) * std::size_t(info.channels));
    const sf_count_t got = std::max<sf_count_t>(sf_readf_float(file, raw.data(), info.frames), 0);
    sf_close(file);
    // Always two channels out: a mono file sounds on both, each with its own gain.
    play->frames.assign(std::size_t(got) * 2, 0.0f);
    for (sf_count_t f = 0; f < got; ++f) {
        const float* in = &raw[std::size_t(f) * std::size_t(info.channels)];
        play->frames[std::size_t(f) * 2] = in[0];
        play->frames[std::size_t(f) * 2 + 1] = info.channels > 1 ? in[1] : in[0];
    }
    play->rate = info.samplerate;
    m_play = play;
    setVolume(volume);

    // Opened and started on the sound thread; a stream that opens only after
    // we stopped waiting is closed there at once.
    const double rate = info.samplerate;
    const std::optional<std::string> opened = SoundThread::shared().ask(
        [play, device, named, rate]() -> std::string {
            portaudio::StreamTarget target;
            PaStreamParameters& out = target.parameters;
            if (!named.empty()) {
                if (!portaudio::findNamed(named, false, target)) return "the sound device " + named + " is not there";
            } else {
                out.device = outputDevice(device);
                if (out.device == paNoDevice) return "no such sound device";
                const PaDeviceInfo* dev = Pa_GetDeviceInfo(out.device);
                out.suggestedLatency = dev ? dev->defaultHighOutputLatency : 0.0;
            }
            out.channelCount = 2;
            out.sampleFormat = paFloat32;
            // Generous buffering: the ALSA plug-ins of sound servers starve on short ones.
            out.suggestedLatency = std::max(0.25, out.suggestedLatency);
            PaStream* stream = nullptr;
            const PaError err = Pa_OpenStream(&stream, nullptr, &out, rate, 1024, paClipOff,
                                              reinterpret_cast<PaStreamCallback*>(&Play::callback), play.get());
            if (err != paNoError) return std::string("the sound device cannot play: ") + Pa_GetErrorText(err);
            play->stream = stream;
            Pa_SetStreamFinishedCallback(stream, &Play::streamFinished);
            play->lastCall = steadyNs();
            if (Pa_StartStream(stream) != paNoError) {
                play->close();
                return "the sound device cannot start";
            }
            return {};
        },
        portaudio::kOpenBound);
    if (!opened || !opened->empty()) {
        play->over = true;
        // Should the stream open after all, it is closed as soon as it has.
        if (!opened) SoundThread::shared().post([play] { play->close(); });
        m_play.reset();
        fail(opened ? *opened : kNoAnswer);
        return false;
    }

    // A device of the sound server is watched: the server moves a stream whose
    // device goes away onto another one, which is no device of ours.
    if (named.rfind(portaudio::kPulsePrefix, 0) == 0) {
        const std::string sink = named.substr(std::string(portaudio::kPulsePrefix).size());
        std::thread([play, sink] {
            while (!play->over) {
                std::this_thread::sleep_for(kDeviceCheckEvery);
                if (play->over) break;
                const std::vector<pulse::Device> sinks = pulse::devices(false, 1000);
                // No answer says nothing of the device; the stall watch covers a silent server.
                if (sinks.empty()) continue;
                if (std::none_of(sinks.begin(), sinks.end(), [&](const pulse::Device& d) { return d.name == sink; })) {
                    play->fail("the sound device " + sink + " has gone");
                    return;
                }
            }
        }).detach();
    }

    if (!synchronous) return true;
    // A device that stops calling back must not hang the station.
    const auto limit =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::int64_t(1000.0 * double(got) / rate) + 3000);
    {
        std::unique_lock lock(play->mutex);
        while (!play->done.wait_for(lock, std::chrono::milliseconds(100),
                                    [&] { return play->finished || play->ended || play->failed; })) {
            if (play->stalled() || std::chrono::steady_clock::now() >= limit) {
                lock.unlock();
                play->fail("the sound device stopped taking samples");
                break;
            }
        }
    }
    while (!play->hasFailed() && steadyNs() < play->soundedAt.load() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool ok = !play->hasFailed();
    stop();
    return ok && !m_lastFailed;
}

bool PortAudioPlayer::failed() {
    if (!m_play) return m_lastFailed;
    if (!m_play->hasFailed() && m_play->stalled()) m_play->fail("the sound device stopped taking samples");
    return m_play->hasFailed();
}

std::string PortAudioPlayer::failure() {
    if (!failed()) return {};
    if (!m_play) return m_lastWhy;
    std::lock_guard lock(m_play->mutex);
    return m_play->why;
}

bool PortAudioPlayer::playing() {
    if (!m_play) return false;
    // A failed stream is left open for the next play or stop to close.
    if (failed()) return false;
    {
        std::lock_guard lock(m_play->mutex);
        if (!m_play->finished) return true;
    }
    const std::int64_t sounded = m_play->soundedAt.load();
    if (sounded == 0 || steadyNs() < sounded) return true;
    stop();  // over: the device is free again
    return false;
}

void PortAudioPlayer::stop() {
    if (!m_play) return;
    std::shared_ptr<Play> play = std::move(m_play);
    m_play.reset();
    play->over = true;
    const bool failedBefore = play->hasFailed();
    if (failedBefore) {
        std::lock_guard lock(play->mutex);
        fail(play->why);
    }
    // Closed on the sound thread, even when that is hung now: the stream goes
    // whenever the thread is free again, and the play with it.
    if (!SoundThread::shared().runOrLater([play] { play->close(); }, portaudio::kCloseBound)) fail(kNoAnswer);
}

}  // namespace tavolk
