#pragma once
// The one place that keys the transmitter: the serial port's control lines
// (RTS, DTR, and the break of TxD) and the rig's PTT through CAT. It keeps
// the record of which line it raised and for what (PTT, an automatic
// recording), so that PTT off drops exactly what PTT raised whatever the menus
// say by then; the lamps of the lines; and tells the guard process what it
// keys and for how long, so the transmitter is unkeyed even when the station
// dies or hangs while keyed. The set-up windows and menus decide what keys
// the transmitter; the transmit chain and the automatic recording key it.
#include <string>

#include "platform/operator.h"
#include "platform/ptt_guard.h"
#include "platform/rig_control.h"
#include "platform/serial_lines.h"

namespace tavolk {

class Keyer {
public:
    // The longest transmission the station makes: the limit when none is known.
    static constexpr int kLongestTransmission = 900;
    // A transmission keyed for `seconds` is unkeyed by the guard at the latest
    // after this many: its length, a tenth more, and time for the ID and the
    // end sounds.
    static int limitFor(int seconds);

    Keyer(SerialLines& serial, RigControl& rig, Operator& op, PttGuard& guard);

    // The port; opening it reports a failure to the operator. Closing drops
    // every line.
    bool openPort(const std::string& name);
    void closePort();

    // What keys the transmitter: the port's lines, or the rig through CAT.
    void keyWithLines(bool rts, bool dtr);
    void keyWithRig(const RigConfig& rig);  // the rig is set up now
    void leaveRig();                        // unkeyed first, then let go
    // Suspend and Restore: the port and the rig are let go, and taken again.
    void release();
    void reopen(const std::string& portName, bool portEnabled);

    // Before a transmission starts: with CAT the rig is keyed now, and a rig
    // that does not confirm it refuses the transmission (false, and the
    // operator is told why; the rig is told PTT off). With a line, true.
    bool prepareToKey(int seconds = 0);
    // PTT raises the lines of the choice made now (or keys the rig); PTT off
    // drops the lines PTT raised and unkeys the rig it keyed, whatever the
    // choice has become since, and whatever else holds them. `seconds`: how
    // long the transmission is expected to last (0: unknown).
    void pttOn(int seconds = 0);
    void pttOff();
    bool catKeyed() const { return m_catKeyed; }
    // The rig answered the last keying asked, and refused it.
    bool rigRefused() const { return m_rigRefused; }
    // While the rig is keyed through CAT: why it no longer answers (the link
    // died: PTT off may not reach it either); empty while it answers.
    std::string catTrouble() const { return m_catKeyed ? m_rig.linkTrouble() : std::string(); }
    bool keyed() const { return m_catKeyed || (m_held.rts & kForPtt) || (m_held.dtr & kForPtt); }

    // The lines; changes on a closed port are skipped. The lamps follow. A
    // line dropped here is no longer held for anything.
    void setRts(bool on);
    void setDtr(bool on);
    void setBreak(bool on);
    // The "while auto-record" lines: raised at the start of an automatic
    // recording; the release drops those it raised, whatever the options say by
    // then, except a line PTT still keys (its own off drops it).
    void raiseAutoRecordLines(bool rts, bool dtr, bool brk);
    void dropAutoRecordLines();
    // The end of an automatic recording puts the three lamps out, whichever
    // lines it dropped; only a line PTT keys keeps its lamp until PTT off.
    void lampsOff();

    // The lines the PTT choice raises (none with CAT).
    bool PttUsesRts = false;
    bool PttUsesDtr = false;
    struct Lamps {
        bool rts = false, dtr = false, txd = false;
    };
    const Lamps& lamps() const { return m_lamps; }

    // The station closes in order: PTT is off, the guard may go.
    void dismissGuard();

private:
    void watch();  // tells the guard what keys the transmitter now

    // What a raised line is held for.
    enum Holder : unsigned { kForPtt = 1u, kForAutoRecord = 2u };
    void raiseFor(Holder holder, bool rts, bool dtr, bool brk);
    struct Held {
        unsigned rts = 0, dtr = 0, brk = 0;
    };

    SerialLines& m_serial;
    RigControl& m_rig;
    Operator& m_op;
    PttGuard& m_guard;
    bool m_usesRig = false;
    RigConfig m_rigConfig;
    std::string m_portName;
    bool m_catKeyed = false;
    bool m_rigRefused = false;  // the rig was told PTT on and not yet off
    bool m_guarded = false;     // the guard was told "keyed" and not yet "unkeyed"
    Lamps m_lamps;
    Held m_held;
};

}  // namespace tavolk
