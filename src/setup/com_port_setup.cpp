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

bool RigSelector::matches(const RigModel& m, const std::string& search) {
    const std::string text = lowerCase(modelText(m));
    std::istringstream words(lowerCase(search));
    std::string word;
    while (words >> word)
        if (text.find(word) == std::string::npos) return false;
    return true;
}

ComPortSetup::ComPortSetup(Controls& controls, Settings& settings, LinuxSettings& linuxSettings, SerialLines& serial,
                           RigControl& rig, Operator& op)
    : m_controls(controls), m_settings(settings), m_linux(linuxSettings), m_serial(serial), m_rig(rig), m_op(op) {}

bool ComPortSetup::openPort() {
    if (m_serial.isOpen()) return true;
    if (!m_serial.open(m_settings.ComPortName)) {
        m_op.error(m_serial.lastError());
        return false;
    }
    m_lamps = {};  // the port opens with every line low
    m_held = {};
    return true;
}

void ComPortSetup::closePort() {
    if (m_serial.isOpen()) m_serial.close();
    m_lamps = {};
    m_held = {};  // closing drops every line
}

void ComPortSetup::applyAtStart() {
    closePort();
    if (m_settings.ComPortEnabled) openPort();
    if (m_settings.pttLine != PttLine::None) applyLineChoice(m_settings.pttLine);
    if (m_linux.catPtt) startCat();
    menuOpened();
}

void ComPortSetup::release() {
    closePort();
    if (m_linux.catPtt) m_rig.release();
}

void ComPortSetup::reopenIfEnabled() {
    closePort();
    if (m_settings.ComPortEnabled) openPort();
    if (m_linux.catPtt) m_rig.configure(rigConfig());
}

void ComPortSetup::menuOpened() {
    m_controls.menu(Menu::ComPortItem).caption =
        m_serial.isOpen() ? "Com Port = " + m_settings.ComPortName : "Com Port = Disabled.";
}

void ComPortSetup::pttChoice(PttLine line) {
    if (m_linux.catPtt) leaveCat();
    applyLineChoice(line);
}

void ComPortSetup::applyLineChoice(PttLine line) {
    m_settings.pttLine = line;
    PttUsesRts = line == PttLine::Rts || line == PttLine::RtsDtr;
    PttUsesDtr = line == PttLine::Dtr || line == PttLine::RtsDtr;
    if (m_linux.catPtt) PttUsesRts = PttUsesDtr = false;  // the rig keys itself
    applyAutoRecordItems();
    m_controls.selectRadio(kPttItems, line == PttLine::Dtr      ? Menu::PttDtr
                                      : line == PttLine::RtsDtr ? Menu::PttRtsDtr
                                                                : Menu::PttRts);
    if (m_linux.catPtt)
        for (Menu m : kPttItems) m_controls.menu(m).checked = false;
    m_controls.menu(Menu::PttCat).checked = m_linux.catPtt;
}

void ComPortSetup::applyAutoRecordItems() {
    MenuState& rtsAuto = m_controls.menu(Menu::RtsWhileAutoRecord);
    MenuState& dtrAuto = m_controls.menu(Menu::DtrWhileAutoRecord);
    // A line that keys the transmitter cannot also be raised while auto-recording.
    rtsAuto.enabled = !PttUsesRts;
    dtrAuto.enabled = !PttUsesDtr;
    if (PttUsesRts) m_settings.RtsWhileAutoRecord = false;
    if (PttUsesDtr) m_settings.DtrWhileAutoRecord = false;
    rtsAuto.checked = m_settings.RtsWhileAutoRecord;
    dtrAuto.checked = m_settings.DtrWhileAutoRecord;
    m_controls.menu(Menu::BreakWhileAutoRecord).checked = m_settings.BreakWhileAutoRecord;
}

RigConfig ComPortSetup::rigConfig() const { return {m_linux.rigModel, m_linux.rigPort, m_linux.rigSpeed}; }

void ComPortSetup::startCat() {
    m_linux.catPtt = true;
    PttUsesRts = PttUsesDtr = false;
    for (Menu m : kPttItems) m_controls.menu(m).checked = false;
    m_controls.menu(Menu::PttCat).checked = true;
    if (m_serial.isOpen()) applyAutoRecordItems();
    m_rig.configure(rigConfig());
    rigTick();
}

void ComPortSetup::leaveCat() {
    if (m_catKeyed) pttOff();  // never left keyed behind the choice
    m_linux.catPtt = false;
    m_rig.release();
    m_controls.menu(Menu::PttCat).checked = false;
    rigTick();
}

void ComPortSetup::catChoice() {
    RigSelector& d = m_rigDialog;
    if (d.m_all.empty()) d.m_all = m_rig.models();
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
    m_rigDialog.m_speed = std::max(0, baud);
    m_rigDialog.changed();
}

