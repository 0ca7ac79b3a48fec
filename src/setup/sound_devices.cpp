/*
 * Matches the capture and playback device names stored in the Linux settings against the devices
 * now present, and builds the two named-device menus. applyAtStart lists each side and rewrites a
 * stored name that matched under a new card number. It adds an absent name as a disabled item with
 * a status line, and hands the output choice to the sound output. Later clicks update the stored
 * name and the ticks; an empty name means the numbered choice.
 */
#include "setup/sound_devices.h"

namespace tavolk {

namespace {

// The three numbered input items, unticked whenever a named input is ticked.
constexpr std::initializer_list<Menu> kNumbered = {Menu::DeviceDefault, Menu::DeviceFirst, Menu::DeviceSecond};

// "USB Audio CODEC: - (hw:1,0)" without its card and device numbers; empty
// for a name that carries none.
std::string withoutCardNumber(const std::string& name) {
    const std::size_t at = name.rfind(" (hw:");
    // A marker at position 0 would leave no card name, and a name not ending in ")" has text after
    // the numbers; both yield empty. "USB Audio CODEC: - (hw:1,0)" gives "USB Audio CODEC: -".
    if (at == std::string::npos || at == 0 || name.back() != ')') return {};
    return name.substr(0, at);
}

}  // namespace

DeviceMatch matchSoundDevice(const std::string& stored, const std::vector<NamedSoundDevice>& present) {
    if (stored.empty()) return {};
    // An exact name wins before any card-number matching is tried.
    for (const auto& d : present)
        if (d.name == stored) return {DeviceMatchKind::Present, d.name};
    const std::string card = withoutCardNumber(stored);
    if (!card.empty()) {
        const NamedSoundDevice* only = nullptr;
        int found = 0;
        for (const auto& d : present)
            if (withoutCardNumber(d.name) == card) {
                only = &d;
                ++found;
            }
        // Two alike cards: which one was ours cannot be told.
        if (found == 1) return {DeviceMatchKind::Present, only->name};
    }
    // Also reached for a stored name without " (hw:" whose exact name is gone, and when two or
    // more alike cards match.
    return {DeviceMatchKind::Absent, {}};
}

SoundDeviceSetup::SoundDeviceSetup(Controls& controls, Settings& settings, LinuxSettings& linux, SoundInput& input,
                                   SoundOutput& output, Operator& op)
    : m_controls(controls), m_settings(settings), m_linux(linux), m_in(input), m_out(output), m_op(op) {}

void SoundDeviceSetup::applyAtStart() {
    const auto items = [](const std::vector<NamedSoundDevice>& devices) {
        std::vector<NamedDeviceItem> list;
        // A device without a caption shows its name in the menu.
        for (const auto& d : devices) list.push_back({d.name, {d.caption.empty() ? d.name : d.caption}});
        return list;
    };
    // A stored name not present is still shown, disabled, so the menu tells
    // what the file holds; it is kept there for a start where it is present.
    const auto absent = [](std::vector<NamedDeviceItem>& list, const std::string& stored) {
        list.push_back({stored, {stored + "  (not present)", false, false, true}});
    };
    // What is used first: a long name runs past the end of the status line.
    const auto notPresent = [](const char* what, const std::string& stored, const std::string& used) {
        return std::string(" ") + what + " not present, using \"" + used + "\": " + stored;
    };

    const std::vector<NamedSoundDevice> inputs = m_in.namedDevices();
    m_inputs = items(inputs);
    const DeviceMatch in = matchSoundDevice(m_linux.inputDevice, inputs);
    m_input = in.name;
    // On a match the stored name is rewritten to the present one, so a card found under a new
    // number is saved under that number. With nothing stored, no named item is ticked.
    if (in.kind == DeviceMatchKind::Present) {
        m_linux.inputDevice = in.name;
        tickInput(in.name);
    } else if (in.kind == DeviceMatchKind::Absent) {
        absent(m_inputs, m_linux.inputDevice);
        m_controls.label(Label::RxStatus).text = notPresent("Sound input", m_linux.inputDevice, numberedCaption());
    }

    const std::vector<NamedSoundDevice> outputs = m_out.namedDevices();
    m_outputs = items(outputs);
    const DeviceMatch out = matchSoundDevice(m_linux.outputDevice, outputs);
    // Unlike the input, the output is chosen and ticked in every case; an absent or empty stored
    // name passes an empty name, as the numbered item does.
    if (out.kind == DeviceMatchKind::Present) m_linux.outputDevice = out.name;
    if (out.kind == DeviceMatchKind::Absent) {
        absent(m_outputs, m_linux.outputDevice);
        m_controls.label(Label::TxStatus).text =
            notPresent("Sound output", m_linux.outputDevice, m_controls.menu(Menu::OutputNumbered).caption);
    }
    m_out.chooseDevice(out.name);
    tickOutput(out.name);
}

void SoundDeviceSetup::tickInput(const std::string& name) {
    for (auto& d : m_inputs) d.item.checked = !name.empty() && d.name == name;
    if (!name.empty())
        for (Menu m : kNumbered) m_controls.menu(m).checked = false;
}

void SoundDeviceSetup::tickOutput(const std::string& name) {
    for (auto& d : m_outputs) d.item.checked = !name.empty() && d.name == name;
    m_controls.menu(Menu::OutputNumbered).checked = name.empty();
}

std::string SoundDeviceSetup::numberedCaption() const {
    for (Menu m : kNumbered)
        if (m_settings.SoundDevice == (m == Menu::DeviceFirst ? 0 : m == Menu::DeviceSecond ? 1 : -1))
            return m_controls.menu(m).caption;
    return m_controls.menu(Menu::DeviceDefault).caption;
}

void SoundDeviceSetup::inputClick(std::size_t index) {
    // Out-of-range indexes and the disabled items of absent names are ignored.
    if (index >= m_inputs.size() || !m_inputs[index].item.enabled) return;
    m_input = m_inputs[index].name;
    m_linux.inputDevice = m_input;
    tickInput(m_input);
    if (inputChosen) inputChosen();
}

void SoundDeviceSetup::numberedInputChosen() {
    m_input.clear();
    m_linux.inputDevice.clear();
    tickInput({});
    if (inputChosen) inputChosen();
}

void SoundDeviceSetup::outputClick(std::size_t index) {
    if (index >= m_outputs.size() || !m_outputs[index].item.enabled) return;
    m_linux.outputDevice = m_outputs[index].name;
    m_out.chooseDevice(m_linux.outputDevice);
    tickOutput(m_linux.outputDevice);
}

void SoundDeviceSetup::outputNumberedClick() {
    m_linux.outputDevice.clear();
    m_out.chooseDevice({});
    tickOutput({});
}

void SoundDeviceSetup::inputFailed(int code) {
    m_controls.label(Label::RxStatus).text = std::string(" Sound input cannot be opened (") + soundErrorText(code) +
                                             "), using \"" + numberedCaption() + "\": " + m_input;
}

}  // namespace tavolk
