// What an idle listening post costs: `tavolk --listen` with no display on a
// private PulseAudio null sink (silence), measured from its own CPU clock
// (utime + stime of /proc/PID/stat) over a span after it has settled, and its
// resident memory (VmRSS, and the peak VmHWM). The desktop station, started
// offscreen on the same sink, is measured the same way for comparison.
// Usage: listen_idle [SECONDS] (20 unless given). Prints a Markdown table.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/pulse_session.h"
#include "support/station_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace tavolk;

const fs::path kStation = fs::path(TAVOLK_STATION_DIR) / "tavolk";

// The process's CPU time so far, in seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

// A "Vm..." figure of /proc/PID/status in MiB.
double memoryMiB(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
    return -1;
}

struct Idle {
    double cpuShare = -1;  // of one core
    double rss = -1;
    double peak = -1;
};

Idle measure(const std::vector<std::string>& args, const std::vector<std::string>& drop,
             const std::vector<std::string>& add, int seconds) {
    test::TempDir dir;
    const fs::path folder = dir / "station";
    fs::create_directories(folder);
    std::vector<std::string> a = args;
    a.insert(a.end(), {"--folder", folder.string()});
    test::StationProcess p(test::spawnStation(kStation, a, dir.path(), dir / "out.log", dir / "err.log", drop, add));
    Idle idle;
    if (!p.started()) return idle;
    for (int i = 0; i < 200 && !fs::exists(folder / "rx-split"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::seconds(3));  // settled: capture running, start-up done
    const double cpu0 = cpuSeconds(p.pid());
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu1 = cpuSeconds(p.pid());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    idle.cpuShare = (cpu1 - cpu0) / wall;
    idle.rss = memoryMiB(p.pid(), "VmRSS");
    idle.peak = memoryMiB(p.pid(), "VmHWM");
    p.terminate(SIGTERM, 20);
    return idle;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    test::PulseSession pulse;
    if (!pulse.running()) {
        std::fprintf(stderr, "listen_idle: PulseAudio cannot start here: %s\n", pulse.why().c_str());
        return 1;
    }
    const Idle post = measure({"--listen"}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, {}, seconds);
    const Idle desktop = measure({}, {}, {"QT_QPA_PLATFORM=offscreen"}, seconds);
    std::printf("Idle station on a silent null sink, %d s after 3 s to settle\n\n", seconds);
    std::printf("| station | CPU (share of one core) | resident memory | peak resident |\n");
    std::printf("|---|---:|---:|---:|\n");
    std::printf("| `tavolk --listen` | %.2f %% | %.1f MiB | %.1f MiB |\n", post.cpuShare * 100, post.rss, post.peak);
    std::printf("| desktop, offscreen | %.2f %% | %.1f MiB | %.1f MiB |\n", desktop.cpuShare * 100, desktop.rss,
                desktop.peak);
    return 0;
}
