#include "platform/linux/termios_serial.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tavolk {
namespace {

TEST(TermiosSerial, ComNamesMapToTtySDevices) {
    EXPECT_EQ(TermiosSerial::devicePath("COM1"), "/dev/ttyS0");
    EXPECT_EQ(TermiosSerial::devicePath("COM12"), "/dev/ttyS11");
    EXPECT_EQ(TermiosSerial::devicePath("/dev/ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(TermiosSerial::devicePath("COMX"), "COMX");
}

// A stable link names the device it points at, as the port list does.
TEST(TermiosSerial, ALinkNamesTheDeviceItPointsAt) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tavolk-serial-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "ttyUSB7") << "";
    fs::create_symlink(dir / "ttyUSB7", dir / "usb-FTDI_adapter-if00-port0");
    TermiosSerial port;
    EXPECT_EQ(port.deviceOf((dir / "usb-FTDI_adapter-if00-port0").string()), (dir / "ttyUSB7").string());
    EXPECT_EQ(port.deviceOf((dir / "ttyUSB7").string()), (dir / "ttyUSB7").string());
    EXPECT_EQ(port.deviceOf("COM2"), "/dev/ttyS1");
    fs::remove_all(dir);
}

TEST(TermiosSerial, MissingPortReportsAndStaysClosed) {
    TermiosSerial port;
    EXPECT_FALSE(port.open("/dev/tavolk-no-such-port"));
    EXPECT_FALSE(port.isOpen());
    EXPECT_NE(port.lastError().find("/dev/tavolk-no-such-port"), std::string::npos);
    EXPECT_FALSE(port.setRts(true));
}

TEST(TermiosSerial, PseudoTerminalRefusingLineControlIsReported) {
    int master = -1, slave = -1;
    char name[256];
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    TermiosSerial port;
    // A pty has no modem lines: the open must fail plainly rather than leave
    // a port whose PTT line cannot be dropped.
    EXPECT_FALSE(port.open(name));
    EXPECT_FALSE(port.isOpen());
    EXPECT_NE(port.lastError().find("Cannot control the lines"), std::string::npos) << port.lastError();
    ::close(master);
    ::close(slave);
}

// Only where a real port is named: the lines as the UART reports them.
TEST(TermiosSerial, RealPortLinesFollowTheCalls) {
    const char* name = std::getenv("TAVOLK_TEST_SERIAL");
    if (!name) GTEST_SKIP() << "set TAVOLK_TEST_SERIAL to a real serial port to run this";
    TermiosSerial port;
    ASSERT_TRUE(port.open(name)) << port.lastError();
    int fd = ::open(TermiosSerial::devicePath(name).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    auto lines = [&] {
        int v = 0;
        ::ioctl(fd, TIOCMGET, &v);
        return v;
    };
    EXPECT_EQ(lines() & (TIOCM_RTS | TIOCM_DTR), 0);
    port.setRts(true);
    EXPECT_NE(lines() & TIOCM_RTS, 0);
    port.setDtr(true);
    port.setRts(false);
    EXPECT_EQ(lines() & (TIOCM_RTS | TIOCM_DTR), TIOCM_DTR);
    port.close();
    ::close(fd);
}

}  // namespace
}  // namespace tavolk
