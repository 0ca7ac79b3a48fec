// The main window offscreen: it shows what the station's control model says
// and hands the operator's keys and clicks to the station.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <fstream>

#include "support/decoder_log_fixture.h"
#include "ui/application.h"
#include "ui/com_port_dialog.h"
#include "ui/cpu_speed_window.h"
#include "ui/help_viewer_window.h"
#include "ui/main_window.h"
#include "ui/map_maker_window.h"
#include "ui/mode_window.h"
#include "ui/picture_view_widget.h"
#include "ui/picture_viewer_window.h"
#include "ui/qt_colour.h"
#include "ui/report_chooser_window.h"
#include "ui/tx_picture_widget.h"
#include "ui/waterfall_id_dialog.h"
#include "ui/waterfall_message_dialog.h"
#include "ui_rig.h"

using namespace tavolk;

namespace {

// The mode window's row panel under a row's first value.
QWidget* modeRow(QWidget* modes, const char* mode) {
    // Matches the label's whole text, so "Fenzo 12" would not find "Fenzo 12 (default)". The
    // label's centre is handed to childAt on the mode window, which returns the child found at
    // that point; nullptr when no label has the text.
    for (QLabel* l : modes->findChildren<QLabel*>())
        if (l->text() == QString::fromLatin1(mode)) return modes->childAt(l->geometry().center());
    return nullptr;
}

// Wide enough for its caption in a bold title bar font beside an icon and
// three buttons, so that a window manager does not cut it short.
bool titleFits(QWidget* w) {
    // Title bars commonly draw the caption in bold, so the width is measured with a bold copy of
    // the widget's own font rather than the normal one.
    QFont bold = w->font();
    bold.setBold(true);
    // The 120 px is room for the icon and the three title bar buttons; a caption 300 px wide in
    // bold needs a window at least 420 px wide.
    const int needed = QFontMetrics(bold).horizontalAdvance(w->windowTitle()) + 120;
    if (w->width() >= needed) return true;
    // Printed only on failure, so a failing QVERIFY shows both figures in the test log.
    qWarning("%d wide, %d needed", w->width(), needed);
    return false;
}

}  // namespace

// Each private slot is run as one test. All but the last build their own Rig, which gives a
// station model, the main window built on it and the fakes the tests fill in or read back. Tests
// change the model through the station and call sync where the window must catch up, or drive the
// widgets and read the model.
class MainWindowTest : public QObject {
    Q_OBJECT

    using Rig = test::UiRig;

private slots:
    // Checks the caption, the three tabs, the fixed page size and that every main button exists
    // with the right ones disabled before anything is received.
    void captionTabsAndLayout() {
        // No display name: the window system would add it to every caption.
        setUpApplication();
        // setUpApplication has set the application name.
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("TAVOLK"));
        QCoreApplication::setApplicationName(QStringLiteral("probe"));
        // With no display name set, Qt returns the application name, so "probe" here proves
        // setUpApplication left the display name empty.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
        // Called again to put the name back before the Rig is built, since the name changed above.
        setUpApplication();
        Rig r;
        // The spaces are part of the caption and are compared exactly.
        QCOMPARE(r.window->windowTitle(), QStringLiteral(" TAVOLK  Ver 1.57     NOCALL"));
        QTabBar* tabs = r.window->tabBar();
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("RX"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Scope / Status"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("TX"));
        // The window opens on the middle tab, Scope / Status, not on RX.
        QCOMPARE(tabs->currentIndex(), 1);
        // An exact size: a layout change that grows or shrinks the page fails here.
        QCOMPARE(r.window->centralWidget()->size(), QSize(630, 433));
        // QVERIFY2 prints the caption, so a missing button is named in the failure.
        for (const char* caption :
             {"Record", "Decode", "Suspend", "Z12", "MMK", "BBR", "Transmit", "Tuning", "1750 Hz", "NOCALL"})
            QVERIFY2(r.button(QString::fromLatin1(caption)), caption);
        // Nothing is recorded or received yet, so Transmit and Decode start disabled.
        QVERIFY(!r.button(QStringLiteral("Transmit"))->isEnabled());
        QVERIFY(!r.button(QStringLiteral("Decode"))->isEnabled());

        // Labels read whole from the start.
        QLabel* cursor = nullptr;
        QLabel* level = nullptr;
        // The last label with a matching text wins; each text is expected once.
        for (QLabel* l : r.window->findChildren<QLabel*>()) {
            if (l->text() == QStringLiteral("---     ")) cursor = l;
            if (l->text() == QStringLiteral(" TX wave out level ")) level = l;
        }
        QVERIFY2(cursor, "the cursor frequency reads \"---     \" before the mouse is over a display");
        QVERIFY(level);
        // Fails when the label is narrower than its text in its own font, so the text would be cut
        // off; both widths go into the message.
        QVERIFY2(level->width() >= level->fontMetrics().horizontalAdvance(level->text()),
                 qPrintable(QStringLiteral("%1 px for %2 px of text")
                                .arg(level->width())
                                .arg(level->fontMetrics().horizontalAdvance(level->text()))));
    }

