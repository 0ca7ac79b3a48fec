// PTT through hamlib, for real: a station core keys hamlib's dummy rig in
// process (model 1), and a real rigctld (model 2, "127.0.0.1:port") whose PTT
// is read back by rigctl, a program of its own. PTT is on during a
// transmission and off after its end, an abort, a failed play, the station's
// close and SIGTERM; a rigctld that is not there refuses the transmission.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pty.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/linux/hamlib_rig.h"
#include "platform/linux/ptt_guard_process.h"
#include "pulse_session.h"
#include "support/free_port.h"
#include "support/temp_dir.h"
#include "tx/tx_fixture.h"

extern char** environ;

namespace tavolk {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(std::uint16_t(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

pid_t spawn(std::vector<std::string> args, const std::vector<std::string>& extraEnv = {},
            const std::string& folder = {}) {
    // The variables given replace those of the same name.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        const std::string name = v.substr(0, v.find('=') + 1);
        if (std::none_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) { return x.starts_with(name); }))
            env.push_back(v);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&fa, folder.c_str());
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

void stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int st = 0;
    ::waitpid(pid, &st, 0);
    pid = -1;
}

// rigctld serving hamlib's dummy rig, PTT by CAT command, on a free port of
// the loopback interface.
class Rigctld {
public:
    // pttType "NONE": a rig that answers and refuses PTT.
    explicit Rigctld(const std::string& pttType = "RIG") : m_port(test::freeLocalPort()) {
        m_pid = spawn({"rigctld", "-m", "1", "-P", pttType, "-T", "127.0.0.1", "-t", std::to_string(m_port)});
        for (int i = 0; i < 100 && m_pid > 0 && !accepts(m_port); ++i) std::this_thread::sleep_for(20ms);
    }
    ~Rigctld() { stop(m_pid); }
    bool running() const { return m_pid > 0 && accepts(m_port); }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }
    // A rigctl command through the daemon, by a program of its own: its output.
    std::string rigctl(const std::string& command) const {
        // In "/": the station's tests leave the current folder deleted behind them.
        const std::string line = "cd / && rigctl -m 2 -r " + address() + " " + command + " 2>/dev/null";
        std::string out;
        std::vector<std::string> args = {"/bin/sh", "-c", line};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return out;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addchdir_np(&fa, "/");
        posix_spawn_file_actions_adddup2(&fa, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&fa, pipeFds[0]);
        pid_t pid = -1;
        const bool started = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&fa);
        ::close(pipeFds[1]);
        char buf[256];
        ssize_t n = 0;
        while (started && (n = ::read(pipeFds[0], buf, sizeof buf)) > 0) out.append(buf, std::size_t(n));
        ::close(pipeFds[0]);
        int st = 0;
        if (started) ::waitpid(pid, &st, 0);
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }
    std::string ptt() const { return rigctl("t"); }

