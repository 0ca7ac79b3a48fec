/*
 * Runs a batch script from the install folder through /bin/sh with the shared Launcher, shown in
 * the first terminal emulator it finds or started with no window. The showWindows flag is held by
 * reference, so each run reads its current value.
 */
#include "tools/tool_runner.h"

#include <system_error>

#include "tools/file_ops.h"

namespace tavolk {

namespace fs = std::filesystem;

ToolRunner::ToolRunner(Launcher& launcher, const bool& showWindows, fs::path installFolder)
    : m_launcher(launcher), m_showWindows(showWindows), m_install(std::move(installFolder)) {}

const std::vector<std::string>& ToolRunner::terminals() {
    // All of these take "-e program args...".
    static const std::vector<std::string> list{"x-terminal-emulator", "xterm", "konsole", "lxterminal"};
    return list;
}

bool ToolRunner::run(const std::string& script, const std::string& arguments,
                     std::initializer_list<std::string> deleteFirst) {
    std::error_code ec;
    // The error is ignored; the start below still passes the install folder as the working
    // directory.
    fs::current_path(m_install, ec);
    for (const std::string& name : deleteFirst) deleteIfExists(m_install / name);

    // Relative script name: the batch files find their tools beside themselves.
    std::vector<std::string> command{"/bin/sh", script};
    // The whole argument string is one element, so "a b" reaches the script as a single parameter.
    if (!arguments.empty()) command.push_back(arguments);

    if (m_showWindows) {
        if (const auto terminal = m_launcher.find(terminals())) {
            std::vector<std::string> args{"-e"};
            args.insert(args.end(), command.begin(), command.end());
            return m_launcher.start(*terminal, args, m_install.string());
        }
    }
    // Hidden run: "/bin/sh" is the program and the script name and argument string are its
    // arguments.
    return m_launcher.start(command[0], {command.begin() + 1, command.end()}, m_install.string());
}

}  // namespace tavolk
