#pragma once
// Outside programs through posix_spawn, never waited for; ended children are
// reaped at every start and whenever reap() is called.
#include <sys/types.h>
#include <vector>

#include "platform/launcher.h"

namespace tavolk {

class SpawnLauncher final : public Launcher {
public:
    std::optional<std::string> find(const std::vector<std::string>& programs) override;
    bool start(const std::string& program, const std::vector<std::string>& args,
               const std::string& workingDir) override;
    // Collects the exit status of children that have ended.
    void reap();
    std::size_t running() const { return m_children.size(); }

private:
    std::vector<pid_t> m_children;
};

}  // namespace tavolk
