/*
 * A window for a scanner capture: the device text, the resolution, mode and area boxes, a progress
 * bar, Scan and Cancel. Every choice and button goes straight to ScannerCapture. draw() refills
 * the three boxes from the capture's offered and chosen settings and enables them by stage. The
 * capture's runAside hook is pointed at this window's BackgroundQueue, so capture work and its
 * completion callback run through that queue. While the stage is Scanning, a 100 ms timer calls
 * progressTick, and the progress bar follows progressPercent().
 */
#include "ui/scanner_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "convert/scanner_capture.h"
#include "ui/background_queue.h"

namespace tavolk {

using convert::ScannerCapture;

ScannerWindow::ScannerWindow(ScannerCapture& capture, QWidget* parent)
    : ModelWindow(capture, parent, Qt::Window), m_c(capture), m_background(new BackgroundQueue(this)) {
    // The hook captures this, so it may be used only while the window lives; the destructor clears
    // it.
    m_c.hooks.runAside = [this](std::function<void()> work, std::function<void()> done) {
        m_background->run(std::move(work), std::move(done));
    };
    auto* grid = new QGridLayout(this);
    m_device = new QLabel(this);
    grid->addWidget(m_device, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Resolution (dpi)"), this), 1, 0);
    m_resolution = new QComboBox(this);
    grid->addWidget(m_resolution, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Mode"), this), 2, 0);
    m_mode = new QComboBox(this);
    grid->addWidget(m_mode, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Area"), this), 3, 0);
    m_area = new QComboBox(this);
    grid->addWidget(m_area, 3, 1);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    grid->addWidget(m_progress, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    m_scan = new QPushButton(QStringLiteral("Scan"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(m_scan);
    buttons->addWidget(m_cancel);
    grid->addLayout(buttons, 5, 0, 1, 2);
    m_scan->setDefault(true);

    connect(m_resolution, &QComboBox::activated, this,
            [this](int index) { m_c.setResolution(m_resolution->itemData(index).toInt()); });
    connect(m_mode, &QComboBox::activated, this,
            [this](int index) { m_c.setMode(m_mode->itemText(index).toStdString()); });
    connect(m_area, &QComboBox::activated, this, [this](int index) { m_c.setArea(std::size_t(index)); });
    connect(m_scan, &QPushButton::clicked, this, [this] { m_c.startScan(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_c.cancel(); });
    // The progress bar follows the scan, which reports from the worker thread.
    m_tick = new QTimer(this);
    // At 100 ms the capture is polled up to ten times a second while scanning.
    m_tick->setInterval(100);
    connect(m_tick, &QTimer::timeout, this, [this] { m_c.progressTick(); });
    setMinimumWidth(360);
}

ScannerWindow::~ScannerWindow() {
    // The worker thread is waited for when the queue goes: let the scan stop first.
    m_c.abandonScan();
    m_c.hooks.runAside = nullptr;
}

void ScannerWindow::draw() {
    // busy covers every stage except Setup, so the choices and Scan stay locked in any stage after
    // setup, not only while scanning.
    const bool scanning = m_c.stage() == ScannerCapture::Stage::Scanning;
    const bool busy = m_c.stage() != ScannerCapture::Stage::Setup;
    m_device->setText(QString::fromStdString(m_c.deviceText()));
    {
        // The blockers silence the boxes while they are cleared, refilled and given their current
        // index.
        const QSignalBlocker r(m_resolution), m(m_mode), a(m_area);
        m_resolution->clear();
        for (int dpi : m_c.offered().resolutions) m_resolution->addItem(QString::number(dpi), dpi);
        // If the chosen resolution is not offered, findData returns -1 and the box shows no
        // current entry.
        m_resolution->setCurrentIndex(m_resolution->findData(m_c.chosen().resolution));
        m_mode->clear();
        for (const std::string& mode : m_c.offered().modes) m_mode->addItem(QString::fromStdString(mode));
        m_mode->setCurrentIndex(m_mode->findText(QString::fromStdString(m_c.chosen().mode)));
        m_area->clear();
        for (const auto& area : m_c.areas()) m_area->addItem(QString::fromStdString(area.text));
        m_area->setCurrentIndex(int(m_c.chosenArea()));
    }
    // A box with a single entry is disabled, since there is nothing to choose.
    m_resolution->setEnabled(!busy && m_resolution->count() > 1);
    m_mode->setEnabled(!busy && m_mode->count() > 1);
    m_area->setEnabled(!busy && m_area->count() > 1);
    m_scan->setEnabled(!busy);
    // Cancel stays enabled in every stage, Setup included, except while a cancel is already under
    // way.
    m_cancel->setEnabled(!m_c.cancelling());
    m_progress->setValue(m_c.progressPercent());
    // The timer is started only if it is idle, so repeated draws do not restart its interval. It
    // stops as soon as the stage leaves Scanning.
    if (scanning && !m_tick->isActive()) m_tick->start();
    if (!scanning) m_tick->stop();
}

void ScannerWindow::closedByOperator() {
    // Cancel is sent whatever the stage, so closing an idle window is also passed to the capture
    // as Cancel.
    m_c.cancel();
    // Closed while scanning, the window stays until the scan has stopped.
}

}  // namespace tavolk
