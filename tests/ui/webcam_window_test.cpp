// The camera window from the menus to the converter: "Open WebCam" in the main
// window and in the converter (both off while recording), the preview drawn
// from the camera's frames, "&Capture" into the converter; and the machine's
// own camera service, which with no video device must fail cleanly.
#include <QAction>
#include <QImage>
#include <QtTest>

#include "convert/webcam_capture.h"
#include "ui/converter_window.h"
#include "ui/qt_camera.h"
#include "ui/webcam_window.h"
#include "ui_rig.h"

using namespace tavolk;
namespace fs = std::filesystem;

namespace {
const fs::path kStation = TAVOLK_STATION_DIR;

bool videoDeviceExists() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/dev", ec))
        if (e.path().filename().string().rfind("video", 0) == 0) return true;
    return false;
}
}  // namespace

class WebcamWindowTest : public QObject {
    Q_OBJECT

private slots:
    void openPreviewAndCaptureIntoTheConverter() {
        test::UiRig r([](test::UiRig& rig) {
            rig.camera.found = {{"/dev/video0", "Integrated Camera"}};
            rig.camera.offered = {{320, 240, "YUYV", 30}};
        });
        r.station.imagePlugins().discover(kStation / "plugins");
        r.station.settings().AutoRenamePasted = "1";

        const QList<QAction*> open = test::actionsNamed(r.window.get(), QStringLiteral("Open WebCam"));
        QCOMPARE(open.size(), 2);  // the main window's and the converter's
        for (QAction* a : open) QVERIFY(a->isEnabled());

        // Recording turns both off, and stopping on again.
        r.station.shortcut(Shortcut::F2);
        r.window->sync();
        for (QAction* a : open) QVERIFY(!a->isEnabled());
        r.station.shortcut(Shortcut::F2);
        r.window->sync();
        for (QAction* a : open) QVERIFY(a->isEnabled());

        auto* window = r.window->findChild<WebcamWindow*>();
        QVERIFY(window);
        QAction* converterItem = r.window->findChild<ConverterWindow*>()->openWebcam();
        QAction* mainItem = open[0] == converterItem ? open[1] : open[0];
        mainItem->trigger();
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("TAVOLK WebCam"));
        QTRY_COMPARE(window->previewImage().size(), QSize(320, 240));
        QTRY_VERIFY(!QApplication::overrideCursor());  // the hourglass went with the first draw
        converterItem->trigger();                      // already open: raised, the same camera
        QCOMPARE(r.camera.connects.size(), std::size_t(1));

        test::actionNamed(window, QStringLiteral("&Capture"))->trigger();
        const convert::Jp2Converter& c = r.station.converter();
        QVERIFY(c.visible());
        QTRY_VERIFY_WITH_TIMEOUT(c.pictureLoaded() && !c.busy(), 20000);
        QCOMPARE(c.labels().sourceDims, std::string("320 x 240"));
        QVERIFY(fs::exists(r.dir / "tavwcamp.bmp"));
        if (!qEnvironmentVariableIsEmpty("TAVOLK_SCREENSHOTS"))
            window->grab().save(qEnvironmentVariable("TAVOLK_SCREENSHOTS") + "/webcam.png");

        window->close();
        QVERIFY(!r.station.webcamCapture().visible());
        QVERIFY(!r.camera.connected().has_value());  // the camera stopped
    }

    void theMachinesCamera() {
        QtCamera camera;
        if (!videoDeviceExists()) {
            // No camera here: everything fails cleanly and nothing waits.
            QVERIFY(camera.devices().empty());
            QVERIFY(!camera.connect({}));
            QVERIFY(!camera.connected().has_value());
            QVERIFY(!camera.grab().has_value());
            QVERIFY(camera.formats().empty());
            QSKIP("No video device (/dev/video*) on this machine: the real camera path was not tried");
        }
        const std::vector<CameraDevice> found = camera.devices();
        QVERIFY2(!found.empty(), "a /dev/video device exists but Qt Multimedia lists no camera");
        QVERIFY(camera.connect(found[0].id));
        QVERIFY(!camera.formats().empty());
        const std::optional<CameraFrame> frame = camera.grab();
        QVERIFY2(frame.has_value(), "the camera delivered no frame within the wait");
        QVERIFY(frame->width > 0 && frame->height > 0);
        QCOMPARE(frame->pixels.size(), std::size_t(frame->width) * std::size_t(frame->height));
        camera.disconnect();
        QVERIFY(!camera.connected().has_value());
    }
};

QTEST_MAIN(WebcamWindowTest)
#include "webcam_window_test.moc"
