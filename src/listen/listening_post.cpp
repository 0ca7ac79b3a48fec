/*
 * Runs the station with no display. It checks that the current folder can be written, builds a
 * station on a platform that cannot transmit, forces the unattended options and starts the capture
 * before writing the start line. One poll loop then waits on the capture ring's wake descriptor
 * and a signal descriptor, pumps captured sound, ticks the decode monitor each second, reaps
 * launched programs every two seconds and reports changes through EventLines. A page that cannot
 * start when required, a station that asks to close, and the normal end reset the page, restore
 * the operator's settings and close the station, in that order.
 */
#include "listen/listening_post.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "app/station.h"
#include "listen/event_lines.h"
#include "listen/listening_platform.h"
#include "listen/unattended_run.h"
#include "platform/linux/portaudio_input.h"
#include "platform/linux/spawn_launcher.h"
#include "web/listening_page.h"

namespace tavolk::listen {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// SIGTERM, SIGINT and SIGHUP arrive on a descriptor of the loop. Blocked
// before any thread starts, so the sound library's threads never take them.
class Signals {
public:
    // Threads inherit the mask of the thread that creates them, so blocking here, before any
    // thread exists, keeps the signals off every later thread; the old mask is kept for the
    // destructor.
    Signals() {
        sigemptyset(&m_set);
        for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&m_set, s);
        pthread_sigmask(SIG_BLOCK, &m_set, &m_old);
        // Blocked signals stay pending and are read from this descriptor instead of running a
        // handler. It does not block, so take() returns at once.
        m_fd = ::signalfd(-1, &m_set, SFD_CLOEXEC | SFD_NONBLOCK);
    }
    ~Signals() {
        if (m_fd >= 0) ::close(m_fd);
        // Restored after the descriptor closes; pending signals then act as they did before.
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    int fd() const { return m_fd; }
    // The signal that came, 0 when none.
    int take() {
        signalfd_siginfo info{};
        // A failed or short read, such as EAGAIN when nothing is pending, gives 0.
        return ::read(m_fd, &info, sizeof info) == ssize_t(sizeof info) ? int(info.ssi_signo) : 0;
    }

private:
    sigset_t m_set{};
    sigset_t m_old{};
    int m_fd = -1;
};

std::string inputDescription(const Station& station, const LinuxSettings& linux, int device) {
    (void)station;
    if (!linux.inputDevice.empty()) return "\"" + linux.inputDevice + "\"";
    // A name from the settings wins. Device numbers 0 and 1 are shown counted from one; any other
    // number, -1 for instance, is reported as the default device.
    return device == 0 ? "sound card device 1" : device == 1 ? "sound card device 2" : "the default sound device";
}

}  // namespace

int runListeningPost(std::ostream& out, const std::optional<PageChoice>& pageChoice) {
    // Constructed first, so the mask is in place before the sound input or the launcher can start
    // a thread.
    Signals signals;
    EventLines lines(out);
    const fs::path folder = fs::current_path();
    // The station works in this folder, so a folder that cannot be written stops the run before
    // any device is opened.
    if (::access(folder.c_str(), W_OK) != 0) {
        lines.write("error", "the station folder " + folder.string() + " cannot be written (" + std::strerror(errno) +
                                 "); not listening");
        return 1;
    }
    PortAudioInput soundIn;
    SpawnLauncher launcher;
    ListeningPlatform machine(soundIn, launcher, lines);
    Station station(machine.platform(), folder);

    station.FormCreate();
    UnattendedRun run;
    // apply keeps a copy of the settings before changing them; restore below needs that copy.
    const std::string options = run.apply(station.settings(), station.options());
    const LinuxSettings& linux = station.linuxSettings();
    // A device chosen by name that is not there: the desktop would fall back
    // to the numbered one and say so; unattended, that is the wrong receiver.
    if (!linux.inputDevice.empty() && station.soundDevices().inputToOpen().empty()) {
        lines.write("error", "the input device \"" + linux.inputDevice +
                                 "\" (input_device in tavolk-linux.cfg) is not present; not listening");
        return 1;
    }
    station.FormActivate();
    // Capture that did not start, or a station that asked to close while activating, ends the run
    // before the start line.
    if (station.flags().captureStopped || station.closeRequested()) {
        lines.write("error", "cannot capture from " + inputDescription(station, linux, station.settings().SoundDevice) +
                                 "; not listening");
        return 1;
    }
    lines.write("start", "listening in " + folder.string() + " on " +
                             inputDescription(station, linux, station.settings().SoundDevice) + "; " + options +
                             "; never transmits");
    // Takes in the state after activation, so the loop reports only later changes.
    lines.follow(station);
    // Declared after the station: it stops reading the station's live state
    // before the station goes, on every way out.
    std::optional<web::ListeningPage> page;
    if (pageChoice) {
        page.emplace(folder, station.liveState(), &station.pictureFiles());
        std::string why;
        if (page->start(pageChoice->address, pageChoice->port, why)) {
            lines.write("page",
                        "http://" +
                            (pageChoice->address.find(':') != std::string::npos ? "[" + pageChoice->address + "]"
                                                                                : pageChoice->address) +
                            ":" + std::to_string(page->port()) + "/");
        } else if (pageChoice->required) {
            lines.write("error", "the listening page cannot listen: " + why + "; not listening");
            // The page goes first because it reads the station's live state.
            page.reset();
            run.restore(station.settings());
            station.FormClose();
            return 1;
        } else {
            lines.write("warning", "no listening page: " + why);
        }
    }

    constexpr auto kTick = std::chrono::seconds(1);  // Timer2, the decode monitor
    constexpr auto kReap = std::chrono::seconds(2);  // programs the station started are reaped
    auto nextTick = Clock::now() + kTick;
    auto nextReap = Clock::now() + kReap;
    int signal = 0;
    // fds[0] wakes when the capture ring has sound to pump; fds[1] when a blocked signal is
    // pending.
    pollfd fds[2] = {{station.capture().ring().wakeFd(), POLLIN, 0}, {signals.fd(), POLLIN, 0}};
    while (signal == 0) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextTick - Clock::now()).count();
        // Waits until the next tick plus 1 ms, so on waking the tick is due rather than a little
        // early; a tick already past gives a 1 ms wait.
        const int ready = ::poll(fds, 2, int(std::max<long long>(wait, 0)) + 1);
        // An interrupted poll is no failure: the pass goes on to its timed work.
        if (ready < 0 && errno != EINTR) {
            lines.write("error", std::string("the event loop failed: ") + std::strerror(errno));
            break;
        }
        // A signal ends the loop only at the while test, so this pass still pumps, ticks and
        // reports.
        if (fds[1].revents & POLLIN) signal = signals.take();
        if (fds[0].revents & POLLIN) station.pumpCapture();
        const auto now = Clock::now();
        if (now >= nextTick) {
            // Set from now, not from the old deadline, so a late pass delays the ticks after it
            // rather than firing several at once.
            nextTick = now + kTick;
            station.decodeMonitorTick();
        }
        if (now >= nextReap) {
            nextReap = now + kReap;
            launcher.reap();
        }
        lines.follow(station);
        // A station that asks to close on its own is a failure; its status label gives the reason.
        if (station.closeRequested()) {
            lines.write("error", "the station stopped listening: " + station.controls().label(Label::RxStatus).text);
            page.reset();
            run.restore(station.settings());
            station.FormClose();
            return 1;
        }
    }
    lines.write("stop", std::string(strsignal(signal)));
    page.reset();
    run.restore(station.settings());
    station.FormClose();
    return 0;
}

}  // namespace tavolk::listen
