// A drawing surface owned by the core: width x height pixels of 32 bits, 0x00RRGGBB.
// In memory (little endian) a pixel is the bytes blue, green, red, 0, so a shell can show the
// buffer as it is (Qt: QImage(bytes(), width(), height(), stride(), QImage::Format_RGB32)).
// The buffer never reallocates after construction, so a view of it stays valid for its lifetime.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tavolk::display {

using Pixel = std::uint32_t;  // 0x00RRGGBB

// The station keeps colours as colour values (0x00BBGGRR: red is 255, lime 65280, cyan 16776960),
// the form the settings file and colour dialogs use. These convert to and from pixels.
constexpr Pixel pixelFromColourValue(std::uint32_t colourValue) {
    const std::uint32_t red = colourValue & 0xFFU;
    const std::uint32_t green = (colourValue >> 8) & 0xFFU;
    const std::uint32_t blue = (colourValue >> 16) & 0xFFU;
    return (red << 16) | (green << 8) | blue;
}

constexpr std::uint32_t colourValueFromPixel(Pixel pixel) {
    const std::uint32_t red = (pixel >> 16) & 0xFFU;
    const std::uint32_t green = (pixel >> 8) & 0xFFU;
    const std::uint32_t blue = pixel & 0xFFU;
    return red | (green << 8) | (blue << 16);
}

constexpr Pixel pixelRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return (Pixel{red} << 16) | (Pixel{green} << 8) | Pixel{blue};
}

// Colour values the displays use.
namespace colour_value {
inline constexpr std::uint32_t kBlack = 0;
inline constexpr std::uint32_t kRed = 255;
inline constexpr std::uint32_t kGreen = 32768;
inline constexpr std::uint32_t kLime = 65280;
inline constexpr std::uint32_t kYellow = 65535;
inline constexpr std::uint32_t kGrey = 8421504;
inline constexpr std::uint32_t kFuchsia = 16711935;
inline constexpr std::uint32_t kCyan = 16776960;
inline constexpr std::uint32_t kDarkGreen = 17408;
}  // namespace colour_value

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

class PixelBuffer {
public:
    PixelBuffer(int width, int height, Pixel fill = 0);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Bytes per row.
    int stride() const { return m_width * 4; }

    Pixel pixel(int x, int y) const { return m_pixels[index(x, y)]; }
    void setPixel(int x, int y, Pixel p) { m_pixels[index(x, y)] = p; }
    // Pixels outside the buffer are ignored.
    void plot(int x, int y, Pixel p) {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height) {
            m_pixels[index(x, y)] = p;
        }
    }

    std::span<Pixel> row(int y) { return {m_pixels.data() + index(0, y), static_cast<std::size_t>(m_width)}; }
    std::span<const Pixel> row(int y) const {
        return {m_pixels.data() + index(0, y), static_cast<std::size_t>(m_width)};
    }
    std::span<const Pixel> pixels() const { return m_pixels; }
    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(m_pixels.data()); }

    void fill(Pixel p);
    // Fills columns left .. right - 1 and rows top .. bottom - 1, clipped to the buffer.
    void fillRect(int left, int top, int right, int bottom, Pixel p);
    // One-pixel line from (x0, y0) towards (x1, y1); the end point itself is not drawn, so that
    // consecutive segments of a polyline meet without overlap. Clipped to the buffer; only the
    // visible part is walked, so far-away end points cost nothing.
    void drawLine(int x0, int y0, int x1, int y1, Pixel p);
    // Segments between consecutive points; the last point is not drawn.
    void drawPolyline(std::span<const Point> points, Pixel p);

    // Moves rows 0 .. height - 2 down by one row; row 0 keeps its old content.
    void scrollDown();

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
    }

    int m_width;
    int m_height;
    std::vector<Pixel> m_pixels;
};

}  // namespace tavolk::display
