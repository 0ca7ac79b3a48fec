/*
 * Draws each frequency marker as a small dot on the strip's middle line, and shows a marker's hint
 * as a tooltip when the pointer is within three pixels of that marker's column.
 */
#include "ui/marker_strip.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <cstdlib>

#include "display/frequency_readout.h"
#include "ui/qt_colour.h"

namespace tavolk {

MarkerStrip::MarkerStrip(QWidget* parent) : QWidget(parent) {}

void MarkerStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (const auto& m : display::kFrequencyMarkers) {
        const std::uint32_t v = m.colourValue;
        p.setPen(Qt::NoPen);
        p.setBrush(toQColor(v));
        // The dot has radius 2, sits at the marker's column and is centred vertically.
        p.drawEllipse(QPoint(m.column, height() / 2), 2, 2);
    }
}

bool MarkerStrip::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        for (const auto& m : display::kFrequencyMarkers) {
            // The first marker within 3 px that has a non-empty hint wins. For example, a pointer
            // at x=101 matches a marker at column 98 or 104, but not one at 105.
            if (!m.hint.empty() && std::abs(help->pos().x() - m.column) <= 3) {
                QToolTip::showText(help->globalPos(), QString::fromLatin1(m.hint.data(), qsizetype(m.hint.size())),
                                   this);
                return true;
            }
        }
        // With no marker near, any shown tooltip is hidden and the event is marked ignored. It
        // still returns true, so QWidget never shows a tooltip of its own for the strip.
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    return QWidget::event(e);
}

}  // namespace tavolk
