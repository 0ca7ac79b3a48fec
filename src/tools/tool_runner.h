#pragma once
// Starts the batch files of the coder and decoder the way the station always
// does: install folder made current, the files of the last run deleted first,
// the script run by /bin/sh without waiting. Whether the run ended is seen
// only by the file it leaves; no exit code is read and no run is stopped.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/launcher.h"

namespace tavolk {

class ToolRunner {
public:
    // `showWindows`: "Show DOS windows", read at every run.
    ToolRunner(Launcher& launcher, const bool& showWindows, std::filesystem::path installFolder);

    // Runs `script` (a batch file name in the install folder) with
    // `arguments` passed as one argument string, after deleting each of
    // `deleteFirst` there. With "Show DOS windows" ticked and a terminal
    // emulator installed the run is shown in one; otherwise it is hidden.
    // False when the process could not be started at all (a missing script
    // still starts the shell, which then ends at once).
    bool run(const std::string& script, const std::string& arguments,
             std::initializer_list<std::string> deleteFirst = {});

    // The terminal emulators tried, in order, for a shown run.
    static const std::vector<std::string>& terminals();

private:
    Launcher& m_launcher;
    const bool& m_showWindows;
    std::filesystem::path m_install;
};

}  // namespace tavolk
