#pragma once
// Time as the station reads it: a millisecond tick count for elapsed times
// and the local date and time for names and stamps. The real clock is
// std::chrono; tests hand the station a clock they move by hand.
#include <cstdint>

namespace tavolk {

struct LocalTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; never goes back.
    virtual std::uint64_t ticks() = 0;
    virtual LocalTime localTime() = 0;
};

// The system's clocks: steady ticks, local wall time.
class SystemClock final : public Clock {
public:
    std::uint64_t ticks() override;
    LocalTime localTime() override;
};

}  // namespace tavolk
