/*
 * Tests the CPU speed info window, which shows a rounded clock figure, a memory figure taken from
 * a callback, and the coding and decoding speeds kept in the settings. Each Rig injects the memory
 * size through a lambda that counts its calls. The figures are recomputed on show and again on
 * each FormActivate, which the call count and the changed settings between activations make
 * visible.
 */
#include "setup/cpu_speed_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace tavolk {
namespace {

struct Rig {
    StationFlags flags;
    Settings settings;
    std::uint64_t memory = 0;
    int memoryAsked = 0;
    // Captures this, so the test can change memory between activations and count how often the
    // window asks for it.
    CpuSpeedInfo info{flags, settings, [this] {
                          ++memoryAsked;
                          return memory;
                      }};
};

// Below 900 MHz the clock is rounded to whole MHz (866.6 gives 867). From 900 MHz up it is rounded
// to tens: 904.9 gives 900, 905.1 gives 910 and 1996 gives 2000.
TEST(CpuSpeedInfo, ClockIsRoundedAndAbove900ToTens) {
    struct Case {
        double mhz;
        const char* shown;
    };
    const Case cases[] = {
        {2793.4, "2790 MHz"}, {866.4, "866 MHz"}, {866.6, "867 MHz"},   {900.0, "900 MHz"}, {900.4, "900 MHz"},
        {904.9, "900 MHz"},   {905.1, "910 MHz"}, {1996.0, "2000 MHz"}, {0.0, "0 MHz"},
    };
    for (const Case& c : cases) {
        Rig r;
        r.flags.CpuMhz = c.mhz;
        r.info.show();
        EXPECT_EQ(r.info.figures().clockLabel, c.shown) << c.mhz;
    }
}

// A megabyte here is 1,048,000 bytes, rounded to the nearest whole number. Half a unit is 524,000
// bytes, so an extra 523,999 stays at 256 and an extra 524,001 rounds up to 257.
TEST(CpuSpeedInfo, MemoryIsBytesOver1048000Rounded) {
    struct Case {
        std::uint64_t bytes;
        const char* shown;
    };
    const Case cases[] = {
        {1048000ull * 256, "256 MB RAM"},
        {1048000ull * 256 + 523999, "256 MB RAM"},
        {1048000ull * 256 + 524001, "257 MB RAM"},
        {8ull << 30, "8197 MB RAM"},  // 8 GiB: 8589934592 / 1048000 = 8196.5...
        {0, "0 MB RAM"},
    };
    for (const Case& c : cases) {
        Rig r;
        r.memory = c.bytes;
        r.info.show();
        EXPECT_EQ(r.info.figures().memoryLabel, c.shown) << c.bytes;
    }
}

// A speed of 0 or 1 shows dashes, while 2 and 650 are shown as numbers. memoryAsked is 3 because
// memory is asked once at show and once at each of the two activations.
TEST(CpuSpeedInfo, SpeedsShowDashesUntilMeasuredAndEachActivationRefreshes) {
    Rig r;
    r.flags.CpuMhz = 1500.0;
    r.memory = 1048000ull * 512;
    EXPECT_FALSE(r.info.visible());
    r.info.show();
    EXPECT_TRUE(r.info.visible());
    EXPECT_EQ(r.info.figures().codingSpeed, "---");
    EXPECT_EQ(r.info.figures().decodingSpeed, "---");
    EXPECT_EQ(r.info.figures().clockLabel, "1500 MHz");
    EXPECT_EQ(r.info.figures().memoryLabel, "512 MB RAM");

    // A coder run and a decoder run later, the window is activated again.
    r.settings.CodingSpeed = 650;
    r.settings.DecodingSpeed = 1;  // not yet a usable figure
    r.info.FormActivate();
    EXPECT_EQ(r.info.figures().codingSpeed, "650");
    EXPECT_EQ(r.info.figures().decodingSpeed, "---");
    r.settings.DecodingSpeed = 2;
    r.memory = 1048000ull * 1024;
    r.info.FormActivate();
    EXPECT_EQ(r.info.figures().decodingSpeed, "2");
    EXPECT_EQ(r.info.figures().memoryLabel, "1024 MB RAM");
    EXPECT_EQ(r.memoryAsked, 3);

    r.info.close();
    EXPECT_FALSE(r.info.visible());
}

// The table rows are checked by index, so the order of Examples matters as much as its five
// entries.
TEST(CpuSpeedInfo, FixedTextsAndExampleTable) {
    EXPECT_STREQ(CpuSpeedInfo::Caption, " TAVOLK   CPU speed info");
    const auto& t = CpuSpeedInfo::FixedTexts;
    auto has = [&](const char* s) {
        return std::any_of(t.begin(), t.end(), [&](const char* x) { return std::strcmp(x, s) == 0; });
    };
    for (const char* s :
         {"Coding/decod. speeds are average values of two", "last cod/decod process. (Speed = file size / time)",
          "These speeds are not a linear function of file size !", "Your CPU :", "  Coding speed ", " Decoding speed",
          "(bytes/sec.)", "Examples:   (for file size = 9 Kbytes)"})
        EXPECT_TRUE(has(s)) << '"' << s << '"';

    const auto& e = CpuSpeedInfo::Examples;
    ASSERT_EQ(e.size(), 5u);
    EXPECT_STREQ(e[0].computer, "Pentium  166 MHz  32 MB RAM");
    EXPECT_STREQ(e[2].computer, "Pentium III   1 GHz  256 MB RAM");
    EXPECT_STREQ(e[4].computer, "Pentium 4   2,8 GHz   256 MB RAM");
    EXPECT_STREQ(e[3].coding, "650");
    EXPECT_STREQ(e[3].decoding, "460");
    EXPECT_STREQ(e[1].decoding, "70");
}

}  // namespace
}  // namespace tavolk
