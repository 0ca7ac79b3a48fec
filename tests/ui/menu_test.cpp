// The menus of the main window as the operator meets them at start: every
// menu of the bar and every popup menu walked item by item, titles in their
// order with the state each has before anything was received or coded.
// Items whose windows are still to be built show, disabled.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <filesystem>
#include <fstream>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/free_port.h"
#include "ui_rig.h"

using namespace tavolk;

namespace {

// One line per item: its path of titles joined by " > ", and "  (off)" when
// it is disabled. Separators are left out; a section title is an item.
QStringList walk(const QMenu* menu, const QString& path) {
    QStringList lines;
    for (QAction* a : menu->actions()) {
        // Hidden items never show. A separator without text is dropped, but one that carries text
        // is listed as a section title.
        if (!a->isVisible() || (a->isSeparator() && a->text().isEmpty())) continue;
        // Each level adds " > " and its title, so "Options" under "Setup" gives "Setup > Options".
        // A popup walked from an empty path gets lines that start with " > ".
        const QString here = path + QStringLiteral(" > ") + a->text();
        lines << here + (a->isEnabled() ? QString() : QStringLiteral("  (off)"));
        // The submenu's lines follow their parent item at once, so the list is in depth-first
        // order, the order the menu shows.
        if (a->menu()) lines << walk(a->menu(), here);
    }
    return lines;
}

// Unlike walk, a bar title stands alone with no leading " > ". The items under it are joined to
// that title, so "Setup" and "Setup > Options" come out in order.
QStringList walkBar(const QMenuBar* bar) {
    QStringList lines;
    for (QAction* a : bar->actions()) {
        // Separators on the bar are not filtered here, only hidden entries. A bar title without a
        // menu, such as "Jp2", yields one line and nothing under it.
        if (!a->isVisible()) continue;
        lines << a->text() + (a->isEnabled() ? QString() : QStringLiteral("  (off)"));
        if (a->menu()) lines << walk(a->menu(), a->text());
    }
    return lines;
}

// Compares line by line, so a failure names the first item that differs.
void compareLines(const QStringList& actual, const QStringList& expected) {
    // Only the shared length is checked item by item. The message gives the index, both texts and
    // the whole actual list, so a shifted menu can be read at once.
    for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
        QVERIFY2(actual[i] == expected[i],
                 qPrintable(QStringLiteral("item %1: \"%2\", expected \"%3\"\n%4")
                                .arg(i)
                                .arg(actual[i], expected[i], actual.join(QLatin1Char('\n')))));
    // This runs after the item check, so an extra or missing item at the end is still caught when
    // one list is a prefix of the other.
    QVERIFY2(actual.size() == expected.size(), qPrintable(actual.join(QLatin1Char('\n'))));
}

// Devices offered by name, and an output stored that is not there.
void withSoundDevices(test::UiRig& r) {
    // The expected menu shows how these pairs are titled. An empty second text leaves the first as
    // the title, and "pulse" shows as "pulse". The third shows its second text, with "&" doubled
    // to "&&" so that no shortcut letter is taken.
    r.soundIn.devices = {{"USB Audio CODEC: - (hw:1,0)", ""},
                         {"pulse", "pulse"},
                         {"pulse:alsa_input.pci.analog-stereo", "PulseAudio: Mic & Line In"}};
    // The stored output "pulse:unplugged" is not among these names. The menu therefore lists it as
    // "(not present)" and disabled, and the station falls back to "Same as Sound card device".
    r.soundOut.named = {{"USB Audio CODEC: - (hw:1,0)", ""},
                        {"pulse:alsa_output.usb-codec.analog-stereo", "PulseAudio: USB Audio CODEC Analog Stereo"}};
    // The rig is handed this function, and the settings file it writes is what the menus and
    // labels reflect at start.
    std::ofstream(r.dir / kLinuxSettingsFileName) << "output_device=pulse:unplugged\n";
}

// Follows a path of titles joined by " > ", starting from the given menu, and returns the action
// at the last title or null.
QAction* itemOf(QMenu* bar, const QString& path) {
    QMenu* menu = bar;
    const QStringList titles = path.split(QStringLiteral(" > "));
    for (qsizetype i = 0; i < titles.size(); ++i) {
        QAction* found = nullptr;
        // Every match overwrites found, so when two items share a title, the last one is taken.
        for (QAction* a : menu->actions())
            if (a->text() == titles[i]) found = a;
        // This returns null for a missing title, and otherwise returns the action named by the
        // last title even if it has a submenu.
        if (!found || i + 1 == titles.size()) return found;
        menu = found->menu();
        // A title in the middle of the path that names a plain item, with no submenu, ends the
        // search with null.
        if (!menu) return nullptr;
    }
    // split always yields at least one title, so the loop returns before this line.
    return nullptr;
}

}  // namespace

