#pragma once
// The rig through hamlib. Every hamlib call runs on one worker thread of the
// rig's own, in order: a rig that does not answer holds that thread for its
// time-out, never the caller. PTT waits for the rig's answer at most
// kAnswerWait; the dial frequency is read every second in the background.
#include <chrono>
#include <memory>
#include <mutex>

#include "platform/rig_control.h"

namespace tavolk {

class HamlibRig final : public RigControl {
public:
    static constexpr std::chrono::milliseconds kAnswerWait{1500};
    static constexpr std::chrono::milliseconds kPollEvery{1000};
    // A rig that could not be reached is tried again this often.
    static constexpr std::chrono::milliseconds kRetryEvery{5000};

    HamlibRig();
    ~HamlibRig() override;
    HamlibRig(const HamlibRig&) = delete;
    HamlibRig& operator=(const HamlibRig&) = delete;

    std::vector<RigModel> models() override;
    void configure(const RigConfig& config) override;
    void release() override;
    bool setPtt(bool on) override;
    std::optional<bool> readPtt() override;
    std::optional<double> dialFrequency() override;
    std::string lastError() const override;
    bool lastRefused() const override;
    std::string linkTrouble() override;

    struct Shared;  // what the worker thread shares with the caller

private:
    std::shared_ptr<Shared> m_shared;
    mutable std::mutex m_errorMutex;
    std::string m_error;
    bool m_refused = false;
};

}  // namespace tavolk
