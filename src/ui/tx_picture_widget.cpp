/*
 * Paints the TX panel from a TxPicture held by reference. refresh() decides whether anything
 * changed and loads the picture file through PictureFiles. paintEvent draws the loaded image and
 * the written texts at the panel's current size. A mouse press goes out as clicked, with its
 * button.
 */
#include "ui/tx_picture_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/picture_view_widget.h"

namespace tavolk {

namespace {

// Everything that changes what the picture shows.
std::string keyOf(const TxPicture& p) {
    // Example: file "a.bmp", stretched, with one text "HI" at 10,20 on yellow, gives
    // "a.bmp|s|10,20yHI".
    std::string key = p.file + (p.stretch ? "|s" : "|n");
    for (const auto& t : p.texts)
        key += "|" + std::to_string(t.x) + "," + std::to_string(t.y) +
               (t.onYellow  ? "y"
                : t.onWhite ? "w"
                            : "") +
               t.text;
    return key;
}

}  // namespace

TxPictureWidget::TxPictureWidget(const TxPicture& picture, const PictureFiles& pictures, QWidget* parent)
    : QWidget(parent), m_picture(picture), m_pictures(pictures) {}

void TxPictureWidget::refresh(const QColor& background) {
    const std::string key = keyOf(m_picture);
    // Nothing to do when neither the key nor the background moved; a changed background alone
    // still repaints.
    if (key == m_drawnKey && background == m_background) return;
    m_drawnKey = key;
    m_background = background;
    // The file is read again only when its name changes, so a change of text or stretch just
    // repaints. An empty name or a failed read leaves no image.
    if (m_picture.file != m_loadedFile) {
        m_loadedFile = m_picture.file;
        m_image = QImage();
        if (!m_loadedFile.empty()) {
            try {
                m_image = PictureViewWidget::toImage(m_pictures.loadPicture(m_loadedFile));
            } catch (const PictureError&) {
                // A file that cannot be read shows no picture.
            }
        }
    }
    update();
}

void TxPictureWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_picture.empty()) {
        p.fillRect(rect(), m_background);
        return;
    }
    // A file that is no picture clears the control to a white canvas for its texts.
    p.fillRect(rect(), m_picture.file.empty() || m_image.isNull() ? QColor(Qt::white) : m_background);
    if (!m_image.isNull()) {
        const QImage shown =
            m_picture.stretch ? m_image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation) : m_image;
        p.drawImage((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown);
    }
    for (const auto& t : m_picture.texts) {
        // Texts are decoded in the local 8-bit encoding. A marked text first gets a yellow or
        // white box the size of the text, from (x, y) downward. The baseline sits one ascent below
        // y, so y is the top of the text.
        const QString text = QString::fromLocal8Bit(t.text.data(), qsizetype(t.text.size()));
        if (t.onWhite || t.onYellow)
            p.fillRect(QRect(QPoint(t.x, t.y), p.fontMetrics().size(0, text)), t.onYellow ? Qt::yellow : Qt::white);
        p.setPen(Qt::black);
        p.drawText(t.x, t.y + p.fontMetrics().ascent(), text);
    }
}

void TxPictureWidget::mousePressEvent(QMouseEvent* e) { emit clicked(e->button()); }

}  // namespace tavolk
