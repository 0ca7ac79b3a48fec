#pragma once
// Serial control lines through termios and the modem-control ioctls. Opening
// drops RTS and DTR at once: Linux raises both on open, which would key the
// transmitter.
#include "platform/serial_lines.h"

namespace tavolk {

class TermiosSerial final : public SerialLines {
public:
    ~TermiosSerial() override { close(); }
    bool open(const std::string& name) override;
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }
    bool setRts(bool on) override;
    bool setDtr(bool on) override;
    bool setBreak(bool on) override;
    std::vector<std::string> listPorts() override;
    std::string deviceOf(const std::string& name) const override;
    std::string lastError() const override { return m_error; }

    // "COMn" names of stored settings map to /dev/ttyS(n-1); a device path
    // is used as it stands.
    static std::string devicePath(const std::string& name);

private:
    bool setLine(int bit, bool on, const char* what);
    int m_fd = -1;
    std::string m_name;
    std::string m_error;
};

}  // namespace tavolk
