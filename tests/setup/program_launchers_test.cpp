/*
 * Tests ProgramLaunchers, which keeps four slots, each with a caption, a path and a suspend flag.
 * It also drives a setup dialog that assigns a slot, and starts a slot's program from its menu
 * item. Each Rig pairs real Controls and Settings with a fake operator and launcher, and uses a
 * temporary folder for files that act as programs or documents. The suspend hook records how many
 * starts had happened at that moment, so the tests can check that suspending comes before
 * starting. slot() leaves a slot as the settings file and the station would at start, before the
 * launchers act on it.
 */
#include "setup/program_launchers.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fakes.h"
#include "support/temp_dir.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;
using L = ProgramLaunchers;

struct Rig {
    Controls controls;
    Settings settings;
    test::FakeOperator op;
    test::FakeLauncher launcher;
    test::TempDir dir;
    // Each suspend call adds "suspend after N", where N is the number of starts the launcher had
    // seen so far.
    std::vector<std::string> events;  // "suspend" with the number of starts seen so far
    // The second argument is an empty set of hooks; the constructor fills in suspend afterwards.
    ProgramLaunchers launchers{{controls, settings, op, launcher}, {}};

    Rig() {
        // Because the entry records the start count, "suspend after 0" means the suspend came
        // before any program was started.
        launchers.hooks.suspend = [this] {
            events.push_back("suspend after " + std::to_string(launcher.started.size()));
        };
    }
    // Every file has the same script content, and only the three execute bits are added or
    // removed. That lets one helper make either a program or a document.
    std::string file(const std::string& name, bool executable) {
        const fs::path p = dir / name;
        test::touch(p, "#!/bin/sh\n");
        fs::permissions(p, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        executable ? fs::perm_options::add : fs::perm_options::remove);
        return p.string();
    }
    // Slot n as the settings file would leave it, its menu item as the station
    // sets it at start.
    void slot(int n, const std::string& caption, const std::string& path, bool suspends) {
        // Slots are numbered from 1, while the settings arrays are indexed from 0.
        const std::size_t i = std::size_t(n - 1);
        settings.ProgramCaption[i] = caption;
        settings.ProgramPath[i] = path;
        settings.ProgramSuspends[i] = suspends;
        // As at start, an empty caption shows "Program n", and the item is enabled only for a path
        // longer than three characters.
        controls.menu(L::launcherItem(n)).caption = caption.empty() ? "Program " + std::to_string(n) : caption;
        controls.menu(L::launcherItem(n)).enabled = path.size() > 3;
    }
};

