#pragma once
// What the station knows of the machine it runs on, for the CPU speed window:
// the processor clock, measured once at start, and the total memory. The Linux
// service measures them; without one the station knows neither.
#include <cstdint>

namespace tavolk {

class MachineInfo {
public:
    virtual ~MachineInfo() = default;
    // The processor clock in MHz; 0 when nothing is known. Takes a moment.
    virtual double measureCpuMhz() = 0;
    // Total physical memory in bytes, 0 when unknown.
    virtual std::uint64_t totalMemory() = 0;
};

}  // namespace tavolk
