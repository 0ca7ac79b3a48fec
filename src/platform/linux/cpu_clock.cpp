#include "platform/linux/cpu_clock.h"

#include <cerrno>
#include <fstream>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/sysinfo.h>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define TAVOLK_HAS_TSC 1
#endif

namespace tavolk {

namespace {

// The clock the kernel reports: the first "cpu MHz" line of /proc/cpuinfo,
// else the current cpufreq of processor 0 (kHz).
double reportedMhz() {
    std::ifstream info("/proc/cpuinfo");
    for (std::string line; std::getline(info, line);) {
        if (line.rfind("cpu MHz", 0) != 0) continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        try {
            const double mhz = std::stod(line.substr(colon + 1));
            if (mhz > 0) return mhz;
        } catch (...) {}
    }
    for (const char* path : {"/sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq",
                             "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"}) {
        std::ifstream f(path);
        long long khz = 0;
        if (f >> khz && khz > 0) return double(khz) / 1000.0;
    }
    return 0.0;
}

#ifdef TAVOLK_HAS_TSC
// A higher priority keeps the thread from being held off between the counter
// and the clock reads. Only the nice value is tried: raising it needs no more
// than the process may already do, and a refusal costs nothing.
class RaisedPriority {
public:
    RaisedPriority() {
        errno = 0;
        const int old = ::getpriority(PRIO_PROCESS, 0);  // this thread on Linux
        if (errno != 0) return;
        m_old = old;
        m_raised = ::setpriority(PRIO_PROCESS, 0, old - 5) == 0;
    }
    ~RaisedPriority() {
        if (m_raised) ::setpriority(PRIO_PROCESS, 0, m_old);
    }
    RaisedPriority(const RaisedPriority&) = delete;
    RaisedPriority& operator=(const RaisedPriority&) = delete;

private:
    int m_old = 0;
    bool m_raised = false;
};
#endif

}  // namespace

double measureCpuMhz(std::chrono::milliseconds window) {
#ifdef TAVOLK_HAS_TSC
    using Clock = std::chrono::steady_clock;
    RaisedPriority priority;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const Clock::time_point t0 = Clock::now();
    const unsigned long long c0 = __rdtsc();
    std::this_thread::sleep_for(window);
    const unsigned long long c1 = __rdtsc();
    const Clock::time_point t1 = Clock::now();
    const double micros = std::chrono::duration<double, std::micro>(t1 - t0).count();
    if (micros > 0 && c1 > c0) return double(c1 - c0) / micros;  // counts per microsecond = MHz
    return reportedMhz();
#else
    (void)window;
    return reportedMhz();
#endif
}

std::uint64_t totalPhysicalMemory() {
    struct sysinfo si {};
    if (::sysinfo(&si) != 0) return 0;
    return std::uint64_t(si.totalram) * std::uint64_t(si.mem_unit ? si.mem_unit : 1);
}

}  // namespace tavolk
