/*
 * Handles the serial port, the choice of PTT line (RTS, DTR or both) or PTT through CAT with a
 * hamlib rig model, and the lines raised while auto-recording. applyLineChoice is the common step:
 * it tells the keyer which lines key, then sets the auto-record items and the menu ticks. The port
 * dialog acts on each choice at once. showDialog remembers the port name and whether it was open,
 * and Cancel restores both. The CAT dialog edits its own copy of model, port and speed, and only
 * OK writes them to the Linux settings and starts CAT.
 */
#include "setup/com_port_setup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "tools/file_ops.h"

namespace tavolk {

namespace {
constexpr std::initializer_list<Menu> kPttItems = {Menu::PttRts, Menu::PttDtr, Menu::PttRtsDtr};

// "Dial: 14 074.000 kHz"
std::string dialText(double hz) {
    // The frequency is rounded to whole Hz and split into kHz and Hz. For 14074000.4 Hz, whole is
    // 14074000 and khz is 14074, which is 1000 or more, so the text is "Dial: 14 074.000 kHz". For
    // 475500 Hz, khz is 475 and the text is "Dial: 475.500 kHz".
    const long long whole = std::llround(hz);
    const long long khz = whole / 1000;
    char buf[64];
    if (khz >= 1000)
        std::snprintf(buf, sizeof buf, "Dial: %lld %03lld.%03lld kHz", khz / 1000, khz % 1000, whole % 1000);
    else
        std::snprintf(buf, sizeof buf, "Dial: %lld.%03lld kHz", khz, whole % 1000);
    return buf;
}
}  // namespace

std::string RigSelector::modelText(const RigModel& m) {
    return m.maker + " " + m.name + " (" + std::to_string(m.number) + ")";
}

// Every word of the search, separated by whitespace, must appear in the lower-cased "maker name
// (number)" text, in any order. An empty or blank search keeps every model.
bool RigSelector::matches(const RigModel& m, const std::string& search) {
    const std::string text = lowerCase(modelText(m));
    std::istringstream words(lowerCase(search));
    std::string word;
    while (words >> word)
        if (text.find(word) == std::string::npos) return false;
    return true;
}

ComPortSetup::ComPortSetup(Controls& controls, Settings& settings, LinuxSettings& linuxSettings, Keyer& keyer,
                           SerialLines& serial, RigControl& rig)
    : m_controls(controls), m_settings(settings), m_linux(linuxSettings), m_keyer(keyer), m_serial(serial), m_rig(rig) {
}

bool ComPortSetup::openPort() { return m_keyer.openPort(m_settings.ComPortName); }

void ComPortSetup::closePort() { m_keyer.closePort(); }

// The port is closed first so it opens again from the stored name. CAT starts after the line
// choice and then turns all line ticks off. The menu caption is set last, from whether the port
// really opened.
void ComPortSetup::applyAtStart() {
    closePort();
    if (m_settings.ComPortEnabled) openPort();
    if (m_settings.pttLine != PttLine::None) applyLineChoice(m_settings.pttLine);
    if (m_linux.catPtt) startCat();
    menuOpened();
}

void ComPortSetup::release() { m_keyer.release(); }

void ComPortSetup::reopenIfEnabled() { m_keyer.reopen(m_settings.ComPortName, m_settings.ComPortEnabled); }

void ComPortSetup::menuOpened() {
    m_controls.menu(Menu::ComPortItem).caption =
        m_serial.isOpen() ? "Com Port = " + m_settings.ComPortName : "Com Port = Disabled.";
}

void ComPortSetup::pttChoice(PttLine line) {
    if (m_linux.catPtt) leaveCat();
    applyLineChoice(line);
}

// Under CAT, neither line keys, because the rig keys itself. A PttLine::None choice falls through
// to the RTS tick in the radio group.
void ComPortSetup::applyLineChoice(PttLine line) {
    m_settings.pttLine = line;
    if (m_linux.catPtt)
        m_keyer.keyWithLines(false, false);  // the rig keys itself
    else
        m_keyer.keyWithLines(line == PttLine::Rts || line == PttLine::RtsDtr,
                             line == PttLine::Dtr || line == PttLine::RtsDtr);
    // This reads the keyer's PttUsesRts and PttUsesDtr, so it runs after the keyer is told which
    // lines key.
    applyAutoRecordItems();
    m_controls.selectRadio(kPttItems, line == PttLine::Dtr      ? Menu::PttDtr
                                      : line == PttLine::RtsDtr ? Menu::PttRtsDtr
                                                                : Menu::PttRts);
    // Under CAT, the radio tick just set is cleared again, so only "PTT through CAT" shows ticked.
    if (m_linux.catPtt)
        for (Menu m : kPttItems) m_controls.menu(m).checked = false;
    m_controls.menu(Menu::PttCat).checked = m_linux.catPtt;
}

void ComPortSetup::applyAutoRecordItems() {
    MenuState& rtsAuto = m_controls.menu(Menu::RtsWhileAutoRecord);
    MenuState& dtrAuto = m_controls.menu(Menu::DtrWhileAutoRecord);
    // A line that keys the transmitter cannot also be raised while auto-recording.
    rtsAuto.enabled = !m_keyer.PttUsesRts;
    dtrAuto.enabled = !m_keyer.PttUsesDtr;
    // A setting forced off here stays off even after the line stops keying.
    if (m_keyer.PttUsesRts) m_settings.RtsWhileAutoRecord = false;
    if (m_keyer.PttUsesDtr) m_settings.DtrWhileAutoRecord = false;
    rtsAuto.checked = m_settings.RtsWhileAutoRecord;
    dtrAuto.checked = m_settings.DtrWhileAutoRecord;
    m_controls.menu(Menu::BreakWhileAutoRecord).checked = m_settings.BreakWhileAutoRecord;
}

RigConfig ComPortSetup::rigConfig() const { return {m_linux.rigModel, m_linux.rigPort, m_linux.rigSpeed}; }

// The auto-record items are refreshed only while the port is open. rigTick then shows the dial
// frequency.
void ComPortSetup::startCat() {
    m_linux.catPtt = true;
    m_keyer.keyWithRig(rigConfig());
    for (Menu m : kPttItems) m_controls.menu(m).checked = false;
    m_controls.menu(Menu::PttCat).checked = true;
    if (m_serial.isOpen()) applyAutoRecordItems();
    rigTick();
}

void ComPortSetup::leaveCat() {
    m_linux.catPtt = false;
    // rigTick then clears the frequency label, because catPtt is now false.
    m_keyer.leaveRig();  // unkeyed first, never left keyed behind the choice
    m_controls.menu(Menu::PttCat).checked = false;
    rigTick();
}

void ComPortSetup::catChoice() {
    RigSelector& d = m_rigDialog;
    // The model list is fetched from the rig library only once and then kept.
    if (d.m_all.empty()) d.m_all = m_rig.models();
    // The dialog starts from the settings in force. Its edits stay in the dialog until catOk.
    d.m_model = m_linux.rigModel;
    d.m_port = m_linux.rigPort;
    d.m_speed = m_linux.rigSpeed;
    d.m_search.clear();
    filterModels();
    // The menu item is a choice of its own: its tick follows the choice in
    // force, not the click.
    m_controls.menu(Menu::PttCat).checked = m_linux.catPtt;
    d.showWindow();
}

void ComPortSetup::filterModels() {
    RigSelector& d = m_rigDialog;
    d.m_shown.clear();
    for (const RigModel& m : d.m_all)
        if (RigSelector::matches(m, d.m_search)) d.m_shown.push_back(m);
}

void ComPortSetup::catSearch(const std::string& text) {
    m_rigDialog.m_search = text;
    filterModels();
    m_rigDialog.changed();
}

void ComPortSetup::catSelectModel(int model) {
    RigSelector& d = m_rigDialog;
    d.m_model = model;
    // rigctld listens on its own port unless told otherwise.
    if (model == kRigctldModel && d.m_port.empty()) d.m_port = RigSelector::kDefaultRigctld;
    d.changed();
}

void ComPortSetup::catPort(const std::string& port) {
    m_rigDialog.m_port = port;
    m_rigDialog.changed();
}

void ComPortSetup::catSpeed(int baud) {
    // A negative baud rate is stored as 0.
    m_rigDialog.m_speed = std::max(0, baud);
    m_rigDialog.changed();
}

void ComPortSetup::catOk() {
    RigSelector& d = m_rigDialog;
    if (!d.okEnabled()) return;
    std::string port = d.m_port;
    // Spaces and tabs are trimmed at both ends, so "  /dev/ttyUSB0 " becomes "/dev/ttyUSB0". An
    // all-blank port becomes empty, because the first erase removes everything and the second then
    // erases from 0.
    port.erase(0, port.find_first_not_of(" \t"));
    port.erase(port.find_last_not_of(" \t") + 1);
    const RigConfig chosen{d.m_model, port, d.m_speed};
    m_linux.rigModel = chosen.model;
    m_linux.rigPort = chosen.port;
    m_linux.rigSpeed = chosen.speed;
    startCat();
    d.setVisible(false);
    d.changed();
}

void ComPortSetup::catCancel() {
    m_controls.menu(Menu::PttCat).checked = m_linux.catPtt;
    m_rigDialog.setVisible(false);
    m_rigDialog.changed();
}

// Without CAT, the text and hint stay empty, so the label is cleared. The return value is true
// only when the label changed, so a caller can redraw only then.
bool ComPortSetup::rigTick() {
    LabelState& label = m_controls.label(Label::RigFrequency);
    std::string text;
    std::string hint;
    if (m_linux.catPtt) {
        const std::optional<double> hz = m_rig.dialFrequency();
        text = hz ? dialText(*hz) : "Dial: ---";
        hint = std::string("PTT through CAT: hamlib model ") + std::to_string(m_linux.rigModel) +
               (m_linux.rigPort.empty() ? std::string() : " on " + m_linux.rigPort) +
               (hz ? "" : ". The rig reports no frequency.");
    }
    if (label.text == text && label.hint == hint) return false;
    label.text = text;
    label.hint = hint;
    return true;
}

void ComPortSetup::toggleAutoRecordLine(Menu item) {
    MenuState& m = m_controls.menu(item);
    if (!m.enabled) return;
    // Any item that is neither the RTS item nor the DTR item toggles the break setting.
    bool& flag = item == Menu::RtsWhileAutoRecord   ? m_settings.RtsWhileAutoRecord
                 : item == Menu::DtrWhileAutoRecord ? m_settings.DtrWhileAutoRecord
                                                    : m_settings.BreakWhileAutoRecord;
    flag = !flag;
    m.checked = flag;
}

void ComPortSetup::disablePttItems() {
    for (Menu m : kPttItems) m_controls.menu(m).enabled = false;
    for (Menu m : {Menu::RtsWhileAutoRecord, Menu::DtrWhileAutoRecord, Menu::BreakWhileAutoRecord})
        m_controls.menu(m).enabled = false;
    // Both lines are dropped, so nothing stays keyed through a port that is being turned off.
    m_keyer.keyWithLines(false, false);
}

void ComPortSetup::enablePttItems() {
    for (Menu m : kPttItems) m_controls.menu(m).enabled = true;
    m_controls.menu(Menu::BreakWhileAutoRecord).enabled = true;
    if (m_linux.catPtt) {
        // The lines key nothing: each may be raised while auto-recording.
        applyLineChoice(m_settings.pttLine);
        return;
    }
    // The line comes from the current radio tick. When none is ticked, RTS is used.
    const PttLine ticked = m_controls.menu(Menu::PttDtr).checked      ? PttLine::Dtr
                           : m_controls.menu(Menu::PttRtsDtr).checked ? PttLine::RtsDtr
                                                                      : PttLine::Rts;
    applyLineChoice(ticked);
}

void ComPortSetup::showDialog() {
    // These remembered values are what dialogCancel restores.
    m_rememberedName = m_settings.ComPortName;
    m_rememberedOpen = m_serial.isOpen();
    ComPortSelector& d = m_dialog;
    // Each port once, by its device name: a stored "COM1" shows as /dev/ttyS0.
    // A port the machine does not list now (an adapter unplugged) still shows.
    d.m_ports = m_serial.listPorts();
    const std::string device = m_serial.deviceOf(m_settings.ComPortName);
    if (std::find(d.m_ports.begin(), d.m_ports.end(), device) == d.m_ports.end())
        d.m_ports.insert(d.m_ports.begin(), device);
    d.m_selected = device;
    d.m_disabled = !m_rememberedOpen;
    d.m_okEnabled = false;
    d.showWindow();
}

void ComPortSetup::dialogSelect(const std::string& port) {
    m_dialog.m_selected = port;
    m_dialog.m_okEnabled = true;
    // The port in use chosen again keeps its stored name.
    if (m_serial.deviceOf(port) != m_serial.deviceOf(m_settings.ComPortName)) {
        // The choice applies to the port at once: an open port moves to the new name.
        const bool wasOpen = m_serial.isOpen();
        closePort();
        m_settings.ComPortName = port;
        if (wasOpen) openPort();
    }
    m_dialog.changed();
}

void ComPortSetup::dialogDisabled(bool ticked) {
    m_dialog.m_disabled = ticked;
    m_dialog.m_okEnabled = true;
    if (ticked) {
        closePort();
        m_settings.ComPortEnabled = false;
        disablePttItems();
    } else {
        openPort();
        m_settings.ComPortEnabled = true;
        enablePttItems();
    }
    m_dialog.changed();
}

void ComPortSetup::dialogOk() {
    // Choices already took effect when they were made. OK only makes sure an enabled port is open
    // and updates the menu caption.
    if (!m_dialog.m_disabled) openPort();
    menuOpened();
    m_dialog.setVisible(false);
    m_dialog.changed();
}

void ComPortSetup::dialogCancel() {
    // The original name is restored before the port is reopened, so the port opens under the
    // remembered name. The PTT items then follow the remembered open state.
    if (m_settings.ComPortName != m_rememberedName) {
        closePort();
        m_settings.ComPortName = m_rememberedName;
    }
    m_dialog.m_selected = m_serial.deviceOf(m_rememberedName);
    if (m_rememberedOpen)
        openPort();
    else
        closePort();
    m_dialog.m_disabled = !m_rememberedOpen;
    m_settings.ComPortEnabled = m_rememberedOpen;
    if (m_rememberedOpen)
        enablePttItems();
    else
        disablePttItems();
    menuOpened();
    m_dialog.setVisible(false);
    m_dialog.changed();
}

}  // namespace tavolk
