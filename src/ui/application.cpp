/*
 * Sets Qt's application name once, before any window is made.
 */
#include "ui/application.h"

#include <QApplication>

namespace tavolk {

void setUpApplication() { QApplication::setApplicationName(QStringLiteral("TAVOLK")); }

}  // namespace tavolk
