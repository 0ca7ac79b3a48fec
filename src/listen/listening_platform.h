#pragma once
// What a listening post lends the station of the machine: a capture and a
// launcher for the decoder, and nothing that could transmit. Its sound output
// plays nothing, its serial port never opens and it has no rig and no PTT
// guard, so no tone, no keyer line and no CAT command can leave it, whatever
// the settings say. The operator's boxes become lines on standard output:
// a question is answered "No".
#include <optional>
#include <string>

#include "app/station.h"
#include "listen/event_lines.h"
#include "platform/clipboard.h"
#include "platform/launcher.h"
#include "platform/operator.h"
#include "platform/serial_lines.h"
#include "platform/sound_input.h"
#include "platform/sound_output.h"

namespace tavolk::listen {

class ConsoleOperator final : public Operator {
public:
    explicit ConsoleOperator(EventLines& lines) : m_lines(lines) {}
    void inform(const std::string& text) override { m_lines.write("note", text); }
    void warn(const std::string& text) override { m_lines.write("warning", text); }
    void error(const std::string& text) override { m_lines.write("error", text); }
    bool confirm(const std::string& text) override {
        m_lines.write("declined", text);
        return false;
    }
    std::optional<std::uint32_t> chooseColour(std::uint32_t) override { return std::nullopt; }

private:
    EventLines& m_lines;
};

// No display, so no clipboard: what is put there is dropped.
class NoClipboard final : public Clipboard {
public:
    void putBitmap(int, int, std::span<const std::uint32_t>) override {}
    void putText(const std::string&) override {}
};

struct ListeningPlatform {
    ListeningPlatform(SoundInput& soundIn, Launcher& launcher, EventLines& lines)
        : soundIn(soundIn), launcher(launcher), op(lines) {}

    // Rig, PTT guard, scanner, camera, text renderer: none.
    Platform platform() { return Platform{op, soundIn, soundOut, serial, launcher, clipboard}; }

    SoundInput& soundIn;
    Launcher& launcher;
    ConsoleOperator op;
    NoSoundOutput soundOut;
    NoSerialLines serial;
    NoClipboard clipboard;
};

}  // namespace tavolk::listen
