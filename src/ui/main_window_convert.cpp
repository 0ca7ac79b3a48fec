// The main window's share of the JPEG 2000 converter: its window, the text
// overlay and image adjust windows, the scanner's and the camera's windows,
// and the scanner items forwarded to the converter's. The other ways in ("Load image with Jp2 converter", "Jp2
// picture format converter", the "Jp2" item of the bar, the two "Open with
// Jp2conv.") are made with their menus.
#include <QAction>
#include <QMenu>

#include "ui/converter_window.h"
#include "ui/image_adjust_dialog.h"
#include "ui/main_window.h"
#include "ui/scanner_window.h"
#include "ui/text_overlay_dialog.h"
#include "ui/webcam_window.h"

namespace tavolk {

void MainWindow::buildConverter() {
    Station& s = m_station;
    convert::Jp2Converter& c = s.converter();
    auto* converter = new ConverterWindow(c, this);
    addWindow(converter);
    addWindow(new TextOverlayDialog(c.overlay(), this));
    addWindow(new ImageAdjustDialog(c.imageAdjust(), this));

    // The scanner: its window, and the converter's items that reach it.
    convert::ScannerCapture& scanner = s.scannerCapture();
    addWindow(new ScannerWindow(scanner, this));
    QAction* select = converter->selectTwainSource();
    select->setEnabled(true);
    connect(select, &QAction::triggered, this, [this, &scanner] {
        scanner.selectSource();
        sync();
    });
    connect(converter->twainAcquire(), &QAction::triggered, this, [this, &scanner] {
        scanner.acquire();
        sync();
    });

    // The camera: its window, opened from the converter's "Open WebCam" and from ours.
    m_webcam = new WebcamWindow(s.webcamCapture(), this);
    addWindow(m_webcam);
    connect(converter->openWebcam(), &QAction::triggered, this, [this] {
        m_webcam->openCamera();
        sync();
    });

    // The scanner items of the converter, also under "File" here.
    QMenu* file = m_actions[Menu::File]->menu();
    file->setToolTipsVisible(true);
    QAction* after = nullptr;
    const QList<QAction*> items = file->actions();
    const qsizetype jp2 = items.indexOf(m_actions[Menu::LoadImageJp2]);
    if (jp2 >= 0 && jp2 + 1 < items.size()) after = items[jp2 + 1];
    for (QAction* forwarded : {converter->selectTwainSource(), converter->twainAcquire()}) {
        auto* twin = new QAction(forwarded->text(), file);
        twin->setToolTip(forwarded->toolTip());
        twin->setStatusTip(forwarded->toolTip());
        file->insertAction(after, twin);
        twin->setEnabled(forwarded->isEnabled());
        connect(forwarded, &QAction::enabledChanged, twin, &QAction::setEnabled);
        connect(twin, &QAction::triggered, forwarded, &QAction::trigger);
    }
}

}  // namespace tavolk
