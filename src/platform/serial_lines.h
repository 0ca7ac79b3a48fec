#pragma once
// The serial port's control lines, used for PTT and muting only; the port
// never carries data.
#include <string>
#include <vector>

namespace tavolk {

class SerialLines {
public:
    virtual ~SerialLines() = default;
    // Opens by name ("COMn" or a device path); both RTS and DTR are low after
    // a successful open. On failure lastError() says why.
    virtual bool open(const std::string& name) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool setRts(bool on) = 0;
    virtual bool setDtr(bool on) = 0;
    virtual bool setBreak(bool on) = 0;
    virtual std::vector<std::string> listPorts() = 0;
    virtual std::string lastError() const = 0;
};

}  // namespace tavolk
