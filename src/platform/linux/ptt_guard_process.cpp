#include "platform/linux/ptt_guard_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

extern char** environ;

namespace tavolk {

ProcessPttGuard::ProcessPttGuard(std::filesystem::path program) : m_program(std::move(program)) {}

ProcessPttGuard::~ProcessPttGuard() { end(); }

void ProcessPttGuard::watchRig(const RigConfig& rig) {
    const std::string line = "rig " + std::to_string(rig.model) + " " + std::to_string(rig.speed) + " " +
                             (rig.port.empty() ? std::string("-") : rig.port);
    if (line == m_watch) return;
    m_watch = line;
    tell(line);
}

void ProcessPttGuard::watchLines(const std::string& device, bool rts, bool dtr) {
    const std::string line = std::string("lines ") + (rts ? "1 " : "0 ") + (dtr ? "1 " : "0 ") + device;
    if (line == m_watch) return;
    m_watch = line;
    tell(line);
}

void ProcessPttGuard::stopWatching() {
    if (m_watch.empty()) return;
    m_watch.clear();
    if (m_pipe >= 0) write("none");
}

void ProcessPttGuard::keyed(int limitSeconds) {
    m_key = "key " + std::to_string(limitSeconds);
    tell(m_key);
}

void ProcessPttGuard::unkeyed() {
    if (m_key.empty()) return;
    m_key.clear();
    if (m_pipe >= 0) write("unkey");
}

void ProcessPttGuard::dismiss() {
    m_watch.clear();
    m_key.clear();
    end();
}

void ProcessPttGuard::tell(const std::string& line) {
    if (m_watch.empty()) return;  // nothing to guard yet
    if (m_pipe >= 0 && write(line)) return;
    // Not running, or gone: a new guard learns the whole state.
    if (!start()) return;
    write(m_watch);
    if (!m_key.empty()) write(m_key);
}

bool ProcessPttGuard::start() {
    end();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[0], 0);  // the copy is inherited, the pipe's ends are not
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A group of its own: the terminal's Ctrl+C is for the station alone.
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::string program = m_program.string();
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &fa, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    ::close(fds[0]);
    if (rc != 0) {
        ::close(fds[1]);
        if (!m_failedOnce)
            std::fprintf(stderr, "tavolk: the PTT guard %s cannot start: no guard while the station is keyed\n",
                         program.c_str());
        m_failedOnce = true;
        return false;
    }
    m_pid = pid;
    m_pipe = fds[1];
    return true;
}

bool ProcessPttGuard::write(const std::string& text) {
    if (m_pipe < 0) return false;
    const std::string line = text + "\n";
    // A guard that has died must not take the station with it (SIGPIPE).
    sigset_t pipeSignal, old;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    std::size_t done = 0;
    bool ok = true;
    while (done < line.size()) {
        const ssize_t n = ::write(m_pipe, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += std::size_t(n);
    }
    if (!ok) {
        timespec zero{};
        sigtimedwait(&pipeSignal, nullptr, &zero);  // the SIGPIPE of this write, if any
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (!ok) {
        ::close(m_pipe);
        m_pipe = -1;
    }
    return ok;
}

void ProcessPttGuard::end() {
    if (m_pipe >= 0) {
        write("bye");
        if (m_pipe >= 0) ::close(m_pipe);
        m_pipe = -1;
    }
    if (m_pid <= 0) return;
    // It ends at once on "bye" or at the end of its input; it is not waited
    // for long should it be busy unkeying a rig that does not answer.
    int status = 0;
    for (int i = 0; i < 50 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    m_pid = -1;
}

}  // namespace tavolk
