#include "platform/linux/termios_serial.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tavolk {

std::string TermiosSerial::devicePath(const std::string& name) { return comPortDevice(name); }

std::string TermiosSerial::deviceOf(const std::string& name) const {
    // A link such as /dev/serial/by-id/... is the device it points at.
    namespace fs = std::filesystem;
    const std::string path = comPortDevice(name);
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return path;
    const fs::path target = fs::canonical(path, ec);
    return ec ? path : target.string();
}

bool TermiosSerial::open(const std::string& name) {
    close();
    const std::string path = devicePath(name);
    m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = "Cannot open " + name + " (" + path + "): " + std::strerror(errno);
        return false;
    }
    // The lines go down before anything else, so opening never keys the radio.
    const int both = TIOCM_RTS | TIOCM_DTR;
    if (::ioctl(m_fd, TIOCMBIC, &both) != 0) {
        m_error = "Cannot control the lines of " + name + " (" + path + "): " + std::strerror(errno);
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    termios t{};
    if (::tcgetattr(m_fd, &t) == 0) {
        ::cfmakeraw(&t);
        ::cfsetispeed(&t, B9600);
        ::cfsetospeed(&t, B9600);
        t.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
        // HUPCL: the kernel drops RTS and DTR at the last close of the port,
        // so even a station that dies while keyed leaves the transmitter off.
        t.c_cflag |= CS8 | CLOCAL | CREAD | HUPCL;
        t.c_iflag &= ~(IXON | IXOFF | IXANY);
        ::tcsetattr(m_fd, TCSANOW, &t);
    }
    m_name = name;
    m_error.clear();
    return true;
}

void TermiosSerial::close() {
    if (m_fd < 0) return;
    const int both = TIOCM_RTS | TIOCM_DTR;
    ::ioctl(m_fd, TIOCMBIC, &both);
    ::ioctl(m_fd, TIOCCBRK);
    ::close(m_fd);
    m_fd = -1;
}

bool TermiosSerial::setLine(int bit, bool on, const char* what) {
    if (m_fd < 0) return false;
    if (::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bit) != 0) {
        m_error = std::string("Cannot set ") + what + " on " + m_name + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool TermiosSerial::setRts(bool on) { return setLine(TIOCM_RTS, on, "RTS"); }
bool TermiosSerial::setDtr(bool on) { return setLine(TIOCM_DTR, on, "DTR"); }

bool TermiosSerial::setBreak(bool on) {
    if (m_fd < 0) return false;
    if (::ioctl(m_fd, on ? TIOCSBRK : TIOCCBRK) != 0) {
        m_error = "Cannot set the break state on " + m_name + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::vector<std::string> TermiosSerial::listPorts() {
    namespace fs = std::filesystem;
    std::vector<std::string> ports;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/dev", ec)) {
        const std::string n = e.path().filename().string();
        if (n.rfind("ttyUSB", 0) == 0 || n.rfind("ttyACM", 0) == 0) {
            ports.push_back(e.path().string());
        } else if (n.rfind("ttyS", 0) == 0) {
            // Only the ttyS devices with a UART behind them. The port is not
            // opened to find out: opening raises RTS and DTR.
            std::ifstream type("/sys/class/tty/" + n + "/type");
            int uart = 0;
            if (type >> uart && uart != 0) ports.push_back(e.path().string());
        }
    }
    std::sort(ports.begin(), ports.end());
    // The stable names of USB adapters point at devices listed already: each
    // port once, by its device name. A link to a device of another kind stays.
    std::vector<std::string> links;
    for (const auto& e : fs::directory_iterator("/dev/serial/by-id", ec)) {
        const std::string device = deviceOf(e.path().string());
        if (std::find(ports.begin(), ports.end(), device) == ports.end() &&
            std::find(links.begin(), links.end(), device) == links.end())
            links.push_back(device);
    }
    std::sort(links.begin(), links.end());
    ports.insert(ports.end(), links.begin(), links.end());
    return ports;
}

}  // namespace tavolk
