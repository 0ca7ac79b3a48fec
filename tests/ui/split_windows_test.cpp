// The split windows and the text editor in the shell: opened from their menu
// items, drawn from their models, and what the operator does reaches the core.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "ui/split_windows.h"
#include "ui/text_editor_window.h"
#include "ui_rig.h"

using namespace tavolk;

namespace {

// Finds an action by its text anywhere in the window, menus included.
QAction* item(QWidget* window, const QString& text) { return test::actionNamed(window, text); }

// Collects the text of every label in the widget, so a check can look for a text without knowing
// which label holds it.
QStringList labelTexts(QWidget* w) {
    QStringList texts;
    for (QLabel* l : w->findChildren<QLabel*>()) texts << l->text();
    return texts;
}

// Returns the first push button whose text matches exactly, or null.
QPushButton* button(QWidget* w, const QString& text) {
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

}  // namespace

class SplitWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void senderOpensSplitsAndCodes() {
        test::UiRig r;
        // This setting is cleared before splitting. The piece checked below is then named from the
        // source file plus only the NNofMM suffix.
        r.station.settings().AddIdToFileName = false;
        std::filesystem::create_directories(r.dir / "outside");
        // The source is 20000 bytes, and every piece size asserted below adds up to this.
        std::ofstream(r.dir / "outside" / "photo.jpg", std::ios::binary) << std::string(20000, 'p');
        QAction* open = item(r.window.get(), QStringLiteral("SPLIT file / Select piece for TX"));
        QVERIFY(open && open->isEnabled());
        open->trigger();
        auto* w = r.window->findChild<SplitSenderWindow*>();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral(" TAVOLK   Select piece for TX  or  Split new file"));
        QVERIFY(labelTexts(w).contains(QStringLiteral("---")));
        // Queues the path the stubbed file dialog will return, so it must be pushed before "Open
        // New file" is clicked.
        r.op.files.push_back((r.dir / "outside" / "photo.jpg").string());
        QPushButton* openNew = button(w, QStringLiteral("Open New file"));
        QVERIFY(openNew);
        QTest::mouseClick(openNew, Qt::LeftButton);
        // The first split shows two pieces: 11837 + 8163 = 20000.
        QVERIFY(labelTexts(w).contains(QStringLiteral("1 piece of 11837 bytes and last piece of 8163 bytes.")));
        QSpinBox* count = nullptr;
        for (auto* s : w->findChildren<QSpinBox*>())
            if (s->maximum() == 13) count = s;
        QVERIFY(count);
        count->setValue(3);
        // With three pieces: 2 × 7239 + 5522 = 20000.
        QVERIFY(labelTexts(w).contains(QStringLiteral("2 pieces of 7239 bytes and last piece of 5522 bytes.")));
        QPushButton* split = button(w, QStringLiteral("Split and codify !"));
        QVERIFY(split && split->isEnabled());
        QTest::mouseClick(split, Qt::LeftButton);
        // After the click the button is disabled and the wait text is shown. The third piece is
        // already on disk under tx-split, and the coder has been started through the launcher.
        QVERIFY(!split->isEnabled());
        QVERIFY(labelTexts(w).contains(QStringLiteral(" Please wait... Coding pieces.")));
        QVERIFY(std::filesystem::exists(r.dir / "tx-split" / "photo.jpg.03of03"));
        QVERIFY(r.launcher.coderStarted());
        w->grab().save(QStringLiteral("/work/notes/shots-split/offscreen-sender.png"));
    }

    void statusWindowShowsThePieces() {
        test::UiRig r;
        std::filesystem::create_directories(r.dir / "rx-split");
        // Two pieces of a seven-piece set, written as one-byte files. The status window lists one
        // row per file.
        for (const char* p : {"a.zip.01of07", "a.zip.03of07"}) std::ofstream(r.dir / "rx-split" / p) << "z";
        QAction* open = item(r.window.get(), QStringLiteral("Status of splitted RX files"));
        QVERIFY(open);
        open->trigger();
        auto* w = r.window->findChild<SplitStatusWindow*>();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral(" TAVOLK  Received splitted files status"));
        auto* list = w->findChild<QListWidget*>();
        QVERIFY(list);
        QCOMPARE(list->count(), 2);
        // Clicking the second row loads its set into the model. The total of 7 comes from the
        // "of07" suffix, and the labels show the base name a.zip and the 2 pieces present.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(r.station.splitStatus().count(), 7);
        QVERIFY(labelTexts(w).contains(QStringLiteral("a.zip")));
        QVERIFY(labelTexts(w).contains(QStringLiteral("2")));
        QVERIFY(button(w, QStringLiteral("Delete !"))->isEnabled());
    }

    void textEditorTypesAndCodifies() {
        test::UiRig r;
        QAction* open = item(r.window.get(), QStringLiteral("Edit text for TX"));
        QVERIFY(open);
        open->trigger();
        auto* w = r.window->findChild<TextEditorWindow*>();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("TAVOLK   Enter or edit a text to transmit."));
        // Each keystroke reaches the editor model, so after typing, the model holds one line equal
        // to the typed text.
        QTest::keyClicks(w->memo(), QStringLiteral("CQ CQ de test"));
        QCOMPARE(r.station.textEditor().lines(), std::vector<std::string>{"CQ CQ de test"});
        // The Info item is looked up in the editor window's own actions. Triggering it appends
        // text to the memo ending in "My QTH is ...".
        QAction* info = item(w, QStringLiteral(" Info "));
        QVERIFY(info);
        info->trigger();
        QVERIFY(w->memo()->toPlainText().endsWith(QStringLiteral("My QTH is ...")));
        w->grab().save(QStringLiteral("/work/notes/shots-split/offscreen-editor.png"));
        QAction* codify = item(w, QStringLiteral(" Codify for TX "));
        QVERIFY(codify && codify->isEnabled());
        // Codify hides the editor and starts the coder. The item stays disabled as long as the
        // coder is running.
        codify->trigger();
        QVERIFY(!w->isVisible());
        QVERIFY(r.launcher.coderStarted());
        QVERIFY(!codify->isEnabled());  // while the coder runs
    }

    void helpItemsOpenTheirTexts() {
        test::UiRig r;
        // The help file holds UTF-8 bytes and a CRLF ending. The check below compares against the
        // decoded Unicode characters.
        std::ofstream(r.dir / "ajuda.txt") << "Ajuda do operador: recep\xC3\xA7\xC3\xA3o\r\n";
        QAction* pt = item(r.window.get(), QStringLiteral("Portugu\u00eas"));
        QVERIFY(pt);
        pt->trigger();
        QCOMPARE(QString::fromStdString(r.station.helpViewer().caption()), QStringLiteral("TAVOLK   Ajuda"));
        bool shown = false;
        // The help viewer is a separate top-level window among the main window's children and is
        // found by its title. found is true if any text edit in that window contains the accented
        // word.
        for (QWidget* top : r.window->findChildren<QWidget*>())
            if (top->isWindow() && top->isVisible() && top->windowTitle() == QStringLiteral("TAVOLK   Ajuda")) {
                shown = true;
                bool found = false;
                for (auto* t : top->findChildren<QPlainTextEdit*>())
                    found = found || t->toPlainText().contains(QStringLiteral("recep\u00e7\u00e3o"));
                QVERIFY(found);
            }
        QVERIFY(shown);
        QAction* about = item(r.window.get(), QStringLiteral("About..."));
        QVERIFY(about);
        about->trigger();
        // About is checked through its model's visible flag, not through a widget.
        QVERIFY(r.station.aboutWindow().visible());
    }
};

QTEST_MAIN(SplitWindowsTest)
#include "split_windows_test.moc"
