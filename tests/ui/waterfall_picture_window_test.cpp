// "From picture to waterfall..." in the shell: opened from the main window's
// "File" menu and from the RX picture's popup, drawn from its model, and a
// Tessaro picture made in slices while the main window keeps running.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ui/waterfall_picture_window.h"
#include "ui_rig.h"

using namespace tavolk;
namespace fs = std::filesystem;

namespace {

// First action under `window` whose text is exactly `text`, or null if none matches. When `menu`
// is given, only an action whose parent is a QMenu with that object name counts, which tells the
// RX picture popup's item apart from the "File" menu's.
QAction* item(QWidget* window, const QString& text, const QString& menu = {}) {
    for (QAction* a : window->findChildren<QAction*>())
        if (a->text() == text) {
            auto* parent = qobject_cast<QMenu*>(a->parent());
            if (menu.isEmpty() || (parent && parent->objectName() == menu)) return a;
        }
    return nullptr;
}

// Same lookup as UiRig::button, but under any widget, such as the dialog.
QToolButton* button(QWidget* w, const QString& text) {
    for (auto* b : w->findChildren<QToolButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// Matches by prefix because these labels carry a changing tail after a fixed start. The first
// match in findChildren order wins.
QLabel* labelStartingWith(QWidget* w, const QString& text) {
    for (auto* l : w->findChildren<QLabel*>())
        if (l->text().startsWith(text)) return l;
    return nullptr;
}

// A 260 x 100 picture with levels 20..235: shading, a bright disc, a dark bar.
void writePhoto(const fs::path& file) {
    Bitmap b = Bitmap::rgb(260, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 260; ++x) {
            const double u = x / 260.0, v = y / 100.0;
            // Left-to-right shading whose slope halves towards the bottom: 60 at u = 0, about 180
            // at the top right and 120 at the bottom right (60 + 120 × 0.5).
            int level = int(60 + 120 * u * (1 - 0.5 * v));
            // A disc of radius 0.2 (0.2² = 0.04) centred at u = 0.65, v = 0.35, in units of the
            // picture's size.
            if ((u - 0.65) * (u - 0.65) + (v - 0.35) * (v - 0.35) < 0.04) level = 235;
            if (u > 0.15 && u < 0.3 && v > 0.2 && v < 0.9) level = 20;
            // Three bytes per pixel: the level, three quarters of it, and 255 minus it, so the
            // channels differ; 235 gives 235, 176, 20.
            b.row(y)[3 * x] = std::uint8_t(level);
            b.row(y)[3 * x + 1] = std::uint8_t(level * 3 / 4);
            b.row(y)[3 * x + 2] = std::uint8_t(255 - level);
        }
    PictureFiles().save(b, file);
}

}  // namespace

class WaterfallPictureWindowTest : public QObject {
    Q_OBJECT

private slots:
    void opensLoadsAndMakesATessaroPicture() {
        test::UiRig r;
        writePhoto(r.dir / "photo.bmp");
        // Taken without a menu filter, so this is the first "Create waterfall picture" action
        // found.
        QAction* open = item(r.window.get(), QStringLiteral("Create waterfall picture"));
        QVERIFY(open && open->isEnabled());
        open->trigger();
        auto* w = r.window->findChild<WaterfallPictureDialog*>();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("From picture to waterfall..."));
        QToolButton* create = button(w, QStringLiteral("If OK,  create !"));
        // Create stays off until a picture is loaded.
        QVERIFY(create && !create->isEnabled());

        // The fake operator answers the next file dialog with this path, so it is queued before
        // Open is clicked.
        r.op.files.push_back((r.dir / "photo.bmp").string());
        QTest::mouseClick(button(w, QStringLiteral("Open")), Qt::LeftButton);
        QCOMPARE(r.op.dialogs.back().filter, std::string(waterfall::WaterfallPictureWindow::kOpenFilter));
        QVERIFY(labelStartingWith(w, QStringLiteral("photo.bmp")));
        // The RGB bitmap reports a depth of 24 bits.
        QCOMPARE(labelStartingWith(w, QStringLiteral("photo.bmp"))->toolTip(), QStringLiteral("24 bits"));
        QLabel* contrast = labelStartingWith(w, QStringLiteral("Contrast = "));
        QVERIFY(contrast);
        // The contrast label is green with the contrast set automatically after loading, and
        // Create comes on.
        QCOMPARE(contrast->palette().color(QPalette::WindowText), QColor(0, 128, 0));
        QVERIFY(create->isEnabled());
        QVERIFY(button(w, QStringLiteral("Close"))->toolTip().startsWith(QStringLiteral("vel=")));

        // A slider pulled down turns its label red and the button off.
        QSlider* contrastSlider = nullptr;
        // The contrast slider is the one whose maximum is 300; with several, the last one wins.
        for (auto* s : w->findChildren<QSlider*>())
            if (s->maximum() == 300) contrastSlider = s;
        QVERIFY(contrastSlider && contrastSlider->isEnabled());
        const int automatic = contrastSlider->value();
        contrastSlider->setValue(20);
        QCOMPARE(contrast->text(), QStringLiteral("Contrast = 20"));
        QCOMPARE(contrast->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(!create->isEnabled());
        // Putting the automatic value back turns Create on again, so the check follows the slider
        // value in both directions.
        contrastSlider->setValue(automatic);
        QVERIFY(create->isEnabled());

        // Tessaro: the synthesis runs in slices between the main window's events.
        QRadioButton* tessaro = nullptr;
        for (auto* b : w->findChildren<QRadioButton*>())
            if (b->text() == QStringLiteral("Tessaro")) tessaro = b;
        QVERIFY(tessaro && tessaro->isEnabled());
        QTest::mouseClick(tessaro, Qt::LeftButton);
        // Choosing Tessaro in the dialog also sets the station's setting and checks the main
        // window's Tessaro menu item.
        QVERIFY(r.station.settings().TessaroMode);
        QVERIFY(r.station.controls().menu(Menu::Tessaro).checked);
        QTest::mouseClick(create, Qt::LeftButton);
        // While working, Create is hidden and the progress bar shown in its place.
        QVERIFY(!create->isVisible());
        QVERIFY(w->findChild<QProgressBar*>()->isVisible());
        // If TAVOLK_SHOTS names a folder, a screenshot of the working dialog is saved there.
        if (const char* shots = std::getenv("TAVOLK_SHOTS"))
            w->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/wfpic-working.png"));
        // Waits up to 20 s for the output, placed in "precoded" under the station folder and named
        // after the picture.
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(r.dir / "precoded" / "photo.wfp"), 20000);
        // 44 header bytes plus 50 × 3200 = 160000 data bytes.
        QCOMPARE(fs::file_size(r.dir / "precoded" / "photo.wfp"), std::uintmax_t(50 * 3200 + 44));
        QVERIFY(fs::exists(r.dir / "precoded" / "photo.wfp.wfi"));
        // When done, Create is back in view but off: this picture in this mode has already been
        // made.
        QVERIFY(create->isVisible() && !create->isEnabled());
        QVERIFY(!w->findChild<QProgressBar*>()->isVisible());
        // What was made, where, and how long it sounds.
        QLabel* made = labelStartingWith(w, QStringLiteral("photo.wfp made in "));
        QVERIFY(made && made->isVisible());
        QVERIFY(made->text().endsWith(QStringLiteral(", 7 s on the air.")));
        // The other mode is another sound: Create is offered again.
        QRadioButton* chirpPix = nullptr;
        for (auto* b : w->findChildren<QRadioButton*>())
            if (b->text() == QStringLiteral("ChirpPix")) chirpPix = b;
        QTest::mouseClick(chirpPix, Qt::LeftButton);
        // Switching to ChirpPix enables Create again for the same picture.
        QVERIFY(create->isEnabled());
        if (const char* shots = std::getenv("TAVOLK_SHOTS"))
            w->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/wfpic-done.png"));
        w->close();
        // Closing the dialog also clears the station's visible flag for the window.
        QVERIFY(!r.station.wfPictureWindow().visible());
    }

    void rxPicturePopupHandsTheReceivedPictureOver() {
        test::UiRig r;
        writePhoto(r.dir / "photo.bmp");
        RxState& rx = r.station.rx().state();
        // The RX state is set as if photo.bmp had just been received, and the received-file view
        // is asked to show it.
        rx.rxFile = "photo.bmp";
        rx.rxType = "BMP";
        rx.receptionStatus = "  0 bad";
        r.station.receivedFiles().showReceivedFile();
        // Decoded on the window's worker, drawn when it is done.
        QTRY_VERIFY(r.station.receivedFiles().picture().hasPicture());
        // Syncs so that the popup's item follows the picture that is now present.
        r.window->sync();
        QAction* create =
            item(r.window.get(), QStringLiteral("Create waterfall picture"), QStringLiteral("rxPicturePopup"));
        QVERIFY(create && create->isEnabled());
        create->trigger();
        auto* w = r.window->findChild<WaterfallPictureDialog*>();
        QVERIFY(w && w->isVisible());
        QVERIFY(labelStartingWith(w, QStringLiteral("photo.bmp")));
        // The received picture is already loaded, so Create is on with no Open.
        QVERIFY(button(w, QStringLiteral("If OK,  create !"))->isEnabled());
        // ChirpPix, the default: the tool is started and polled for.
        QTest::mouseClick(button(w, QStringLiteral("If OK,  create !")), Qt::LeftButton);
        QVERIFY(r.station.wfPictureWindow().polling());
        bool started = false;
        for (const auto& s : r.launcher.started)
            started = started || (s.args == std::vector<std::string>{"chirppix.bat", "581"});
        QVERIFY(started);
        // Writing chirpout.wav into the station folder is what the polling waits for; photo.wfc
        // then appears in "precoded".
        std::ofstream(r.dir / "chirpout.wav") << "RIFF";
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(r.dir / "precoded" / "photo.wfc"), 5000);
        QVERIFY(labelStartingWith(w, QStringLiteral("photo.bmp")));
        QVERIFY(labelStartingWith(w, QStringLiteral("photo.wfc made in ")));
    }

