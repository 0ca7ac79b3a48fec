#pragma once
// The transceiver reached through its CAT port: PTT and the dial frequency.
// The rig is a model of the rig-control library, on a serial device or at the
// "host:port" of a running rig-control daemon. Talking to a rig can take as
// long as its time-out: nothing here blocks the caller for longer than a
// short, bounded wait.
#include <optional>
#include <string>
#include <vector>

namespace tavolk {

struct RigModel {
    int number = 0;  // the library's model number
    std::string maker;
    std::string name;
};

struct RigConfig {
    int model = 0;     // 0: none chosen
    std::string port;  // a device path, or "host:port"
    int speed = 0;     // serial speed in baud; 0: the model's own
    bool operator==(const RigConfig&) const = default;
};

// The rig-control daemon's model: the rig is whatever "host:port" serves.
constexpr int kRigctldModel = 2;
// A rig made of nothing but the library's memory, for trying the set-up.
constexpr int kDummyRigModel = 1;

class RigControl {
public:
    virtual ~RigControl() = default;
    // Every model the library knows, by maker and name.
    virtual std::vector<RigModel> models() = 0;
    // Takes the rig to use from now on; the connection is made when first
    // needed, and made again after the rig stopped answering. Never blocks.
    virtual void configure(const RigConfig& config) = 0;
    // Ends the connection (PTT leaves CAT, the station suspends or closes).
    virtual void release() = 0;
    // Keys or unkeys the transmitter through the rig. True only when the rig
    // confirmed it within the bounded wait; otherwise lastError() says why.
    virtual bool setPtt(bool on) = 0;
    // The PTT state as the rig reports it now, within the same bounded wait;
    // nullopt when it does not say.
    virtual std::optional<bool> readPtt() = 0;
    // The dial frequency in Hz as the rig last reported it; nullopt while it
    // reports none. Never blocks.
    virtual std::optional<double> dialFrequency() = 0;
    virtual std::string lastError() const = 0;
    // The last PTT asked was answered by the rig, and refused (lastError()
    // gives the rig-control library's reason), as against not answered.
    virtual bool lastRefused() const { return false; }
    // Why the rig stopped answering, as the background reading of its dial
    // found; empty while it answers. Never blocks.
    virtual std::string linkTrouble() { return {}; }
};

// No rig-control library: CAT PTT cannot key anything, and says so.
class NoRig final : public RigControl {
public:
    std::vector<RigModel> models() override { return {}; }
    void configure(const RigConfig&) override {}
    void release() override {}
    bool setPtt(bool) override { return false; }
    std::optional<bool> readPtt() override { return std::nullopt; }
    std::optional<double> dialFrequency() override { return std::nullopt; }
    std::string lastError() const override { return "this station has no rig control (hamlib)"; }
};

}  // namespace tavolk
