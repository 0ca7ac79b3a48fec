#pragma once
// The serial port's control lines, used for PTT and muting only; the port
// never carries data.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace tavolk {

// The device a port name means: "COMn" (as stored settings name a port)
// is /dev/ttyS(n-1); any other name is a device path already.
inline std::string comPortDevice(const std::string& name) {
    if (name.size() > 3 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "com") == 0) && name.size() < 7) {
        const std::string digits = name.substr(3);
        if (std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
            const int n = std::stoi(digits);
            if (n >= 1 && n <= 256) return "/dev/ttyS" + std::to_string(n - 1);
        }
    }
    return name;
}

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
    // The ports present, each once, by its device path.
    virtual std::vector<std::string> listPorts() = 0;
    // The device path a port name opens: the entry of listPorts() for it.
    virtual std::string deviceOf(const std::string& name) const { return comPortDevice(name); }
    virtual std::string lastError() const = 0;
};

// No port at all: no line is ever raised (a station that only listens).
class NoSerialLines final : public SerialLines {
public:
    bool open(const std::string&) override { return false; }
    void close() override {}
    bool isOpen() const override { return false; }
    bool setRts(bool) override { return false; }
    bool setDtr(bool) override { return false; }
    bool setBreak(bool) override { return false; }
    std::vector<std::string> listPorts() override { return {}; }
    std::string lastError() const override { return "this station has no serial port"; }
};

}  // namespace tavolk
