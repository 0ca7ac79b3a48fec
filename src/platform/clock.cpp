/*
 * Reads the steady clock in milliseconds and the C library's local time, turning tm's
 * years-since-1900 and zero-based month into calendar values.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace tavolk {

std::uint64_t SystemClock::ticks() {
    using namespace std::chrono;
    return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

LocalTime SystemClock::localTime() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace tavolk
