/*
 * Moves pictures and text between the station and the desktop clipboard, converting 24-bit pixels
 * stored row by row to and from Qt's RGB32 images.
 */
#include "ui/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace tavolk {

void QtClipboard::putBitmap(int width, int height, std::span<const std::uint32_t> pixels) {
    // With fewer pixels than the stated size needs, nothing is put on the clipboard.
    if (pixels.size() < std::size_t(width) * std::size_t(height)) return;
    QImage image(reinterpret_cast<const uchar*>(pixels.data()), width, height, width * 4, QImage::Format_RGB32);
    // The QImage only wraps the caller's buffer, so the clipboard is given a copy.
    QGuiApplication::clipboard()->setImage(image.copy());
}

void QtClipboard::putText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromLocal8Bit(text.data(), qsizetype(text.size())));
}

bool QtClipboard::hasBitmap() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

std::optional<Clipboard::Picture> QtClipboard::getBitmap() {
    // With no image on the clipboard the result is null, and nothing is returned.
    const QImage image = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return std::nullopt;
    Picture p{image.width(), image.height(), {}};
    p.pixels.reserve(std::size_t(p.width) * std::size_t(p.height));
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // The top byte is dropped, leaving 24 bits of colour.
        for (int x = 0; x < image.width(); ++x) p.pixels.push_back(line[x] & 0xFFFFFFu);
    }
    return p;
}

}  // namespace tavolk
