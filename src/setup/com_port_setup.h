#pragma once
// The serial port used for PTT and muting: its menu ("Com Port for PTT /
// Mute"), the PTT line choice, the "Select Com Port:" dialog and the lamps of
// the lines the station holds active. Owns the dialog's state and the record
// of which lines the station raised, and for what; the port and the settings
// are the station's.
#include <string>
#include <vector>

#include "model/controls.h"
#include "model/settings.h"
#include "model/window_model.h"
#include "platform/operator.h"
#include "platform/serial_lines.h"

namespace tavolk {

class ComPortSetup;

// The "Select Com Port:" window (TForm12): the ports to choose from, the
// "Disabled" box and whether OK may be pressed. The port setup fills it; every
// choice goes to the port setup, which applies it at once. Application-modal:
// closing it, or Escape, is Cancel.
class ComPortSelector : public WindowModel {
public:
    ComPortSelector() : WindowModel(kCaption) {}

    const std::vector<std::string>& ports() const { return m_ports; }  // the list of ports
    const std::string& selected() const { return m_selected; }
    bool disabled() const { return m_disabled; }  // the "Disabled" box
    bool okEnabled() const { return m_okEnabled; }

    static constexpr const char* kCaption = "Select Com Port:";
    static constexpr const char* kDisabledText = "Disabled";
    static constexpr const char* kOkText = "OK";
    static constexpr const char* kCancelText = "Cancel";

private:
    friend class ComPortSetup;
    std::vector<std::string> m_ports;
    std::string m_selected;
    bool m_disabled = false;
    bool m_okEnabled = false;
};

class ComPortSetup {
public:
    ComPortSetup(Controls& controls, Settings& settings, SerialLines& serial, Operator& op);

    // At start, after the settings are read: the port takes its name, opens
    // when enabled, and the stored PTT choice is run ("NONE" runs none).
    void applyAtStart();
    // Closes or (when enabled) reopens the port for Suspend and Restore.
    void release();
    void reopenIfEnabled();

    // The menu
    void menuOpened();  // refreshes "Com Port = ..."
    void pttChoice(PttLine line);
    void toggleAutoRecordLine(Menu item);
    void disablePttItems();  // Nenhuma: port disabled, PTT items off
    void enablePttItems();   // acerta: port enabled, PTT items on, the ticked choice applied

    // The "Select Com Port:" window; the shell forwards every choice here and
    // draws the window from dialog().
    void showDialog();
    void dialogSelect(const std::string& port);
    void dialogDisabled(bool ticked);
    void dialogOk();
    void dialogCancel();
    const ComPortSelector& dialog() const { return m_dialog; }
    ComPortSelector& dialog() { return m_dialog; }

    // The lines; changes on a closed port are skipped. The lamps follow. A
    // line dropped here is no longer held for anything.
    void setRts(bool on);
    void setDtr(bool on);
    void setBreak(bool on);
    // PTT raises the lines of the choice made now; PTT off drops the lines PTT
    // raised, whatever the choice has become since, and whatever else holds them.
    void pttOn();
    void pttOff();
    // The "while auto-record" lines: raised at the start of an automatic
    // recording; the release drops those it raised, whatever the options say by
    // then, except a line PTT still keys (its own off drops it).
    void raiseAutoRecordLines(bool rts, bool dtr, bool brk);
    void dropAutoRecordLines();
    // The end of an automatic recording puts the three lamps out, whichever
    // lines it dropped; only a line PTT keys keeps its lamp until PTT off.
    void lampsOff();

    bool PttUsesRts = false;
    bool PttUsesDtr = false;
    struct Lamps {
        bool rts = false, dtr = false, txd = false;
    };
    const Lamps& lamps() const { return m_lamps; }

private:
    bool openPort();
    void closePort();

    // What a raised line is held for.
    enum Holder : unsigned { kForPtt = 1u, kForAutoRecord = 2u };
    struct Held {
        unsigned rts = 0, dtr = 0, brk = 0;
    };

    Controls& m_controls;
    Settings& m_settings;
    SerialLines& m_serial;
    Operator& m_op;
    ComPortSelector m_dialog;
    Lamps m_lamps;
    Held m_held;
    std::string m_rememberedName;
    bool m_rememberedOpen = false;
};

}  // namespace tavolk
