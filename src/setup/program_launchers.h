#pragma once
// The "Program" menu: up to four other programs (another digital-mode
// program, for instance) started from the station, each optionally after
// suspending the station so that it gets the sound card and the serial port;
// and the dialog TForm14 that sets up one of them, whose window model it is.
// Owns the dialog's state; the menu items and the settings are the station's.
#include <array>
#include <functional>
#include <string>

#include "model/controls.h"
#include "model/settings.h"
#include "model/window_model.h"
#include "platform/launcher.h"
#include "platform/operator.h"

namespace tavolk {

struct ProgramLaunchersParts {
    Controls& controls;
    Settings& settings;
    Operator& op;
    Launcher& launcher;
};

struct ProgramLaunchersHooks {
    // Suspends the station (Suspend shows "Restore", the displays read
    // "SUSPENDED", sound card and port released) before a program that asks
    // for it is started.
    std::function<void()> suspend;
};

class ProgramLaunchers : public WindowModel {
public:
    static constexpr int kSlots = 4;

    explicit ProgramLaunchers(ProgramLaunchersParts parts, ProgramLaunchersHooks hooks = {});

    // "Program 1".."Program 4" (pn1..pn4): starts launcher n (1..4). A
    // disabled item does nothing. Failures of the start are not reported.
    void launch(int n);  // pn1Click .. pn4Click

    // "Setup", "Program n": shows the dialog for slot n (1..4).
    void showSetup(int n);

    // Dialog TForm14. The shell forwards every edit and click here and draws
    // the dialog from dialog().
    void nameEdited(const std::string& text);  // Edit1Change: program name in the menu
    void pathEdited(const std::string& text);  // Edit2Change: full path
    void suspendTicked(bool ticked);           // cbsusClick
    void searchClick();                        // SearchClick
    void clearClick();                         // ClearClick
    void assignClick();                        // AssignClick
    void cancelClick();                        // CancelClick

    struct Dialog {
        int slot = 1;
        std::string groupCaption;  // " Program n "
        std::string Edit1;
        std::string Edit2;
        bool cbsus = false;
        std::string pathLabel;
        bool searchEnabled = false;
    };
    const Dialog& dialog() const { return m_dialog; }

    static Menu launcherItem(int n);  // Menu::Program1..Program4
    static Menu setupItem(int n);     // Menu::ProgramSetup1..ProgramSetup4

    ProgramLaunchersHooks hooks;

    static constexpr const char* kCaption = "TAVOLK   Setup for external programs";
    static constexpr const char* kNameLabel = "Program name in menu:";
    static constexpr const char* kNameExample = "(example: MMSSTV)";
    static constexpr const char* kPathLabel = "Enter the complete path  (Example:  /usr/bin/qsstv)";
    static constexpr const char* kSuspendText = "Suspend TAVOLK   (The program uses the same ComPort and Sound card)";
    static constexpr const char* kNotFoundText = "Program not found ! Try again.";
    static constexpr const char* kSearchText = "Search";
    static constexpr const char* kClearText = "Clear";
    static constexpr const char* kAssignText = "Assign";
    static constexpr const char* kCancelText = "Cancel";

private:
    void start(const std::string& path);
    // The two edit boxes, told by the operation that changes them.
    void setName(const std::string& text);
    void setPath(const std::string& text);
    std::size_t index() const { return std::size_t(m_dialog.slot - 1); }

    ProgramLaunchersParts m_p;
    Dialog m_dialog;
};

// A path as the operator typed it, with "\" made "/" (old settings carry
// DOS-style paths).
std::string launcherPath(const std::string& typed);

// `habprg` (true) and `desabprg` (false): the launchers that suspend the
// station follow whether it is free for them; a launcher with no program
// stays disabled.
void enableSuspendingLaunchers(Controls& controls, const Settings& settings, bool enabled);

}  // namespace tavolk
