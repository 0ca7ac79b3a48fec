// The JP2 converter offscreen, driven as the operator drives it: a photo
// opened from the main window, the slider, the editor's mouse work, the text
// overlay and the image adjust, and the hand-over to the coder.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/station.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/background_queue.h"
#include "ui/converter_window.h"
#include "ui/help_viewer_window.h"
#include "ui/image_adjust_dialog.h"
#include "ui/main_window.h"
#include "ui/qt_operator.h"
#include "ui/qt_text_renderer.h"
#include "ui/text_overlay_dialog.h"
#include "ui/tx_picture_widget.h"

using namespace tavolk;
namespace fs = std::filesystem;

namespace {

const fs::path kStation = TAVOLK_STATION_DIR;

// A photograph stand-in with detail everywhere, so the encoder has to spend
// the bytes it is given: a colour ramp under fine pseudo-random texture.
Bitmap texturedPicture(int w, int h) {
    Bitmap b = Bitmap::rgb(w, h);
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 26) - 32;
            std::uint8_t* p = b.row(y) + 3 * x;
            p[0] = std::uint8_t(std::clamp(x * 255 / w + noise, 0, 255));
            p[1] = std::uint8_t(std::clamp(y * 255 / h + noise, 0, 255));
            p[2] = std::uint8_t(std::clamp(128 + ((x / 40 + y / 40) % 2) * 60 + noise, 0, 255));
        }
    return b;
}

