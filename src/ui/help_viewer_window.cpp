/*
 * Shows the help viewer model's lines in a read-only box with no line wrapping. Draw reloads the
 * text only when the model's show-request count differs from the one last loaded, so repeated
 * syncs leave the scroll position and selection alone. Unless the operator has picked a font
 * through the Font item, it also sets a fixed-pitch font from the model's font name.
 */
#include "ui/help_viewer_window.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tavolk {

HelpViewerWindow::HelpViewerWindow(HelpViewer& viewer, QWidget* parent)
    : ModelWindow(viewer, parent, Qt::Window), m_viewer(viewer) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_text);
    QAction* font = bar->addAction(QStringLiteral("Font"));
    connect(font, &QAction::triggered, this, [this] {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, m_text->font(), this);
        // A cancelled dialog leaves both the font and the flag as they were.
        if (!ok) return;
        m_text->setFont(chosen);
        m_fontChosen = true;
    });
    resize(640, 480);
}

void HelpViewerWindow::draw() {
    // The text changes only with a request to show it.
    if (m_viewer.showRequests() == m_loaded) return;
    m_loaded = m_viewer.showRequests();
    if (!m_fontChosen) {
        // "Courier" is rarely installed as such: any fixed-pitch face serves.
        QFont f(QString::fromStdString(m_viewer.fontName()));
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
        // QFontInfo reports the face that was actually matched. If that face is not fixed-pitch,
        // the system's fixed font replaces it.
        if (!QFontInfo(f).fixedPitch()) f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        m_text->setFont(f);
    }
    QStringList lines;
    // Each line is decoded as UTF-8, and the lines are joined with newlines, with none after the
    // last.
    for (const std::string& l : m_viewer.lines()) lines << QString::fromUtf8(l.data(), qsizetype(l.size()));
    m_text->setPlainText(lines.join(QLatin1Char('\n')));
}

QString HelpViewerWindow::text() const { return m_text->toPlainText(); }

}  // namespace tavolk