    // A tab change in the widget must reach the model with no sync call.
    void tabClickReachesTheStation() {
        Rig r;
        r.window->tabBar()->setCurrentIndex(0);
        QCOMPARE(r.station.controls().tab, Tab::Rx);
    }

    // Suspend is a toggle. The click stops capture and the caption becomes Restore. F4 turns it
    // back.
    void suspendButtonAndF4() {
        Rig r;
        QToolButton* suspend = r.button(QStringLiteral("Suspend"));
        QVERIFY(suspend);
        // Checked, relabelled, Record disabled and captureStopped are all read straight after the
        // click, so the click acts on the model at once.
        QTest::mouseClick(suspend, Qt::LeftButton);
        QCOMPARE(suspend->text(), QStringLiteral("Restore"));
        QVERIFY(suspend->isChecked());
        QVERIFY(!r.button(QStringLiteral("Record"))->isEnabled());
        QVERIFY(r.station.flags().captureStopped);
        // Key events go to the active window, so F4 is sent only after the window is really
        // active; without the wait the key could be lost.
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        QTest::keyClick(r.window.get(), Qt::Key_F4);
        QCOMPARE(suspend->text(), QStringLiteral("Suspend"));
        QVERIFY(!suspend->isChecked());
        QVERIFY(r.button(QStringLiteral("Record"))->isEnabled());
        // Two starts by now: the restore has started capture again.
        QCOMPARE(r.soundIn.starts, 2);
    }

    // A menu choice changes a setting, the item gets its tick and the status label shows the new
    // limit.
    void menuTicksFollowTheModel() {
        Rig r;
        QAction* limit1 = nullptr;
        // Actions are found by their text alone; the last match is kept.
        for (QAction* a : r.window->findChildren<QAction*>())
            if (a->text() == QStringLiteral("1 mn")) limit1 = a;
        QVERIFY(limit1);
        limit1->trigger();
        QVERIFY(limit1->isChecked());
        // The value the settings take for the "1 mn" choice.
        QCOMPARE(r.station.settings().RecordTimeLimit, 646);
        bool found = false;
        for (QLabel* l : r.window->findChildren<QLabel*>())
            found = found || l->text() == QStringLiteral(" Rec.time limit: 1 mn");
        QVERIFY(found);
    }

