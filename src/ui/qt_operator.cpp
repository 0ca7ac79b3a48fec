/*
 * Implements the station's Operator dialogs with Qt's standard boxes. Each call opens a modal box
 * over owner(), converts the station's local 8-bit texts with toQt, and returns the operator's
 * answer, or nothing when the box is cancelled. File dialogs get their filter from toQtFilter,
 * which turns pairs of names and patterns into Qt's form.
 */
#include "ui/qt_operator.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QStringList>
#include <algorithm>

#include <QColorDialog>
#include <QMessageBox>
#include "ui/qt_colour.h"

namespace tavolk {

// The window the operator is working in asks, and gets the box over it (and
// back in front when the box closes); the main window when none is active.
QWidget* QtOperator::owner() const {
    // With no active window and no setParent call, owner() returns null and the box has no parent.
    if (QWidget* active = QApplication::activeWindow()) return active;
    return m_parent;
}

QString QtOperator::toQt(const std::string& text) {
    QString s = QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
    // Example: "a\rb" becomes "a\nb".
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

void QtOperator::inform(const std::string& text) {
    // A plain box with no icon; exec blocks until the operator presses OK.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("TAVOLK"), toQt(text), QMessageBox::Ok, owner());
    box.exec();
}

void QtOperator::warn(const std::string& text) { QMessageBox::warning(owner(), QStringLiteral("TAVOLK"), toQt(text)); }

void QtOperator::error(const std::string& text) {
    QMessageBox::critical(owner(), QStringLiteral("TAVOLK"), toQt(text));
}

bool QtOperator::confirm(const std::string& text) {
    return QMessageBox::question(owner(), QStringLiteral("TAVOLK"), toQt(text), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool QtOperator::confirmNoByDefault(const std::string& text) {
    // No is the default button, so pressing Enter answers No.
    return QMessageBox::question(owner(), QStringLiteral("TAVOLK"), toQt(text), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace tavolk

namespace tavolk {

std::optional<std::string> QtOperator::prompt(const std::string& caption, const std::string& text,
                                              const std::string& value) {
    bool ok = false;
    const QString typed =
        QInputDialog::getText(owner(), toQt(caption), toQt(text), QLineEdit::Normal, toQt(value), &ok);
    if (!ok) return std::nullopt;
    // Converted back to local 8-bit, the encoding that toQt reads.
    return typed.toLocal8Bit().toStdString();
}

std::optional<std::size_t> QtOperator::chooseItem(const std::string& caption, const std::string& text,
                                                  const std::vector<std::string>& items, std::size_t current) {
    // With nothing to choose from, no dialog opens.
    if (items.empty()) return std::nullopt;
    QStringList list;
    for (const std::string& item : items) list << toQt(item);
    bool ok = false;
    // An out-of-range current value is clamped to the last item: current 7 with 3 items starts on
    // item 2. The list is not editable.
    const QString chosen = QInputDialog::getItem(owner(), toQt(caption), toQt(text), list,
                                                 int(std::min(current, items.size() - 1)), false, &ok);
    if (!ok) return std::nullopt;
    // getItem returns the text, so its index is looked up; with duplicate items the first match is
    // returned.
    const qsizetype at = list.indexOf(chosen);
    if (at < 0) return std::nullopt;
    return std::size_t(at);
}

std::optional<std::uint32_t> QtOperator::chooseColour(std::uint32_t initial) {
    const QColor start = toQColor(initial);
    const QColor c = QColorDialog::getColor(start, owner());
    // An invalid colour means the dialog was cancelled.
    if (!c.isValid()) return std::nullopt;
    return fromQColor(c);
}

QString QtOperator::toQtFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList out;
    // Parts come in pairs, a name and then its patterns, and an odd part at the end is dropped.
    // Example: "Text (*.txt)|*.TXT" gives "Text (*.txt) (*.txt *.TXT)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // Patterns in either case: Linux file names keep theirs.
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            patterns << p.toLower();
            if (p.toUpper() != p.toLower()) patterns << p.toUpper();
        }
        // Removes repeats such as those from "*.bmp;*.BMP", which both give "*.bmp" and "*.BMP".
        patterns.removeDuplicates();
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    // Qt separates the filters with ";;".
    return out.join(QStringLiteral(";;"));
}

std::optional<std::string> QtOperator::openFile(const FileDialog& d) {
    // The name offered, in the folder offered when there is one.
    const QString name = QString::fromStdString(d.fileName).trimmed();
    const QDir folder(QString::fromStdString(d.initialFolder));
    // When the folder is missing or not given, only the name is offered.
    const QString start = !d.initialFolder.empty() && folder.exists() ? folder.filePath(name) : name;
    const QString chosen = QFileDialog::getOpenFileName(owner(), toQt(d.title), start, toQtFilter(d.filter));
    // An empty result means the dialog was cancelled.
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
}

std::optional<std::string> QtOperator::saveFile(const FileDialog& d) {
    // The name offered, in the folder offered when there is one.
    const QString name = QString::fromStdString(d.fileName).trimmed();
    const QDir folder(QString::fromStdString(d.initialFolder));
    // The starting path is built as in openFile.
    const QString start = !d.initialFolder.empty() && folder.exists() ? folder.filePath(name) : name;
    const QString chosen = QFileDialog::getSaveFileName(owner(), toQt(d.title), start, toQtFilter(d.filter));
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
}

}  // namespace tavolk
