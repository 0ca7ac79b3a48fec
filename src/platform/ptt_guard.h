#pragma once
// A guard of the transmitter that outlives the station: a process of its own
// that is told what keys the transmitter (the rig through CAT, or the serial
// port's lines) and when a transmission is keyed and for how long at most. It
// unkeys the rig as soon as the station is gone (killed, crashed), and the rig
// or the lines when a transmission runs past its limit (the station hung).
// A serial port needs no help when the station dies: closing it drops its
// lines (HUPCL).
#include <string>

#include "platform/rig_control.h"

namespace tavolk {

class PttGuard {
public:
    virtual ~PttGuard() = default;
    // What to unkey from now on: the rig, or the PTT lines of a serial
    // device; nothing after stopWatching().
    virtual void watchRig(const RigConfig& rig) = 0;
    virtual void watchLines(const std::string& device, bool rts, bool dtr) = 0;
    virtual void stopWatching() = 0;
    // Told before the transmitter is keyed: unkey it should it still be keyed
    // `limitSeconds` from now.
    virtual void keyed(int limitSeconds) = 0;
    // Told after the transmitter was unkeyed.
    virtual void unkeyed() = 0;
    // The station closes in order: the guard ends without unkeying anything.
    virtual void dismiss() = 0;
};

// No guard: the station alone keeps the transmitter safe.
class NoPttGuard final : public PttGuard {
public:
    void watchRig(const RigConfig&) override {}
    void watchLines(const std::string&, bool, bool) override {}
    void stopWatching() override {}
    void keyed(int) override {}
    void unkeyed() override {}
    void dismiss() override {}
};

}  // namespace tavolk