    // A received picture lands on the RX tab, drawn from the file; a click
    // opens it in the picture viewer at true size.
    void receivedPictureShowsOnTheRxTab() {
        // A 640 x 480 gradient: red from 0 at x 0 to 255 at x 639, green from 0 at y 0 to 255 at y
        // 479, blue fixed at 128. Known values at known points let the drawn result be checked
        // after scaling.
        Rig r;
        Bitmap pic = Bitmap::rgb(640, 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                std::uint8_t* p = pic.row(y) + 3 * x;
                p[0] = std::uint8_t(x * 255 / 639);
                p[1] = std::uint8_t(y * 255 / 479);
                p[2] = 128;
            }
        // Saved into the rig's folder under the name the RX state gives next.
        r.station.pictureFiles().save(pic, r.dir / "pic.png");
        // The RX state is filled in as a finished reception of pic.png would leave it;
        // showReceivedFile reads it from there.
        RxState& rx = r.station.rx().state();
        rx.rxFile = "pic.png";
        rx.rxType = "PNG";
        rx.receptionStatus = "  0 bad";
        r.station.flags().decodeFinished = true;
        r.station.receivedFiles().showReceivedFile();
        // Decoded on the window's worker, drawn when it is done.
        QTRY_VERIFY(r.station.receivedFiles().picture().hasPicture());
        r.window->sync();
        // Showing a received picture switches to the RX tab.
        QCOMPARE(r.window->tabBar()->currentIndex(), 0);
        auto* view = r.window->findChild<PictureViewWidget*>();
        QVERIFY(view && view->isVisible());
        // 381 x 240 is the page; keeping the 4:3 shape at height 240 gives 240 * 640 / 480 = 320
        // px wide.
        QCOMPARE(view->size(), QSize(381, 240));  // the whole RX page
        const QImage shown = view->grab().toImage();
        // Scaled into the page, aspect kept: 320 x 240, red growing to the right, green downwards.
        QVERIFY(qRed(shown.pixel(2, 2)) < 40);
        QVERIFY(qRed(shown.pixel(316, 2)) > 200);
        QVERIFY(qGreen(shown.pixel(2, 237)) > 200);
        QVERIFY(qBlue(shown.pixel(160, 120)) > 100 && qBlue(shown.pixel(160, 120)) < 156);
        // An optional screenshot, saved only when the variable is set.
        if (const QByteArray shot = qgetenv("TAVOLK_SCREENSHOT"); !shot.isEmpty())
            r.window->grab().save(QString::fromLocal8Bit(shot));
        // Any point on the picture is a click; the model counts one request to show it.
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(r.station.pictureViewer().showRequests(), 1u);
        auto* viewer = r.window->findChild<PictureViewerWindow*>();
        QVERIFY(viewer && viewer->isVisible());
        // The viewer caption gives the file name and the picture's size, and the window opens at
        // that size.
        QCOMPARE(viewer->windowTitle(), QStringLiteral("pic.png  640x480"));
        QCOMPARE(viewer->size(), QSize(640, 480));
        // "Sizeable", wider than the picture: 400 x 300 in the middle, the
        // window's colour on both sides.
        r.station.pictureViewer().showSizeable();
        r.window->sync();
        viewer->resize(640, 300);
        // The resize may take effect later, so the size is polled before grabbing.
        QTRY_COMPARE(viewer->size(), QSize(640, 300));
        const QImage sized = viewer->grab().toImage();
        const QRgb around = viewer->palette().color(QPalette::Window).rgb();
        QCOMPARE(sized.pixel(60, 150), around);
        QCOMPARE(sized.pixel(580, 150), around);
        QVERIFY(sized.pixel(125, 150) != around);
        QVERIFY(sized.pixel(515, 150) != around);
        if (const QByteArray shots = qgetenv("TAVOLK_SHOTS"); !shots.isEmpty())
            sized.save(QString::fromLocal8Bit(shots) + QStringLiteral("/viewer-sizeable.png"));
    }
    // Two corrupt receptions of one file: the first is stored ("OK !"), the
    // second offers "TRY TO REPAIR !", which mends the file and closes the
    // window; the report of the first stays for the BBR chooser.
    void mapMakerWindowAndReportChooser() {
        // Builds 900 bytes of a to z over and over; each reception below is a copy with some
        // blocks overwritten.
        Rig r;
        std::string good(900, '\0');
        for (std::size_t i = 0; i < good.size(); ++i) good[i] = char('a' + i % 26);
        // marks has one character per block; any block after the first whose mark is not '+' is
        // filled with '#'. Block k covers 274k - 12 up to 274(k + 1) - 12, cut at 900: for "+-++"
        // only bytes 262 to 535 are damaged; for "++-+" bytes 536 to 809.
        auto receive = [&](const std::string& marks) {
            std::string copy = good;
            // k starts at 1, so the first block is never damaged whatever its mark is.
            for (std::size_t k = 1; k < marks.size(); ++k)
                if (marks[k] != '+')
                    for (std::size_t i = 274 * k - 12; i < std::min<std::size_t>(900, 274 * (k + 1) - 12); ++i)
                        copy[i] = '#';
            // A temporary stream closes at the end of the statement, so the file is complete
            // before MMK reads it.
            std::ofstream(r.dir / "pic.jp2", std::ios::binary) << copy;
            std::ofstream log(r.dir / "wkqv.txt", std::ios::binary);
            // The decoder log is written with CRLF line ends, one line per string from the
            // fixture, and closes when the lambda returns.
            for (const std::string& line : test::decoderLog({.marks = marks})) log << line << "\r\n";
            r.station.rx().state().rxFile = "pic.jp2";
        };
        auto* window = r.window->findChild<MapMakerWindow*>();
        QVERIFY(window);
        // Returns nullptr when no button has the text; the checks below then dereference it, so a
        // missing button fails by crashing.
        auto pushButton = [&](QWidget* in, const QString& text) -> QPushButton* {
            for (auto* b : in->findChildren<QPushButton*>())
                if (b->text() == text) return b;
            return nullptr;
        };

        // Cleared so that nothing is opened on its own and the test drives MMK itself.
        r.station.settings().OpenMapMakerOrBbr = false;  // the operator works the window by hand
        receive("+-++");
        // MMK is clicked on the model; the window appears only after sync.
        r.station.mapMaker().clickMmk();
        r.window->sync();
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(),
                 QStringLiteral(" MAP-MAKER (Program to repair corrupt files sent in RDFT format)"));
        // The first copy has nothing to repair from, so only OK is offered.
        QVERIFY(pushButton(window, QStringLiteral("OK !"))->isVisible());
        QVERIFY(!pushButton(window, QStringLiteral("TRY TO REPAIR !"))->isVisible());
        auto* pages = window->findChild<QStackedWidget*>();
        QCOMPARE(pages->currentIndex(), 0);
        // The first page of the report is plain text and names the received file.
        const QString page1 = qobject_cast<QPlainTextEdit*>(pages->currentWidget())->toPlainText();
        QVERIFY2(page1.contains(QStringLiteral("Name of the Transmitted File is: pic.jp2")), qPrintable(page1));
        QTest::mouseClick(pushButton(window, QStringLiteral("Switch Report Pages")), Qt::LeftButton);
        QCOMPARE(pages->currentIndex(), 1);
        QTest::mouseClick(pushButton(window, QStringLiteral("OK !")), Qt::LeftButton);
        QVERIFY(!window->isVisible());

