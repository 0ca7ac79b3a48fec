/*
 * Shows the TextViewer's lines in a plain text box under a Font menu. The constructor sets the
 * box's read-only and wrap modes from the viewer's constants. draw() reloads the text only when
 * the viewer's count of show requests has moved, and it applies the viewer's font on every draw.
 */
#include "ui/text_viewer_window.h"

#include <QFontDialog>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tavolk {

TextViewerWindow::TextViewerWindow(TextViewer& viewer, Settings& settings, QWidget* parent)
    : ModelWindow(viewer, parent, Qt::Window), m_viewer(viewer), m_settings(settings),
      m_text(new QPlainTextEdit(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QMenuBar(this);
    QAction* font = bar->addAction(QStringLiteral(" Font "));
    layout->setMenuBar(bar);
    layout->addWidget(m_text);
    m_text->setReadOnly(TextViewer::kReadOnly);
    m_text->setLineWrapMode(TextViewer::kWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    resize(520, 400);
    // The dialog starts on the font stored in the settings. A cancelled dialog changes nothing; a
    // chosen font goes to the viewer as family and point size, together with the settings.
    connect(font, &QAction::triggered, this, [this] {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(
            &ok, QFont(QString::fromStdString(m_settings.ViewerFontName), m_settings.ViewerFontSize), this);
        if (!ok) return;
        m_viewer.fontChosen(chosen.family().toStdString(), chosen.pointSize(), m_settings);
    });
}

void TextViewerWindow::draw() {
    // The text changes only with a request to show it.
    if (m_viewer.showRequests() != m_loaded) {
        m_loaded = m_viewer.showRequests();
        QStringList lines;
        // The viewer hands its text on in UTF-8, whatever the file was written in.
        for (const std::string& l : m_viewer.lines()) lines << QString::fromUtf8(l.data(), qsizetype(l.size()));
        // Lines are rejoined with single newlines, and the last line gets none after it.
        m_text->setPlainText(lines.join(QLatin1Char('\n')));
    }
    m_text->setFont(QFont(QString::fromStdString(m_viewer.fontName()), m_viewer.fontSize()));
}

}  // namespace tavolk
