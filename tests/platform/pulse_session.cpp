/*
 * Runs a private PulseAudio server for as long as a PulseSession lives and lets tests drive it.
 * The constructor writes a startup script that loads a unix socket with anonymous access and two
 * null sinks, starts pulseaudio with HOME and its XDG folders inside a temp dir, and waits for the
 * socket. It then sets PULSE_SERVER so that clients in this process reach that server. pactl,
 * removeSink and play each spawn a client aimed at the same server and return true only when it
 * exits with 0. On any failure the constructor returns early with the reason in m_why.
 */
#include "pulse_session.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tavolk::test {

namespace {

// Tries each PATH entry, including the one after the last colon, since the loop runs while start
// <= size. An unset PATH falls back to /usr/bin:/bin.
bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        if (::access((p.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// The child inherits the whole environment with extraEnv appended, and its stdout and stderr go to
// /dev/null so the server's stderr log stays out of test output. Returns -1 when the spawn fails.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv, envp;
    // posix_spawnp takes non-const pointers. The strings behind them live in args and env until
    // the call returns.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

}  // namespace

PulseSession::PulseSession() {
    if (!onPath("pulseaudio")) {
        m_why = "pulseaudio is not installed";
        return;
    }
    const std::string dir = m_dir.path().string();
    const std::string socket = dir + "/native";
    {
        std::ofstream cfg(m_dir / "session.pa");
        cfg << "load-module module-native-protocol-unix socket=" << socket << " auth-anonymous=1\n"
            << "load-module module-null-sink sink_name=" << kSink << "\n"
            << "load-module module-null-sink sink_name=" << kOther << "\n"
            << "set-default-sink " << kSink << "\n"
            << "set-default-source " << kSink << ".monitor\n";
    }
    // -n skips the default script and -F runs ours. --exit-idle-time=-1 keeps the server up
    // between clients. The XDG and HOME variables keep its state inside the temp dir.
    m_pid = spawn({"pulseaudio", "--daemonize=no", "-n", "-F", dir + "/session.pa", "--exit-idle-time=-1",
                   "--use-pid-file=no", "--log-target=stderr"},
                  {"HOME=" + dir, "XDG_RUNTIME_DIR=" + dir, "XDG_CONFIG_HOME=" + dir});
    if (m_pid <= 0) {
        m_why = "pulseaudio could not be started";
        return;
    }
    // Waits up to 100 × 50 ms = 5 s for the socket to appear.
    for (int i = 0; i < 100 && ::access(socket.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int status = 0;
    // A server that has already exited also counts as a failure, even if its socket file exists.
    if (::access(socket.c_str(), F_OK) != 0 || ::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_why = "pulseaudio started but offered no socket";
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return;
    }
    m_server = "unix:" + socket;
    ::setenv("PULSE_SERVER", m_server.c_str(), 1);
}

// Only a started server is terminated, waited for and has PULSE_SERVER cleared.
PulseSession::~PulseSession() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        ::unsetenv("PULSE_SERVER");
    }
}

void PulseSession::signal(int sig) {
    if (m_pid > 0) ::kill(m_pid, sig);
}

bool PulseSession::pactl(const std::vector<std::string>& args) {
    std::vector<std::string> command = {"pactl"};
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = spawn(command, {"PULSE_SERVER=" + m_server});
    if (pid <= 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// awk keeps modules whose arguments hold sink_name=<sink> followed by a space or the end, so "tav"
// does not match "tavolk". xargs -r runs no unload when nothing matched, and the pipeline's status
// is that of xargs.
bool PulseSession::removeSink(const std::string& sink) {
    // The null sink's module, found by the sink's name among the modules' arguments.
    const std::string line = "pactl list short modules | awk -F'\\t' '$3 ~ /sink_name=" + sink +
                             "( |$)/ {print $1}' | xargs -r pactl unload-module";
    const pid_t pid = spawn({"/bin/sh", "-c", line}, {"PULSE_SERVER=" + m_server});
    if (pid <= 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PulseSession::play(const std::vector<std::int16_t>& samples, const std::string& sink) {
    // A file per sink lets two plays on different sinks run at once without overwriting each
    // other's samples.
    const auto raw = m_dir / (sink + ".raw");  // two sinks may play at once
    {
        std::ofstream out(raw, std::ios::binary);
        out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * 2));
    }
    // Raw mono 16-bit samples at 11025 Hz; waiting for pacat makes play return only after the
    // sound has been played.
    pid_t pid = spawn(
        {"pacat", "--playback", "--device=" + sink, "--rate=11025", "--channels=1", "--format=s16le", raw.string()},
        {"PULSE_SERVER=" + m_server});
    if (pid <= 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tavolk::test
