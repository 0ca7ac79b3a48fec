/*
 * Turns a core PictureView into pixels on screen. refresh() compares the view's revision with the
 * one last seen, converts the bitmap into a QImage again only when the picture pointer itself
 * changed, and schedules a repaint. paintEvent then draws one of four things: the background
 * alone, a white canvas with the view's texts, the image at natural size, or the image scaled to
 * fit. A mouse release is passed on as a clicked signal that carries the button.
 */
#include "ui/picture_view_widget.h"

#include <QMouseEvent>
#include <QPainter>

namespace tavolk {

// m_revision starts at ~0u, so this first refresh takes the view's state.
PictureViewWidget::PictureViewWidget(const PictureView& view, QWidget* parent) : QWidget(parent), m_view(view) {
    refresh();
}

QImage PictureViewWidget::toImage(const Bitmap& b) {
    QImage image(b.width, b.height, QImage::Format_RGB32);
    for (int y = 0; y < b.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The alpha byte is forced to 0xFF, the opaque value that Format_RGB32 expects.
        for (int x = 0; x < b.width; ++x) line[x] = 0xFF000000u | b.rgbAt(x, y);
    }
    return image;
}

void PictureViewWidget::refresh() {
    if (m_revision == m_view.revision) return;
    m_revision = m_view.revision;
    // A new revision that keeps the same picture, such as changed texts, keeps the converted
    // image, and only update() runs.
    if (m_view.picture != m_shown) {
        m_shown = m_view.picture;
        m_image = m_shown ? toImage(*m_shown) : QImage();
    }
    update();
}

void PictureViewWidget::setBackground(const QColor& colour) {
    if (colour == m_background) return;
    m_background = colour;
    update();
}

void PictureViewWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_image.isNull() && m_view.texts.empty()) {
        p.fillRect(rect(), m_background);
        return;
    }
    if (m_image.isNull()) {
        // A cleared picture control: white, with whatever was written on it.
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::black);
        const int ascent = p.fontMetrics().ascent();
        for (const PictureText& t : m_view.texts)
            p.drawText(t.x, t.y + ascent, QString::fromLocal8Bit(t.text.data(), qsizetype(t.text.size())));
        return;
    }
    p.fillRect(rect(), m_background);
    if (!m_view.stretch) {
        p.drawImage(0, 0, m_image);
        return;
    }
    // Example: a 200x100 image in a 300x300 widget scales to 300x150, and when centred its corner
    // is at (0,75).
    const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPoint corner =
        m_centred ? QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2) : QPoint();
    p.drawImage(QRect(corner, fitted), m_image);
}

void PictureViewWidget::mouseReleaseEvent(QMouseEvent* e) { emit clicked(e->button()); }

}  // namespace tavolk
