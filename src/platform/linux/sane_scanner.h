#pragma once
// Scanners through SANE. The library is initialised once, at the first use,
// and left at destruction; every call takes one lock, so a scan on a worker
// thread and a device list on the main thread never reach the library at once.
#include <mutex>

#include "platform/scanner.h"

namespace tavolk {

class SaneScanner final : public Scanner {
public:
    SaneScanner() = default;
    ~SaneScanner() override;
    SaneScanner(const SaneScanner&) = delete;
    SaneScanner& operator=(const SaneScanner&) = delete;

    bool available() override;
    std::vector<ScannerDevice> devices() override;
    ScannerOptions options(const std::string& device) override;
    ScanResult scan(const std::string& device, const ScanSettings& settings,
                    const std::function<bool(double)>& progress) override;

private:
    bool init();  // under m_lock
    std::mutex m_lock;
    bool m_tried = false;
    bool m_ready = false;
};

}  // namespace tavolk
