#pragma once
// Sound devices by name: the capture devices under "Sound card device" after
// its three numbered items, and the "Sound output device" menu. The chosen
// names are kept in "tavolk-linux.cfg"; a name that is not present at start
// falls back to the numbered choice, with a status line saying so, and the
// station starts as ever.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "model/controls.h"
#include "model/linux_settings.h"
#include "model/settings.h"
#include "platform/operator.h"
#include "platform/sound_input.h"
#include "platform/sound_output.h"

namespace tavolk {

enum class DeviceMatchKind {
    None,     // nothing stored: the numbered choice
    Present,  // stored and present
    Absent,   // stored and not present (or not a device's name at all)
};

struct DeviceMatch {
    DeviceMatchKind kind = DeviceMatchKind::None;
    std::string name;  // Present: the present device's name
    bool operator==(const DeviceMatch&) const = default;
};

// A stored device name against the devices present. The name must be one of
// them; an ALSA card that came back under another number ("... (hw:2,0)"
// for a stored "... (hw:1,0)") is the same card when exactly one present
// device differs from the stored name only in that number.
DeviceMatch matchSoundDevice(const std::string& stored, const std::vector<NamedSoundDevice>& present);

// One named device of a menu: the name it is kept and opened by, and its item.
struct NamedDeviceItem {
    std::string name;
    MenuState item;
};

class SoundDeviceSetup {
public:
    SoundDeviceSetup(Controls& controls, Settings& settings, LinuxSettings& linux, SoundInput& input,
                     SoundOutput& output, Operator& op);

    // At start, after the settings files are read: the devices present, the
    // stored names matched against them, the output chosen for every play,
    // the ticks, and a status line for a name that is not present.
    void applyAtStart();

    const std::vector<NamedDeviceItem>& inputItems() const { return m_inputs; }
    const std::vector<NamedDeviceItem>& outputItems() const { return m_outputs; }

    // "Sound card device": a named capture device; the station switches to it
    // through `inputChosen`.
    void inputClick(std::size_t index);
    std::function<void()> inputChosen;
    // One of the numbered items was chosen: no named capture device any more;
    // the station switches through `inputChosen`.
    void numberedInputChosen();
    // "Sound output device": a named playback device, or the numbered one
    // ("Same as Sound card device"); heard from the next play on.
    void outputClick(std::size_t index);
    void outputNumberedClick();

    // The capture device to open by name; empty: the numbered choice.
    const std::string& inputToOpen() const { return m_input; }
    // The named capture device could not be opened: says so on the status
    // line before the capture falls back to the numbered device.
    void inputFailed(int code);
    // The capture device now heard, by name or as its numbered item.
    std::string inputInUse() const { return m_input.empty() ? numberedCaption() : m_input; }

private:
    void tickInput(const std::string& name);
    void tickOutput(const std::string& name);
    // The numbered item "Sound card device" ticks, for the status lines.
    std::string numberedCaption() const;

    Controls& m_controls;
    Settings& m_settings;
    LinuxSettings& m_linux;
    SoundInput& m_in;
    SoundOutput& m_out;
    Operator& m_op;
    std::vector<NamedDeviceItem> m_inputs;
    std::vector<NamedDeviceItem> m_outputs;
    std::string m_input;  // the present capture device chosen by name
};

}  // namespace tavolk
