/*
 * Fills the CPU speed window's four figures. The clock is rounded for display, and memory is shown
 * in units of 1,048,000 bytes. The stored coding and decoding speeds are shown as numbers, with 0
 * or 1 shown as the placeholder. Each activation recomputes them from the station's flags,
 * settings and memory query, then signals a change.
 */
#include "setup/cpu_speed_info.h"

#include <cmath>
#include <utility>

namespace tavolk {

namespace {

std::string speedText(std::int64_t bytesPerSecond) {
    // Figures of 0 or 1 are no measurement the operator could use.
    return bytesPerSecond > 1 ? std::to_string(bytesPerSecond) : std::string(CpuSpeedInfo::NoSpeedYet);
}

}  // namespace

int CpuMhzShown(double cpuMhz) {
    // Above 900 MHz the clock rounds to tens: 2394.6 / 10 = 239.46, rounded to 239, times 10 gives
    // 2390, while 800.4 shows as 800.
    if (cpuMhz > 900.0) return int(std::lround(cpuMhz / 10.0)) * 10;
    return int(std::lround(cpuMhz));
}

std::string cpuClockLabel(double cpuMhz) { return std::to_string(CpuMhzShown(cpuMhz)) + " MHz"; }

std::string memoryLabel(std::uint64_t totalBytes) {
    const auto mb = std::llround(double(totalBytes) / 1048000.0);
    return std::to_string(mb) + " MB RAM";
}

CpuSpeedInfo::CpuSpeedInfo(const StationFlags& flags, const Settings& settings, TotalMemory totalMemory)
    : WindowModel(Caption), m_flags(flags), m_settings(settings), m_totalMemory(std::move(totalMemory)) {}

void CpuSpeedInfo::show() {
    FormActivate();
    showWindow();
}

void CpuSpeedInfo::FormActivate() {
    m_figures.clockLabel = cpuClockLabel(m_flags.CpuMhz);
    m_figures.memoryLabel = memoryLabel(m_totalMemory ? m_totalMemory() : 0);
    m_figures.codingSpeed = speedText(m_settings.CodingSpeed);
    m_figures.decodingSpeed = speedText(m_settings.DecodingSpeed);
    changed();
}

}  // namespace tavolk
