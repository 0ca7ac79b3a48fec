/*
 * Test doubles for the platform services. Each fake records its calls in public fields and answers
 * from values or queues the test sets beforehand. The operator's answer queues are consumed from
 * the front, and an empty queue answers No or nothing. The sound output records each play together
 * with the volume and the named device current at that moment, which lets tests check routing. The
 * sound input keeps the ring it was opened with, and deliver pushes blocks into that ring only
 * while it is open.
 */
#pragma once
// Fakes of the platform services for driving the core the way the operator
// and the sound card would, and reading what the operator would see.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/launcher.h"
#include "platform/operator.h"
#include "platform/rig_control.h"
#include "platform/scanner.h"
#include "platform/serial_lines.h"
#include "platform/sound_input.h"
#include "platform/sound_output.h"

namespace tavolk::test {

// Every box is recorded as a kind and a text in `boxes`; each kind of answer has its own queue.
class FakeOperator : public Operator {
public:
    struct Box {
        std::string kind;
        std::string text;
    };
    void inform(const std::string& t) override { boxes.push_back({"inform", t}); }
    void warn(const std::string& t) override { boxes.push_back({"warn", t}); }
    void error(const std::string& t) override { boxes.push_back({"error", t}); }
    // `answers` serves both confirm and confirmNoByDefault, in call order.
    bool confirm(const std::string& t) override {
        boxes.push_back({"confirm", t});
        if (answers.empty()) return false;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    // Recorded as a confirm, and also among the questions that default to No.
    bool confirmNoByDefault(const std::string& t) override {
        noByDefault.push_back(t);
        return confirm(t);
    }
    std::optional<std::uint32_t> chooseColour(std::uint32_t initial) override {
        // The initial colour is kept as decimal text.
        boxes.push_back({"colour", std::to_string(initial)});
        if (colours.empty()) return std::nullopt;
        auto c = colours.front();
        colours.pop_front();
        return c;
    }
    std::optional<std::string> openFile(const FileDialog& d) override { return answerFile("open", d); }
    std::optional<std::string> saveFile(const FileDialog& d) override { return answerFile("save", d); }
    // Shared by the open and save dialogs: the box kind tells which one was shown, and the whole
    // dialog is kept in `dialogs`.
    std::optional<std::string> answerFile(const char* kind, const FileDialog& d) {
        boxes.push_back({kind, d.title});
        dialogs.push_back(d);
        if (files.empty()) return std::nullopt;
        auto f = files.front();
        files.pop_front();
        return f;
    }
    std::optional<std::string> prompt(const std::string& caption, const std::string& text,
                                      const std::string& value) override {
        // Caption, text and value are joined with '|' so a test can compare a single string.
        boxes.push_back({"prompt", caption + "|" + text + "|" + value});
        if (typed.empty()) return std::nullopt;
        auto t = typed.front();
        typed.pop_front();
        return t;
    }
    std::optional<std::size_t> chooseItem(const std::string& caption, const std::string& text,
                                          const std::vector<std::string>& items, std::size_t current) override {
        boxes.push_back({"choose", caption + "|" + text});
        lists.push_back(items);
        listCurrent.push_back(current);
        if (choices.empty()) return std::nullopt;
        auto c = choices.front();
        choices.pop_front();
        return c;
    }
    // The texts of the boxes of one kind ("warn", "error", "prompt" ...), in order.
    std::vector<std::string> texts(const std::string& kind) const {
        std::vector<std::string> out;
        for (const Box& b : boxes)
            if (b.kind == kind) out.push_back(b.text);
        return out;
    }
    std::deque<std::optional<std::size_t>> choices;  // answers of the lists
    std::vector<std::vector<std::string>> lists;     // the lists shown
    std::vector<std::size_t> listCurrent;            // their preselected entries
    std::deque<std::optional<std::string>> typed;    // answers of the input boxes
    std::vector<Box> boxes;
    std::deque<bool> answers;
    std::vector<std::string> noByDefault;  // the questions asked with No as the default
    std::deque<std::optional<std::uint32_t>> colours;
    std::deque<std::optional<std::string>> files;  // answers of the file dialogs
    std::vector<FileDialog> dialogs;
};

// Scanners as the test sets them: the devices, what they offer, and one
// picture (or failure) per scan; every scan's device and settings are kept.
class FakeScanner : public Scanner {
public:
    // Reports `installed` as is; devices and options return the fields set by the test, and each
    // options request is noted.
    bool available() override { return installed; }
    std::vector<ScannerDevice> devices() override { return found; }
    ScannerOptions options(const std::string& device) override {
        asked.push_back(device);
        return offered;
    }
    ScanResult scan(const std::string& device, const ScanSettings& settings,
                    const std::function<bool(double)>& progress) override {
        // The scan is recorded before any progress is reported, so even a cancelled scan appears
        // in `scans`.
        scans.push_back({device, settings});
        ScanResult r = result;
        // Progress is reported at a quarter, a half and the whole. A callback returning false at
        // any of these points gets a fresh ScanResult with only `cancelled` set, never `result`.
        for (double share : {0.25, 0.5, 1.0})
            if (progress && !progress(share)) {
                ScanResult stopped;
                stopped.cancelled = true;
                return stopped;
            }
        return r;
    }
    bool installed = true;
    std::vector<ScannerDevice> found;
    ScannerOptions offered;
    ScanResult result;  // what every scan gives
    std::vector<std::string> asked;
    std::vector<std::pair<std::string, ScanSettings>> scans;
};

// Cameras the test lists; the connected one delivers `picture` (one frame
// per grab, each a little different) unless `dark` (no frame comes).
class FakeCamera : public Camera {
public:
    std::vector<CameraDevice> devices() override { return found; }
    bool connect(const std::string& id) override {
        connects.push_back(id);
        // Resetting first means a failed connect leaves nothing connected.
        m_connected.reset();
        for (const CameraDevice& d : found)
            if (id.empty() || d.id == id) {
                m_connected = d;
                m_format = offered.empty() ? std::nullopt : std::optional<CameraFormat>(offered[0]);
                return true;
            }
        return false;
    }
    void disconnect() override { m_connected.reset(); }
    std::optional<CameraDevice> connected() const override { return m_connected; }
    std::vector<CameraFormat> formats() override { return m_connected ? offered : std::vector<CameraFormat>{}; }
    std::optional<CameraFormat> format() override { return m_connected ? m_format : std::nullopt; }
    // Any format is accepted while connected, even one that is not offered.
    bool setFormat(const CameraFormat& f) override {
        if (!m_connected) return false;
        m_format = f;
        return true;
    }
    std::optional<CameraFrame> frame() override {
        // A frame needs a connection, a format and `dark` off.
        if (!m_connected || dark || !m_format) return std::nullopt;
        CameraFrame f{m_format->width, m_format->height, {}};
        f.pixels.resize(std::size_t(f.width) * std::size_t(f.height));
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                f.pixels[std::size_t(y) * f.width + x] =
                    std::uint32_t((x * 255 / f.width) << 16 | (y * 255 / f.height) << 8 | (grabs & 0xFF));
        return f;
    }
    std::optional<CameraFrame> grab() override {
        // Counting before building the frame makes consecutive grabs differ, while frame() alone
        // repeats the last one.
        ++grabs;
        return frame();
    }
    std::vector<CameraDevice> found;
    std::vector<CameraFormat> offered;
    bool dark = false;
    int grabs = 0;
    std::vector<std::string> connects;

private:
    std::optional<CameraDevice> m_connected;
    std::optional<CameraFormat> m_format;
};

// A clock that moves only when the test says so.
class FakeClock : public Clock {
public:
    std::uint64_t ticks() override { return now; }
    LocalTime localTime() override { return local; }
    void advance(std::uint64_t ms) { now += ms; }
    // Starts well above zero, so elapsed-time arithmetic in the code under test never needs to go
    // below zero.
    std::uint64_t now = 1'000'000;
    LocalTime local{2026, 12, 12, 14, 30, 0};
};

class FakeLauncher : public Launcher {
public:
    // Returns the first of the caller's programs that is installed, always under /usr/bin.
    std::optional<std::string> find(const std::vector<std::string>& programs) override {
        for (const auto& p : programs)
            for (const auto& i : installed)
                if (i == p) return "/usr/bin/" + p;
        return std::nullopt;
    }
    // Every start is recorded and reported as successful.
    bool start(const std::string& program, const std::vector<std::string>& args, const std::string& dir) override {
        started.push_back({program, args, dir});
        return true;
    }
    struct Start {
        std::string program;
        std::vector<std::string> args;
        std::string dir;
    };
    std::vector<std::string> installed;
    std::vector<Start> started;

