#pragma once
// The guard of the transmitter as a process of its own (the station folder's
// "pttguard"), told through a pipe what to unkey and when the transmitter is
// keyed. The pipe's writing end is the station's alone: when the station dies,
// however, the guard reads the end of its input and unkeys the rig. The guard
// is started when there is first something to guard, and again should it have
// died.
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "platform/ptt_guard.h"

namespace tavolk {

class ProcessPttGuard final : public PttGuard {
public:
    explicit ProcessPttGuard(std::filesystem::path program);
    ~ProcessPttGuard() override;
    ProcessPttGuard(const ProcessPttGuard&) = delete;
    ProcessPttGuard& operator=(const ProcessPttGuard&) = delete;

    void watchRig(const RigConfig& rig) override;
    void watchLines(const std::string& device, bool rts, bool dtr) override;
    void stopWatching() override;
    void keyed(int limitSeconds) override;
    void unkeyed() override;
    void dismiss() override;

    pid_t pid() const { return m_pid; }

private:
    void tell(const std::string& line);  // starts the guard when needed
    bool start();
    bool write(const std::string& line);
    void end();

    std::filesystem::path m_program;
    pid_t m_pid = -1;
    int m_pipe = -1;            // the writing end, close-on-exec
    std::string m_watch;        // what the guard watches: its last "rig"/"lines" line
    std::string m_key;          // "key N" while keyed
    bool m_failedOnce = false;  // the failure to start was reported
};

}  // namespace tavolk
