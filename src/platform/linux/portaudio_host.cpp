#include "platform/linux/portaudio_host.h"

#include <portaudio.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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
        if (!info || (capture ? info->maxInputChannels : info->maxOutputChannels) <= 0) continue;
        // ALSA names a card's own devices "<card>: <device> (hw:c,d)"; every
        // other ALSA device is a plug-in in front of one of them.
        if (isAlsa(*info) && std::string(info->name ? info->name : "").find("(hw:") == std::string::npos) continue;
        cards.push_back(i);
    }
    return cards;
}

}  // namespace tavolk::portaudio