    // A file that cannot be read after a picture: nothing left to create,
    // the picture and its name gone with it.
    void aFailedOpenOffersNothing() {
        test::UiRig r;
        writePhoto(r.dir / "photo.bmp");
        std::ofstream(r.dir / "broken.jpg") << "no picture";
        // Opened from the station side instead of a menu, then synced so that the dialog exists.
        r.station.wfPictureWindow().show();
        r.window->sync();
        auto* w = r.window->findChild<WaterfallPictureDialog*>();
        QToolButton* create = button(w, QStringLiteral("If OK,  create !"));
        r.op.files.push_back((r.dir / "photo.bmp").string());
        QTest::mouseClick(button(w, QStringLiteral("Open")), Qt::LeftButton);
        QVERIFY(create->isEnabled());
        r.op.files.push_back((r.dir / "broken.jpg").string());
        // An unreadable file after a good one leaves nothing loaded: Create is off and the old
        // name is gone.
        QTest::mouseClick(button(w, QStringLiteral("Open")), Qt::LeftButton);
        QVERIFY(!create->isEnabled());
        QVERIFY(!labelStartingWith(w, QStringLiteral("photo.bmp")));
        // Every slider and radio button in the dialog is disabled as well.
        for (auto* s : w->findChildren<QSlider*>()) QVERIFY(!s->isEnabled());
        for (auto* b : w->findChildren<QRadioButton*>()) QVERIFY(!b->isEnabled());
        if (const char* shots = std::getenv("TAVOLK_SHOTS"))
            w->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/wfpic-failed.png"));
    }
};

// Builds a main() that runs each private slot as a test inside a Qt application.
QTEST_MAIN(WaterfallPictureWindowTest)
#include "waterfall_picture_window_test.moc"
