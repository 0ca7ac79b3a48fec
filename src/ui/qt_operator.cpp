#include "ui/qt_operator.h"

#include <QMessageBox>

namespace tavolk {

QString QtOperator::toQt(const std::string& text) {
    QString s = QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

void QtOperator::warn(const std::string& text) {
    QMessageBox::warning(m_parent, QStringLiteral("TAVOLK"), toQt(text));
}

void QtOperator::error(const std::string& text) {
    QMessageBox::critical(m_parent, QStringLiteral("TAVOLK"), toQt(text));
}

bool QtOperator::confirm(const std::string& text) {
    return QMessageBox::question(m_parent, QStringLiteral("TAVOLK"), toQt(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace tavolk
