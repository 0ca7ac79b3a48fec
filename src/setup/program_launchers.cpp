/*
 * Keeps four program slots whose captions, paths and suspend flags live in the settings. launch
 * checks the slot's menu item, suspends the station through its hook when asked, then starts the
 * path directly when it is an executable regular file, and otherwise through xdg-open. The setup
 * dialog edits a copy of one slot; only Assign writes back to the settings and the menu item,
 * while Cancel just hides the dialog.
 */
#include "setup/program_launchers.h"

#include <unistd.h>
#include <filesystem>
#include <system_error>

#include "tools/file_ops.h"

namespace fs = std::filesystem;

namespace tavolk {

namespace {

bool validSlot(int n) { return n >= 1 && n <= ProgramLaunchers::kSlots; }

bool fileExists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    const auto st = fs::status(path, ec);
    // A path that cannot be examined, or that names a folder, counts as absent.
    return !ec && fs::exists(st) && !fs::is_directory(st);
}

// Programs are started directly; documents, scripts without the execute bit
// and desktop entries go to the desktop's opener. A desktop entry may carry
// the execute bit but is not itself runnable.
bool runsDirectly(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    // The extension test ignores case, so "app.DESKTOP" also goes to the opener.
    if (equalsNoCase(fs::path(path).extension().string(), ".desktop")) return false;
    return ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string launcherPath(const std::string& typed) {
    std::string path = typed;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

ProgramLaunchers::ProgramLaunchers(ProgramLaunchersParts parts, ProgramLaunchersHooks h)
    : WindowModel(kCaption), hooks(std::move(h)), m_p(parts) {
    m_dialog.pathLabel = kPathLabel;
}

Menu ProgramLaunchers::launcherItem(int n) {
    static const Menu items[] = {Menu::Program1, Menu::Program2, Menu::Program3, Menu::Program4};
    // Indexed by n - 1 with no check, so n must already lie in 1..4.
    return items[n - 1];
}

Menu ProgramLaunchers::setupItem(int n) {
    static const Menu items[] = {Menu::ProgramSetup1, Menu::ProgramSetup2, Menu::ProgramSetup3, Menu::ProgramSetup4};
    return items[n - 1];
}

// ---------------------------------------------------------------- launching

void ProgramLaunchers::launch(int n) {
    if (!validSlot(n) || !m_p.controls.menu(launcherItem(n)).enabled) return;
    const std::size_t i = std::size_t(n - 1);
    // The suspend hook runs before the start; with no hook set the program is started without
    // suspending.
    if (m_p.settings.ProgramSuspends[i] && hooks.suspend) hooks.suspend();
    start(launcherPath(m_p.settings.ProgramPath[i]));
}

void ProgramLaunchers::start(const std::string& path) {
    if (path.empty()) return;
    // No arguments and no working folder of its own: the program starts as
    // if opened from the desktop.
    if (runsDirectly(path) && m_p.launcher.start(path, {}, "")) return;
    if (const auto opener = m_p.launcher.find({"xdg-open"})) m_p.launcher.start(*opener, {path}, "");
}

// ---------------------------------------------------------------- dialog TForm14

void ProgramLaunchers::showSetup(int n) {
    if (!validSlot(n)) return;
    m_dialog.slot = n;
    m_dialog.groupCaption = " Program " + std::to_string(n) + " ";
    m_dialog.Edit1 = m_p.settings.ProgramCaption[index()];
    m_dialog.Edit2 = m_p.settings.ProgramPath[index()];
    m_dialog.cbsus = m_p.settings.ProgramSuspends[index()];
    // A "not found" from an earlier visit is not carried over.
    m_dialog.pathLabel = kPathLabel;
    // Search stays off for an empty name and for a stored name of "-".
    m_dialog.searchEnabled = !m_dialog.Edit1.empty() && m_dialog.Edit1 != "-";
    setVisible(true);
    changed();
}

void ProgramLaunchers::nameEdited(const std::string& text) {
    setName(text);
    changed();
}

void ProgramLaunchers::pathEdited(const std::string& text) {
    setPath(text);
    changed();
}

void ProgramLaunchers::setName(const std::string& text) {
    // A lone "-" in either box counts as empty, and each edit resets the not-found label.
    m_dialog.Edit1 = text == "-" ? std::string() : text;
    m_dialog.pathLabel = kPathLabel;
    m_dialog.searchEnabled = !m_dialog.Edit1.empty();
}

void ProgramLaunchers::setPath(const std::string& text) {
    m_dialog.Edit2 = text == "-" ? std::string() : text;
    m_dialog.pathLabel = kPathLabel;
}

void ProgramLaunchers::suspendTicked(bool ticked) {
    m_dialog.cbsus = ticked;
    changed();
}

void ProgramLaunchers::searchClick() {
    if (!m_dialog.searchEnabled) return;
    FileDialog d;
    d.initialFolder = "/";
    if (const auto chosen = m_p.op.openFile(d)) pathEdited(*chosen);
}

void ProgramLaunchers::clearClick() {
    setName("");
    setPath("");
    m_dialog.cbsus = false;
    changed();
}

void ProgramLaunchers::assignClick() {
    const int n = m_dialog.slot;
    const std::size_t i = index();
    MenuState& item = m_p.controls.menu(launcherItem(n));
    // With both boxes empty the slot is cleared: the item goes back to "Program n" and is
    // disabled, yet the suspend tick is still stored.
    if (m_dialog.Edit1.empty() && m_dialog.Edit2.empty()) {
        item.caption = "Program " + std::to_string(n);
        item.enabled = false;
        m_p.settings.ProgramCaption[i].clear();
        m_p.settings.ProgramPath[i].clear();
        m_p.settings.ProgramSuspends[i] = m_dialog.cbsus;
        setVisible(false);
        changed();
        return;
    }
    // Backslashes become slashes only for this check; the path is stored as typed. A missing file
    // keeps the dialog open with the not-found text and stores nothing.
    if (!fileExists(launcherPath(m_dialog.Edit2))) {
        m_dialog.pathLabel = kNotFoundText;
        changed();
        return;
    }
    item.caption = m_dialog.Edit1;
    item.enabled = true;
    m_p.settings.ProgramCaption[i] = m_dialog.Edit1;
    m_p.settings.ProgramPath[i] = m_dialog.Edit2;
    m_p.settings.ProgramSuspends[i] = m_dialog.cbsus;
    setVisible(false);
    changed();
}

void ProgramLaunchers::cancelClick() {
    setVisible(false);
    changed();
}

void enableSuspendingLaunchers(Controls& controls, const Settings& settings, bool enabled) {
    for (int n = 1; n <= 4; ++n) {
        const std::size_t i = std::size_t(n - 1);
        if (settings.ProgramSuspends[i])
            controls.menu(ProgramLaunchers::launcherItem(n)).enabled = enabled && settings.ProgramPath[i].size() > 3;
    }
}

}  // namespace tavolk
