#pragma once
// The station's colour values (low byte red) as Qt colours and back: the one
// place the shell converts them.
#include <QColor>
#include <QPalette>
#include <QWidget>

#include "model/colour.h"

namespace tavolk {

inline QColor toQColor(ColourValue v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

inline ColourValue fromQColor(const QColor& c) {
    return rgb(unsigned(c.red()), unsigned(c.green()), unsigned(c.blue()));
}

// Fills a widget's background with a colour, as the station's coloured
// labels and panels are drawn.
inline void paintBackground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

inline void paintText(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

}  // namespace tavolk
