#include "platform/linux/cpu_clock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace tavolk {
namespace {

// One measurement for the whole run: it sleeps half a second.
TEST(CpuClock, MeasuresAPlausibleProcessorClock) {
    const double mhz = measureCpuMhz();
#if defined(__x86_64__) || defined(__i386__)
    // Counter ticks over the elapsed microseconds: a wrong unit or a wrong
    // division lands far outside this range.
    EXPECT_GT(mhz, 100.0);
    EXPECT_LT(mhz, 10000.0);
#else
    EXPECT_GE(mhz, 0.0);
    EXPECT_LT(mhz, 10000.0);
#endif
}

TEST(CpuClock, TotalMemoryMatchesTheKernelsFigure) {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    unsigned long long kb = 0;
    while (meminfo >> key) {
        if (key == "MemTotal:") {
            meminfo >> kb;
            break;
        }
        std::getline(meminfo, key);
    }
    ASSERT_GT(kb, 0u);
    EXPECT_EQ(totalPhysicalMemory(), kb * 1024u);
}

}  // namespace
}  // namespace tavolk
