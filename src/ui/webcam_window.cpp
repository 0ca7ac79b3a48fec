/*
 * Shows a WebcamCapture's live preview. The menu actions forward to the capture, and a 100 ms
 * timer pulls its newest preview frame, converts it to a QImage and hands it to VideoPanel, which
 * paints it stretched over black. draw() sizes the panel to the capture's panel dimensions, sets
 * the camera text, and runs the timer only while the capture reports itself visible, clearing the
 * frame when it is not.
 */
#include "ui/webcam_window.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "convert/webcam_capture.h"

namespace tavolk {

using convert::WebcamCapture;

// The video panel: the newest frame scaled into it, black without one.
class VideoPanel final : public QWidget {
public:
    // paintEvent fills every pixel, so Qt does not need to erase the background first.
    explicit VideoPanel(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    void setFrame(QImage frame) {
        m_frame = std::move(frame);
        update();
    }
    const QImage& frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        // The frame is stretched to the panel's rectangle, whatever its own size or aspect.
        if (!m_frame.isNull()) p.drawImage(rect(), m_frame);
    }

private:
    QImage m_frame;
};

WebcamWindow::WebcamWindow(WebcamCapture& capture, QWidget* parent)
    : ModelWindow(capture, parent, Qt::Window), m_c(capture) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* bar = new QMenuBar(this);
    QMenu* settings = bar->addMenu(QStringLiteral("&Settings  "));
    connect(settings->addAction(QStringLiteral("Video &Format")), &QAction::triggered, this,
            [this] { m_c.videoFormat(); });
    connect(settings->addAction(QStringLiteral("Video &Source")), &QAction::triggered, this,
            [this] { m_c.videoSource(); });
    connect(bar->addAction(QStringLiteral("&Capture")), &QAction::triggered, this, [this] { m_c.capture(); });
    layout->setMenuBar(bar);
    m_panel = new VideoPanel(this);
    layout->addWidget(m_panel, 0, Qt::AlignCenter);
    m_camera = new QLabel(this);
    m_camera->setContentsMargins(4, 0, 4, 2);
    layout->addWidget(m_camera);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // the window fits around the panel

    m_preview = new QTimer(this);
    m_preview->setInterval(100);
    connect(m_preview, &QTimer::timeout, this, [this] { refreshPreview(); });
}

void WebcamWindow::openCamera() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_c.open();
    sync();
    // Back to the arrow once the window has been drawn.
    QTimer::singleShot(0, this, [] { QApplication::restoreOverrideCursor(); });
}

QImage WebcamWindow::previewImage() const { return m_panel->frame(); }

void WebcamWindow::refreshPreview() {
    const std::optional<CameraFrame> f = m_c.previewFrame();
    if (!f) {
        // The panel is cleared only if it still holds a frame, so an absent camera does not cause
        // a repaint on every tick.
        if (!m_panel->frame().isNull()) m_panel->setFrame({});
        return;
    }
    QImage image(f->width, f->height, QImage::Format_RGB32);
    for (int y = 0; y < f->height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Frames are row-major at y * width + x, computed in size_t. The top byte is forced to
        // 0xFF because Format_RGB32 expects it set.
        for (int x = 0; x < f->width; ++x) row[x] = 0xFF000000u | f->pixels[std::size_t(y) * f->width + x];
    }
    m_panel->setFrame(std::move(image));
}

void WebcamWindow::draw() {
    m_panel->setFixedSize(m_c.panelWidth(), m_c.panelHeight());
    m_camera->setText(QString::fromStdString(m_c.cameraText()));
    // Runs only on the change to visible, and refreshes at once so the first frame does not wait
    // 100 ms.
    if (m_c.visible() && !m_preview->isActive()) {
        m_preview->start();
        refreshPreview();
    }
    if (!m_c.visible()) {
        m_preview->stop();
        m_panel->setFrame({});
    }
}

void WebcamWindow::closedByOperator() { m_c.close(); }

}  // namespace tavolk
