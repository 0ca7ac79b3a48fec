#include "platform/linux/portaudio_host.h"

#include <portaudio.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/linux/pulse_devices.h"

#include <unistd.h>

namespace tavolk::portaudio {

namespace {

// Standard error goes to a scratch file while it is held; release() puts it
// back and hands over what was written meanwhile.
class HeldStderr {
public:
    HeldStderr() {
        std::fflush(stderr);
        m_scratch = std::tmpfile();
        if (!m_scratch) return;
        m_saved = ::dup(STDERR_FILENO);
        if (m_saved >= 0 && ::dup2(::fileno(m_scratch), STDERR_FILENO) < 0) {
            ::close(m_saved);
            m_saved = -1;
        }
    }
    ~HeldStderr() {
        release();
        if (m_scratch) std::fclose(m_scratch);
    }
    HeldStderr(const HeldStderr&) = delete;
    HeldStderr& operator=(const HeldStderr&) = delete;

    std::string release() {
        std::string text;
        if (m_saved < 0) return text;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
        std::rewind(m_scratch);
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_scratch)) > 0) text.append(buffer, n);
        return text;
    }

private:
    std::FILE* m_scratch = nullptr;
    int m_saved = -1;
};

bool isAlsa(const PaDeviceInfo& info) {
    const PaHostApiInfo* api = Pa_GetHostApiInfo(info.hostApi);
    return api && api->type == paALSA;
}

int channels(const PaDeviceInfo& info, bool capture) {
    return capture ? info.maxInputChannels : info.maxOutputChannels;
}

// ALSA's "pulse" plug-in as PortAudio lists it; paNoDevice when it is not there.
PaDeviceIndex pulsePlugin(bool capture) {
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (info && info->name && isAlsa(*info) && std::string(info->name) == "pulse" && channels(*info, capture) > 0)
            return i;
    }
    return paNoDevice;
}

// A server name goes into the ALSA device string between double quotes.
bool quotable(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == '"' || c == '\\' || c == 0x7f) return false;
    return true;
}

}  // namespace

bool initialise() {
    // The JACK host API would start a server of its own to look for devices.
    ::setenv("JACK_NO_START_SERVER", "1", 0);
    HeldStderr held;
    const PaError err = Pa_Initialize();
    const std::string probing = held.release();
    if (err == paNoError) return true;
    std::fputs(probing.c_str(), stderr);
    std::fprintf(stderr, "tavolk: the sound system did not start: %s\n", Pa_GetErrorText(err));
    return false;
}

std::vector<int> soundCards(bool capture) {
    std::vector<int> cards;
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!info || channels(*info, capture) <= 0) continue;
        // ALSA names a card's own devices "<card>: <device> (hw:c,d)"; every
        // other ALSA device is a plug-in in front of one of them.
        if (isAlsa(*info) && std::string(info->name ? info->name : "").find("(hw:") == std::string::npos) continue;
        cards.push_back(i);
    }
    return cards;
}

std::vector<NamedSoundDevice> namedDevices(bool capture) {
    std::vector<NamedSoundDevice> devices;
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!info || !info->name || channels(*info, capture) <= 0) continue;
        bool seen = false;
        for (const auto& d : devices) seen = seen || d.name == info->name;
        if (!seen) devices.push_back({info->name, info->name});
    }
    if (pulsePlugin(capture) == paNoDevice) return devices;
    const std::vector<pulse::Device> served = pulse::devices(capture);
    std::map<std::string, int> captions;
    for (const auto& d : served) ++captions[d.description];
    for (const auto& d : served) {
        if (!quotable(d.name)) continue;
        std::string caption = "PulseAudio: " + (d.description.empty() ? d.name : d.description);
        // Two of the same kind (two alike USB interfaces) are told apart by name.
        if (d.description.empty() || captions[d.description] > 1) caption += " [" + d.name + "]";
        devices.push_back({kPulsePrefix + d.name, caption});
    }
    return devices;
}

// PortAudio's device index saying "the device is named in the host API's own
// stream info" (its header defines it as -2), here ALSA's device string.
constexpr PaDeviceIndex kDeviceInStreamInfo = -2;

bool findNamed(const std::string& name, bool capture, StreamTarget& target) {
    target.parameters = PaStreamParameters{};
    const std::string prefix = kPulsePrefix;
    if (name.rfind(prefix, 0) == 0) {
        const std::string served = name.substr(prefix.size());
        const PaDeviceIndex plugin = pulsePlugin(capture);
        if (plugin == paNoDevice || !quotable(served)) return false;
        target.alsaDevice = "pulse:DEVICE=\"" + served + "\"";
        PaAlsa_InitializeStreamInfo(&target.alsa);
        target.alsa.deviceString = target.alsaDevice.c_str();
        target.parameters.device = kDeviceInStreamInfo;
        target.parameters.hostApiSpecificStreamInfo = &target.alsa;
        const PaDeviceInfo* info = Pa_GetDeviceInfo(plugin);
        target.parameters.suggestedLatency =
            info ? (capture ? info->defaultHighInputLatency : info->defaultHighOutputLatency) : 0.2;
        return true;
    }
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!info || !info->name || channels(*info, capture) <= 0 || name != info->name) continue;
        target.parameters.device = i;
        target.parameters.suggestedLatency = capture ? info->defaultHighInputLatency : info->defaultHighOutputLatency;
        return true;
    }
    return false;
}

}  // namespace tavolk::portaudio
