/*
 * Draws a WaterfallMessageWindow: one edit per message line, a coloured title, one preview cell
 * per line, and a create button. Calls to the window number the lines from 1, while the arrays
 * here start at index 0, so line n lives at index n − 1 in every array. draw() mirrors each line's
 * text and enabled state, and it draws the previews only while the window is visible.
 */
#include "ui/waterfall_message_dialog.h"

#include <QGridLayout>
#include <QImage>
#include <QPixmap>
#include <QVBoxLayout>

#include "ui/qt_colour.h"
#include "waterfall/waterfall_message.h"

namespace tavolk {

WaterfallMessageDialog::WaterfallMessageDialog(waterfall::WaterfallMessageWindow& window, QWidget* parent)
    : ModelWindow(window, parent, Qt::Tool), m_window(window) {
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(QStringLiteral("Enter the message lines :"), this));
    auto* grid = new QGridLayout();
    box->addLayout(grid);
    const char* names[] = {"Line 1 :", "Optional   Line 2 :", "Optional   Line 3 :", "Optional   Line 4 :"};
    for (int i = 0; i < waterfall::kMessageLines; ++i) {
        m_lineLabels[std::size_t(i)] = new QLabel(QString::fromLatin1(names[i]), this);
        m_edits[std::size_t(i)] = new QLineEdit(this);
        grid->addWidget(m_lineLabels[std::size_t(i)], i, 0);
        grid->addWidget(m_edits[std::size_t(i)], i, 1);
        const int line = i + 1;
        connect(m_edits[std::size_t(i)], &QLineEdit::textEdited, this,
                [this, line](const QString& t) { m_window.editChange(line, t.toStdString()); });
    }
    m_title = new QLabel(this);
    // Autofill lets the Window colour that setTitle sets show behind the title.
    m_title->setAutoFillBackground(true);
    box->addWidget(m_title, 0, Qt::AlignHCenter);
    // Line 4 on top, line 1 at the bottom: the order the waterfall shows them.
    for (int i = waterfall::kMessageLines - 1; i >= 0; --i) {
        // Still indexed by line − 1, so drawPreview(1) reaches the bottom label.
        m_previews[std::size_t(i)] = new QLabel(this);
        m_previews[std::size_t(i)]->setFixedSize(waterfall::kMsgCellWidth, waterfall::kMsgCellHeight);
        box->addWidget(m_previews[std::size_t(i)], 0, Qt::AlignHCenter);
    }
    box->addWidget(new QLabel(QStringLiteral("For TX, use Quick load precoded WF message."), this));
    auto* create = new QToolButton(this);
    create->setText(QStringLiteral("If OK , Create"));
    box->addWidget(create, 0, Qt::AlignHCenter);
    widenForCaption();
    connect(create, &QToolButton::clicked, this, [this] {
        // The synthesis takes a moment: let the yellow "please wait" show first.
        setTitle("     Please wait ...     ", Colour::Yellow);
        // repaint draws the title at once, before createClick takes its time; update would wait
        // for the event loop.
        m_title->repaint();
        m_window.createClick();
    });
}

void WaterfallMessageDialog::setTitle(const std::string& text, ColourValue colour) {
    m_title->setText(QString::fromStdString(text));
    paintBackground(m_title, toQColor(colour));
}

void WaterfallMessageDialog::drawPreview(int line) {
    const TextCell cell = m_window.previewCell(line);
    // Each pixel's top byte is set to 0xFF so the preview is opaque, and line n goes to
    // m_previews[n − 1].
    QImage image(cell.width, cell.height, QImage::Format_RGB32);
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x) image.setPixel(x, y, 0xFF000000u | cell.at(x, y));
    m_previews[std::size_t(line - 1)]->setPixmap(QPixmap::fromImage(image));
}

void WaterfallMessageDialog::draw() {
    const auto& v = m_window.view();
    setTitle(v.previewTitle, v.previewTitleColour);
    for (int i = 0; i < waterfall::kMessageLines; ++i) {
        const auto& l = v.lines[std::size_t(i)];
        // Only a differing text is set, so the cursor stays put while typing. A disabled line
        // greys its label along with its edit.
        if (m_edits[std::size_t(i)]->text().toStdString() != l.edit)
            m_edits[std::size_t(i)]->setText(QString::fromStdString(l.edit));
        m_edits[std::size_t(i)]->setEnabled(l.enabled);
        m_lineLabels[std::size_t(i)]->setEnabled(l.enabled);
        if (m_window.visible()) drawPreview(i + 1);
    }
}

void WaterfallMessageDialog::closedByOperator() {
    // FormClose runs only while the window is visible.
    if (m_window.visible()) m_window.FormClose();
}

}  // namespace tavolk