    // Whether the coder's batch file was started; `args` gets its argument string.
    bool coderStarted(std::string* args = nullptr) const {
        // The coder is recognised as /bin/sh with "txkqv.bat" as its first argument.
        for (const auto& s : started)
            if (s.program == "/bin/sh" && !s.args.empty() && s.args[0] == "txkqv.bat") {
                if (args) *args = s.args.size() > 1 ? s.args[1] : "";
                return true;
            }
        return false;
    }
};

class FakeClipboard : public Clipboard {
public:
    // The pixels are copied, so the caller's buffer may change afterwards.
    void putBitmap(int w, int h, std::span<const std::uint32_t> pixels) override {
        width = w;
        height = h;
        bitmap.assign(pixels.begin(), pixels.end());
        holdsBitmap = true;
    }
    void putText(const std::string& t) override {
        text = t;
        // Text leaves the old bitmap in place but marks it as no longer held, so getBitmap then
        // returns nothing.
        holdsBitmap = false;
    }
    bool hasBitmap() override { return holdsBitmap; }
    std::optional<Picture> getBitmap() override {
        if (!holdsBitmap) return std::nullopt;
        return Picture{width, height, bitmap};
    }
    int width = 0, height = 0;
    std::vector<std::uint32_t> bitmap;
    std::string text;
    bool holdsBitmap = false;  // what was put last: a picture (true) or text
};

class FakeSoundInput : public SoundInput {
public:
    // Each request is recorded, even a failing one. On failure the ring is not kept, so isOpen
    // stays false.
    int open(int device, BlockRing& ring) override {
        openedDevices.push_back(device);
        if (failWith != 0) return failWith;
        m_ring = &ring;
        return 0;
    }
    void start() override {
        running = true;
        ++starts;
    }
    void pause() override { running = false; }
    void resume() override { running = true; }
    void close() override {
        // Counts only closes of an open device, so a repeated close is not counted twice.
        if (m_ring) ++closes;
        m_ring = nullptr;
        running = false;
    }
    bool isOpen() const override { return m_ring != nullptr; }
    std::vector<NamedSoundDevice> namedDevices() override { return devices; }
    // Shares the ring with open, so isOpen, close and deliver work the same after either kind of
    // open.
    int openNamed(const std::string& name, BlockRing& ring) override {
        openedNames.push_back(name);
        if (failNamedWith != 0) return failNamedWith;
        m_ring = &ring;
        return 0;
    }

