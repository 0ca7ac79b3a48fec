#include "ui/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace tavolk {

void QtClipboard::putBitmap(int width, int height, std::span<const std::uint32_t> pixels) {
    if (pixels.size() < std::size_t(width) * std::size_t(height)) return;
    QImage image(reinterpret_cast<const uchar*>(pixels.data()), width, height, width * 4, QImage::Format_RGB32);
    QGuiApplication::clipboard()->setImage(image.copy());
}

void QtClipboard::putText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromLocal8Bit(text.data(), qsizetype(text.size())));
}

}  // namespace tavolk
