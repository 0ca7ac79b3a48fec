#include "keying/keyer.h"

namespace tavolk {

int Keyer::limitFor(int seconds) {
    if (seconds <= 0) seconds = kLongestTransmission;
    return seconds + seconds / 10 + 30;
}

Keyer::Keyer(SerialLines& serial, RigControl& rig, Operator& op, PttGuard& guard)
    : m_serial(serial), m_rig(rig), m_op(op), m_guard(guard) {}

bool Keyer::openPort(const std::string& name) {
    m_portName = name;
    if (m_serial.isOpen()) return true;
    if (!m_serial.open(name)) {
        m_op.error(m_serial.lastError());
        return false;
    }
    m_lamps = {};  // the port opens with every line low
    m_held = {};
    watch();
    return true;
}

void Keyer::closePort() {
    if (m_serial.isOpen()) m_serial.close();
    m_lamps = {};
    m_held = {};  // closing drops every line
    if (m_guarded && !m_catKeyed) {
        m_guarded = false;
        m_guard.unkeyed();
    }
    watch();
}

void Keyer::keyWithLines(bool rts, bool dtr) {
    PttUsesRts = rts;
    PttUsesDtr = dtr;
    watch();
}

void Keyer::keyWithRig(const RigConfig& rig) {
    if (m_catKeyed && !(rig == m_rigConfig)) pttOff();  // the old rig is unkeyed first
    m_usesRig = true;
    m_rigConfig = rig;
    PttUsesRts = PttUsesDtr = false;  // the rig keys itself
    m_rig.configure(rig);
    watch();
}

void Keyer::leaveRig() {
    if (m_catKeyed) pttOff();  // never left keyed behind the choice
    m_usesRig = false;
    m_rig.release();
    watch();
}

void Keyer::release() {
    closePort();
    if (m_usesRig) m_rig.release();
}

void Keyer::reopen(const std::string& portName, bool portEnabled) {
    closePort();
    if (portEnabled) openPort(portName);
    if (m_usesRig) m_rig.configure(m_rigConfig);
    watch();
}

void Keyer::watch() {
    if (m_usesRig)
        m_guard.watchRig(m_rigConfig);
    else if (m_serial.isOpen() && (PttUsesRts || PttUsesDtr))
        m_guard.watchLines(m_serial.deviceOf(m_portName), PttUsesRts, PttUsesDtr);
    else
        m_guard.stopWatching();
}

void Keyer::setRts(bool on) {
    if (m_serial.isOpen() && m_serial.setRts(on)) {
        m_lamps.rts = on;
        if (!on) m_held.rts = 0;
    }
}

void Keyer::setDtr(bool on) {
    if (m_serial.isOpen() && m_serial.setDtr(on)) {
        m_lamps.dtr = on;
        if (!on) m_held.dtr = 0;
    }
}

void Keyer::setBreak(bool on) {
    if (m_serial.isOpen() && m_serial.setBreak(on)) {
        m_lamps.txd = on;
        if (!on) m_held.brk = 0;
    }
}

void Keyer::lampsOff() {
    m_lamps.rts = m_lamps.rts && (m_held.rts & kForPtt);
    m_lamps.dtr = m_lamps.dtr && (m_held.dtr & kForPtt);
    m_lamps.txd = false;
}

bool Keyer::prepareToKey(int seconds) {
    if (!m_usesRig || m_catKeyed) return true;
    // Noted before the rig is asked: PTT off goes to the rig whatever happens,
    // and the guard knows before the rig does.
    m_guard.keyed(limitFor(seconds));
    m_guarded = true;
    m_catKeyed = true;
    m_rigRefused = false;
    if (m_rig.setPtt(true)) return true;
    const std::string why = m_rig.lastError();
    m_rigRefused = m_rig.lastRefused();
    // A rig that answers late must not stay keyed: PTT off follows in order.
    m_rig.setPtt(false);
    m_catKeyed = false;
    m_guarded = false;
    m_guard.unkeyed();
    if (m_rigRefused)
        m_op.error("The rig refused PTT through CAT (hamlib):\r\r" + why +
                   "\r\rThe transmission is not started. Check what the rig allows (its PTT by CAT, its band and "
                   "mode, a transmit lock), and \"PTT = CAT (hamlib)\" in \"Com Port for PTT / Mute\".");
    else
        m_op.error("The rig does not answer through CAT (hamlib):\r\r" + why +
                   "\r\rThe transmission is not started. Check the rig, its cable or rigctld, and \"PTT = CAT "
                   "(hamlib)\" in \"Com Port for PTT / Mute\".");
    return false;
}

void Keyer::pttOn(int seconds) {
    if (m_usesRig && !m_catKeyed && !prepareToKey(seconds)) return;
    if (m_usesRig) {
        m_guard.keyed(limitFor(seconds));  // the limit of this transmission
        return;
    }
    if (!m_serial.isOpen() || !(PttUsesRts || PttUsesDtr)) return;
    m_guard.keyed(limitFor(seconds));
    m_guarded = true;
    raiseFor(kForPtt, PttUsesRts, PttUsesDtr, false);
}

void Keyer::raiseFor(Holder holder, bool rts, bool dtr, bool brk) {
    // Noted before the line moves: should the raise half fail, the line still
    // goes down when its holder lets go.
    if (rts) {
        m_held.rts |= holder;
        setRts(true);
    }
    if (dtr) {
        m_held.dtr |= holder;
        setDtr(true);
    }
    if (brk) {
        m_held.brk |= holder;
        setBreak(true);
    }
}

void Keyer::pttOff() {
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
    if (m_guarded) {
        m_guarded = false;
        m_guard.unkeyed();
    }
}

void Keyer::raiseAutoRecordLines(bool rts, bool dtr, bool brk) {
    if (m_serial.isOpen()) raiseFor(kForAutoRecord, rts, dtr, brk);
}

void Keyer::dropAutoRecordLines() {
    auto release = [](unsigned& held) {
        if (!(held & kForAutoRecord)) return false;
        held &= ~unsigned(kForAutoRecord);
        return held == 0;  // nothing else holds it: it goes down
    };
    if (release(m_held.rts)) setRts(false);
    if (release(m_held.dtr)) setDtr(false);
    if (release(m_held.brk)) setBreak(false);
}

void Keyer::dismissGuard() {
    if (keyed()) pttOff();
    m_guard.dismiss();
}

}  // namespace tavolk
