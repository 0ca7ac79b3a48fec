/*
 * Draws a WaterfallIdWindow's view: a coloured status label, the call-sign edit, a preview cell
 * rendered by the TextRenderer, and a create button. Typing goes to the window as callEdited.
 * draw() copies the view back, setting the edit only when its text differs so the cursor stays
 * put, and it renders the preview afresh on every draw.
 */
#include "ui/waterfall_id_dialog.h"

#include <QImage>
#include <QPixmap>
#include <QVBoxLayout>

#include "ui/qt_colour.h"
#include "waterfall/waterfall_id.h"

namespace tavolk {

WaterfallIdDialog::WaterfallIdDialog(waterfall::WaterfallIdWindow& window, TextRenderer& renderer, QWidget* parent)
    : ModelWindow(window, parent, Qt::Tool), m_window(window), m_renderer(renderer) {
    auto* box = new QVBoxLayout(this);
    m_top = new QLabel(this);
    // Autofill makes the label paint its palette's Window colour, so the background colour set on
    // it shows.
    m_top->setAutoFillBackground(true);
    box->addWidget(m_top);
    box->addWidget(new QLabel(QStringLiteral("Type your Call:"), this));
    m_edit = new QLineEdit(this);
    box->addWidget(m_edit);
    box->addWidget(new QLabel(QStringLiteral("The picture below shows the ID:"), this));
    m_preview = new QLabel(this);
    m_preview->setFixedSize(waterfall::kIdCellWidth, waterfall::kIdCellHeight);
    box->addWidget(m_preview, 0, Qt::AlignHCenter);
    auto* create = new QToolButton(this);
    create->setText(QStringLiteral("If OK, Create !"));
    box->addWidget(create, 0, Qt::AlignHCenter);
    widenForCaption();
    // Only the operator's edits reach the window; setText in draw() does not fire textEdited.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& t) { m_window.callEdited(t.toStdString()); });
    connect(create, &QToolButton::clicked, this, [this] {
        // The synthesis takes a moment: let the yellow "please wait" show first.
        m_top->setText(QStringLiteral("Creating ID, please wait !..."));
        QPalette pal = m_top->palette();
        pal.setColor(QPalette::Window, Qt::yellow);
        m_top->setPalette(pal);
        // repaint paints at once, whereas update would wait for the event loop, which createClick
        // holds up.
        m_top->repaint();
        m_window.createClick();
    });
}

void WaterfallIdDialog::drawPreview() {
    const TextCell cell = m_renderer.render(m_window.view().preview, waterfall::kIdCellWidth, waterfall::kIdCellHeight,
                                            waterfall::WaterfallIdWindow::cellStyle());
    // Copies the rendered cell with each pixel's top byte set to 0xFF, so the preview is opaque.
    QImage image(cell.width, cell.height, QImage::Format_RGB32);
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x) image.setPixel(x, y, 0xFF000000u | cell.at(x, y));
    m_preview->setPixmap(QPixmap::fromImage(image));
}

void WaterfallIdDialog::draw() {
    const auto& v = m_window.view();
    m_top->setText(QString::fromStdString(v.topLabel));
    paintBackground(m_top, toQColor(v.topLabelColour));
    if (m_edit->text().toStdString() != v.edit) m_edit->setText(QString::fromStdString(v.edit));
    drawPreview();
}

void WaterfallIdDialog::closedByOperator() {
    // The window is told of the close only while it is visible.
    if (m_window.visible()) m_window.FormClose();
}

}  // namespace tavolk