void ComPortSetup::catOk() {
    RigSelector& d = m_rigDialog;
    if (!d.okEnabled()) return;
    std::string port = d.m_port;
    port.erase(0, port.find_first_not_of(" \t"));
    port.erase(port.find_last_not_of(" \t") + 1);
    const RigConfig chosen{d.m_model, port, d.m_speed};
    if (m_catKeyed && !(chosen == rigConfig())) pttOff();  // the old rig is unkeyed first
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
    PttUsesRts = PttUsesDtr = false;
}

void ComPortSetup::enablePttItems() {
    for (Menu m : kPttItems) m_controls.menu(m).enabled = true;
    m_controls.menu(Menu::BreakWhileAutoRecord).enabled = true;
    if (m_linux.catPtt) {
        // The lines key nothing: each may be raised while auto-recording.
        applyLineChoice(m_settings.pttLine);
        return;
    }
    const PttLine ticked = m_controls.menu(Menu::PttDtr).checked      ? PttLine::Dtr
                           : m_controls.menu(Menu::PttRtsDtr).checked ? PttLine::RtsDtr
                                                                      : PttLine::Rts;
    applyLineChoice(ticked);
}

void ComPortSetup::showDialog() {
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
    if (!m_dialog.m_disabled) openPort();
    menuOpened();
    m_dialog.setVisible(false);
    m_dialog.changed();
}

void ComPortSetup::dialogCancel() {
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

void ComPortSetup::setRts(bool on) {
    if (m_serial.isOpen() && m_serial.setRts(on)) {
        m_lamps.rts = on;
        if (!on) m_held.rts = 0;
    }
}

void ComPortSetup::setDtr(bool on) {
    if (m_serial.isOpen() && m_serial.setDtr(on)) {
        m_lamps.dtr = on;
        if (!on) m_held.dtr = 0;
    }
}

void ComPortSetup::setBreak(bool on) {
    if (m_serial.isOpen() && m_serial.setBreak(on)) {
        m_lamps.txd = on;
        if (!on) m_held.brk = 0;
    }
}

void ComPortSetup::lampsOff() {
    m_lamps.rts = m_lamps.rts && (m_held.rts & kForPtt);
    m_lamps.dtr = m_lamps.dtr && (m_held.dtr & kForPtt);
    m_lamps.txd = false;
}

bool ComPortSetup::prepareToKey() {
    if (!m_linux.catPtt || m_catKeyed) return true;
    // Noted before the rig is asked: PTT off goes to the rig whatever happens.
    m_catKeyed = true;
    if (m_rig.setPtt(true)) return true;
    const std::string why = m_rig.lastError();
    // A rig that answers late must not stay keyed: PTT off follows in order.
    m_rig.setPtt(false);
    m_catKeyed = false;
    m_op.error("The rig does not answer through CAT (hamlib):\r\r" + why +
               "\r\rThe transmission is not started. Check the rig, its cable or rigctld, and \"PTT = CAT (hamlib)\" "
               "in \"Com Port for PTT / Mute\".");
    return false;
}

void ComPortSetup::pttOn() {
    if (m_linux.catPtt && !m_catKeyed && !prepareToKey()) return;
    if (!m_serial.isOpen()) return;
    // Noted before the line moves: should the raise half fail, the line still
    // goes down with PTT off.
    if (PttUsesRts) {
        m_held.rts |= kForPtt;
        setRts(true);
    }
    if (PttUsesDtr) {
        m_held.dtr |= kForPtt;
        setDtr(true);
    }
}

void ComPortSetup::pttOff() {
    // The transmitter never stays keyed: a line PTT raised goes down even when
    // an automatic recording holds it too.
    if (m_held.rts & kForPtt) setRts(false);
    if (m_held.dtr & kForPtt) setDtr(false);
    if (m_catKeyed) {
        m_catKeyed = false;
        if (!m_rig.setPtt(false))
            m_op.error("PTT off through CAT (hamlib) was not confirmed by the rig:\r\r" + m_rig.lastError() +
                       "\r\rMake sure the transmitter is not left keyed.");
    }
}

void ComPortSetup::raiseAutoRecordLines(bool rts, bool dtr, bool brk) {
    if (!m_serial.isOpen()) return;
    if (rts) {
        m_held.rts |= kForAutoRecord;
        setRts(true);
    }
    if (dtr) {
        m_held.dtr |= kForAutoRecord;
        setDtr(true);
    }
    if (brk) {
        m_held.brk |= kForAutoRecord;
        setBreak(true);
    }
}

void ComPortSetup::dropAutoRecordLines() {
    auto release = [](unsigned& held) {
        if (!(held & kForAutoRecord)) return false;
        held &= ~unsigned(kForAutoRecord);
        return held == 0;  // nothing else holds it: it goes down
    };
    if (release(m_held.rts)) setRts(false);
    if (release(m_held.dtr)) setDtr(false);
    if (release(m_held.brk)) setBreak(false);
}

}  // namespace tavolk
