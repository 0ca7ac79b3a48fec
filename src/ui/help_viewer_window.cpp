#include "ui/help_viewer_window.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "ui/qt_operator.h"

namespace tavolk {

HelpViewerWindow::HelpViewerWindow(QWidget* parent) : QMainWindow(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("TAVOLK  text file viewer"));
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setCentralWidget(m_text);
    QAction* font = menuBar()->addAction(QStringLiteral("Font"));
    connect(font, &QAction::triggered, this, [this] {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, m_text->font(), this);
        if (!ok) return;
        m_text->setFont(chosen);
        m_fontChosen = true;
    });
    resize(640, 480);
}

void HelpViewerWindow::showViewer(const HelpViewer& viewer) {
    setWindowTitle(QtOperator::toQt(viewer.caption));
    if (!m_fontChosen) {
        // "Courier" is rarely installed as such: any fixed-pitch face serves.
        QFont f(QString::fromStdString(viewer.fontName));
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
        if (!QFontInfo(f).fixedPitch()) f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        m_text->setFont(f);
    }
    QStringList lines;
    for (const std::string& l : viewer.lines) lines << QString::fromLocal8Bit(l.data(), qsizetype(l.size()));
    m_text->setPlainText(lines.join(QLatin1Char('\n')));
    showNormal();
    raise();
    activateWindow();
}

QString HelpViewerWindow::text() const { return m_text->toPlainText(); }

}  // namespace tavolk