    // The driver delivering one filled block.
    bool deliver(const Block& b) { return m_ring && m_ring->push(b); }

    int failWith = 0;
    bool running = false;
    int starts = 0;
    int closes = 0;
    std::vector<int> openedDevices;
    std::vector<NamedSoundDevice> devices;  // offered by name
    std::vector<std::string> openedNames;
    int failNamedWith = 0;

private:
    BlockRing* m_ring = nullptr;
};

class FakeSoundOutput : public SoundOutput {
public:
    int outputDeviceCount() override { return devices; }
    // One volume serves every device index; each set is also logged in order.
    std::uint32_t volume(int) override { return currentVolume; }
    void setVolume(int, std::uint32_t v) override {
        currentVolume = v;
        setVolumeCalls.push_back(v);
    }
    // Plays nothing: notes the file name, how it was played and the volume.
    std::vector<NamedSoundDevice> namedDevices() override { return named; }
    // Only stored: play reads `chosen` at the moment of each play, so a choice affects only later
    // plays.
    void chooseDevice(const std::string& name) override { chosen = name; }
    bool play(int, const std::filesystem::path& wav, bool synchronous) override {
        // Each record holds the volume and the device current at the time of the call.
        plays.push_back({wav.filename().string(), synchronous, currentVolume, chosen});
        // The hook sees the record just added, before failure or playing state is decided.
        if (onPlay) onPlay(plays.back());
        // A play fails when failPlay is set or its file name equals failPlayOf.
        const bool fails = failPlay || plays.back().file == failPlayOf;
        // Only a successful asynchronous play stays playing, until the test clears isPlaying or
        // stopPlaying is called.
        isPlaying = !synchronous && !fails;
        return !fails;
    }
    void stopPlaying() override {
        isPlaying = false;
        ++stops;
    }
    bool playing() override { return isPlaying; }
    // Reports only what the test set in diedMidway.
    bool playFailed() override { return diedMidway; }
    struct Play {
        std::string file;
        bool synchronous;
        std::uint32_t volume;
        std::string device;  // the named device it sounded on; empty: the numbered one
    };
    std::vector<Play> plays;
    std::function<void(const Play&)> onPlay;
    bool failPlay = false;
    std::string failPlayOf;  // a file that cannot be played
    bool diedMidway = false;
    bool isPlaying = false;
    int stops = 0;
    int devices = 1;
    std::vector<NamedSoundDevice> named;  // offered by name
    std::string chosen;
    std::uint32_t currentVolume = 0x80008000u;
    std::vector<std::uint32_t> setVolumeCalls;
};

// A rig on CAT: notes every PTT it was told, and answers or not.
class FakeRig : public RigControl {
public:
    std::vector<RigModel> models() override { return list; }
    void configure(const RigConfig& c) override {
        config = c;
        configured = true;
    }
    void release() override { configured = false; }
    // Every request is noted first, even one that fails, and `refused` is cleared. With no answer
    // or no configuration it fails with a matching error. Only an "on" request can be refused.
    // `keyed` changes only on success.
    bool setPtt(bool on) override {
        told.push_back(on);
        refused = false;
        if (!answers || !configured) {
            error = configured ? "hamlib model 2 on localhost:4532: no answer (IO error)" : "CAT is not set up";
            return false;
        }
        if (on && refusesPtt) {
            error = "hamlib model 2 on localhost:4532: PTT on refused (Invalid parameter)";
            refused = true;
            return false;
        }
        keyed = on;
        return true;
    }
    // Answers even when not configured, as long as `answers` is set.
    std::optional<bool> readPtt() override { return answers ? std::optional<bool>(keyed) : std::nullopt; }
    // The frequency needs both a configuration and `answers`.
    std::optional<double> dialFrequency() override { return configured && answers ? frequency : std::nullopt; }
    std::string lastError() const override { return error; }
    bool lastRefused() const override { return refused; }
    std::string linkTrouble() override { return trouble; }

