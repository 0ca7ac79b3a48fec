/*
 * Two windows. TextEditorWindow shows a TextEditor model in a plain-text memo with File, Edit and
 * Config menus and top-level commands. Every memo change is split into lines and pushed to the
 * model at once. draw() reloads the memo only when the model's text revision differs from the one
 * last shown, and it reapplies the font and the Codify state every time. AboutWindow is a
 * fixed-size dialog of the application icon and credit lines. Its links open in the desktop's
 * browser or in the station's readme help, and releasing the mouse on the icon hides the window
 * through the station's about model.
 */
#include "ui/text_editor_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFontDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

#include "app/command_line.h"
#include "app/station.h"
#include "text/text_editor.h"

namespace tavolk {

namespace {
// Texts here are UTF-8 both ways, since toStdString also yields UTF-8.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
}  // namespace

TextEditorWindow::TextEditorWindow(TextEditor& editor, QWidget* parent)
    : ModelWindow(editor, parent, Qt::Window), m_editor(editor), m_memo(new QPlainTextEdit(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    layout->addWidget(m_memo);
    // Adds an action to a menu and connects it. The default empty key sequence means no shortcut
    // is set.
    auto item = [this](QMenu* menu, const char* caption, auto run, QKeySequence key = {}) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    QMenu* file = bar->addMenu(QStringLiteral(" File "));
    item(file, "Open", [this] { m_editor.openFile(); });
    item(file, "Open and append", [this] { m_editor.openAndAppend(); });
    item(file, "Retrieve last text", [this] { m_editor.retrieveLastText(); });
    item(file, "Save", [this] { m_editor.save(); });
    QMenu* edit = bar->addMenu(QStringLiteral(" Edit "));
    item(
        edit, "Cut", [this] { m_memo->cut(); }, QKeySequence(Qt::CTRL | Qt::Key_X));
    item(
        edit, "Copy", [this] { m_memo->copy(); }, QKeySequence(Qt::CTRL | Qt::Key_C));
    item(
        edit, "Paste", [this] { m_memo->paste(); }, QKeySequence(Qt::CTRL | Qt::Key_V));
    // Only the selected text is removed; with no selection the command does nothing.
    item(
        edit, "Delete", [this] { m_memo->textCursor().removeSelectedText(); }, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    item(edit, "Font", [this] {
        bool ok = false;
        // The dialog opens on the model's current font; the choice reaches the model only when the
        // dialog is accepted.
        const QFont chosen = QFontDialog::getFont(&ok, QFont(q(m_editor.fontName()), m_editor.fontSize()), this);
        if (ok) m_editor.fontChosen(chosen.family().toStdString(), chosen.pointSize());
    });
    // Adds an action directly to the bar, with no menu under it; bar is captured by reference,
    // which holds only within this constructor.
    auto top = [&](const char* caption, auto run) {
        QAction* a = bar->addAction(QString::fromLatin1(caption));
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    top(" Clear ", [this] { m_editor.clear(); });
    top(" Info ", [this] { m_editor.appendInfo(); });
    top(" Brag ", [this] { m_editor.appendBrag(); });
    // The Codify action is kept so that draw() can enable or disable it.
    m_codify = top(" Codify for TX ", [this] { m_editor.codify(); });
    QMenu* config = bar->addMenu(QStringLiteral("Config"));
    item(config, "Call", [this] { m_editor.configCall(); });
    item(config, "Info / Brag", [this] { m_editor.configInfoBrag(); });

    // The model keeps the memo's lines: every edit goes to it at once.
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        std::vector<std::string> lines;
        // A trailing newline yields a trailing empty line: "a\nb\n" splits into "a", "b" and "".
        const QStringList text = m_memo->toPlainText().split(QLatin1Char('\n'));
        for (const QString& l : text) lines.push_back(l.toStdString());
        // An empty memo splits into one empty string, which is turned into no lines, so an empty
        // memo means an empty model.
        if (lines.size() == 1 && lines[0].empty()) lines.clear();
        m_editor.setLines(std::move(lines));
    });
    resize(560, 400);
}

void TextEditorWindow::draw() {
    // Comparing revisions means the memo is overwritten only when the model's text has changed,
    // not on every draw.
    if (m_editor.textRevision() != m_textRevision) {
        m_textRevision = m_editor.textRevision();
        QStringList lines;
        for (const std::string& l : m_editor.lines()) lines << q(l);
        // setPlainText emits textChanged, so the handler above sends these lines back to setLines.
        m_memo->setPlainText(lines.join(QLatin1Char('\n')));
        // After a reload the cursor is placed at the end of the text.
        m_memo->moveCursor(QTextCursor::End);
    }
    m_memo->setFont(QFont(q(m_editor.fontName()), m_editor.fontSize()));
    m_codify->setEnabled(m_editor.codifyEnabled());
}

void TextEditorWindow::closedByOperator() { m_editor.close(); }

AboutWindow::AboutWindow(Station& station, QWidget* parent)
    : ModelWindow(station.aboutWindow(), parent, Qt::Dialog), m_station(station) {
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    // The application's window icon is shown at 96 by 96.
    picture->setPixmap(QApplication::windowIcon().pixmap(96, 96));
    picture->setAlignment(Qt::AlignCenter);
    picture->setToolTip(QStringLiteral("Click to close"));
    // The window filters the picture's events, so a click on it can close the dialog; see
    // eventFilter.
    picture->installEventFilter(this);
    m_picture = picture;
    layout->addWidget(picture);
    auto line = [&](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setAlignment(Qt::AlignCenter);
        l->setTextInteractionFlags(Qt::TextBrowserInteraction);
        layout->addWidget(l);
        return l;
    };
    line(QStringLiteral("<b>%1</b> for Linux").arg(QString::fromStdString(versionText())));
    // __DATE__ is the date this file was compiled.
    line(QStringLiteral("Built %1").arg(QString::fromLatin1(__DATE__)));
    line(QStringLiteral("Files and pictures over HF radio with RDFT."));
    line(QStringLiteral("Qt, PortAudio, codec2, OpenJPEG, libjpeg-turbo, libpng, giflib,\n"
                        "libsndfile and libsamplerate: thank you."));
    line(QStringLiteral("Licence: GPL-3.0-or-later"));
    // The two web pages open in the desktop's browser.
    QLabel* author = line(QStringLiteral("<a href=\"https://www.gnu.org/licenses/gpl-3.0.html\">The licence</a>"));
    QLabel* rdft =
        line(QStringLiteral("<a href=\"https://github.com/drowe67/codec2\">codec2, the HF data modem under RDFT</a>"));
    for (QLabel* l : {author, rdft}) {
        // With external opening off, QLabel emits linkActivated instead, and the handler below
        // opens the URL through QDesktopServices.
        l->setOpenExternalLinks(false);
        connect(l, &QLabel::linkActivated, this, [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });
    }
    QLabel* readme = line(QStringLiteral("<a href=\"readme\">readme.txt</a>"));
    // The readme link's href is not opened; any activation shows the station's readme help.
    connect(readme, &QLabel::linkActivated, this, [this](const QString&) { m_station.showHelp(help::kReadme); });
    // The window is fixed at its size hint, widened to at least 360 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* e) {
    // Releasing the mouse on the picture hides the window through the model and consumes the
    // event; every other event goes to ModelWindow's filter.
    if (watched == m_picture && e->type() == QEvent::MouseButtonRelease) {
        m_station.aboutWindow().hideWindow();
        return true;
    }
    return ModelWindow::eventFilter(watched, e);
}

}  // namespace tavolk
