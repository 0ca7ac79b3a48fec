/*
 * Draws a line of text into a cell of fixed size and returns its pixels as 24-bit colour values,
 * row by row. The font, pixel height, ink, background and centring all come from the TextStyle.
 */
#include "ui/qt_text_renderer.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace tavolk {

QtTextRenderer::QtTextRenderer() {
    // Requests for Arial use Liberation Sans where Arial is not installed.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

TextCell QtTextRenderer::render(const std::string& text, int width, int height, const TextStyle& style) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(QRgb(style.background)));
    {
        QPainter p(&image);
        QFont font(QString::fromStdString(style.font));
        font.setPixelSize(style.pixelHeight);
        p.setFont(font);
        p.setPen(QColor::fromRgb(QRgb(style.ink)));
        // Read as Latin-1, one character per byte.
        const QString t = QString::fromLatin1(text.c_str());
        // Text wider than the cell starts at its left edge and is cut at the right.
        const bool fits = p.fontMetrics().horizontalAdvance(t) <= width;
        const Qt::Alignment align = (style.centred && fits ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop;
        p.setClipRect(0, 0, width, height);
        // TextDontClip lets the text run past its rectangle, and the clip rectangle above then
        // cuts it at the cell's edges. Example: a text 120 pixels wide in a cell 100 pixels wide
        // is not centred, starts at x 0 and loses its last 20 pixels.
        p.drawText(QRect(0, 0, width, height), int(align) | Qt::TextDontClip, t);
    }
    // The painter's scope has ended by this point, so all drawing is done before the pixels are
    // read.
    TextCell cell{width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height))};
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            cell.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = row[x] & 0xFFFFFFu;
    }
    return cell;
}

}  // namespace tavolk
