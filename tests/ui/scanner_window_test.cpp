// The scanner from the menus to the converter, through the real SANE
// library and its own "test" device (a private configuration enables it and
// nothing else): "Select TWAIN source", "TWAIN Acquire", the window's options,
// Scan on the worker thread, and the picture in the converter.
#include <QAction>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>
#include <fstream>

#include "platform/linux/sane_scanner.h"
#include "ui/converter_window.h"
#include "ui/scanner_window.h"
#include "ui_rig.h"

using namespace tavolk;
namespace fs = std::filesystem;

namespace {
const fs::path kStation = TAVOLK_STATION_DIR;

QList<QAction*> items(QWidget* in, const char* text) { return test::actionsNamed(in, QString::fromLatin1(text)); }
}  // namespace

class ScannerWindowTest : public QObject {
    Q_OBJECT

    test::TempDir config;

private slots:
    void initTestCase() {
        std::ofstream(config / "dll.conf") << "test\n";
        std::ofstream(config / "test.conf") << "number_of_devices 1\nmode Gray\nresolution 50.0\n"
                                               "test-picture \"Color pattern\"\nbr_x 80.0\nbr_y 100.0\n";
        qputenv("SANE_CONFIG_DIR", QByteArray::fromStdString(config.path().string()));
    }

    void scanFromTheTestDeviceIntoTheConverter() {
        SaneScanner sane;
        test::UiRig r({}, &sane);
        r.station.imagePlugins().discover(kStation / "plugins");
        r.station.settings().Jp2ResizeLimit = "0";  // 800 x 600: the scan keeps its size
        r.station.settings().AutoRenamePasted = "0";
        r.op.typed.push_back("scanned");

        // Acquire is off until a source is chosen; both items of each pair move together.
        QCOMPARE(items(r.window.get(), "TWAIN Acquire").size(), 2);
        for (QAction* a : items(r.window.get(), "TWAIN Acquire")) QVERIFY(!a->isEnabled());
        r.op.choices.push_back(0);
        items(r.window.get(), "Select TWAIN source").back()->trigger();  // the main window's
        QTRY_COMPARE(r.op.lists.size(), std::size_t(1));                 // the devices are listed on the worker thread
        QCOMPARE(r.op.lists[0], std::vector<std::string>{"Noname frontend-tester (test:0)"});
        QCOMPARE(r.station.linuxSettings().scannerDevice, std::string("test:0"));
        for (QAction* a : items(r.window.get(), "TWAIN Acquire")) QVERIFY(a->isEnabled());

        items(r.window.get(), "TWAIN Acquire").back()->trigger();
        auto* window = r.window->findChild<ScannerWindow*>();
        QVERIFY(window);
        QTRY_VERIFY(window->isVisible());  // once the device's options are read
        auto combos = window->findChildren<QComboBox*>();
        QCOMPARE(combos.size(), 3);
        QComboBox* resolution = combos[0];
        QComboBox* mode = combos[1];
        QComboBox* area = combos[2];
        QCOMPARE(area->currentText(), QStringLiteral("As the scanner is set (80 x 100 mm)"));
        QVERIFY(area->findText(QStringLiteral("A6 (105 x 148 mm)")) > 0);  // the test device's glass is larger
        QCOMPARE(mode->currentText(), QStringLiteral("Color"));
        const int at = resolution->findData(100);
        QVERIFY(at >= 0);
        resolution->setCurrentIndex(at);
        emit resolution->activated(at);
        QCOMPARE(r.station.scannerCapture().chosen().resolution, 100);

        if (!qEnvironmentVariableIsEmpty("TAVOLK_SCREENSHOTS"))
            window->grab().save(qEnvironmentVariable("TAVOLK_SCREENSHOTS") + "/scanner.png");
        QPushButton* scan = nullptr;
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Scan")) scan = b;
        QVERIFY(scan);
        if (const char* ms = std::getenv("TAVOLK_HOLD_MS")) QTest::qWait(std::atoi(ms));  // for a screenshot
        scan->click();
        convert::Jp2Converter& c = r.station.converter();
        QTRY_VERIFY_WITH_TIMEOUT(c.pictureLoaded() && !c.busy(), 20000);
        r.window->sync();
        QVERIFY(!window->isVisible());
        // 80 x 100 mm at 100 dpi.
        QCOMPARE(QString::fromStdString(c.labels().sourceDims), QStringLiteral("314 x 393"));
        QCOMPARE(c.workingPicture().width, 314);
        QCOMPARE(c.workingPicture().height, 393);
        QVERIFY(QString::fromStdString(r.op.boxes.back().text)
                    .startsWith(QStringLiteral("TAVOLK  Picture from TWAIN device...|")));
        QVERIFY(fs::exists(r.dir / "scanned.bmp"));
        auto* converter = r.window->findChild<ConverterWindow*>();
        QVERIFY(converter && converter->isVisible());
        if (const char* ms = std::getenv("TAVOLK_HOLD_MS")) QTest::qWait(std::atoi(ms));
    }
};

QTEST_MAIN(ScannerWindowTest)
#include "scanner_window_test.moc"
