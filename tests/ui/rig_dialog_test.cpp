// "PTT = CAT (hamlib)" on the screen: the menu item opens the set-up window,
// the search line narrows the model list, a click, a port and a speed, and
// OK ticks the item and shows the dial frequency beside the tabs.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "ui/rig_dialog.h"
#include "ui_rig.h"

using namespace tavolk;

namespace {

// Walks the menu bar to the "Com Port for PTT / Mute" menu and returns its item whose text is
// exactly "PTT = CAT (hamlib)". It returns null if either text is missing, so the first test
// checks the result before using it.
QAction* catItem(QMainWindow& w) {
    for (QAction* top : w.menuBar()->actions())
        if (top->menu() && top->text() == QStringLiteral("Com Port for PTT / Mute"))
            for (QAction* a : top->menu()->actions())
                if (a->text() == QStringLiteral("PTT = CAT (hamlib)")) return a;
    return nullptr;
}

// Returns the first push button among all descendants whose text matches exactly, or null if none
// matches.
QPushButton* buttonNamed(QWidget* w, const QString& text) {
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

}  // namespace

class RigDialogTest : public QObject {
    Q_OBJECT

private slots:
    void chooseARigThroughTheWindow() {
        test::UiRig r;
        QAction* item = catItem(*r.window);
        QVERIFY(item);
        QVERIFY(item->isEnabled());
        QVERIFY(!item->isChecked());
        item->trigger();
        // Triggering the item creates the dialog as a child of the main window, which is why
        // findChild on the window finds it.
        auto* dialog = r.window->findChild<RigDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("PTT = CAT (hamlib)"));
        QVERIFY2(!item->isChecked(), "ticked only by OK");
        auto* list = dialog->findChild<QListWidget*>();
        // Four models are listed before any search text is typed. Typing "yaesu" below narrows the
        // list to one.
        QCOMPARE(list->count(), 4);
        QVERIFY(!buttonNamed(dialog, "OK")->isEnabled());

        // The first line edit is taken as the search box and the second as the port. This depends
        // on the order in which the dialog creates them.
        auto* search = dialog->findChildren<QLineEdit*>().at(0);
        QTest::keyClicks(search, QStringLiteral("yaesu"));
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Yaesu FT-991 (1035)"));
        // Clicks the centre of the item's rectangle in the viewport, so the choice goes through
        // the mouse path. OK becomes enabled only after this click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QVERIFY(buttonNamed(dialog, "OK")->isEnabled());
        auto* port = dialog->findChildren<QLineEdit*>().at(1);
        QTest::keyClicks(port, QStringLiteral("/dev/ttyUSB0"));
        auto* speed = dialog->findChild<QComboBox*>();
        const int at = speed->findData(38400);
        // Requires 38400 to be present and not at index 0.
        QVERIFY(at > 0);
        speed->setCurrentIndex(at);
        // setCurrentIndex does not emit activated, which Qt sends only for user interaction. The
        // test emits it by hand so the dialog reacts as if the operator had chosen the speed.
        emit speed->activated(at);

        if (qEnvironmentVariableIsSet("TAVOLK_SCREENSHOT_WAIT")) QTest::qWait(3000);  // for a look under Xvfb
        QTest::mouseClick(buttonNamed(dialog, "OK"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        // OK stores the choice in two places, the station's Linux settings and the rig's config,
        // and only then ticks the item.
        const LinuxSettings& l = r.station.linuxSettings();
        QVERIFY(l.catPtt);
        QCOMPARE(l.rigModel, 1035);
        QCOMPARE(l.rigPort, std::string("/dev/ttyUSB0"));
        QCOMPARE(l.rigSpeed, 38400);
        QCOMPARE(r.rig.config, (RigConfig{1035, "/dev/ttyUSB0", 38400}));
        QVERIFY(item->isChecked());

        // The dial frequency beside the tabs, once the rig reports one.
        r.rig.frequency = 14074000;
        // rigTick polls the rig for the new frequency, and sync redraws the window from the
        // station. 14074000 Hz divided by 1000 gives 14 074.000 kHz, with a space between
        // thousands.
        r.station.comPort().rigTick();
        r.window->sync();
        bool shown = false;
        for (auto* l : r.window->findChildren<QLabel*>())
            shown = shown || l->text() == QStringLiteral("Dial: 14 074.000 kHz");
        QVERIFY(shown);
    }

    void escapeIsCancel() {
        test::UiRig r;
        catItem(*r.window)->trigger();
        auto* dialog = r.window->findChild<RigDialog*>();
        auto* list = dialog->findChild<QListWidget*>();
        list->setCurrentRow(0);
        // Escape on the dialog cancels it. The row chosen above is dropped, so catPtt stays off
        // and the item stays unticked.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!r.station.linuxSettings().catPtt);
        QVERIFY(!catItem(*r.window)->isChecked());
    }
};

QTEST_MAIN(RigDialogTest)
#include "rig_dialog_test.moc"
