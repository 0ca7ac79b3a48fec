#pragma once
// The set-up of what keys the transmitter: the serial port's menu ("Com Port
// for PTT / Mute"), the PTT line choice, the "Select Com Port:" dialog, and
// PTT through the rig's CAT port instead of a line, with its set-up window and
// the rig's dial frequency. Owns the dialogs' state; every choice goes to the
// keyer, which does the keying. The port, the rig and the settings are the
// station's.
#include <string>
#include <vector>

#include "keying/keyer.h"
#include "model/controls.h"
#include "model/linux_settings.h"
#include "model/settings.h"
#include "model/window_model.h"
#include "platform/operator.h"
#include "platform/rig_control.h"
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

// The CAT set-up window: the rig model from the library's list (narrowed by
// a search text), the port or the "host:port" of a running rigctld, and the
// speed. OK turns PTT = CAT on with them; Cancel changes nothing.
class RigSelector : public WindowModel {
public:
    RigSelector() : WindowModel(kCaption) {}

    const std::string& search() const { return m_search; }
    // The models the search text matches: every word of it, in any case, in
    // the maker, the name or the number.
    const std::vector<RigModel>& shown() const { return m_shown; }
    int model() const { return m_model; }  // 0: none chosen
    const std::string& port() const { return m_port; }
    int speed() const { return m_speed; }
    bool okEnabled() const { return m_model > 0; }

    // "Yaesu FT-991 (1035)"
    static std::string modelText(const RigModel& m);
    static bool matches(const RigModel& m, const std::string& search);

    static constexpr const char* kCaption = "PTT = CAT (hamlib)";
    static constexpr const char* kSearchText = "Search:";
    static constexpr const char* kModelText = "Rig model:";
    static constexpr const char* kPortText = "Port: a serial device, or host:port of rigctld";
    static constexpr const char* kSpeedText = "Speed (baud):";
    static constexpr const char* kOkText = "OK";
    static constexpr const char* kCancelText = "Cancel";
    // The speeds offered; 0 is the model's own.
    static constexpr int kSpeeds[] = {0, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    static constexpr const char* kDefaultRigctld = "localhost:4532";

private:
    friend class ComPortSetup;
    std::vector<RigModel> m_all;
    std::vector<RigModel> m_shown;
    std::string m_search;
    int m_model = 0;
    std::string m_port;
    int m_speed = 0;
};

class ComPortSetup {
public:
    ComPortSetup(Controls& controls, Settings& settings, LinuxSettings& linuxSettings, Keyer& keyer,
                 SerialLines& serial, RigControl& rig);

    // At start, after the settings are read: the port takes its name, opens
    // when enabled, and the stored PTT choice is run ("NONE" runs none); with
    // CAT on, the rig is set up.
    void applyAtStart();
    // Closes or (when enabled) reopens the port, and lets go of the rig or
    // takes it again, for Suspend and Restore.
    void release();
    void reopenIfEnabled();

    // The menu
    void menuOpened();  // refreshes "Com Port = ..."
    // A PTT line chosen in the menu; PTT leaves CAT.
    void pttChoice(PttLine line);
    void catChoice();  // "PTT = CAT (hamlib)": the CAT set-up window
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

    // The CAT set-up window; the shell forwards every choice here.
    void catSearch(const std::string& text);
    void catSelectModel(int model);
    void catPort(const std::string& port);
    void catSpeed(int baud);
    void catOk();
    void catCancel();
    const RigSelector& rigDialog() const { return m_rigDialog; }
    RigSelector& rigDialog() { return m_rigDialog; }
    bool catPtt() const { return m_linux.catPtt; }
    // Reads the rig's dial frequency into its label (never waits for the
    // rig); true when the label changed.
    bool rigTick();

private:
    bool openPort();
    void closePort();
    void applyLineChoice(PttLine line);
    void applyAutoRecordItems();
    void startCat();  // PTT = CAT ticked and the rig set up from the settings
    void leaveCat();
    RigConfig rigConfig() const;
    void filterModels();

    Controls& m_controls;
    Settings& m_settings;
    LinuxSettings& m_linux;
    Keyer& m_keyer;
    SerialLines& m_serial;
    RigControl& m_rig;
    ComPortSelector m_dialog;
    RigSelector m_rigDialog;
    std::string m_rememberedName;
    bool m_rememberedOpen = false;
};

}  // namespace tavolk