// QtTest runs each private slot as its own test. Each slot builds its own UiRig, so nothing
// carries over between them except files a rig leaves in its own folder.
class MenuTest : public QObject {
    Q_OBJECT

private slots:
    // Uses the sound devices above, so the device menus carry named entries as well as the
    // numbered ones.
    void menuBarAtStart() {
        test::UiRig r(withSoundDevices);
        // The texts are compared exactly, trailing spaces included. "Record only   ( manual decod
        // )  " ends in two spaces. The loop-back item is titled "Ext./Mix. loop-back with auto RX
        // " with one trailing space, so adding "  (off)" makes three spaces before "(off)".
        const QStringList expected = {
            "File",
            "File > Load  ANY  file",
            "File > Load image file with preview",
            "File > Load image with Jp2 converter",
            "File > Select TWAIN source",   // the converter's
            "File > TWAIN Acquire  (off)",  // until a scanner is chosen
            "File > Open WebCam",
            "File > Edit text for TX",
            "File > Quick load precoded image file with preview",
            "File > Quick load any precoded file. No preview !",
            "File > Quick load precoded waterfall message",
            "File > Quick load precoded waterfall picture",
            "File > Save TX file as precoded  (off)",
            "File > Load audio file for TX",
            "File > Create waterfall message",
            "File > Create waterfall picture",
            "File > Save received file  (off)",
            "File > Save last recorded audio file  (off)",
            "File > Codify \"Bad Block Report\" for TX",
            "Replay",
            "Replay > Replay last recorded audio file  (off)",
            "Replay > Replay (and recodify) last received file  (off)",
            "Tools",
            "Tools > Map_Maker  (off)",
            "Tools > Decode last coded  self-test  (off)",
            "Tools > Decode any RDFT coded wav file",
            "Tools > Jp2 picture format converter",
            "Tools > SPLIT file / Select piece for TX",
            "Tools > Status of splitted RX files",
            "Tools > DELETE ALL files in folder...",
            "Tools > DELETE ALL files in folder... > rx-split",
            "Tools > DELETE ALL files in folder... > tx-split",
            "Tools > DELETE ALL files in folder... > corrupt-#1",
            "Tools > DELETE ALL files in folder... > corrupt-#2",
            "Tools > DELETE ALL files in folder... > fixed",
            "Tools > CPU cod/decod speed info",
            "View",
            "View > Decoding log",
            "View > MapMaker log files",
            "View > Pictures (*.jp2, *.jpc, *.jpg, *.gif, *.png, *.pcx, *.bmp)",
            "View > Text files (*.txt)  or  *.html  *.htm  files",
            "Thumbn.",
            "Thumbn. > Thumbnails of autosave folder  (RX history)",
            "Thumbn. > Thumbnails of any file folder",
            "Thumbn. > Thumbnails of last TX  (TX history)",
            "Thumbn. > Enable thumbnails while record",
            "Jp2",
            "Setup",
            "Setup > AUTO ...",
            "Setup > AUTO ... > RX (auto record and auto decod)",
            "Setup > AUTO ... > Record only   ( manual decod )  ",
            "Setup > AUTO ... > Decod only   ( manual record )",
            "Setup > AUTO ... > RX ON while decod",
            "Setup > AUTO ... > Fast decode  (leader's tuning only)",
            "Setup > AUTO ... > Accept bad blocks !",
            "Setup > AUTO ... > Save RX file",
            "Setup > AUTO ... > Save RX file with time stamp",
            "Setup > AUTO ... > Save RX file with bad blocks",
            "Setup > AUTO ... > Overwrite repeated RX file",
            "Setup > AUTO ... > Open RX file",
            "Setup > AUTO ... > Save TX file as precoded",
            "Setup > AUTO ... > Send BBR",
            "Setup > AUTO ... > Open MapMaker",
            "Setup > AUTO ... > Open MapMaker / Bad Block Report",
            "Setup > AUTO ... > Codify blocks for repair",
            "Setup > Options",
            "Setup > Options > Recording time limit",
            "Setup > Options > Recording time limit > 10 mn",
            "Setup > Options > Recording time limit > 5 mn",
            "Setup > Options > Recording time limit > 3 mn",
            "Setup > Options > Recording time limit > 1 mn",
            "Setup > Options > Use IrfanView",
            "Setup > Options > Show DOS windows",
            "Setup > Sound card device",
            "Setup > Sound card device > Default (-1)",
            "Setup > Sound card device > First (0)",  // the fake has one card
            "Setup > Sound card device > Second (1)  (off)",
            "Setup > Sound card device > USB Audio CODEC: - (hw:1,0)",
            "Setup > Sound card device > pulse",
            "Setup > Sound card device > PulseAudio: Mic && Line In",  // no shortcut on "L"
            "Setup > Sound output device",
            "Setup > Sound output device > Same as Sound card device",
            "Setup > Sound output device > USB Audio CODEC: - (hw:1,0)",
            "Setup > Sound output device > PulseAudio: USB Audio CODEC Analog Stereo",
            "Setup > Sound output device > pulse:unplugged  (not present)  (off)",
            "Setup >                RX and WF squelch level :",
            "Setup >                RX and WF squelch level : > -20 dB (high)",
            "Setup >                RX and WF squelch level : > -30 dB (low)",
            "Setup >                RX and WF squelch level : > -40 dB (very low)",
            "Setup >                RX and WF squelch level : > Abort Record on RX squelch",
            "Setup > Auto Rx capture range",
            "Setup > Auto Rx capture range > -10 to +10 Hz",
            "Setup > Auto Rx capture range > -50 to +50 Hz",
            "Setup > Auto Rx capture range > -100 to +100 Hz",
            "Setup > Auto Rx capture range > -150 to +150 Hz",
            "Setup > CALL - Waterfall  ID",
            "Setup > CALL - Waterfall  ID > Enter CALL and Create Waterfall ID",
            "Setup > CALL - Waterfall  ID > Use waterfall ID",
            "Setup > Add ID (Call) to TX file name",
            "Setup > Wave out level preset",
            "Setup > Ext./Mix. loop-back test",
            "Setup > Ext./Mix. loop-back with auto RX   (off)",  // only with the test on
            "Setup > Sound card input control (RX)",
            "Setup > Sound card output control (TX)",
            "Setup > Listening page in a browser  (http://127.0.0.1:8073/)",
            "Com Port for PTT / Mute",
            "Com Port for PTT / Mute > Com Port = Disabled.",
            "Com Port for PTT / Mute > PTT = DTR",
            "Com Port for PTT / Mute > PTT = RTS",
            "Com Port for PTT / Mute > PTT = RTS+DTR",
            "Com Port for PTT / Mute > PTT = CAT (hamlib)",
            "Com Port for PTT / Mute > RTS  ON while auto-record  (off)",  // PTT = RTS keys it
            "Com Port for PTT / Mute > DTR  ON while auto-record",
            "Com Port for PTT / Mute > TxD Break while auto-record",
            "Program",
            "Program > Program 1  (off)",
            "Program > Program 2  (off)",
            "Program > Program 3  (off)",
            "Program > Program 4  (off)",
            "Program > Setup",
            "Program > Setup > Program 1",
            "Program > Setup > Program 2",
            "Program > Setup > Program 3",
            "Program > Setup > Program 4",
            "Help",
            "Help > English",
            "Help > Portugu\u00eas",
            "Help > Fran\u00e7ais",
            "Help > About...",
        };
        // walkBar lines carry no leading " > ", which matches the form of these expected lines.
        compareLines(walkBar(r.window->menuBar()), expected);
    }

