#pragma once
// Starts outside programs without waiting for them, and finds them on PATH.
// Children that have ended are reaped, so none is left a zombie.
#include <optional>
#include <string>
#include <vector>

namespace tavolk {

class Launcher {
public:
    virtual ~Launcher() = default;
    // The full path of the first of `programs` found on PATH.
    virtual std::optional<std::string> find(const std::vector<std::string>& programs) = 0;
    // Starts `program` with `args` in `workingDir`; false when it cannot start.
    virtual bool start(const std::string& program, const std::vector<std::string>& args,
                       const std::string& workingDir) = 0;
};

}  // namespace tavolk
