#include "setup/com_port_setup.h"

#include <algorithm>

namespace tavolk {

namespace {
constexpr std::initializer_list<Menu> kPttItems = {Menu::PttRts, Menu::PttDtr, Menu::PttRtsDtr};
}

ComPortSetup::ComPortSetup(Controls& controls, Settings& settings, SerialLines& serial, Operator& op)
    : m_controls(controls), m_settings(settings), m_serial(serial), m_op(op) {}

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
    if (m_settings.pttLine != PttLine::None) pttChoice(m_settings.pttLine);
    menuOpened();
}

void ComPortSetup::release() { closePort(); }

void ComPortSetup::reopenIfEnabled() {
    closePort();
    if (m_settings.ComPortEnabled) openPort();
}

void ComPortSetup::menuOpened() {
    m_controls.menu(Menu::ComPortItem).caption =
        m_serial.isOpen() ? "Com Port = " + m_settings.ComPortName : "Com Port = Disabled.";
}

void ComPortSetup::pttChoice(PttLine line) {
    MenuState& rtsAuto = m_controls.menu(Menu::RtsWhileAutoRecord);
    MenuState& dtrAuto = m_controls.menu(Menu::DtrWhileAutoRecord);
    m_settings.pttLine = line;
    PttUsesRts = line == PttLine::Rts || line == PttLine::RtsDtr;
    PttUsesDtr = line == PttLine::Dtr || line == PttLine::RtsDtr;
    // A line that keys the transmitter cannot also be raised while auto-recording.
    rtsAuto.enabled = !PttUsesRts;
    dtrAuto.enabled = !PttUsesDtr;
    if (PttUsesRts) m_settings.RtsWhileAutoRecord = false;
    if (PttUsesDtr) m_settings.DtrWhileAutoRecord = false;
    rtsAuto.checked = m_settings.RtsWhileAutoRecord;
    dtrAuto.checked = m_settings.DtrWhileAutoRecord;
    m_controls.menu(Menu::BreakWhileAutoRecord).checked = m_settings.BreakWhileAutoRecord;
    m_controls.selectRadio(kPttItems, line == PttLine::Dtr      ? Menu::PttDtr
                                      : line == PttLine::RtsDtr ? Menu::PttRtsDtr
                                                                : Menu::PttRts);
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
    const PttLine ticked = m_controls.menu(Menu::PttDtr).checked      ? PttLine::Dtr
                           : m_controls.menu(Menu::PttRtsDtr).checked ? PttLine::RtsDtr
                                                                      : PttLine::Rts;
    pttChoice(ticked);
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

void ComPortSetup::pttOn() {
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
