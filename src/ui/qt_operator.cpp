#include "ui/qt_operator.h"

#include <QColorDialog>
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

namespace tavolk {

std::optional<std::uint32_t> QtOperator::chooseColour(std::uint32_t initial) {
    const QColor start(int(initial & 0xFF), int((initial >> 8) & 0xFF), int((initial >> 16) & 0xFF));
    const QColor c = QColorDialog::getColor(start, m_parent);
    if (!c.isValid()) return std::nullopt;
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

}  // namespace tavolk