    // The devices by name share their menu's ticks with the other items, and
    // a choice reaches the station's settings.
    // "Listening page in a browser" serves the page while ticked, at the address of the Linux
    // settings, is offered again at the next start, and says why when it cannot listen.
    void listeningPageFromSetup() {
        // The same port goes into the settings file, the item's title, the client and the blocking
        // socket below.
        const int port = test::freeLocalPort();
        const std::string address = "127.0.0.1:" + std::to_string(port);
        // Only the address is written, with no listening_page line, so the first rig starts with
        // the page off.
        const auto withAddress = [&address](test::UiRig& r) {
            std::ofstream(r.dir / kLinuxSettingsFileName) << "listening_page_address=" << address << "\n";
        };
        {
            // Each block builds its own rig, and the later blocks rely on the settings file the
            // earlier ones leave behind.
            test::UiRig r(withAddress);
            QMenu* setup = nullptr;
            for (QAction* a : r.window->menuBar()->actions())
                if (a->text() == QStringLiteral("Setup")) setup = a->menu();
            QVERIFY(setup);
            // The item's title carries the address from the settings file. A different address in
            // the file gives a different title, and itemOf would return null.
            QAction* page =
                itemOf(setup, QString::fromStdString("Listening page in a browser  (http://" + address + "/)"));
            QVERIFY(page && !page->isChecked());
            httplib::Client client("127.0.0.1", port);
            // An httplib result that could not connect converts to false, so this proves nothing
            // serves the port yet.
            QVERIFY(!client.Get("/api/status"));

            // Each trigger flips the checkable item, and the page follows: ticking serves it,
            // unticking stops it.
            page->trigger();
            QVERIFY(page->isChecked());
            auto status = client.Get("/api/status");
            QVERIFY(status && status->status == 200);
            // Only the presence of the "statusLine" key is checked, not its value.
            QVERIFY(status->body.find("\"statusLine\"") != std::string::npos);
            page->trigger();
            QVERIFY(!page->isChecked());
            QVERIFY(!client.Get("/api/status"));
            // It is ticked again so that the setting is on when the station writes its settings at
            // close.
            page->trigger();
            QVERIFY(r.station.linuxSettings().listeningPage);
            r.station.FormClose();  // the choice is kept
            // The file is read back through the same reader the station uses. Both the on state
            // and the address must survive.
            const auto kept = readLinuxSettingsFile(r.dir / kLinuxSettingsFileName);
            QVERIFY(kept && kept->settings.listeningPage && kept->settings.listeningPageAddress == address);
        }
        {
            // Offered at start as it was left; a port taken by another program says so.
            const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
            // A listening socket is built on the same loopback port so that the rig starting next
            // finds the port in use.
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(std::uint16_t(port));
            const int reuse = 1;  // the page's own connections may still wait on the port
            ::setsockopt(taken, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
            // If the bind fails, the test stops here, before a rig is built, so the message box
            // below really comes from the taken port.
            QVERIFY(::bind(taken, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0);
            QVERIFY(::listen(taken, 1) == 0);
            // The settings ask for the page at start, and the socket is only closed after the rig
            // has tried and failed to listen.
            test::UiRig r([&address](test::UiRig& r) {
                std::ofstream(r.dir / kLinuxSettingsFileName)
                    << "listening_page=on\nlistening_page_address=" << address << "\n";
            });
            ::close(taken);
            // Exactly one box is shown. rfind with position 0 tests for a prefix, so only the
            // opening of the message is fixed.
            QCOMPARE(r.op.boxes.size(), std::size_t(1));
            QVERIFY(r.op.boxes[0].text.rfind("The listening page cannot be offered at " + address, 0) == 0);
            // A failed start turns the setting off in the station's settings, not just in the
            // menu.
            QVERIFY(!r.station.linuxSettings().listeningPage);
        }
        {
            // The port was freed when the socket closed. The page now starts from the settings
            // alone, with no box, and serves "/".
            test::UiRig r([&address](test::UiRig& r) {
                std::ofstream(r.dir / kLinuxSettingsFileName)
                    << "listening_page=on\nlistening_page_address=" << address << "\n";
            });
            QVERIFY(r.op.boxes.empty());
            httplib::Client client("127.0.0.1", port);
            auto page = client.Get("/");
            QVERIFY(page && page->status == 200);
        }
    }

    // Named and numbered devices are checked against one another, and each choice is checked where
    // it lands in the station or the fake sound objects.
    void soundDevicesByName() {
        test::UiRig r(withSoundDevices);
        QMenu* setup = nullptr;
        for (QAction* a : r.window->menuBar()->actions())
            if (a->text() == QStringLiteral("Setup")) setup = a->menu();
        QVERIFY(setup);
        QAction* numbered = itemOf(setup, QStringLiteral("Sound card device > Default (-1)"));
        QAction* pulse = itemOf(setup, QStringLiteral("Sound card device > pulse"));
        QAction* same = itemOf(setup, QStringLiteral("Sound output device > Same as Sound card device"));
        QAction* codec = itemOf(setup, QStringLiteral("Sound output device > USB Audio CODEC: - (hw:1,0)"));
        QVERIFY(numbered && pulse && same && codec);
        // The settings file names no input device, so the numbered "Default (-1)" is ticked and
        // the named "pulse" is not.
        QVERIFY(numbered->isChecked() && !pulse->isChecked());
        QVERIFY(same->isChecked() && !codec->isChecked());
        // The stored output is absent, so the status label names the device that is missing and
        // the fallback that is used instead.
        QCOMPARE(r.station.controls().label(Label::TxStatus).text,
                 std::string(" Sound output not present, using \"Same as Sound card device\": pulse:unplugged"));

        // Ticking a named input unticks the numbered one, which shows both kinds share one
        // exclusive set of ticks.
        pulse->trigger();
        QVERIFY(pulse->isChecked() && !numbered->isChecked());
        // The first text of the device pair is what gets stored, which here is "pulse".
        QCOMPARE(r.station.linuxSettings().inputDevice, std::string("pulse"));
        // The input is opened again by name as soon as it is chosen, and the last opened name is
        // the choice.
        QVERIFY(!r.soundIn.openedNames.empty());  // heard at once
        QCOMPARE(r.soundIn.openedNames.back(), std::string("pulse"));
        codec->trigger();
        QVERIFY(codec->isChecked() && !same->isChecked());
        // The output is chosen by its first text even though the item is titled the same way.
        QCOMPARE(r.soundOut.chosen, std::string("USB Audio CODEC: - (hw:1,0)"));
        numbered->trigger();
        QVERIFY(numbered->isChecked() && !pulse->isChecked());
        // Going back to a numbered device clears the stored name to empty, which is the same state
        // as at start.
        QCOMPARE(r.station.linuxSettings().inputDevice, std::string());
    }

    // No device function is given, so the rig starts with its defaults. Only the popups' own items
    // and states are checked.
    void popupMenusAtStart() {
        test::UiRig r;
        struct Popup {
            const char* name;
            QStringList items;
        };
        // Each popup is found by its object name, and these lists give the items in menu order
        // with their state at start.
        const Popup popups[] = {
            {"waterfallPopup",
             {"Waterfall  AGC", "Waterfall ON", "Copy", "Open with Jp2conv.", "Smoothing", "Tessaro", "ChirpPix",
              "Black and white", "Color"}},
            {"spectrumPopup",
             {"Average", "   Vert. scale :", "Linear", "Log. (60dB range)", "Log. (100dB range)",
              "   FFT  Window :", "   FFT  Window : > Rectangle", "   FFT  Window : > Triangle",
              "   FFT  Window : > Raised Cosine", "   FFT  Window : > Hamming", "   FFT  Window : > Blackmann"}},
            {"oscilloscopePopup", {"Trace color", "Background color", "Sweep time :", "X 1", "X 2", "X 4"}},
            // Nothing received yet: the picture commands wait for a picture.
            {"rxPicturePopup",
             {"Copy  (off)", "Save  (off)", "Open with Jp2conv.  (off)", "Codify for TX  (off)",
              "Split and codify for TX  (off)", "Create waterfall picture  (off)", "Stretch small pictures",
              "Background color"}},
            {"txPicturePopup", {"Save as precoded  (off)", "Stretch small pictures", "Background color"}},
        };
        for (const Popup& p : popups) {
            auto* menu = r.window->findChild<QMenu*>(QString::fromLatin1(p.name));
            // A popup missing under its name fails the test with that name as the message.
            QVERIFY2(menu, p.name);
            QStringList items;
            // walk was given an empty path, so every line starts with " > ". Submenu items keep
            // their parent's title, as in "   FFT  Window : > Rectangle".
            for (const QString& line : walk(menu, QString())) items << line.mid(3);  // without the leading " > "
            compareLines(items, p.items);
        }
    }

    // The waterfall's items show the keys the main window acts on.
    void waterfallItemsShowTheirKeys() {
        test::UiRig r;
        auto* menu = r.window->findChild<QMenu*>(QStringLiteral("waterfallPopup"));
        QVERIFY(menu);
        // Only these items are checked for keys; the rest of the popup may have no shortcut.
        const std::pair<const char*, QKeySequence> keys[] = {
            {"Waterfall  AGC", QKeySequence(Qt::Key_F7)},      {"Waterfall ON", QKeySequence(Qt::Key_F8)},
            {"Smoothing", QKeySequence(Qt::CTRL | Qt::Key_S)}, {"Black and white", QKeySequence(Qt::CTRL | Qt::Key_B)},
            {"Color", QKeySequence(Qt::CTRL | Qt::Key_C)},
        };
        // As in itemOf, the last action with a matching text wins.
        for (const auto& [text, key] : keys) {
            QAction* item = nullptr;
            for (QAction* a : menu->actions())
                if (a->text() == QString::fromLatin1(text)) item = a;
            QVERIFY2(item && item->shortcut() == key, text);
        }
        // F8 from the main window still turns the waterfall off, once.
        QVERIFY(r.station.controls().menu(Menu::WaterfallOn).checked);
        // A shortcut bound to the window only fires while that window is active, so the key click
        // must wait until it is.
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        QTest::keyClick(r.window.get(), Qt::Key_F8);
        // If the press were acted on twice, the waterfall would end up on again and this check
        // would fail.
        QVERIFY(!r.station.controls().menu(Menu::WaterfallOn).checked);
    }

    // The items the operator missed are there and do what they say.
    void replayReceivedAndLoopBackItems() {
        test::UiRig r;
        // This searches every action under the window, menus and popups alike, and returns the
        // first one whose text matches exactly.
        auto item = [&](const QString& text) -> QAction* {
            for (QAction* a : r.window->findChildren<QAction*>())
                if (a->text() == text) return a;
            return nullptr;
        };
        QAction* loop = item(QStringLiteral("Ext./Mix. loop-back test"));
        // The title has one trailing space, which the bar walk shows as three spaces before
        // "(off)".
        QAction* autoRx = item(QStringLiteral("Ext./Mix. loop-back with auto RX "));
        QVERIFY(loop && autoRx);
        // Turning the loop-back test on sets the station's setting and enables the auto RX item,
        // which is off at start.
        loop->trigger();
        QVERIFY(r.station.settings().LoopbackTest);
        QVERIFY(autoRx->isEnabled());
        autoRx->trigger();
        QVERIFY(r.station.settings().LoopbackWithAutoRx && autoRx->isChecked());
        // Turning the test off again disables auto RX, though its tick from the previous step is
        // not checked.
        loop->trigger();
        QVERIFY(!autoRx->isEnabled());

        // A clean reception: "Replay (and recodify) last received file" codes a copy from "tavtemp".
        std::ofstream(r.dir / "note.txt") << "received";
        // The file name is set in both the receive state and the scratch data, so the replay finds
        // a last received file wherever it looks.
        r.station.rx().state().rxFile = "note.txt";
        r.station.scratch().rxFile = "note.txt";
        // Enabling the item in the station's controls is not enough on its own. The Qt action only
        // follows after sync.
        r.station.controls().menu(Menu::ReplayReceived).enabled = true;
        r.window->sync();
        QAction* replay = item(QStringLiteral("Replay (and recodify) last received file"));
        QVERIFY(replay && replay->isEnabled());
        replay->trigger();
        // Coding starts from the copy in "tavtemp", not from the received file itself. The copy
        // must exist and coding must be under way.
        QCOMPARE(r.station.tx().state().txFile, (r.dir / "tavtemp" / "note.txt").string());
        QVERIFY(std::filesystem::exists(r.dir / "tavtemp" / "note.txt"));
        QVERIFY(r.station.flags().codingInProgress);
    }
};

// QTEST_MAIN builds the application and runs every slot of MenuTest. The moc include is needed
// because the Q_OBJECT class sits in this .cpp file.
QTEST_MAIN(MenuTest)
#include "menu_test.moc"
