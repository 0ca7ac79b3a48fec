// Where the station's windows open: over the main window, and whole on the
// screen even when the main window sits at its edge.
#include <QScreen>
#include <QTest>

#include "model/window_model.h"
#include "ui/model_window.h"

using namespace tavolk;

class ModelWindowTest : public QObject {
    Q_OBJECT

private slots:
    void opensOverTheMainWindowAndWholeOnTheScreen() {
        struct Case {
            QPoint mainAt;
            const char* what;
        };
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        for (const Case& c : {Case{{150, 120}, "main window inside the screen"},
                              Case{{area.right() - 250, area.bottom() - 120}, "main window at the bottom right"},
                              Case{{area.left() - 200, area.top()}, "main window off the left edge"}}) {
            QWidget main;
            main.resize(400, 300);
            main.move(c.mainAt);
            main.show();
            WindowModel model(" A window");
            ModelWindow window(model, &main);
            window.resize(300, 200);
            model.showWindow();
            QVERIFY2(window.isVisible(), c.what);
            const QRect at = window.geometry();
            QVERIFY2(area.contains(QRect(window.pos(), window.size())), c.what);
            if (area.contains(main.frameGeometry())) {
                QCOMPARE(QRect(window.pos(), window.size()).center(), main.frameGeometry().center());
            }
            // Shown again after a close, it stays where the operator left it.
            window.move(at.topLeft() + QPoint(-10, -10));
            model.hideWindow();
            model.showWindow();
            QCOMPARE(window.pos(), at.topLeft() + QPoint(-10, -10));
        }
    }
};

QTEST_MAIN(ModelWindowTest)
#include "model_window_test.moc"
