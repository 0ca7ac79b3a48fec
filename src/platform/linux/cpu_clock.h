#pragma once
// The processor clock and the machine's memory, for the CPU speed window.
#include <chrono>
#include <cstdint>

#include "platform/machine_info.h"

namespace tavolk {

// The processor clock in MHz, measured once at start: the time-stamp counter
// over about `window` of sleep, divided by the time that really passed.
// Without a readable counter the kernel's reported clock serves; 0 when
// nothing is known.
double measureCpuMhz(std::chrono::milliseconds window = std::chrono::milliseconds(500));

// Total physical memory in bytes, 0 when unknown.
std::uint64_t totalPhysicalMemory();

// The two as the station's machine-information service.
class LinuxMachineInfo final : public MachineInfo {
public:
    double measureCpuMhz() override { return tavolk::measureCpuMhz(); }
    std::uint64_t totalMemory() override { return totalPhysicalMemory(); }
};

}  // namespace tavolk
