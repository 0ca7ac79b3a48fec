// TAVOLK: chooses the station folder (the current folder, --folder DIR, or
// the user's own folder for an installed copy) and starts the station there.
#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

#include "app/command_line.h"
#include "app/station.h"
#include "app/station_folder.h"
#include "listen/listening_post.h"
#include "platform/linux/cpu_clock.h"
#include "platform/linux/hamlib_rig.h"
#include "platform/linux/portaudio_input.h"
#include "platform/linux/portaudio_output.h"
#include "platform/linux/ptt_guard_process.h"
#include "platform/linux/sane_scanner.h"
#include "platform/linux/spawn_launcher.h"
#include "platform/linux/termios_serial.h"
#include "ui/application.h"
#include "ui/main_window.h"
#include "ui/qt_camera.h"
#include "ui/qt_clipboard.h"
#include "ui/qt_operator.h"
#include "ui/qt_text_renderer.h"

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminate(int sig) {
    const char c = char(sig);
    [[maybe_unused]] ssize_t r = ::write(g_signalPipe[1], &c, 1);
}

namespace fs = std::filesystem;

// This program, as the station folder's links and the station's own programs are found from it.
fs::path thisProgram() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

// The guard of the transmitter, a program of the station's own.
fs::path guardProgram() {
    const fs::path exe = thisProgram();
    return exe.empty() ? fs::path() : tavolk::stationProgramFolder(exe) / "pttguard";
}

// A listening post needs nothing of Qt: its own program, without the desktop's
// libraries, takes over this process. Returns only when it cannot.
void becomeListeningPost(char** argv) {
    const fs::path exe = thisProgram();
    if (exe.empty()) return;
    const fs::path program = tavolk::stationProgramFolder(exe) / "tavolk-listen";
    std::error_code ec;
    if (fs::is_regular_file(program, ec)) ::execv(program.c_str(), argv);
}

}  // namespace

int main(int argc, char** argv) {
    // The command line is read before anything needs a display.
    const tavolk::CommandLine cl = tavolk::parseCommandLine(argc, argv);
    if (const auto status = tavolk::answerCommandLine(cl)) return *status;
    if (cl.listen) becomeListeningPost(argv);
    const std::string folderError = tavolk::enterStationFolder(cl.folder, thisProgram());
    if (!folderError.empty()) std::cerr << "tavolk: " << folderError << "\n";
    if (cl.listen) {
        // Its own program is missing: the listening post runs here, Qt unused.
        if (!folderError.empty()) return 1;
        return tavolk::listen::runListeningPost(
            std::cout, tavolk::listen::PageChoice{cl.http.address, cl.http.port, cl.httpGiven});
    }

    QApplication app(argc, argv);
    tavolk::setUpApplication();
    if (!folderError.empty()) {
        QMessageBox::critical(nullptr, QStringLiteral("TAVOLK"), QString::fromStdString(folderError));
        return 1;
    }

    // SIGTERM and SIGINT close the station the way the window's close does.
    // The handler is in place before anything can show a box: a box at start
    // (a PTT port that cannot be opened, say) must not leave a session
    // manager's SIGTERM to kill the station unsaved.
    tavolk::MainWindow* window = nullptr;
    bool terminating = false;
    QTimer closeBoxes;  // while terminating, any box that comes up goes at once
    closeBoxes.setInterval(50);
    auto closeModalBoxes = [&window] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window && w->isModal() && w->isVisible()) w->close();
    };
    QObject::connect(&closeBoxes, &QTimer::timeout, closeModalBoxes);
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        struct sigaction sa {};
        sa.sa_handler = onTerminate;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGHUP, &sa, nullptr);
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&] {
            char c;
            while (::read(g_signalPipe[0], &c, 1) > 0) {}
            terminating = true;
            // Leave any open box first, then close the main window, if it is up yet.
            closeModalBoxes();
            closeBoxes.start();
            if (window) window->close();
            QApplication::quit();
        });
    }

    tavolk::QtOperator op;
    tavolk::PortAudioInput soundIn;
    tavolk::PortAudioOutput soundOut;
    tavolk::TermiosSerial serial;
    tavolk::SpawnLauncher launcher;
    tavolk::QtClipboard clipboard;
    tavolk::QtTextRenderer text;
    tavolk::LinuxMachineInfo machine;
    tavolk::HamlibRig rig;
    tavolk::SaneScanner scanner;
    tavolk::QtCamera camera;
    tavolk::ProcessPttGuard guard(guardProgram());
    tavolk::Station station(
        {op, soundIn, soundOut, serial, launcher, clipboard, nullptr, &text, &machine, &rig, &scanner, &camera, &guard},
        std::filesystem::current_path());
    station.FormCreate();
    if (terminating) {
        // Ended while starting: no window, but the settings are written as at any close.
        station.FormClose();
        return 0;
    }

    // --http: the desktop offers the listening page there (and keeps offering it).
    if (cl.httpGiven) {
        tavolk::LinuxSettings& ls = station.linuxSettings();
        const bool v6 = cl.http.address.find(':') != std::string::npos;
        ls.listeningPageAddress =
            (v6 ? "[" + cl.http.address + "]" : cl.http.address) + ":" + std::to_string(cl.http.port);
        ls.listeningPage = true;
    }
    tavolk::MainWindow mainWindow(station);
    window = &mainWindow;
    op.setParent(&mainWindow);

    // Programs the station started are reaped once they end.
    QTimer reaper;
    QObject::connect(&reaper, &QTimer::timeout, [&launcher] { launcher.reap(); });
    reaper.start(2000);

    mainWindow.show();
    // Some window systems (or none, offscreen) never activate the window:
    // the first activation then comes from here.
    QTimer::singleShot(0, &mainWindow, [&] {
        station.FormActivate();
        mainWindow.sync();
    });
    const int rc = app.exec();
    window = nullptr;
    station.FormClose();
    return rc;
}
