#pragma once
// A private PulseAudio daemon for one test: a null sink whose monitor is the
// default source, so what is played into the sink is what the capture hears,
// and a second null sink beside it for the devices chosen by name.
// Clients reach it through PULSE_SERVER, which the session sets.
#include <sys/types.h>
#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tavolk::test {

class PulseSession {
public:
    PulseSession();
    ~PulseSession();
    bool running() const { return m_pid > 0; }
    const std::string& why() const { return m_why; }
    const std::string& server() const { return m_server; }
    // Sends a signal to the daemon: SIGKILL kills the server under its
    // clients, SIGSTOP freezes it (SIGCONT before the session ends).
    void signal(int sig);
    // Plays 16-bit mono PCM at 11025 Hz into a sink (blocks until done); two
    // sinks may be played into at once.
    bool play(const std::vector<std::int16_t>& samples, const std::string& sink = kSink);
    // Removes a sink, as when its USB sound interface is unplugged.
    bool removeSink(const std::string& sink);
    // Runs pactl on this server ("set-default-sink", "tavolk_other", ...).
    bool pactl(const std::vector<std::string>& args);

    static constexpr const char* kSink = "tavolk_sink";    // the default sink; its monitor the default source
    static constexpr const char* kOther = "tavolk_other";  // the second null sink

private:
    TempDir m_dir;
    pid_t m_pid = -1;
    std::string m_server;
    std::string m_why;
};

}  // namespace tavolk::test
