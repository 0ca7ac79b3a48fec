/*
 * A widget that paints a given image at its top-left corner over a fixed background colour, or,
 * while a caption is set, paints only that caption centred on the window colour. Presses and moves
 * leave as signals in widget coordinates.
 */
#include "ui/display_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace tavolk {

DisplayView::DisplayView(QColor background, QWidget* parent) : QWidget(parent), m_background(background) {
    // Tracking makes moves arrive with no button held, so hovered fires on plain hovering.
    setMouseTracking(true);
}

void DisplayView::setImage(const QImage& image) {
    m_image = image;
    update();
}

void DisplayView::setHiddenCaption(const QString& caption) {
    if (caption == m_caption) return;
    m_caption = caption;
    update();
}

void DisplayView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_caption.isEmpty()) {
        p.fillRect(rect(), palette().window());
        p.drawText(rect(), Qt::AlignCenter, m_caption);
        return;
    }
    p.fillRect(rect(), m_background);
    if (!m_image.isNull()) p.drawImage(0, 0, m_image);
}

void DisplayView::mousePressEvent(QMouseEvent* e) { emit clicked(e->button(), e->position().toPoint()); }
void DisplayView::mouseMoveEvent(QMouseEvent* e) { emit hovered(e->position().toPoint()); }

}  // namespace tavolk