    std::vector<RigModel> list{
        {1, "Hamlib", "Dummy"}, {2, "Hamlib", "NET rigctl"}, {1035, "Yaesu", "FT-991"}, {3073, "Icom", "IC-7300"}};
    RigConfig config;
    bool configured = false;
    bool answers = true;
    bool refusesPtt = false;  // answers, and refuses PTT on
    bool refused = false;     // the last PTT was refused
    std::string trouble;      // what the background reading says of the link
    bool keyed = false;
    std::vector<bool> told;  // every PTT on (true) and off (false), in order
    std::optional<double> frequency;
    std::string error;
};

class FakeSerial : public SerialLines {
public:
    // A successful open drops RTS and DTR to false, so their initial true values are seen only
    // before the first open; the break line is left as it was.
    bool open(const std::string& name) override {
        opened.push_back(name);
        if (refuse) {
            error = "Cannot open " + name;
            return false;
        }
        isOpenFlag = true;
        rts = dtr = false;
        return true;
    }
    void close() override {
        isOpenFlag = false;
        ++closes;
    }
    bool isOpen() const override { return isOpenFlag; }
    // The line setters change a line only while the port is open, and they return whether it is
    // open.
    bool setRts(bool on) override {
        if (isOpenFlag) rts = on;
        return isOpenFlag;
    }
    bool setDtr(bool on) override {
        if (isOpenFlag) dtr = on;
        return isOpenFlag;
    }
    bool setBreak(bool on) override {
        if (isOpenFlag) brk = on;
        return isOpenFlag;
    }
    std::vector<std::string> listPorts() override { return ports; }
    std::string lastError() const override { return error; }

    bool refuse = false;
    bool isOpenFlag = false;
    bool rts = true, dtr = true, brk = false;
    int closes = 0;
    std::vector<std::string> opened;
    std::vector<std::string> ports;
    std::string error;
};

}  // namespace tavolk::test