private:
    int m_port;
    pid_t m_pid = -1;
};

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= dirs.size();) {
        std::size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        if (::access((dirs.substr(at, end - at) + "/" + program).c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

bool haveRigctld() { return onPath("rigctld") && onPath("rigctl"); }

int runIn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    pid_t pid = spawn(args, env, "/");
    int st = 0;
    if (pid > 0) ::waitpid(pid, &st, 0);
    return pid > 0 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(HamlibRig, ListsTheLibrarysModels) {
    HamlibRig rig;
    const std::vector<RigModel> models = rig.models();
    EXPECT_GT(models.size(), 100u);
    auto find = [&](int n) {
        return std::find_if(models.begin(), models.end(), [n](auto& m) { return m.number == n; });
    };
    ASSERT_NE(find(kDummyRigModel), models.end());
    EXPECT_EQ(find(kDummyRigModel)->name, "Dummy");
    ASSERT_NE(find(kRigctldModel), models.end());
    EXPECT_EQ(find(kRigctldModel)->name, "NET rigctl");
}

// The rig is connected in the background once chosen; a machine under load
// may take longer for the first connection than PTT waits for an answer.
// Waits until the rig reports its frequency: connected.
void waitUntilConnected(HamlibRig& rig) {
    for (int i = 0; i < 250 && !rig.dialFrequency(); ++i) std::this_thread::sleep_for(20ms);
}

// The end paths of a transmission, each on a station that keys the rig.
struct EndPath {
    const char* name;
    std::function<void(test::TxFixture&)> start;
    std::function<void(test::TxFixture&)> end;
};

const EndPath kEndPaths[] = {
    {"end of the file", [](test::TxFixture& f) { f.press(Button::Transmit); },
     [](test::TxFixture& f) {
         for (int s = 0; s < 25; ++s) f.second();
     }},
    {"abort", [](test::TxFixture& f) { f.press(Button::Transmit); },
     [](test::TxFixture& f) { f.press(Button::Transmit); }},
    {"failed play", [](test::TxFixture& f) { f.press(Button::Transmit); },
     [](test::TxFixture& f) {
         f.soundOut.diedMidway = true;
         f.second();
     }},
    {"close", [](test::TxFixture& f) { f.press(Button::Transmit); }, [](test::TxFixture& f) { f.st().FormClose(); }},
};

// Runs every end path on a fresh station keying `model` at `port`; `ptt`
// reads the rig's PTT back. A rig in the station's own process ends with
// it: its close is read back on rigctld only.
void everyEndUnkeys(int model, const std::string& port, const std::function<std::string(HamlibRig&)>& ptt) {
    for (const EndPath& p : kEndPaths) {
        if (model == kDummyRigModel && std::string(p.name) == "close") continue;
        SCOPED_TRACE(p.name);
        HamlibRig rig;
        test::TxFixture f(&rig);
        f.ready();
        f.chooseCat(model, port);
        waitUntilConnected(rig);
        f.op.boxes.clear();
        EXPECT_EQ(ptt(rig), "0");
        p.start(f);
        EXPECT_TRUE(f.st().keyer().catKeyed());
        EXPECT_EQ(ptt(rig), "1") << "keyed during the transmission";
        p.end(f);
        EXPECT_EQ(ptt(rig), "0") << "unkeyed after it";
        EXPECT_TRUE(f.op.boxes.empty()) << (f.op.boxes.empty() ? "" : f.op.boxes.front().text);
    }
}

TEST(CatPttHamlib, TheDummyRigInProcessIsKeyedOnlyWhileTransmitting) {
    everyEndUnkeys(kDummyRigModel, "", [](HamlibRig& rig) {
        const std::optional<bool> on = rig.readPtt();  // rig_get_ptt
        return on ? std::string(*on ? "1" : "0") : std::string("no answer");
    });
}

TEST(CatPttHamlib, RigctldIsKeyedOnlyWhileTransmitting) {
    if (!haveRigctld()) GTEST_SKIP() << "rigctld is not installed (libhamlib-utils)";
    Rigctld daemon;
    ASSERT_TRUE(daemon.running());
    everyEndUnkeys(kRigctldModel, daemon.address(), [&](HamlibRig&) { return daemon.ptt(); });
}

TEST(CatPttHamlib, ARigctldThatIsNotRunningGivesTheMessageAndNoTransmission) {
    HamlibRig rig;
    test::TxFixture f(&rig);
    f.ready();
    const std::string address = "127.0.0.1:" + std::to_string(test::freeLocalPort());
    f.chooseCat(kRigctldModel, address);
    f.op.boxes.clear();
    const std::size_t plays = f.soundOut.plays.size();
    const auto began = Clock::now();
    f.press(Button::Transmit);
    EXPECT_LT(Clock::now() - began, HamlibRig::kAnswerWait * 2) << "refused within the bounded wait";
    EXPECT_EQ(f.soundOut.plays.size(), plays) << "nothing sent";
    EXPECT_FALSE(f.c().button(Button::Transmit).down);
    EXPECT_FALSE(f.tx().state().timer1);
    EXPECT_EQ(f.status(), " No TX: the rig does not answer through CAT.");
    ASSERT_EQ(f.op.boxes.size(), 1u);
    EXPECT_NE(f.op.boxes[0].text.find("hamlib model 2 on " + address + ": no answer (IO error)"), std::string::npos)
        << f.op.boxes[0].text;
}

TEST(CatPttHamlib, ARigctldStartedAgainIsReachedAgain) {
    if (!haveRigctld()) GTEST_SKIP() << "rigctld is not installed (libhamlib-utils)";
    HamlibRig rig;
    test::TxFixture f(&rig);
    f.ready();
    auto daemon = std::make_unique<Rigctld>();
    ASSERT_TRUE(daemon->running());
    f.chooseCat(kRigctldModel, daemon->address());
    waitUntilConnected(rig);
    f.press(Button::Tuning);
    EXPECT_EQ(daemon->ptt(), "1");
    f.press(Button::Tuning);
    EXPECT_EQ(daemon->ptt(), "0");
    daemon.reset();  // gone; a new one on another port, chosen in the set-up
    Rigctld again;
    f.chooseCat(kRigctldModel, again.address());
    waitUntilConnected(rig);
    f.op.boxes.clear();
    f.press(Button::Tuning);
    EXPECT_EQ(again.ptt(), "1");
    f.press(Button::Tuning);
    EXPECT_EQ(again.ptt(), "0");
    EXPECT_TRUE(f.op.boxes.empty());
}

// A rig that answers and refuses PTT (a dummy rig with no PTT) is told as refusing, with hamlib's
// reason; nothing is sent.
TEST(CatPttHamlib, ARigThatRefusesPttIsToldAsRefusing) {
    if (!haveRigctld()) GTEST_SKIP() << "rigctld is not installed (libhamlib-utils)";
    Rigctld daemon("NONE");
    ASSERT_TRUE(daemon.running());
    HamlibRig rig;
    test::TxFixture f(&rig);
    f.ready();
    f.chooseCat(kRigctldModel, daemon.address());
    waitUntilConnected(rig);
    f.op.boxes.clear();
    const std::size_t plays = f.soundOut.plays.size();
    f.press(Button::Transmit);
    EXPECT_EQ(f.soundOut.plays.size(), plays) << "nothing sent";
    EXPECT_EQ(f.status(), " No TX: the rig refused PTT through CAT.");
    ASSERT_EQ(f.op.boxes.size(), 1u);
    EXPECT_EQ(f.op.boxes[0].text.rfind("The rig refused PTT through CAT (hamlib):", 0), 0u) << f.op.boxes[0].text;
    EXPECT_NE(f.op.boxes[0].text.find(": PTT on refused ("), std::string::npos) << f.op.boxes[0].text;
}

// rigctld dies while the rig is keyed: the status line says so within a few seconds, long before
// the file's end.
TEST(CatPttHamlib, ALinkThatDiesWhileKeyedIsOnTheStatusLineAtOnce) {
    if (!haveRigctld()) GTEST_SKIP() << "rigctld is not installed (libhamlib-utils)";
    auto daemon = std::make_unique<Rigctld>();
    ASSERT_TRUE(daemon->running());
    HamlibRig rig;
    test::TxFixture f(&rig);
    f.ready();
    f.chooseCat(kRigctldModel, daemon->address());
    waitUntilConnected(rig);
    f.press(Button::Transmit);
    ASSERT_TRUE(f.tx().state().keyed);
    ASSERT_EQ(daemon->ptt(), "1");
    daemon.reset();
    const auto gone = Clock::now();
    // The countdown's seconds, in real time, as the shell ticks them.
    while (f.status().find("CAT link lost") == std::string::npos && Clock::now() - gone < 10s) {
        std::this_thread::sleep_for(1s);
        f.second();
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - gone);
    EXPECT_EQ(f.status().rfind(" CAT link lost while keyed: hamlib model 2 on 127.0.0.1:", 0), 0u) << f.status();
    EXPECT_LT(took, 5s) << "told after " << took.count() << " ms";
    std::printf("CAT link loss told %lld ms after rigctld died\n", static_cast<long long>(took.count()));
    f.press(Button::Transmit);  // Stop TX
}

TEST(CatPttHamlib, TheDialFrequencyIsReadInTheBackground) {
    if (!haveRigctld()) GTEST_SKIP() << "rigctld is not installed (libhamlib-utils)";
    Rigctld daemon;
    ASSERT_TRUE(daemon.running());
    daemon.rigctl("F 14074000");
    HamlibRig rig;
    test::TxFixture f(&rig);
    f.chooseCat(kRigctldModel, daemon.address());
    const LabelState& label = f.c().label(Label::RigFrequency);
    for (int i = 0; i < 60 && label.text != "Dial: 14 074.000 kHz"; ++i) {
        std::this_thread::sleep_for(50ms);
        f.st().comPort().rigTick();
    }
    EXPECT_EQ(label.text, "Dial: 14 074.000 kHz");
    daemon.rigctl("F 7040000");
    for (int i = 0; i < 60 && label.text != "Dial: 7 040.000 kHz"; ++i) {
        std::this_thread::sleep_for(50ms);
        f.st().comPort().rigTick();
    }
    EXPECT_EQ(label.text, "Dial: 7 040.000 kHz");
}

TEST(CatPttHamlib, ARigThatNeverAnswersHoldsNoCallerLongerThanTheBoundedWait) {
    // A Yaesu FT-991 on a serial line nobody answers: hamlib waits out its
    // time-outs on the rig's own thread.
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    HamlibRig rig;
    rig.configure({1035, name, 38400});
    auto began = Clock::now();
    EXPECT_FALSE(rig.setPtt(true));
    EXPECT_LT(Clock::now() - began, HamlibRig::kAnswerWait + 500ms);
    EXPECT_FALSE(rig.lastError().empty());
    began = Clock::now();
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(rig.dialFrequency());
    EXPECT_LT(Clock::now() - began, 50ms) << "the frequency is never waited for";
    rig.release();
    ::close(slave);
    ::close(master);
}

// The station as a process, on a real display (Xvfb), keyed by its F11 key
// through rigctld (the tuning tones, 12 s), then ended by `sig`: the rig is
// unkeyed, by the station's close (SIGTERM) or by its guard (SIGKILL). How
// long PTT stayed on after the signal is printed.
void signalWhileKeyedUnkeysTheRig(int sig) {
    if (!haveRigctld()) GTEST_SKIP() << "rigctld is not installed (libhamlib-utils)";
    if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
    test::PulseSession pulse;
    ASSERT_TRUE(pulse.running()) << pulse.why();
    Rigctld daemon;
    ASSERT_TRUE(daemon.running());
    // A display of our own.
    int number = 0;
    for (number = 120; number < 200 && fs::exists("/tmp/.X11-unix/X" + std::to_string(number)); ++number) {}
    const std::string display = ":" + std::to_string(number);
    pid_t xvfb = spawn({"Xvfb", display, "-screen", "0", "800x600x24", "-nolisten", "tcp"});
    for (int i = 0; i < 100 && !fs::exists("/tmp/.X11-unix/X" + std::to_string(number)); ++i)
        std::this_thread::sleep_for(50ms);

    test::TempDir dir;
    // The tuning tones to send, as in the station folder they come from.
    fs::copy_file(fs::path(TAVOLK_STATION_DIR) / "2tone-12.wav", dir / "2tone-12.wav");
    {
        std::ofstream cfg(dir / "tavolk-linux.cfg");
        cfg << "cat_ptt=on\nrig_model=2\nrig_port=" << daemon.address() << "\n";
    }
    const std::vector<std::string> env = {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"};
    pid_t station = spawn({(fs::path(TAVOLK_STATION_DIR) / "tavolk").string()}, env, dir.path().string());
    ASSERT_GT(station, 0);
    for (int i = 0; i < 200 && !fs::exists(dir / "rx-split"); ++i) std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(1500ms);
    // F11: the tuning tones, 12 s long. Without a window manager the window
    // takes the keyboard once the pointer and the focus are on it; a key that
    // came before the window was ready is pressed again.
    std::string ptt;
    for (int i = 0; i < 6 && ptt != "1"; ++i) {
        runIn({"xdotool", "search", "--sync", "--onlyvisible", "--name", "TAVOLK  Ver", "mousemove", "--window", "%1",
               "120", "300", "windowfocus", "--sync", "%1", "key", "F11"},
              {"DISPLAY=" + display});
        for (int j = 0; j < 15 && (ptt = daemon.ptt()) != "1"; ++j) std::this_thread::sleep_for(100ms);
    }
    if (ptt != "1") {
        // The key never reached the window (a box of the start up, say):
        // nothing was keyed, so there is nothing to unkey.
        ::kill(station, SIGKILL);
        int st = 0;
        ::waitpid(station, &st, 0);
        stop(xvfb);
        GTEST_SKIP() << "the window never took the F11 key under Xvfb";
    }
    const auto sent = Clock::now();
    ::kill(station, sig);
    int st = 0;
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
        ended = ::waitpid(station, &st, WNOHANG) == station;
        if (!ended) std::this_thread::sleep_for(50ms);
    }
    if (!ended) {
        ::kill(station, SIGKILL);
        ::waitpid(station, &st, 0);
    }
    while (Clock::now() - sent < 5s && (ptt = daemon.ptt()) != "0") std::this_thread::sleep_for(20ms);
    const auto keyedFor = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
    if (sig == SIGTERM) {
        EXPECT_TRUE(ended && WIFEXITED(st) && WEXITSTATUS(st) == 0) << "a clean exit on SIGTERM";
    }
    EXPECT_EQ(ptt, "0") << "unkeyed after the signal";
    EXPECT_LT(keyedFor, 2s);
    std::printf("PTT stayed on %lld ms after signal %d\n", (long long)keyedFor.count(), sig);
    stop(xvfb);
}

TEST(CatPttHamlib, SigtermWhileKeyedUnkeysTheRig) { signalWhileKeyedUnkeysTheRig(SIGTERM); }

// Killed while keyed, the station has no say: its guard unkeys the rig.
TEST(CatPttHamlib, SigkillWhileKeyedIsUnkeyedByTheGuard) { signalWhileKeyedUnkeysTheRig(SIGKILL); }

// The guard that outlives the station: a keying process (the station's keyer
// with the real rig and guard) is killed while it keys rigctld's dummy rig;
// the guard unkeys the rig at once.
TEST(PttGuard, TheRigIsUnkeyedAtOnceWhenTheKeyingProcessIsKilled) {
    if (!haveRigctld()) GTEST_SKIP() << "rigctld is not installed (libhamlib-utils)";
    Rigctld daemon;
    ASSERT_TRUE(daemon.running());
    const std::string guard = (fs::path(TAVOLK_STATION_DIR) / "pttguard").string();
    const std::string line =
        std::string("cd / && exec ") + KEYER_PROBE + " " + guard + " 2 " + daemon.address() + " 60";
    FILE* probe = ::popen(line.c_str(), "r");
    ASSERT_NE(probe, nullptr);
    char said[64] = {};
    ASSERT_NE(std::fgets(said, sizeof said, probe), nullptr);
    ASSERT_EQ(std::string(said), "keyed\n");
    ASSERT_EQ(daemon.ptt(), "1");
    // The probe is the shell's exec: the only child of popen's shell, by name.
    std::string pid;
    {
        FILE* p = ::popen("pgrep -n -x keyer_probe", "r");
        char buf[32] = {};
        if (p && std::fgets(buf, sizeof buf, p)) pid = buf;
        if (p) ::pclose(p);
    }
    ASSERT_FALSE(pid.empty());
    const auto killed = Clock::now();
    ::kill(pid_t(std::stol(pid)), SIGKILL);
    ::pclose(probe);
    std::string ptt = "1";
    while (Clock::now() - killed < 10s && (ptt = daemon.ptt()) != "0") std::this_thread::sleep_for(20ms);
    const auto keyedFor = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killed);
    EXPECT_EQ(ptt, "0") << "the guard unkeys the rig of a dead station";
    EXPECT_LT(keyedFor, 2s);
    std::printf("PTT stayed on %lld ms after the keying process was killed\n", (long long)keyedFor.count());
}

// A station that hangs while keyed: the guard unkeys the rig once the
// transmission is past its limit; dismissed in order it unkeys nothing.
TEST(PttGuard, ARigKeyedPastTheLimitIsUnkeyedAndADismissedGuardLeavesTheRigAlone) {
    if (!haveRigctld()) GTEST_SKIP() << "rigctld is not installed (libhamlib-utils)";
    Rigctld daemon;
    ASSERT_TRUE(daemon.running());
    const fs::path program = fs::path(TAVOLK_STATION_DIR) / "pttguard";
    {
        ProcessPttGuard guard(program);
        guard.watchRig({kRigctldModel, daemon.address(), 0});
        ASSERT_GT(guard.pid(), 0);
        daemon.rigctl("T 1");
        const auto keyed = Clock::now();
        guard.keyed(1);
        std::string ptt = "1";
        while (Clock::now() - keyed < 10s && (ptt = daemon.ptt()) != "0") std::this_thread::sleep_for(20ms);
        EXPECT_EQ(ptt, "0");
        EXPECT_GE(Clock::now() - keyed, 900ms) << "not before the limit";
        EXPECT_LT(Clock::now() - keyed, 3s);
        guard.dismiss();
    }
    {
        ProcessPttGuard guard(program);
        guard.watchRig({kRigctldModel, daemon.address(), 0});
        guard.keyed(1);
        daemon.rigctl("T 1");
        guard.unkeyed();
        guard.keyed(1);
        guard.dismiss();
        std::this_thread::sleep_for(1500ms);
        EXPECT_EQ(daemon.ptt(), "1") << "a guard sent away in order touches nothing";
        daemon.rigctl("T 0");
    }
}

}  // namespace
}  // namespace tavolk
