// pttguard: keeps a transmitter from staying keyed when the station that
// keyed it dies or hangs. The station starts it and talks to it through its
// standard input, one line at a time:
//   rig MODEL SPEED PORT   the transmitter is keyed by this rig through CAT
//   lines RTS DTR DEVICE   ... or by these lines of a serial port (1 or 0)
//   none                   nothing to guard
//   key SECONDS            keyed now; unkey it should it still be keyed then
//   unkey                  unkeyed by the station
//   bye                    the station closes in order: end, unkeying nothing
// When the input ends without "bye" (the station is gone) a keyed rig is
// unkeyed through hamlib at once; a serial port needs nothing, closing it
// dropped its lines. When a transmission outlives its limit, the rig or the
// lines are unkeyed whether or not the station is still there.
#include <fcntl.h>
#include <hamlib/rig.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/linux/hamlib_setup.h"

namespace {

using Clock = std::chrono::steady_clock;

int quiet(enum rig_debug_level_e, rig_ptr_t, const char*, va_list) { return 0; }

struct Guarded {
    enum class Kind { Nothing, Rig, Lines } kind = Kind::Nothing;
    int model = 0;
    int speed = 0;
    std::string port;  // the rig's port or host:port, or the serial device
    bool rts = false, dtr = false;
};

void say(const std::string& what) { std::fprintf(stderr, "pttguard: %s\n", what.c_str()); }

// One attempt to tell the rig PTT off; "" when it confirmed.
std::string rigPttOff(const Guarded& g) {
    RIG* r = rig_init(rig_model_t(g.model));
    if (!r) return "hamlib knows no rig model " + std::to_string(g.model);
    int rc = tavolk::hamlib::setUp(r, g.port, g.speed);
    if (rc == RIG_OK) rc = rig_open(r);
    if (rc == RIG_OK) {
        rc = rig_set_ptt(r, RIG_VFO_CURR, RIG_PTT_OFF);
        rig_close(r);
    }
    rig_cleanup(r);
    return rc == RIG_OK ? std::string() : std::string(rigerror2(rc));
}

// Unkeys the rig, trying again for a while: a rig-control daemon that was
// busy with the station's last words answers a moment later.
void unkeyRig(const Guarded& g) {
    const auto until = Clock::now() + std::chrono::seconds(20);
    for (;;) {
        const std::string why = rigPttOff(g);
        if (why.empty()) {
            say("the rig (hamlib model " + std::to_string(g.model) + ") is unkeyed");
            return;
        }
        if (Clock::now() >= until) {
            say("the rig does not take PTT off: " + why + ". Make sure the transmitter is not left keyed.");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

// Drops the PTT lines of a port the station still holds open: a second
// opening leaves the lines as they are, and clears them here.
void unkeyLines(const Guarded& g) {
    const int fd = ::open(g.port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        say("cannot open " + g.port + " to drop its PTT lines");
        return;
    }
    int bits = (g.rts ? TIOCM_RTS : 0) | (g.dtr ? TIOCM_DTR : 0);
    if (::ioctl(fd, TIOCMBIC, &bits) == 0)
        say("the PTT lines of " + g.port + " are dropped");
    else
        say("cannot drop the PTT lines of " + g.port);
    ::close(fd);
}

void unkey(const Guarded& g) {
    if (g.kind == Guarded::Kind::Rig) unkeyRig(g);
    if (g.kind == Guarded::Kind::Lines) unkeyLines(g);
}

// Reads one command line into `g` and the key state; false on "bye".
bool obey(const std::string& line, Guarded& g, std::optional<Clock::time_point>& deadline) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "bye") return false;
    if (word == "rig") {
        Guarded n;
        n.kind = Guarded::Kind::Rig;
        if (in >> n.model >> n.speed) {
            std::getline(in >> std::ws, n.port);
            if (n.port == "-") n.port.clear();
            g = n;
        }
    } else if (word == "lines") {
        Guarded n;
        n.kind = Guarded::Kind::Lines;
        int rts = 0, dtr = 0;
        if (in >> rts >> dtr) {
            n.rts = rts != 0;
            n.dtr = dtr != 0;
            std::getline(in >> std::ws, n.port);
            g = n;
        }
    } else if (word == "none") {
        g = {};
    } else if (word == "key") {
        long seconds = 0;
        if (in >> seconds && seconds > 0 && seconds < 24 * 3600)
            deadline = Clock::now() + std::chrono::seconds(seconds);
    } else if (word == "unkey") {
        deadline.reset();
    }
    return true;
}

}  // namespace

int main() {
    // The terminal's Ctrl+C and hang-up are for the station, which closes in
    // order; the guard stays until the station is gone.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    rig_set_debug(RIG_DEBUG_NONE);
    rig_set_debug_callback(quiet, nullptr);

    Guarded guarded;
    std::optional<Clock::time_point> deadline;
    std::string pending;
    for (;;) {
        int timeout = -1;
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            timeout = int(std::max<long long>(0, std::min<long long>(left, 60'000)));
        }
        pollfd p{0, POLLIN, 0};
        const int n = ::poll(&p, 1, timeout);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) {
            if (deadline && Clock::now() >= *deadline) {
                say("a transmission ran past its limit");
                unkey(guarded);
                deadline.reset();
            }
            continue;
        }
        char buf[512];
        const ssize_t got = ::read(0, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // The station is gone without a word.
            if (deadline && guarded.kind == Guarded::Kind::Rig) {
                say("the station is gone while keyed");
                unkeyRig(guarded);
            }
            return 0;
        }
        pending.append(buf, std::size_t(got));
        if (pending.size() > 64 * 1024) pending.clear();  // never a line of ours
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!obey(line, guarded, deadline)) return 0;
        }
    }
}
