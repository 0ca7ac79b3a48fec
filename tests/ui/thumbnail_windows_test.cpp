// The thumbnail windows in the shell: opened from the "Thumbn." menu, their
// pictures made on the worker thread behind placeholders, the paging buttons,
// the popup menu of a slot, and the menu switched off while recording.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "imaging/picture_files.h"
#include "ui/thumbnail_window.h"
#include "ui_rig.h"

using namespace tavolk;
namespace fs = std::filesystem;

namespace {

QAction* menuItem(QWidget* window, const QString& text) { return test::actionNamed(window, text); }

// Searches only the top-level entries of the menu bar, unlike menuItem. It returns the menu's own
// action, whose enabled state the recording test checks.
QAction* barItem(QMainWindow* window, const QString& text) {
    for (QAction* a : window->menuBar()->actions())
        if (a->text() == text) return a;
    return nullptr;
}

void writePicture(const fs::path& file, int ageSeconds, std::uint8_t shade) {
    // Draws a 160 × 120 RGB picture whose colours depend on shade, so each file differs. It then
    // sets the file's modification time ageSeconds into the past, and the windows order pictures
    // by that time.
    Bitmap b = Bitmap::rgb(160, 120);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            // Each pixel is three bytes in a row. The uint8_t casts wrap, so shade + x above 255
            // starts again from 0.
            std::uint8_t* p = b.row(y) + 3 * x;
            p[0] = std::uint8_t(shade + x);
            p[1] = std::uint8_t(y * 2);
            p[2] = std::uint8_t(255 - shade);
        }
    PictureFiles{}.save(b, file);
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
}

// Several ThumbnailWindow children can exist at once, so the right one is matched by the address
// of its model.
ThumbnailWindow* windowOf(QWidget* main, const ThumbnailBrowser& model) {
    for (auto* w : main->findChildren<ThumbnailWindow*>())
        if (&w->model() == &model) return w;
    return nullptr;
}

QStringList labelTexts(QWidget* w) {
    QStringList texts;
    for (QLabel* l : w->findChildren<QLabel*>()) texts << l->text();
    return texts;
}

// Keeps a window up for a screenshot when TAVOLK_HOLD_MS is set.
void hold() {
    // Waits the given number of milliseconds. A value that atoi cannot read gives 0, which means
    // no wait.
    if (const char* ms = std::getenv("TAVOLK_HOLD_MS")) QTest::qWait(std::atoi(ms));
}

}  // namespace

class ThumbnailWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void rxHistoryPagesAndItsMenu() {
        test::UiRig r;
        // Ages are 1000 − 10·i seconds, so rx40 is the newest and rx00 the oldest. 41 pictures at
        // 20 slots per page make pages of 20, 20 and 1.
        for (int i = 0; i < 41; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "rx%02d.bmp", i);
            writePicture(r.dir / "autosave" / name, 1000 - i * 10, std::uint8_t(i * 6));
        }
        QAction* open = menuItem(r.window.get(), QStringLiteral("Thumbnails of autosave folder  (RX history)"));
        QVERIFY(open && open->isEnabled());
        open->trigger();
        auto* w = windowOf(r.window.get(), r.station.rxThumbnails());
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Thumbnails of autosave folder   ( RX history )"));
        QCOMPARE(int(w->slotWidgets().size()), 20);
        // Pictures arrive from the worker thread; placeholders until then.
        QTRY_VERIFY_WITH_TIMEOUT(r.station.rxThumbnails().loading() == 0, 10000);
        QCOMPARE(w->slotWidgets()[0]->caption(), QStringLiteral("rx40.bmp"));
        QVERIFY(!w->slotWidgets()[0]->placeholder());
        // The thumbnail is scaled to kThumbWidth, not kept at the file's 160 pixels.
        QCOMPARE(w->slotWidgets()[0]->image().width(), ThumbnailBrowser::kThumbWidth);
        QVERIFY(labelTexts(w).contains(QStringLiteral("Page 1 of 3")));
        QVERIFY(labelTexts(w).contains(QStringLiteral("41 pictures")));
        // The page box counts as "Page 1 of 3" does.
        auto* page = w->findChild<QSpinBox*>();
        QVERIFY(page);
        QCOMPARE(page->value(), 1);
        QCOMPARE(page->minimum(), 1);
        QCOMPARE(page->maximum(), 3);
        if (const char* shots = std::getenv("TAVOLK_SHOTS"))
            w->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/rx-history.png"));
        hold();

        QToolButton* last = nullptr;
        for (auto* b : w->findChildren<QToolButton*>())
            if (b->toolTip() == QStringLiteral("Last page")) last = b;
        QVERIFY(last && last->isEnabled());
        // "Last page" jumps to page 3, and the spin box follows the label. setValue then emits
        // valueChanged, which moves the window to page 2.
        QTest::mouseClick(last, Qt::LeftButton);
        QVERIFY(labelTexts(w).contains(QStringLiteral("Page 3 of 3")));
        QCOMPARE(page->value(), 3);
        page->setValue(2);  // typed or stepped in the box
        QVERIFY(labelTexts(w).contains(QStringLiteral("Page 2 of 3")));
        // On the last page the button disables itself. Page 3 holds only rx00, the oldest picture,
        // so slot 1 has an empty caption.
        QTest::mouseClick(last, Qt::LeftButton);
        QVERIFY(!last->isEnabled());
        // Changing the page starts new loads on the worker, so the test waits again before reading
        // the captions.
        QTRY_VERIFY_WITH_TIMEOUT(r.station.rxThumbnails().loading() == 0, 10000);
        QCOMPARE(w->slotWidgets()[0]->caption(), QStringLiteral("rx00.bmp"));
        QCOMPARE(w->slotWidgets()[1]->caption(), QString());

        // The popup menu of the slot under the mouse.
        QTest::mouseMove(w->slotWidgets()[0]);
        // Sets the hovered slot on the model directly. makePopupMenu builds the menu for that slot
        // and returns it to the caller, which deletes it at the end.
        r.station.rxThumbnails().hoverSlot(0);
        QMenu* menu = w->makePopupMenu();
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) texts << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
        QCOMPARE(texts.value(0), QStringLiteral("File: rx00.bmp"));
        QVERIFY(texts.value(1).endsWith(QStringLiteral(" sec. (off)")));
        QCOMPARE(texts.mid(2), (QStringList{"Copy", "View", "Open with Jp2 converter", "Create waterfall picture",
                                            "Codify for TX", "Split and codify for TX", "Delete !"}));
        // "View" from the menu shows the viewer.
        menu->actions().at(4)->trigger();
        QVERIFY(r.station.pictureViewer().visible());
        delete menu;
    }

    void anyFolderAndTxHistoryWindows() {
        test::UiRig r;
        const fs::path photos = r.dir / "photos";
        fs::create_directories(photos);
        // Files photo10 to photo26 are 0 to 16 s old, so photo26 is the oldest.
        for (int i = 0; i < 17; ++i)
            writePicture(photos / ("photo" + std::to_string(i + 10) + ".png"), i, std::uint8_t(i * 14));
        r.station.settings().ThumbnailFolder = photos.string();
        menuItem(r.window.get(), QStringLiteral("Thumbnails of any file folder"))->trigger();
        auto* any = windowOf(r.window.get(), r.station.anyThumbnails());
        QVERIFY(any && any->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(r.station.anyThumbnails().loading() == 0, 10000);
        auto* list = any->findChild<QListWidget*>();
        QVERIFY(list);
        QCOMPARE(list->count(), 17);
        QVERIFY(labelTexts(any).contains(QStringLiteral("17 files")));
        hold();
        // A name on the second page: it is viewed, and its page comes up.
        list->setCurrentRow(16);
        emit list->itemClicked(list->item(16));
        QVERIFY(r.station.pictureViewer().visible());
        QCOMPARE(any->slotWidgets()[0]->caption(), QStringLiteral("photo26.png"));
        // Closing the window clears the model's visible flag.
        any->close();
        QVERIFY(!r.station.anyThumbnails().visible());

        writePicture(r.dir / "last-tx" / "sent.bmp", 0, 90);
        // Entry 9 of TxHistory names the file written to last-tx, and the window shows it in slot
        // 0.
        r.station.settings().TxHistory[9] = "sent.bmp";
        menuItem(r.window.get(), QStringLiteral("Thumbnails of last TX  (TX history)"))->trigger();
        auto* tx = windowOf(r.window.get(), r.station.txThumbnails());
        QVERIFY(tx && tx->isVisible());
        QCOMPARE(tx->windowTitle(), QStringLiteral("Thumbnails of 10 last TX files    ( TX history )"));
        QTRY_VERIFY_WITH_TIMEOUT(r.station.txThumbnails().loading() == 0, 10000);
        QCOMPARE(tx->slotWidgets()[0]->caption(), QStringLiteral("sent.bmp"));
        QVERIFY(!tx->slotWidgets()[0]->image().isNull());
        hold();
    }

    void theMenuIsOffWhileRecordingUnlessAllowed() {
        test::UiRig r;
        QAction* thumbs = barItem(r.window.get(), QStringLiteral("Thumbn."));
        QVERIFY(thumbs && thumbs->isEnabled());
        // F2 toggles recording. sync is needed each time so the menu's enabled state is read again
        // from the station.
        r.station.shortcut(Shortcut::F2);  // Record
        r.window->sync();
        QVERIFY(!thumbs->isEnabled());
        r.station.shortcut(Shortcut::F2);  // Stop
        r.window->sync();
        QVERIFY(thumbs->isEnabled());
        // After ThumbnailsWhileRecording is toggled, starting a recording again leaves the menu
        // enabled.
        r.station.options().toggleOption(Menu::ThumbnailsWhileRecording);
        r.station.shortcut(Shortcut::F2);
        r.window->sync();
        QVERIFY(thumbs->isEnabled());
    }
};

QTEST_MAIN(ThumbnailWindowsTest)
#include "thumbnail_windows_test.moc"
