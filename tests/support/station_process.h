#pragma once
// The station executable as a desktop starts it (offscreen, in an install
// folder of its own, its standard error kept in "stderr.log" there), or as
// any other process: a listening post with no display at all.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tavolk::test {

// Starts `executable` with `args` in `folder`, its environment less the
// variables named in `drop` and with those of `add`, its standard output into
// `outFile` (thrown away when empty) and its standard error into `errorFile`;
// -1 when it cannot start.
inline pid_t spawnStation(const std::filesystem::path& executable, std::vector<std::string> args,
                          const std::filesystem::path& folder, const std::filesystem::path& outFile,
                          const std::filesystem::path& errorFile, const std::vector<std::string>& drop,
                          const std::vector<std::string>& add) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        bool dropped = false;
        for (const std::string& d : drop) dropped = dropped || v.rfind(d + "=", 0) == 0;
        if (!dropped) env.push_back(v);
    }
    env.insert(env.end(), add.begin(), add.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    args.insert(args.begin(), executable.string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, folder.c_str());
    if (outFile.empty())
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, executable.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// The station as a desktop starts it: offscreen, its standard output thrown away.
inline pid_t spawnOffscreen(const std::filesystem::path& executable, std::vector<std::string> args,
                            const std::filesystem::path& folder, const std::filesystem::path& errorFile) {
    return spawnStation(executable, std::move(args), folder, {}, errorFile, {}, {"QT_QPA_PLATFORM=offscreen"});
}

// What a station folder needs to receive: the decoder's batch files, the
// decoder and the detection templates, copied from the built station folder.
inline void copyReceivingFiles(const std::filesystem::path& station, const std::filesystem::path& install) {
    for (const char* f : {"rxkqv.bat", "rxkqvf.bat", "wav2bin", "ccrefl3c.flt", "ccreft3c.flt", "ccrefa4f.flt"})
        std::filesystem::copy_file(station / f, install / f);
}

// Waits for a station just started in `install` to make its working folders,
// then for its capture to come up.
inline void waitUntilListening(const std::filesystem::path& install) {
    for (int i = 0; i < 200 && !std::filesystem::exists(install / "rx-split"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
}

class StationProcess {
public:
    StationProcess(const std::filesystem::path& executable, const std::filesystem::path& folder)
        : m_pid(spawnOffscreen(executable, {}, folder, folder / "stderr.log")) {}
    // Already started (spawnStation).
    explicit StationProcess(pid_t pid) : m_pid(pid) {}
    ~StationProcess() {
        // terminate() forgets a station it has reaped: only one still running
        // is killed (kill(-1) would reach every process there is).
        if (m_pid > 0 && !terminate(SIGTERM, 10) && m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            int st = 0;
            ::waitpid(m_pid, &st, 0);
        }
    }
    StationProcess(const StationProcess&) = delete;
    StationProcess& operator=(const StationProcess&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // Waits up to `seconds` for the exit by itself; its exit status, -1 when
    // it did not end (or ended on a signal).
    int exitStatus(int seconds) {
        for (int i = 0; m_pid > 0 && i < seconds * 20; ++i) {
            int st = 0;
            if (::waitpid(m_pid, &st, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

    // Sends the signal and waits up to `seconds` for the exit; true on a clean exit.
    bool terminate(int sig, int seconds) {
        if (m_pid <= 0) return false;
        ::kill(m_pid, sig);
        for (int i = 0; i < seconds * 20; ++i) {
            int st = 0;
            if (::waitpid(m_pid, &st, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(st) && WEXITSTATUS(st) == 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    pid_t m_pid = -1;
};

}  // namespace tavolk::test
