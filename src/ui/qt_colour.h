#pragma once
// The station's colour values (low byte red) as Qt colours and back: the one
// place the shell converts them.
#include <QColor>

#include "model/colour.h"

namespace tavolk {

inline QColor toQColor(ColourValue v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

inline ColourValue fromQColor(const QColor& c) {
    return rgb(unsigned(c.red()), unsigned(c.green()), unsigned(c.blue()));
}

}  // namespace tavolk