// Turns every '/' into '\', to model a path typed with DOS separators.
std::string backslashed(std::string s) {
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

// Assign stores the slot and closes the dialog only in two cases: both fields are empty, which
// clears the slot and resets the menu item to a disabled "Program 2", or the path names an
// existing executable file. A missing file, a folder or a caption without a path keeps the dialog
// open with the not-found label, and leaves the old slot untouched. A path with DOS separators is
// accepted and stored as it was typed.
TEST(ProgramLaunchers, AssignStoresOnlyAProgramThatExistsOrClearsTheSlot) {
    struct Case {
        const char* what;
        std::string edit1;
        std::string edit2;  // "<prog>" is an existing program, "<dir>" the temp folder
        bool cbsus;
        // expected
        bool closes;
        std::string menuCaption;
        bool menuEnabled;
        std::string storedCaption, storedPath;
        bool storedSuspends;
    };
    const std::string oldCaption = "Old", oldPath = "/opt/old/prog";
    const Case cases[] = {
        {"missing path", "MMSSTV", "<dir>/nope.exe", true, false, oldCaption, true, oldCaption, oldPath, false},
        {"caption without path", "MMSSTV", "", false, false, oldCaption, true, oldCaption, oldPath, false},
        {"a folder is no program", "MMSSTV", "<dir>", false, false, oldCaption, true, oldCaption, oldPath, false},
        {"both empty", "", "", true, true, "Program 2", false, "", "", true},
        {"existing program", "MMSSTV", "<prog>", true, true, "MMSSTV", true, "MMSSTV", "<prog>", true},
        {"existing program, DOS separators", "Fldigi", "<prog\\>", false, true, "Fldigi", true, "Fldigi", "<prog\\>",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        const std::string prog = r.file("mmsstv", true);
        // The placeholders are expanded both in what is typed and in what is expected, because the
        // program's real path is known only at run time.
        auto expand = [&](std::string s) {
            if (s == "<prog>") return prog;
            if (s == "<prog\\>") return backslashed(prog);
            if (s.rfind("<dir>", 0) == 0) return r.dir.path().string() + s.substr(5);
            return s;
        };
        r.slot(2, oldCaption, oldPath, false);
        r.launchers.showSetup(2);
        r.launchers.nameEdited(c.edit1);
        r.launchers.pathEdited(expand(c.edit2));
        r.launchers.suspendTicked(c.cbsus);
        r.launchers.assignClick();

        const auto& d = r.launchers.dialog();
        EXPECT_EQ(r.launchers.visible(), !c.closes);
        EXPECT_EQ(d.pathLabel, c.closes ? L::kPathLabel : L::kNotFoundText);
        EXPECT_EQ(r.controls.menu(Menu::Program2).caption, c.menuCaption);
        EXPECT_EQ(r.controls.menu(Menu::Program2).enabled, c.menuEnabled);
        EXPECT_EQ(r.settings.ProgramCaption[1], c.storedCaption);
        EXPECT_EQ(r.settings.ProgramPath[1], expand(c.storedPath));
        EXPECT_EQ(r.settings.ProgramSuspends[1], c.storedSuspends);
        // The other slots are never touched.
        for (std::size_t i : {0u, 2u, 3u}) EXPECT_TRUE(r.settings.ProgramPath[i].empty());
        EXPECT_TRUE(r.op.boxes.empty());
    }
}

// Editing the path alone takes back the not-found label before the second Assign, which then
// succeeds.
TEST(ProgramLaunchers, NotFoundThenCorrectedPathIsAssigned) {
    Rig r;
    const std::string prog = r.file("fldigi", true);
    r.launchers.showSetup(4);
    r.launchers.nameEdited("FLDIGI");
    r.launchers.pathEdited(prog + ".exe");
    r.launchers.assignClick();
    ASSERT_EQ(r.launchers.dialog().pathLabel, L::kNotFoundText);
    r.launchers.pathEdited(prog);
    EXPECT_EQ(r.launchers.dialog().pathLabel, L::kPathLabel);
    r.launchers.assignClick();
    EXPECT_FALSE(r.launchers.visible());
    EXPECT_EQ(r.controls.menu(Menu::Program4).caption, "FLDIGI");
    EXPECT_TRUE(r.controls.menu(Menu::Program4).enabled);
    EXPECT_EQ(r.settings.ProgramPath[3], prog);
}

TEST(ProgramLaunchers, LaunchStartsProgramsDirectlyAndOpensEverythingElse) {
    struct Case {
        const char* what;
        const char* name;
        bool executable;
        bool suspends;
        bool dosSeparators;
        bool viaOpener;  // expected: xdg-open with the path, otherwise the path with no arguments
    };
    const Case cases[] = {
        {"program", "mmsstv", true, false, false, false},
        {"program that suspends", "mmsstv", true, true, false, false},
        {"program typed with DOS separators", "mmsstv", true, false, true, false},
        {"document", "notes.txt", false, false, false, true},
        {"document that suspends", "log.pdf", false, true, false, true},
        {"executable desktop entry", "fldigi.desktop", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        // Listing xdg-open as installed lets the launcher find an opener, which the test expects
        // to be started from /usr/bin.
        r.launcher.installed = {"xdg-open"};
        const std::string path = r.file(c.name, c.executable);
        r.slot(3, "X", c.dosSeparators ? backslashed(path) : path, c.suspends);
        r.launchers.launch(3);

        ASSERT_EQ(r.launcher.started.size(), 1u);
        const auto& s = r.launcher.started[0];
        if (c.viaOpener) {
            EXPECT_EQ(s.program, "/usr/bin/xdg-open");
            EXPECT_EQ(s.args, std::vector<std::string>{path});
        } else {
            EXPECT_EQ(s.program, path);
            EXPECT_TRUE(s.args.empty());
        }
        EXPECT_EQ(s.dir, "");
        // The station is suspended first, and only when the slot asks for it.
        EXPECT_EQ(r.events, c.suspends ? std::vector<std::string>{"suspend after 0"} : std::vector<std::string>{});
        EXPECT_TRUE(r.op.boxes.empty());
    }
}

TEST(ProgramLaunchers, LaunchDoesNothingWhenDisabledAndFailsSilently) {
    {
        // Disabled item (during a recording, say): no suspension, no start.
        Rig r;
        r.slot(1, "X", r.file("prog", true), true);
        // A disabled item must do nothing at all, not even suspend, though its slot asks for it.
        r.controls.menu(Menu::Program1).enabled = false;
        r.launchers.launch(1);
        EXPECT_TRUE(r.events.empty());
        EXPECT_TRUE(r.launcher.started.empty());
    }
    {
        // A document and no opener on this desktop: suspended as asked, nothing started, nothing said.
        Rig r;
        // Suspending happens before the opener is looked for, so it still happens when no opener
        // is found. No error box is shown.
        r.slot(1, "X", r.file("doc.txt", false), true);
        r.launchers.launch(1);
        EXPECT_EQ(r.events, std::vector<std::string>{"suspend after 0"});
        EXPECT_TRUE(r.launcher.started.empty());
        EXPECT_TRUE(r.op.boxes.empty());
    }
    {
        // The program was removed after it was assigned: handed to the opener, which will fail on its own.
        Rig r;
        r.launcher.installed = {"xdg-open"};
        // The path no longer names a file, so it is not run directly; it is handed to the opener
        // instead.
        r.slot(2, "X", (r.dir / "gone").string(), false);
        r.launchers.launch(2);
        ASSERT_EQ(r.launcher.started.size(), 1u);
        EXPECT_EQ(r.launcher.started[0].program, "/usr/bin/xdg-open");
    }
}

// The group caption is the slot number wrapped in spaces. Search is enabled only for a caption
// that is neither empty nor a lone "-".
TEST(ProgramLaunchers, ShowFillsTheDialogFromTheSlot) {
    struct Case {
        std::string caption;
        bool searchEnabled;
    };
    const Case cases[] = {{"MMSSTV", true}, {"", false}, {"-", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Rig r;
        r.slot(3, c.caption, "/usr/bin/mmsstv", true);
        r.launchers.showSetup(3);
        const auto& d = r.launchers.dialog();
        EXPECT_TRUE(r.launchers.visible());
        EXPECT_EQ(d.slot, 3);
        EXPECT_EQ(d.groupCaption, " Program 3 ");
        EXPECT_EQ(d.Edit1, c.caption);
        EXPECT_EQ(d.Edit2, "/usr/bin/mmsstv");
        EXPECT_TRUE(d.cbsus);
        EXPECT_EQ(d.pathLabel, L::kPathLabel);
        EXPECT_EQ(d.searchEnabled, c.searchEnabled);
    }
}

// The dialog reference is held across edits, because the checks read the live dialog state after
// each call.
TEST(ProgramLaunchers, TypingRules) {
    Rig r;
    r.launchers.showSetup(1);
    const auto& d = r.launchers.dialog();

    // A lone "-" is emptied, in either field.
    r.launchers.nameEdited("-");
    EXPECT_EQ(d.Edit1, "");
    EXPECT_FALSE(d.searchEnabled);
    r.launchers.pathEdited("-");
    EXPECT_EQ(d.Edit2, "");
    r.launchers.pathEdited("-x");
    EXPECT_EQ(d.Edit2, "-x");

    // Search follows the name field only.
    r.launchers.nameEdited("M");
    EXPECT_TRUE(d.searchEnabled);
    r.launchers.pathEdited("");
    EXPECT_TRUE(d.searchEnabled);
    r.launchers.nameEdited("");
    EXPECT_FALSE(d.searchEnabled);

    // Any change in either field takes back "not found".
    for (int field : {1, 2}) {
        r.launchers.nameEdited("M");
        r.launchers.pathEdited("/nowhere/at/all");
        r.launchers.assignClick();
        ASSERT_EQ(d.pathLabel, L::kNotFoundText);
        if (field == 1)
            r.launchers.nameEdited("MM");
        else
            r.launchers.pathEdited("/nowhere/at/all2");
        EXPECT_EQ(d.pathLabel, L::kPathLabel) << "field " << field;
    }
}

TEST(ProgramLaunchers, SearchClearAndCancel) {
    Rig r;
    r.slot(2, "Old", "/opt/old/prog", true);
    r.launchers.showSetup(2);
    const auto& d = r.launchers.dialog();

    // Search opens a file dialog in the root folder; the choice goes into the path.
    r.op.files = {std::string("/usr/bin/chosen"), std::nullopt};
    r.launchers.searchClick();
    ASSERT_EQ(r.op.dialogs.size(), 1u);
    EXPECT_EQ(r.op.dialogs[0].initialFolder, "/");
    EXPECT_EQ(d.Edit2, "/usr/bin/chosen");
    // Cancelled: the path stays.
    r.launchers.searchClick();
    EXPECT_EQ(d.Edit2, "/usr/bin/chosen");

    // Clear empties both fields and the suspend tick, and with the name gone Search becomes
    // disabled.
    r.launchers.clearClick();
    EXPECT_EQ(d.Edit1, "");
    EXPECT_EQ(d.Edit2, "");
    EXPECT_FALSE(d.cbsus);
    EXPECT_FALSE(d.searchEnabled);
    // Without a name there is no Search.
    r.launchers.searchClick();
    // The count stays at 2, so the disabled Search opened no third file dialog.
    EXPECT_EQ(r.op.dialogs.size(), 2u);

    // Cancel drops every edit made in the dialog: the slot and its menu item keep their old
    // values.
    r.launchers.cancelClick();
    EXPECT_FALSE(r.launchers.visible());
    EXPECT_EQ(r.settings.ProgramCaption[1], "Old");
    EXPECT_EQ(r.settings.ProgramPath[1], "/opt/old/prog");
    EXPECT_TRUE(r.settings.ProgramSuspends[1]);
    EXPECT_EQ(r.controls.menu(Menu::Program2).caption, "Old");
    EXPECT_TRUE(r.controls.menu(Menu::Program2).enabled);
}

// While a recording or a transmission runs, the launchers that would suspend
// the station are off; afterwards they come back, unless they have no program.
TEST(ProgramLaunchers, SuspendingLaunchersFollowTheStationBeingBusy) {
    Controls controls;
    Settings settings;
    settings.ProgramPath = {"/usr/bin/fldigi", "/usr/bin/qsstv", "", "/usr/bin/wsjtx"};
    settings.ProgramSuspends = {true, false, true, true};
    // Items start enabled as at start, so slot 3, which has no program, is off.
    for (int n = 1; n <= 4; ++n) controls.menu(L::launcherItem(n)).enabled = n != 3;
    // Busy (false) turns off the items whose slot suspends the station and leaves the others
    // alone. Idle (true) brings back only the suspending items that have a program, so slot 3
    // stays off.
    enableSuspendingLaunchers(controls, settings, false);
    EXPECT_FALSE(controls.menu(Menu::Program1).enabled);
    EXPECT_TRUE(controls.menu(Menu::Program2).enabled);  // it leaves the station alone
    EXPECT_FALSE(controls.menu(Menu::Program4).enabled);
    enableSuspendingLaunchers(controls, settings, true);
    EXPECT_TRUE(controls.menu(Menu::Program1).enabled);
    EXPECT_TRUE(controls.menu(Menu::Program2).enabled);
    EXPECT_FALSE(controls.menu(Menu::Program3).enabled);  // no program behind it
    EXPECT_TRUE(controls.menu(Menu::Program4).enabled);
}

// In fresh Controls, each launcher item is a disabled "Program n", and each setup item has the
// same caption but is enabled, for all kSlots slots.
TEST(ProgramLaunchers, MenuItemsAtStart) {
    Controls controls;
    for (int n = 1; n <= L::kSlots; ++n) {
        const std::string caption = "Program " + std::to_string(n);
        EXPECT_EQ(controls.menu(L::launcherItem(n)).caption, caption);
        EXPECT_FALSE(controls.menu(L::launcherItem(n)).enabled);
        EXPECT_EQ(controls.menu(L::setupItem(n)).caption, caption);
        EXPECT_TRUE(controls.menu(L::setupItem(n)).enabled);
    }
}

}  // namespace
}  // namespace tavolk
