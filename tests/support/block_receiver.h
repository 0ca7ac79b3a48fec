#pragma once
// The station's own per-block processing with everything it owns and nobody
// at the controls: no operator answers, no serial port is connected. For
// benchmarks and read-backs that feed it blocks and look at what it drew.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "capture/block_processor.h"
#include "keying/keyer.h"
#include "model/linux_settings.h"
#include "platform/ptt_guard.h"
#include "platform/rig_control.h"
#include "platform/serial_lines.h"

namespace tavolk::test {

// Nobody answers message boxes.
class SilentOperator final : public Operator {
public:
    void inform(const std::string&) override {}
    void warn(const std::string&) override {}
    void error(const std::string&) override {}
    bool confirm(const std::string&) override { return false; }
    std::optional<std::uint32_t> chooseColour(std::uint32_t) override { return std::nullopt; }
};

struct BlockReceiver {
    Controls controls;
    Settings settings;
    StationFlags flags;
    RecordingFile recording;
    FrontEnd frontEnd;
    SilentOperator op;
    NoSerialLines serial;
    LinuxSettings linuxSettings;
    NoRig rig;
    NoPttGuard guard;
    Keyer keyer{serial, rig, op, guard};
    BlockProcessor processor{controls, settings, flags, recording, frontEnd, op, keyer};

    void processBlock(std::span<const std::int16_t> block) { processor.process(block); }
};

}  // namespace tavolk::test
