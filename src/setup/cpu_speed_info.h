#pragma once
// "CPU cod/decod speed info" (TForm16): the processor clock measured at
// start, the machine's memory and the averaged coding and decoding speeds of
// the last runs, beside a fixed table of example machines, so the operator can
// judge how long the outside coder and decoder will take here.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "model/settings.h"
#include "model/station_state.h"
#include "model/window_model.h"

namespace tavolk {

// The clock as shown: rounded, and above 900 MHz rounded to tens, since the
// measurement is no finer than that.
int CpuMhzShown(double cpuMhz);
// "%d MHz"
std::string cpuClockLabel(double cpuMhz);
// "%d MB RAM" with the bytes / 1048000, rounded.
std::string memoryLabel(std::uint64_t totalBytes);

class CpuSpeedInfo : public WindowModel {
public:
    // Total physical memory in bytes; asked on every activation.
    using TotalMemory = std::function<std::uint64_t()>;

    static constexpr const char* Caption = " TAVOLK   CPU speed info";
    static constexpr const char* NoSpeedYet = "---";
    static constexpr std::array<const char*, 8> FixedTexts = {
        "Coding/decod. speeds are average values of two",
        "last cod/decod process. (Speed = file size / time)",
        "These speeds are not a linear function of file size !",
        "Your CPU :",
        "  Coding speed ",
        " Decoding speed",
        "(bytes/sec.)",  // under each speed
        "Examples:   (for file size = 9 Kbytes)",
    };
    struct Example {
        const char* computer;
        const char* coding;
        const char* decoding;
    };
    static constexpr std::array<Example, 5> Examples = {{
        {"Pentium  166 MHz  32 MB RAM", "20", "10"},
        {"Celeron  800 MHz  128 MB RAM", "140", "70"},
        {"Pentium III   1 GHz  256 MB RAM", "290", "190"},
        {"Athlon 2400+   2 GHz  224 MB RAM", "650", "460"},
        {"Pentium 4   2,8 GHz   256 MB RAM", "710", "570"},
    }};

    // What the window shows beside its fixed texts.
    struct Figures {
        std::string clockLabel;
        std::string memoryLabel;
        std::string codingSpeed = NoSpeedYet;
        std::string decodingSpeed = NoSpeedYet;
    };

    CpuSpeedInfo(const StationFlags& flags, const Settings& settings, TotalMemory totalMemory);

    // The menu item: shows the window, which then activates.
    void show();
    // Each activation refreshes the four figures from the station's values.
    void FormActivate();
    void close() { hideWindow(); }

    const Figures& figures() const { return m_figures; }

private:
    const StationFlags& m_flags;
    const Settings& m_settings;
    TotalMemory m_totalMemory;
    Figures m_figures;
};

}  // namespace tavolk
