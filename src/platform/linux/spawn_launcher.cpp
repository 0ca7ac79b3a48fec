/*
 * Finds programs on PATH and starts them through posix_spawnp without waiting. The pids of
 * children are kept so that ended ones can be reaped.
 */
#include "platform/linux/spawn_launcher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>

extern char** environ;

namespace tavolk {

std::optional<std::string> SpawnLauncher::find(const std::vector<std::string>& programs) {
    const char* env = std::getenv("PATH");
    // Used only when PATH is unset.
    const std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    for (const auto& program : programs) {
        // A name with a slash is checked as it stands and never searched on PATH.
        if (program.find('/') != std::string::npos) {
            if (::access(program.c_str(), X_OK) == 0) return program;
            continue;
        }
        std::size_t start = 0;
        // `<=` also reaches the entry after the last colon. For "/a::/b" the candidates are "/a",
        // "" and "/b", and the empty entry is skipped by `end > start`.
        while (start <= path.size()) {
            std::size_t end = path.find(':', start);
            if (end == std::string::npos) end = path.size();
            const std::string candidate = path.substr(start, end - start) + "/" + program;
            if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
            start = end + 1;
        }
    }
    return std::nullopt;
}

bool SpawnLauncher::start(const std::string& program, const std::vector<std::string>& args,
                          const std::string& workingDir) {
    // Ended children are collected before a new pid is added.
    reap();
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&fa, workingDir.c_str());
    // The child reads its standard input from /dev/null.
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    m_children.push_back(pid);
    return true;
}

void SpawnLauncher::reap() {
    std::erase_if(m_children, [](pid_t pid) {
        int status = 0;
        // waitpid gives the pid of an ended child, 0 for one still running, and -1 on error. Any
        // nonzero answer drops the pid from the list.
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}

}  // namespace tavolk