        // The second copy is damaged in block 2 only; the first was damaged in block 1 only, so
        // between them every block has a good copy, and repair is offered.
        receive("++-+");
        r.station.mapMaker().clickMmk();
        r.window->sync();
        QVERIFY(window->isVisible());
        QVERIFY(pushButton(window, QStringLiteral("TRY TO REPAIR !"))->isVisible());
        if (const QByteArray shot = qgetenv("TAVOLK_SCREENSHOT_MAPMAKER"); !shot.isEmpty())
            window->grab().save(QString::fromLocal8Bit(shot));
        QTest::mouseClick(pushButton(window, QStringLiteral("TRY TO REPAIR !")), Qt::LeftButton);
        QVERIFY(!window->isVisible());
        // After the repair the RX status line reports the mended file.
        QCOMPARE(r.station.controls().label(Label::RxStatus).text,
                 std::string(" The data file has been fixed and contains NO errors !"));

        // The report of the first copy is still there to be sent.
        r.station.badBlockReport().clickBbr();
        r.window->sync();
        auto* chooser = r.window->findChild<ReportChooserWindow*>();
        QVERIFY(chooser && chooser->isVisible());
        QCOMPARE(chooser->windowTitle(), QStringLiteral("BBR  Bad Block Report"));
        auto* list = chooser->findChild<QListWidget*>();
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("pic.jp2.bbr"));
        QTest::mouseClick(pushButton(chooser, QStringLiteral("Cancel")), Qt::LeftButton);
        QVERIFY(!chooser->isVisible());
    }
    // "MapMaker log files" shows the chosen log in a fixed-pitch font, so the
    // columns of its block lines stand one under the other.
    void mapMakerLogInAFixedFont() {
        // The log is written with two block lines; the viewer must keep their columns aligned.
        Rig r;
        const auto log = r.dir / "corrupt-#1" / "pic.jp2.log";
        std::ofstream(log) << "  0  at      0  len 274   ||     +\r\n  1  at    274  len 274   ||     -\r\n";
        // The path pushed here is the file the menu item goes on to show, as its caption below
        // confirms.
        r.op.files.push_back(log.string());
        QAction* item = nullptr;
        for (QAction* a : r.window->findChildren<QAction*>())
            if (a->text() == QStringLiteral("MapMaker log files")) item = a;
        QVERIFY(item);
        item->trigger();
        auto* viewer = r.window->findChild<HelpViewerWindow*>();
        QVERIFY(viewer && viewer->isVisible());
        // The caption carries the full path of the chosen log.
        QCOMPARE(viewer->windowTitle(), QStringLiteral("TAVOLK Log file : ") + QString::fromStdString(log.string()));
        QVERIFY(viewer->text().contains(QStringLiteral("len 274   ||     -")));
        auto* text = viewer->findChild<QPlainTextEdit*>();
        QVERIFY(text);
        // fixedPitch as reported by QFontInfo; the family is printed on failure.
        QVERIFY2(QFontInfo(text->font()).fixedPitch(), qPrintable(QFontInfo(text->font()).family()));
        // Checks the font as drawn: a narrow and a wide letter must have the same advance.
        QCOMPARE(text->fontMetrics().horizontalAdvance(QStringLiteral("i")),
                 text->fontMetrics().horizontalAdvance(QStringLiteral("W")));
    }

    // "CPU cod/decod speed info" opens the window with the station's figures.
    void cpuSpeedInfoWindow() {
        // The figures are set on the model before the window opens, and the window reads them.
        Rig r;
        r.station.flags().CpuMhz = 2793.4;
        r.station.settings().CodingSpeed = 350;
        r.station.settings().DecodingSpeed = 0;
        QAction* item = nullptr;
        for (QAction* a : r.window->findChildren<QAction*>())
            if (a->text() == QStringLiteral("CPU cod/decod speed info")) item = a;
        QVERIFY(item);
        item->trigger();
        auto* window = r.window->findChild<CpuSpeedWindow*>();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral(" TAVOLK   CPU speed info"));
        QStringList texts;
        for (QLabel* l : window->findChildren<QLabel*>()) texts << l->text();
        // 2793.4 MHz must show as "2790 MHz", a multiple of ten; the joined list of every label is
        // printed on failure.
        QVERIFY2(texts.contains(QStringLiteral("2790 MHz")), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(texts.contains(QStringLiteral("350")));
        // A decoding speed of 0 shows as "---", not "0".
        QVERIFY(texts.contains(QStringLiteral("---")));
    }
    // "Com Port = ..." opens "Select Com Port:" over the main window; a port
    // clicked in the list applies at once, "Disabled" closes the port, and
    // Escape is Cancel: the name and open state come back.
    void comPortWindow() {
        // Two fake ports are listed, and the port is opened from the stored settings before the
        // dialog is shown.
        Rig r;
        r.serial.ports = {"/dev/ttyS0", "/dev/ttyUSB0"};
        r.station.settings().ComPortEnabled = true;
        r.station.comPort().reopenIfEnabled();
        QVERIFY(r.serial.isOpen());
        QAction* item = nullptr;
        for (QAction* a : r.window->findChildren<QAction*>())
            if (a->text().startsWith(QStringLiteral("Com Port = "))) item = a;
        QVERIFY(item);
        item->trigger();
        auto* dialog = r.window->findChild<ComPortDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Com Port:"));
        // The dialog blocks every other window of the application while it is open.
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        auto* list = dialog->findChild<QListWidget*>();
        QVERIFY(list);
        // Each port once, by its device: the stored "COM1" is /dev/ttyS0.
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("/dev/ttyUSB0"));
        // The stored port is selected when the dialog opens, and OK starts disabled.
        QCOMPARE(list->currentItem()->text(), QStringLiteral("/dev/ttyS0"));
        QPushButton* ok = nullptr;
        for (auto* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("OK")) ok = b;
        QVERIFY(ok && !ok->isEnabled());

        // visualItemRect is in viewport coordinates, so the click goes to the viewport at the
        // row's centre.
        const QRect row = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        // The chosen port is stored and opened at once, before OK; that enables OK.
        QCOMPARE(r.station.settings().ComPortName, std::string("/dev/ttyUSB0"));
        QCOMPARE(r.serial.opened.back(), std::string("/dev/ttyUSB0"));
        QVERIFY(ok->isEnabled());
        auto* disabled = dialog->findChild<QCheckBox*>();
        QVERIFY(disabled && disabled->text() == QStringLiteral("Disabled"));
        // Ticking Disabled closes the open port.
        disabled->click();
        QVERIFY(!r.serial.isOpen());

        // Escape undoes both the port change and Disabled: the stored name is COM1 again, the port
        // is open again and the box is clear. The model's dialog is hidden as well as the widget.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!r.station.comPort().dialog().visible());
        QCOMPARE(r.station.settings().ComPortName, std::string("COM1"));
        QVERIFY(r.serial.isOpen());
        QVERIFY(!disabled->isChecked());
    }
    // "Create waterfall message" opens the message window; typing a line
    // gives the next one.
    void waterfallMessageWindow() {
        // Opens the message window from the menu and types into its first line.
        Rig r;
        QAction* item = nullptr;
        for (QAction* a : r.window->findChildren<QAction*>())
            if (a->text() == QStringLiteral("Create waterfall message")) item = a;
        QVERIFY(item);
        item->trigger();
        auto* dialog = r.window->findChild<WaterfallMessageDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("TAVOLK     Create new waterfall message"));
        // Checks that the caption will not be cut short in the title bar.
        QVERIFY(titleFits(dialog));
        const auto edits = dialog->findChildren<QLineEdit*>();
        // Four line edits; the second stays disabled until the first has text.
        QCOMPARE(edits.size(), 4);
        QVERIFY(!edits[1]->isEnabled());
        QTest::keyClicks(edits[0], QStringLiteral("CQ DX"));
        // Each key goes to the model as it is typed; no sync is needed before reading it.
        QCOMPARE(r.station.msgWindow().view().lines[0].edit, std::string("CQ DX"));
        QVERIFY(edits[1]->isEnabled());
        if (const QByteArray shot = qgetenv("TAVOLK_SCREENSHOT_WFMSG"); !shot.isEmpty())
            dialog->grab().save(QString::fromLocal8Bit(shot));
    }
    // A window's change reaches the main window through its model alone:
    // the call typed in the ID window is on the Call button at once, and the
    // mode clicked in the mode window on the mode button, which closes it.
    void windowChangesShowInTheMainWindow() {
        // Both windows are driven only through their own widgets; the main window's button and
        // caption must follow.
        Rig r;
        QAction* item = nullptr;
        for (QAction* a : r.window->findChildren<QAction*>())
            if (a->text() == QStringLiteral("Enter CALL and Create Waterfall ID")) item = a;
        QVERIFY(item);
        item->trigger();
        auto* id = r.window->findChild<WaterfallIdDialog*>();
        QVERIFY(id && id->isVisible());
        QCOMPARE(id->windowTitle(), QStringLiteral("  Waterfall  ID -  CALL"));
        QVERIFY(titleFits(id));
        // Typing "ea1/p" gives a button "EA1-P": the call is shown upper case, with the slash as a
        // hyphen.
        QTest::keyClicks(id->findChild<QLineEdit*>(), QStringLiteral("ea1/p"));
        QVERIFY(r.button(QStringLiteral("EA1-P")));
        id->close();
        // Closing the widget also hides the model's window, and the main caption now ends with the
        // new call.
        QVERIFY(!r.station.idWindow().visible());
        QCOMPARE(r.window->windowTitle(), QStringLiteral(" TAVOLK  Ver 1.57     EA1-P"));
        // For a screenshot the window is shown again through the model, grabbed and closed through
        // the model.
        if (const QByteArray shot = qgetenv("TAVOLK_SCREENSHOT_ID"); !shot.isEmpty()) {
            r.station.idWindow().show();
            id->grab().save(QString::fromLocal8Bit(shot));
            r.station.idWindow().FormClose();
        }

        // The mode button opens the mode window; a click on a row picks that mode and closes it.
        QTest::mouseClick(r.button(QStringLiteral("Z12")), Qt::LeftButton);
        auto* modes = r.window->findChild<ModeWindow*>();
        QVERIFY(modes && modes->isVisible());
        QWidget* fenzo14 = modeRow(modes, "Fenzo 14");
        QVERIFY(fenzo14);
        QTest::mouseClick(fenzo14, Qt::LeftButton);
        QVERIFY(!modes->isVisible());
        QVERIFY(r.button(QStringLiteral("Z14")));
    }

    // Every value of the mode window stands under its column's caption; the
    // row of the mode in use is lime, the row under the mouse aqua, and only
    // that one.
    void modeWindowColumnsAndRows() {
        // Checks each value's place under its column, then how the rows are coloured by mode in
        // use and by mouse.
        Rig r;
        QTest::mouseClick(r.button(QStringLiteral("Z12")), Qt::LeftButton);
        auto* modes = r.window->findChild<ModeWindow*>();
        QVERIFY(modes && modes->isVisible());
        QCOMPARE(modes->windowTitle(), QStringLiteral("  TAVOLK    TX RDFT modes   Click to select"));
        // Lets pending events run so the labels have their final geometry before it is read.
        QApplication::processEvents();
        // Returns the nth label, counting from 0 in findChildren order, whose text matches; nth
        // only counts down on a match, because && stops first on a text that differs.
        auto label = [&](const char* text, int nth = 0) -> QLabel* {
            for (QLabel* l : modes->findChildren<QLabel*>())
                if (l->text() == QString::fromLatin1(text) && nth-- == 0) return l;
            return nullptr;
        };
        const char* columns[] = {"Mode",
                                 "Carriers",
                                 "Redund. (%)",
                                 "Bandwidth (Hz)",
                                 "Interleave",
                                 "Bit rate (bits/sec)",
                                 "Symbol rate (Baud)"};
        // Five rows of seven values, one per column caption, in the order the window lists them.
        const char* rows[5][7] = {
            {"Fenzo 11", "8", "10", "1840", "None", "866", "122.5"},
            {"Fenzo 12 (default)", "8", "20", "1840", "None", "765", "122.5"},
            {"Fenzo 13", "8", "40", "1840", "None", "563", "122.5"},
            {"Fenzo 14", "8", "70", "1840", "None", "291", "122.5"},
            {"Fenzo 15 (weak)", "9", "100", "560", "None", "229", "45.5"},
        };
        for (int c = 0; c < 7; ++c) {
            QLabel* caption = label(columns[c]);
            QVERIFY2(caption, columns[c]);
            const QRect under = caption->geometry();
            for (int row = 0; row < 5; ++row) {
                // Repeated values ("8", "1840") are found in row order.
                int nth = 0;
                for (int before = 0; before < row; ++before)
                    nth += QString::fromLatin1(rows[before][c]) == rows[row][c];
                QLabel* value = label(rows[row][c], nth);
                QVERIFY2(value, rows[row][c]);
                const QRect at = value->geometry();
                // Passes when the value's centre lies within the caption's left and right edges
                // and the value starts below the caption.
                QVERIFY2(
                    at.center().x() >= under.left() && at.center().x() <= under.right() && at.top() > under.bottom(),
                    qPrintable(QStringLiteral("%1 at x %2, %3 spans %4..%5")
                                   .arg(QString::fromLatin1(rows[row][c]))
                                   .arg(at.center().x())
                                   .arg(QString::fromLatin1(columns[c]))
                                   .arg(under.left())
                                   .arg(under.right())));
            }
        }
        // A last line for modes not yet offered.
        QVERIFY(label("Future modes ..."));

        // A row's colour is read from its palette's Window role.
        auto colour = [](QWidget* row) { return row->palette().color(QPalette::Window); };
        const QColor lime(0, 255, 0), aqua(0, 255, 255);
        QWidget* row12 = modeRow(modes, "Fenzo 12 (default)");
        QWidget* row13 = modeRow(modes, "Fenzo 13");
        QWidget* row14 = modeRow(modes, "Fenzo 14");
        QVERIFY(row12 && row13 && row14);
        // Fenzo 12 is the mode in use at start, so its row is lime before the mouse moves.
        QCOMPARE(colour(row12), lime);
        // The mouse as the window system moves it: out of one row, into the next.
        auto moveOnto = [](QWidget* from, QWidget* to) {
            if (from) {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(from, &leave);
            }
            const QPointF at(20, to->height() / 2);
            QEnterEvent enter(at, to->mapTo(to->window(), at), to->mapToGlobal(at));
            QApplication::sendEvent(to, &enter);
            QMouseEvent move(QEvent::MouseMove, at, to->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(to, &move);
        };
        moveOnto(nullptr, row13);
        QCOMPARE(colour(row13), aqua);
        QCOMPARE(colour(row12), lime);
        // A row neither in use nor under the mouse has the button face colour.
        QCOMPARE(colour(row14), toQColor(Colour::ButtonFace));
        moveOnto(row13, row14);
        QCOMPARE(colour(row14), aqua);
        // Leaving a row takes its aqua away; only the row under the mouse is aqua.
        QCOMPARE(colour(row13), toQColor(Colour::ButtonFace));
        QTest::mouseClick(row13, Qt::LeftButton, {}, QPoint(20, row13->height() / 2));
        QVERIFY(!modes->isVisible());
        QVERIFY(r.button(QStringLiteral("Z13")));
        // TxMode becomes "40", the same text as Fenzo 13's redundancy in the table above.
        QCOMPARE(r.station.settings().TxMode, std::string("40"));
    }

    // Both picture panels take the colour of the settings; "Background color"
    // of either popup menu changes both.
    void picturePanelsTakeTheSettingsColour() {
        // Both panels start in the colour from the settings; one menu choice then changes both,
        // and a picture smaller than the panel shows that colour around it.
        Rig r;
        auto* rx = r.window->findChild<PictureViewWidget*>();
        auto* tx = r.window->findChild<TxPictureWidget*>();
        QVERIFY(rx && tx);
        r.window->tabBar()->setCurrentIndex(0);
        // The colour value as the settings hold it, turned into a QColor.
        const QColor grey = toQColor(8421504);
        auto middle = [](QWidget* w) { return w->grab().toImage().pixelColor(w->width() / 2, w->height() / 2); };
        // The tx panel is read at a corner and the rx panel in the middle.
        auto corner = [](QWidget* w) { return w->grab().toImage().pixelColor(2, 2); };
        QCOMPARE(middle(rx), grey);
        QCOMPARE(corner(tx), grey);  // nothing to send yet: the panel, no white box

        // Finds a menu by object name and its "Background color" item; with no such menu the list
        // is empty and nullptr comes back.
        auto popup = [&](const char* name) {
            auto* m = r.window->findChild<QMenu*>(QString::fromLatin1(name));
            QAction* item = nullptr;
            for (QAction* a : m ? m->actions() : QList<QAction*>{})
                if (a->text() == QStringLiteral("Background color")) item = a;
            return item;
        };
        QAction* rxItem = popup("rxPicturePopup");
        QAction* txItem = popup("txPicturePopup");
        QVERIFY(rxItem && txItem && rxItem->isEnabled() && txItem->isEnabled());
        // The colour queued here is the answer to the colour prompt raised by the next trigger.
        r.op.colours.push_back(rgb(0x20, 0x40, 0x80));
        txItem->trigger();
        // The choice is stored in the settings and both panels are redrawn in it, though only the
        // tx item was used.
        QCOMPARE(r.station.settings().PictureBackground, std::int64_t(rgb(0x20, 0x40, 0x80)));
        QCOMPARE(middle(rx), QColor(0x20, 0x40, 0x80));
        QCOMPARE(corner(tx), QColor(0x20, 0x40, 0x80));
        // Nothing is queued now, so this prompt returns no colour.
        rxItem->trigger();  // cancelled: the colour stays
        QCOMPARE(corner(tx), QColor(0x20, 0x40, 0x80));

        // Around a small picture shown at its own size, the panel's colour.
        Bitmap pic = Bitmap::rgb(40, 30);
        // A plain red 40 x 30 picture.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                std::uint8_t* p = pic.row(y) + 3 * x;
                p[0] = 255;
                p[1] = p[2] = 0;
            }
        r.station.pictureFiles().save(pic, r.dir / "small.png");
        RxState& state = r.station.rx().state();
        state.rxFile = "small.png";
        state.rxType = "PNG";
        state.receptionStatus = "  0 bad";
        // Shown the same way as a finished reception, through the RX state.
        r.station.receivedFiles().showReceivedFile();
        // Decoded on the window's worker, drawn when it is done.
        QTRY_VERIFY(r.station.receivedFiles().picture().hasPicture());
        r.window->sync();
        const QImage shown = rx->grab().toImage();
        // Red at (10, 10) and the panel colour at (200, 200): the picture is drawn near the top
        // left at its own size, not scaled up to the page.
        QCOMPARE(shown.pixelColor(10, 10), QColor(255, 0, 0));
        QCOMPARE(shown.pixelColor(200, 200), QColor(0x20, 0x40, 0x80));
    }

    // A picture replaced by another of its size (a damaged copy by the mended
    // one) while the widget was not drawn in between: the new one is drawn.
    void aMendedPictureIsDrawnInPlaceOfTheDamagedOne() {
        // A bare model and widget, no Rig: only the drawing path is tested.
        PictureView view;
        PictureViewWidget widget(view);
        widget.resize(64, 48);
        // Builds a 64 x 48 picture with the given red and no green or blue, the same size as the
        // widget.
        auto filled = [](std::uint8_t red) {
            Bitmap b = Bitmap::rgb(64, 48);
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) {
                    std::uint8_t* p = b.row(y) + 3 * x;
                    p[0] = red;
                    p[1] = p[2] = 0;
                }
            return b;
        };
        view.show(filled(10));
        widget.refresh();
        QCOMPARE(widget.grab().toImage().pixelColor(32, 24).red(), 10);
        // clear and show with no refresh between them, so the widget sees only a picture of the
        // same size replacing another.
        view.clear();            // the damaged picture goes ...
        view.show(filled(250));  // ... and the mended one comes before the next drawing
        widget.refresh();
        // Red must be 250: a widget that kept its last drawing because the size had not changed
        // would still read 10.
        QCOMPARE(widget.grab().toImage().pixelColor(32, 24).red(), 250);
    }
};

// QTEST_MAIN creates the application object and runs each private slot in turn; the moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