std::vector<char> bytesOf(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

class ConverterWindowTest : public QObject {
    Q_OBJECT

    struct Rig {
        test::TempDir dir;
        test::TempDir photos;
        test::FakeOperator op;
        test::FakeSoundInput soundIn;
        test::FakeSoundOutput soundOut;
        test::FakeSerial serial;
        test::FakeLauncher launcher;
        test::FakeClipboard clipboard;
        QtTextRenderer text;
        Station station{Platform{op, soundIn, soundOut, serial, launcher, clipboard, nullptr, &text}, dir.path()};
        std::unique_ptr<MainWindow> window;
        ConverterWindow* converter = nullptr;
        convert::Jp2Converter& model = station.converter();

        Rig() {
            station.FormCreate();
            // The test program has no plug-in folder of its own: the station folder's.
            station.imagePlugins().discover(kStation / "plugins");
            window = std::make_unique<MainWindow>(station);
            window->show();
            station.FormActivate();
            window->sync();
            converter = window->findChild<ConverterWindow*>();
        }
        // A photo offered in the next open dialog.
        fs::path offer(const std::string& name, int w = 1000, int h = 750) {
            const fs::path file = photos / name;
            station.pictureFiles().save(texturedPicture(w, h), file);
            op.files.push_back(file.string());
            return file;
        }
        static QAction* item(QWidget* in, const QString& text) {
            for (QAction* a : in->findChildren<QAction*>())
                if (a->text() == text) return a;
            return nullptr;
        }
        QAction* converterItem(const char* text) const { return item(converter, QString::fromLatin1(text)); }
        QAction* mainItem(const char* text) const { return item(window.get(), QString::fromLatin1(text)); }
        bool idle() const { return converter->background().idle() && !model.busy(); }
        QStringList labels() const {
            QStringList out;
            for (QLabel* l : converter->findChildren<QLabel*>()) out << l->text();
            return out;
        }
        QWidget* canvas() const { return converter->pictureArea(); }
        // The mouse over the picture area, no button held.
        void hover(QPoint p) const {
            QMouseEvent move(QEvent::MouseMove, p, canvas()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, {});
            QApplication::sendEvent(canvas(), &move);
        }
        // Window coordinates of the model to the picture area's.
        QPoint at(int x, int y) const { return {x - model.origin.x, y - model.origin.y}; }
        // Opens a photo through the converter's own "Open  " and waits for it.
        bool openPhoto(const std::string& name = "photo.png") {
            offer(name);
            model.show();
            window->sync();
            converterItem("Open  ")->trigger();
            return QTest::qWaitFor([this] { return idle(); }, 20000) && model.pictureLoaded();
        }
    };

private slots:
    // From the main window's item to the coder, as the user would:
    // open, move the slider, convert, codify; the coded file is the JPEG 2000
    // file.
    void opensConvertsAndCodifies() {
        Rig r;
        r.offer("photo.png");
        QAction* load = r.mainItem("Load image with Jp2 converter");
        QVERIFY(load && load->isEnabled());
        load->trigger();
        QVERIFY(r.converter->isVisible());
        // Read and encoded on the worker; the window shows the hourglass meanwhile.
        QVERIFY(r.model.busy());
        QVERIFY(!r.converter->findChild<QMenuBar*>()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(r.idle(), 20000);
        QCOMPARE(r.converter->windowTitle(), QStringLiteral(" Jp2 converter.    Org. file: photo.png"));
        QVERIFY(r.labels().contains(QStringLiteral("Jp2 file size = 5900 bytes")));
        QVERIFY(r.labels().filter(QStringLiteral("1000 x 750")).size() == 1);  // the original's header
        QVERIFY(r.labels().filter(QStringLiteral("640 x 480")).size() == 1);   // shrunk to the limit
        QVERIFY(r.labels().contains(QStringLiteral("60 %")));                  // and fitted to the view
        QVERIFY(r.labels().contains(QStringLiteral("384 x 288")));
        const fs::path jp2 = r.dir / "jp2temp" / "photo.jp2";
        QVERIFY(fs::exists(jp2));
        QCOMPARE(r.model.selectedView(), convert::Jp2Converter::View::Jp2);
        QVERIFY(r.labels().filter(QString::number(fs::file_size(jp2)) + QStringLiteral(" bytes")).size() == 1);

        // The picture area shows the JP2 preview at the view's size, from its corner.
        const QImage shown = r.canvas()->grab().toImage();
        const Bitmap& preview = r.model.jp2Preview();
        auto near = [](QRgb a, std::uint32_t b) {
            return std::abs(qRed(a) - int(b >> 16)) < 40 && std::abs(qGreen(a) - int((b >> 8) & 0xFF)) < 40 &&
                   std::abs(qBlue(a) - int(b & 0xFF)) < 40;
        };
        QVERIFY(near(shown.pixel(10, 10), preview.rgbAt(17, 17)));  // at 60 %
        QVERIFY(near(shown.pixel(370, 280), preview.rgbAt(617, 467)));
        QVERIFY(!near(shown.pixel(400, 10), preview.rgbAt(639, 17)));  // beyond the view's 384 pixels

        // The slider dragged to 100 (10000 bytes) and let go: encoded again.
        auto* slider = r.converter->findChild<QSlider*>();
        QVERIFY(slider);
        QCOMPARE(slider->value(), 77);
        slider->setSliderDown(true);
        slider->setValue(100);
        QVERIFY(r.labels().contains(QStringLiteral("Jp2 file size = 10000 bytes")));
        QVERIFY(!r.model.busy());  // not while it is held
        slider->setSliderDown(false);
        QTRY_VERIFY_WITH_TIMEOUT(r.idle(), 20000);
        QCOMPARE(r.station.settings().Jp2TargetSize, 10000);
        const auto size = std::int64_t(fs::file_size(jp2));
        QVERIFY2(size <= 10000 && size > 9000, qPrintable(QString::number(size)));

        // "Codify for TX  ": the JPEG 2000 file goes to the coder.
        QAction* codify = r.converterItem("Codify for TX  ");
        QVERIFY(codify->isEnabled());
        QVERIFY(r.converterItem("Split and codify  ")->isEnabled());  // the split window takes it
        codify->trigger();
        QVERIFY(!r.converter->isVisible());
        QCOMPARE(r.station.tx().state().txFile, jp2.string());
        const std::string coded = r.station.tx().state().codedName;
        QCOMPARE(coded, std::string("NOCALL-photo.jp2"));
        std::string args;
        QVERIFY(r.launcher.coderStarted(&args));
        QCOMPARE(args, coded + " " + r.station.settings().TxMode);
        QVERIFY(bytesOf(r.dir / coded) == bytesOf(jp2));  // the file coded is the JPEG 2000 file
        // The TX tab shows it, read through the plug-in.
        auto* txPicture = r.window->findChild<TxPictureWidget*>();
        QVERIFY(txPicture && txPicture->isVisible());
        const QImage tx = txPicture->grab().toImage();
        const QRgb middle = tx.pixel(tx.width() / 2, tx.height() / 2);
        QVERIFY(near(middle, preview.rgbAt(preview.width / 2, preview.height / 2)));
    }

    // "Select", a drag, "Copy", then a floating layer dragged and applied:
    // the rectangle and the outline show on the screen and never in the picture.
    void selectionAndLayerLeaveNoMark() {
        Rig r;
        QVERIFY(r.openPhoto());
        for (auto* b : r.converter->findChildren<QToolButton*>())
            if (b->text() == QStringLiteral("100%")) QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(r.labels().contains(QStringLiteral("100 %")));
        QCOMPARE(r.model.selectedView(), convert::Jp2Converter::View::Jp2);
        QTest::mouseClick(r.canvas(), Qt::LeftButton, {}, QPoint(100, 100));  // the preview: back to the picture
        QCOMPARE(r.model.selectedView(), convert::Jp2Converter::View::Source);
        QCOMPARE(r.model.pictureSize(), (convert::Size{640, 480}));
        const Bitmap before = r.model.workingPicture();

        QMenu* edit = nullptr;
        for (QMenu* m : r.converter->findChildren<QMenu*>())
            if (m->title() == QStringLiteral("Edit  ")) edit = m;
        QVERIFY(edit);
        QMetaObject::invokeMethod(edit, "aboutToShow");
        r.converterItem("Select")->trigger();
        QVERIFY(r.model.selectMode());
        QTest::mousePress(r.canvas(), Qt::LeftButton, {}, QPoint(20, 30));
        QTest::mouseMove(r.canvas(), QPoint(60, 50));
        QTest::mouseMove(r.canvas(), QPoint(120, 90));
        QTest::mouseRelease(r.canvas(), Qt::LeftButton, {}, QPoint(120, 90));
        QCOMPARE(r.model.selection().start, (convert::Point{20, 30 + 56}));
        QCOMPARE(r.model.selection().end, (convert::Point{120, 90 + 56}));
        QVERIFY(r.converterItem("Copy")->isEnabled());
        QVERIFY(r.converterItem("Crop")->isEnabled());
        // The rectangle inverts the screen under it; the picture is untouched.
        const QImage screen = r.canvas()->grab().toImage();
        const QRgb under = 0xFF000000u | r.model.workingPicture().rgbAt(70, 30);
        QCOMPARE(screen.pixel(70, 30) & 0xFFFFFFu, ~under & 0xFFFFFFu);
        QVERIFY(r.model.workingPicture().pixels == before.pixels);

        r.converterItem("Copy")->trigger();
        QCOMPARE(r.clipboard.width, 100);
        QCOMPARE(r.clipboard.height, 60);
        QCOMPARE(r.canvas()->grab().toImage().pixel(70, 30) & 0xFFFFFFu, under & 0xFFFFFFu);  // erased

        // The copy pasted back as a layer, 2 pixels inside the corner.
        QMetaObject::invokeMethod(edit, "aboutToShow");
        QVERIFY(r.converterItem("Paste as new layer")->isEnabled());
        r.converterItem("Paste as new layer")->trigger();
        QVERIFY(r.model.layerActive());
        QCOMPARE(r.model.layer().shown, (convert::Rect{2, 58, 100, 60}));
        QVERIFY(r.labels().contains(QStringLiteral(" Paste Resize:")));
        // Its dotted outline, one pixel outside it, is on the screen only.
        const QImage outlined = r.canvas()->grab().toImage();
        int inverted = 0, inside = 0;
        for (int y = 2; y < 62; ++y) {
            inverted += (outlined.pixel(1, y) & 0xFFFFFFu) == (~r.model.workingPicture().rgbAt(1, y) & 0xFFFFFFu);
            inside += (outlined.pixel(2, y) & 0xFFFFFFu) == before.rgbAt(20, 30 + y - 2);
        }
        QVERIFY2(inverted >= 15, qPrintable(QString::number(inverted)));
        QCOMPARE(inside, 60);  // the layer itself, at its natural size
        QVERIFY(r.model.workingPicture().pixels == before.pixels);
        // Dragged by the mouse 200 right and 150 down.
        r.hover(QPoint(40, 20));
        QCOMPARE(r.canvas()->cursor().shape(), Qt::SizeAllCursor);
        QTest::mousePress(r.canvas(), Qt::LeftButton, {}, QPoint(40, 20));
        QTest::mouseMove(r.canvas(), QPoint(140, 95));
        QTest::mouseMove(r.canvas(), QPoint(240, 170));
        QTest::mouseRelease(r.canvas(), Qt::LeftButton, {}, QPoint(240, 170));
        QCOMPARE(r.model.layer().shown, (convert::Rect{202, 208, 100, 60}));
        r.converterItem("Apply !")->trigger();
        QVERIFY(!r.model.layerActive());
        // Merged where it was dropped, and encoded again.
        QCOMPARE(r.model.workingPicture().rgbAt(202 + 50, 152 + 30), before.rgbAt(20 + 50, 30 + 30));
        QCOMPARE(r.model.workingPicture().rgbAt(201, 151), before.rgbAt(201, 151));  // under the outline: as it was
        QTRY_VERIFY_WITH_TIMEOUT(r.idle(), 20000);
        QCOMPARE(r.model.selectedView(), convert::Jp2Converter::View::Jp2);
    }

    // "Add text  ": typed, sized, a font chosen, stamped by a click, applied,
    // and the window closed.
    void overlayStampsAndApplies() {
        Rig r;
        QVERIFY(r.openPhoto());
        QAction* addText = r.converterItem("Add text  ");
        QVERIFY(addText->isEnabled());
        addText->trigger();
        auto* overlay = r.window->findChild<TextOverlayDialog*>();
        QVERIFY(overlay && overlay->isVisible() && overlay->isEnabled());
        QCOMPARE(overlay->windowTitle(), QStringLiteral("Add text to picture"));
        QVERIFY(overlay->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(r.model.viewZoom(), 1.0);

        auto* text = overlay->findChild<QLineEdit*>();
        text->clear();
        QTest::keyClicks(text, QStringLiteral("CQ DX"));
        QCOMPARE(r.model.overlay().text(), std::string("CQ DX"));
        const int wide = r.model.overlay().stamp().textWidth;
        QVERIFY(wide > 0);

        // The size slider: the stamp follows once it has rested 300 ms.
        auto* size = overlay->findChild<QSlider*>();
        size->setValue(24);
        QCOMPARE(r.model.overlay().sizeSlider(), 24);
        QCOMPARE(r.model.overlay().stamp().textWidth, wide);
        QVERIFY(overlay->sizeTimer()->isActive());
        QTRY_VERIFY(r.model.overlay().stamp().textWidth < wide);

        // The font dialog, answered with the font it offers.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFontDialog*>(w)) d->accept();
        });
        QPushButton* font = nullptr;
        for (auto* b : overlay->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Font")) font = b;
        QTest::mouseClick(font, Qt::LeftButton);
        QVERIFY(!r.station.settings().OverlayFontName.empty());

        // A click on the picture stamps the text there; Apply keeps it.
        const Bitmap before = r.model.workingPicture();
        r.hover(QPoint(320, 240));
        QCOMPARE(r.canvas()->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(r.canvas(), Qt::LeftButton, {}, QPoint(320, 240));
        QVERIFY(r.model.workingPicture().pixels != before.pixels);
        int changed = 0;
        for (int y = 200; y < 280; ++y)
            for (int x = 160; x < 480; ++x) changed += r.model.workingPicture().rgbAt(x, y) != before.rgbAt(x, y);
        QVERIFY(changed > 50);
        QPushButton* apply = nullptr;
        for (auto* b : overlay->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Apply")) apply = b;
        QVERIFY(apply->isEnabled());
        QTest::mouseClick(apply, Qt::LeftButton);
        QVERIFY(r.model.backupPicture().pixels == r.model.workingPicture().pixels);
        QTRY_VERIFY_WITH_TIMEOUT(r.idle(), 20000);
        QVERIFY(r.model.jp2Size() > 0);

        // Closing the window ends the overlay; the stamp stays applied.
        const Bitmap stamped = r.model.workingPicture();
        overlay->close();
        QVERIFY(!r.model.overlay().visible());
        QVERIFY(!r.model.overlay().active());
        QVERIFY(r.model.workingPicture().pixels == stamped.pixels);
    }

    // "Image adjust": a slider, Sharpen, OK; encoded again, and the
    // converter's Undo goes back to before the adjustment.
    void adjustAdjustsAndConvertsOnOk() {
        Rig r;
        QVERIFY(r.openPhoto());
        r.converterItem("Image adjust")->trigger();
        auto* adjust = r.window->findChild<ImageAdjustDialog*>();
        QVERIFY(adjust && adjust->isVisible());
        QCOMPARE(adjust->windowTitle(), QStringLiteral("Image adjust"));
        const auto sliders = adjust->findChildren<QSlider*>();
        QCOMPARE(sliders.size(), 3);
        QCOMPARE(sliders[0]->value(), 100);
        QCOMPARE(sliders[1]->value(), 127);
        QCOMPARE(sliders[2]->value(), 100);
        const Bitmap before = r.model.backupPicture();
        sliders[1]->setValue(200);  // brightness
        QCOMPARE(r.model.imageAdjust().brightnessSlider(), 200);
        long sum = 0, sumBefore = 0;
        for (std::size_t i = 0; i < before.pixels.size(); ++i) {
            sum += r.model.workingPicture().pixels[i];
            sumBefore += before.pixels[i];
        }
        QVERIFY(sum > sumBefore);
        const Bitmap bright = r.model.workingPicture();
        for (auto* b : adjust->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Sharpen")) QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(r.model.workingPicture().pixels != bright.pixels);
        const std::int64_t jp2Before = r.model.jp2Size();
        const Bitmap previewBefore = r.model.jp2Preview();
        for (auto* b : adjust->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("OK")) QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(!adjust->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(r.idle(), 20000);
        QVERIFY(r.model.jp2Preview().pixels != previewBefore.pixels);
        QVERIFY(r.model.jp2Size() > 0 && jp2Before > 0);
        // Undo returns to the picture before the adjustment.
        r.converterItem("Undo")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(r.idle(), 20000);
        QVERIFY(r.model.workingPicture().pixels == before.pixels);
    }

    // Crop, a layer applied and an adjustment, then Ctrl+Z three times back
    // to the photo as opened and Ctrl+Y forward again: every step encoded
    // again, the Edit menu's Undo and Redo following.
    void undoAndRedoWalkTheChanges() {
        Rig r;
        QVERIFY(r.openPhoto());
        QAction* undo = r.converterItem("Undo");
        QAction* redo = r.converterItem("Redo");
        QVERIFY(undo && redo);
        QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(redo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
        QVERIFY(!undo->isEnabled() && !redo->isEnabled());
        for (auto* b : r.converter->findChildren<QToolButton*>())
            if (b->text() == QStringLiteral("100%")) QTest::mouseClick(b, Qt::LeftButton);
        std::vector<Bitmap> kept{r.model.workingPicture()};
        const auto wait = [&r] { return QTest::qWaitFor([&r] { return r.idle(); }, 20000); };

        // Crop a 300 x 200 part.
        r.converterItem("Select")->trigger();
        QTest::mousePress(r.canvas(), Qt::LeftButton, {}, QPoint(50, 40));
        QTest::mouseMove(r.canvas(), QPoint(200, 140));
        QTest::mouseMove(r.canvas(), QPoint(350, 240));
        QTest::mouseRelease(r.canvas(), Qt::LeftButton, {}, QPoint(350, 240));
        r.converterItem("Crop")->trigger();
        QVERIFY(wait());
        QCOMPARE(r.model.pictureSize(), (convert::Size{300, 200}));
        kept.push_back(r.model.workingPicture());
        QVERIFY(undo->isEnabled());

        // The crop pasted back as a layer, shrunk, and applied.
        for (QMenu* m : r.converter->findChildren<QMenu*>())
            if (m->title() == QStringLiteral("Edit  ")) QMetaObject::invokeMethod(m, "aboutToShow");
        r.converterItem("Paste as new layer")->trigger();
        QVERIFY(r.model.layerActive());
        for (auto* b : r.converter->findChildren<QToolButton*>())
            if (b->text() == QStringLiteral(" - ")) QTest::mouseClick(b, Qt::LeftButton);
        r.converterItem("Apply !")->trigger();
        QVERIFY(wait());
        QVERIFY(r.model.workingPicture().pixels != kept.back().pixels);
        kept.push_back(r.model.workingPicture());

        // Brighter, and OK.
        r.converterItem("Image adjust")->trigger();
        auto* adjust = r.window->findChild<ImageAdjustDialog*>();
        adjust->findChildren<QSlider*>().at(1)->setValue(200);
        for (auto* b : adjust->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("OK")) QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(wait());
        QVERIFY(r.model.workingPicture().pixels != kept.back().pixels);
        kept.push_back(r.model.workingPicture());
        QVERIFY(undo->isEnabled() && !redo->isEnabled());

        r.converter->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.converter));
        for (int i = 2; i >= 0; --i) {
            QTest::keyClick(r.converter->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(wait());
            QVERIFY2(r.model.workingPicture().pixels == kept[std::size_t(i)].pixels, qPrintable(QString::number(i)));
            QCOMPARE(r.model.jp2Preview().width, kept[std::size_t(i)].width);  // encoded again
            QVERIFY(redo->isEnabled());
        }
        QVERIFY(!undo->isEnabled());
        QCOMPARE(r.model.pictureSize(), (convert::Size{640, 480}));
        QTest::keyClick(r.converter->windowHandle(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(wait());
        QVERIFY(r.model.workingPicture().pixels == kept[1].pixels);
        redo->trigger();
        QVERIFY(wait());
        QVERIFY(r.model.workingPicture().pixels == kept[2].pixels);
        QVERIFY(undo->isEnabled() && redo->isEnabled());
        if (const char* shots = std::getenv("TAVOLK_SHOTS")) {
            r.converter->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/converter-redo.png"));
            QMenu* edit = nullptr;
            for (QMenu* m : r.converter->findChildren<QMenu*>())
                if (m->title() == QStringLiteral("Edit  ")) edit = m;
            edit->popup(r.converter->mapToGlobal(QPoint(40, 20)));
            QTest::qWait(100);
            edit->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/converter-edit-menu.png"));
            edit->hide();
        }
    }

    // The slider from the keyboard: arrows and PgUp move it a step at a
    // time, it keeps the focus while the picture is encoded, and the
    // picture is encoded at the target the steps came to.
    void sliderMovesFromTheKeyboard() {
        Rig r;
        QVERIFY(r.openPhoto());
        r.converter->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.converter));
        auto* slider = r.converter->findChild<QSlider*>();
        slider->setFocus();
        QCOMPARE(slider->value(), 77);
        const struct {
            Qt::Key key;
            int value;
        } steps[] = {{Qt::Key_Right, 78},
                     {Qt::Key_Right, 79},
                     {Qt::Key_PageUp, 79 + slider->pageStep()},
                     {Qt::Key_Left, 78 + slider->pageStep()}};
        for (const auto& step : steps) {
            const std::int64_t before = r.model.targetSize();
            QTest::keyClick(slider, step.key);
            QCOMPARE(slider->value(), step.value);
            QVERIFY(r.model.targetSize() != before);
            // Encoded once the step has rested; the slider keeps the focus meanwhile.
            QTRY_VERIFY_WITH_TIMEOUT(r.model.busy(), 2000);
            QVERIFY(slider->hasFocus() && slider->isEnabled());
            QTRY_VERIFY_WITH_TIMEOUT(r.idle(), 20000);
            QVERIFY(slider->hasFocus());
        }
        QCOMPARE(r.model.sliderPosition(), 78 + slider->pageStep());
        const std::int64_t target = r.model.targetSize();
        QVERIFY(target > 5900);
        QVERIFY(r.model.jp2Size() <= target && r.model.jp2Size() > 5900);
    }

    // "Image adjust" shows each slider's value beside it.
    void adjustShowsTheSlidersValues() {
        Rig r;
        QVERIFY(r.openPhoto());
        r.converterItem("Image adjust")->trigger();
        auto* adjust = r.window->findChild<ImageAdjustDialog*>();
        const auto values = [adjust] {
            QStringList out;
            for (QLabel* l : adjust->findChildren<QLabel*>())
                if (!l->text().isEmpty() && l->text().at(0).isDigit()) out << l->text();
            return out;
        };
        QCOMPARE(values(), (QStringList{"100", "127", "100"}));
        const auto sliders = adjust->findChildren<QSlider*>();
        sliders[0]->setValue(150);
        sliders[2]->setValue(0);
        QCOMPARE(values(), (QStringList{"150", "127", "0"}));
        if (const char* shots = std::getenv("TAVOLK_SHOTS"))
            adjust->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/image-adjust.png"));
        r.model.imageAdjust().undoClick();  // the model's values come back to the window
        QCOMPARE(values(), (QStringList{"100", "127", "100"}));
    }

    // The operator's dialogs as Qt shows them: "Save as..." proposes the
    // name even when the folder it remembers is gone, and a question about
    // deleting has No for its default button.
    void operatorDialogsProposeTheNameAndDefaultToNo() {
        QtOperator op;
        QString proposed;
        QTimer::singleShot(0, [&proposed] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w)) {
                    if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) proposed = name->text();
                    d->reject();
                }
        });
        const test::TempDir dir;
        const auto chosen = op.saveFile({"Save as", "JPEG 2000 (*.jp2)|*.JP2", (dir / "gone").string(), "photo.jp2"});
        QVERIFY(!chosen);
        QCOMPARE(proposed, QStringLiteral("photo.jp2"));

        // Enter answers with the default button.
        for (const bool noByDefault : {false, true}) {
            bool asked = false;
            QTimer::singleShot(0, [&asked] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                        asked = true;
                        QTest::keyClick(box, Qt::Key_Return);
                    }
            });
            const bool yes =
                noByDefault ? op.confirmNoByDefault("photo.jp2\r\rDELETE this file ?") : op.confirm("Replace it ?");
            QVERIFY(asked);
            QCOMPARE(yes, !noByDefault);
        }
    }

    // The other ways in: the "Jp2" item and "Jp2 picture format converter"
    // show it; "Open with Jp2conv." of the waterfall pastes its picture; the
    // scanner items are there, off; Help shows the station folder's help.
    void otherWaysIn() {
        Rig r;
        QAction* jp2 = nullptr;
        for (QAction* a : r.window->menuBar()->actions())
            if (a->text() == QStringLiteral("Jp2")) jp2 = a;
        QVERIFY(jp2 && !jp2->menu());
        jp2->trigger();
        QVERIFY(r.converter->isVisible());
        r.converter->close();
        QVERIFY(!r.model.visible());
        r.mainItem("Jp2 picture format converter")->trigger();
        QVERIFY(r.converter->isVisible());

        QAction* waterfall = r.mainItem("Open with Jp2conv.");
        QVERIFY(waterfall && waterfall->isEnabled());
        QList<QAction*> both;
        for (QAction* a : r.window->findChildren<QAction*>())
            if (a->text() == QStringLiteral("Open with Jp2conv.")) both << a;
        QCOMPARE(both.size(), 2);  // the waterfall's and the RX picture's
        for (QAction* a : both)
            if (a->isEnabled()) a->trigger();  // the RX picture's is off: nothing received
        QTRY_VERIFY_WITH_TIMEOUT(r.idle() && r.model.pictureLoaded(), 20000);
        QVERIFY(r.model.clipboardSource());
        QVERIFY(r.converter->windowTitle().startsWith(QStringLiteral(" Jp2 converter.    Picture from clipboard : ")));
        QCOMPARE(r.model.pictureSize(), (convert::Size{233, 292}));

        // No scanner found: "Select TWAIN source" says so, and Acquire stays off.
        const auto twainItems = [&](const char* text) {
            QList<QAction*> items;
            for (QAction* a : r.window->findChildren<QAction*>())
                if (a->text() == QString::fromLatin1(text)) items << a;
            return items;
        };
        const QList<QAction*> select = twainItems("Select TWAIN source");
        QCOMPARE(select.size(), 2);  // the converter's and its twin under the main window's "File"
        for (QAction* a : select) QVERIFY(a->isEnabled());
        QVERIFY(select[0]->toolTip().contains(QStringLiteral("SANE")));
        const std::size_t boxes = r.op.boxes.size();
        select[1]->trigger();  // the devices are listed on the scanner window's worker thread
        QTRY_VERIFY(r.op.boxes.size() > boxes);
        r.window->sync();
        QCOMPARE(QString::fromStdString(r.op.boxes.back().text), QStringLiteral("Twain is not installed."));
        QCOMPARE(twainItems("TWAIN Acquire").size(), 2);
        for (QAction* a : twainItems("TWAIN Acquire")) QVERIFY(!a->isEnabled());

        fs::copy_file(kStation / "jp2chelp.txt", r.dir / "jp2chelp.txt");
        r.converterItem("Help ")->trigger();
        r.window->sync();
        auto* help = r.window->findChild<HelpViewerWindow*>();
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->windowTitle(), QStringLiteral("TAVOLK   JP2 converter help"));
    }

    // A text named .jpg after a photo: the window offers nothing of the photo
    // any more, and names it nowhere.
    void aFailedOpenLeavesNothingOfThePhoto() {
        Rig r;
        QVERIFY(r.openPhoto());
        QVERIFY(r.converterItem("Codify for TX  ")->isEnabled());
        const fs::path text = r.photos / "notes.jpg";
        std::ofstream(text) << "not a picture";
        r.op.files.push_back(text.string());
        r.converterItem("Open  ")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(r.idle(), 20000);
        r.window->sync();
        QVERIFY(!r.converterItem("Codify for TX  ")->isEnabled());
        QVERIFY(!r.converterItem("Save as...  ")->isEnabled());
        QCOMPARE(r.converter->windowTitle(), QString::fromLatin1(convert::Jp2Converter::kCaption));
        QVERIFY(r.labels().filter(QStringLiteral("1000 x 750")).isEmpty());
        QVERIFY(r.labels().filter(QStringLiteral("640 x 480")).isEmpty());

        // The window after a photo and a stamp, for a look at it.
        QVERIFY(r.openPhoto());
        if (const QByteArray shot = qgetenv("TAVOLK_CONVERTER_SHOT"); !shot.isEmpty())
            r.converter->grab().save(QString::fromLocal8Bit(shot));
    }
};

QTEST_MAIN(ConverterWindowTest)
#include "converter_window_test.moc"
