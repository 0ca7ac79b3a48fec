/*
 * Implements the pixel surface's drawing, all writing into one row-major vector sized once at
 * construction. fillRect and drawLine clip before touching memory, so callers may pass coordinates
 * outside the buffer; drawPolyline chains drawLine, and scrollDown shifts rows in place.
 */
#include "display/pixel_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace tavolk::display {

PixelBuffer::PixelBuffer(int width, int height, Pixel fill) : m_width(width), m_height(height) {
    // Zero or negative sizes throw, so no buffer is ever empty.
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("PixelBuffer: empty size");
    }
    m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

void PixelBuffer::fill(Pixel p) { std::fill(m_pixels.begin(), m_pixels.end(), p); }

void PixelBuffer::fillRect(int left, int top, int right, int bottom, Pixel p) {
    left = std::clamp(left, 0, m_width);
    // Clamping right to at least left, and bottom to at least top, turns reversed rectangles into
    // no-ops instead of negative ranges.
    right = std::clamp(right, left, m_width);
    top = std::clamp(top, 0, m_height);
    bottom = std::clamp(bottom, top, m_height);
    for (int y = top; y < bottom; ++y) {
        auto r = row(y);
        std::fill(r.begin() + left, r.begin() + right, p);
    }
}

void PixelBuffer::drawLine(int x0, int y0, int x1, int y1, Pixel p) {
    const std::int64_t dx = static_cast<std::int64_t>(x1) - x0;
    const std::int64_t dy = static_cast<std::int64_t>(y1) - y0;
    // Steps one pixel along the axis with the larger extent, so the line has no gaps; at 45
    // degrees x is taken as the major axis.
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t steps = xMajor ? std::llabs(dx) : std::llabs(dy);
    if (steps == 0) {
        return;  // the only point is the end point
    }
    const std::int64_t major0 = xMajor ? x0 : y0;
    const std::int64_t minor0 = xMajor ? y0 : x0;
    const std::int64_t majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const std::int64_t minorDelta = xMajor ? dy : dx;
    const std::int64_t minorStep = minorDelta >= 0 ? 1 : -1;
    const std::int64_t minorAbs = std::llabs(minorDelta);
    const std::int64_t majorExtent = xMajor ? m_width : m_height;
    const std::int64_t minorExtent = xMajor ? m_height : m_width;

    // Steps i in [first, last] keep the major coordinate inside the buffer.
    std::int64_t first = 0;
    std::int64_t last = steps - 1;
    if (majorStep > 0) {
        // Example: major0 = -5 starts at i = 5, column 0; with majorStep -1, major0 = 12 and width
        // 10, first = 3 lands on column 9.
        first = std::max(first, -major0);
        last = std::min(last, majorExtent - 1 - major0);
    } else {
        first = std::max(first, major0 - (majorExtent - 1));
        last = std::min(last, major0);
    }
    for (std::int64_t i = first; i <= last; ++i) {
        const std::int64_t major = major0 + majorStep * i;
        // Nearest minor coordinate, halves rounded towards the end point.
        const std::int64_t minor = minor0 + minorStep * ((2 * i * minorAbs + steps) / (2 * steps));
        // Only the major axis is clipped in advance; points outside the minor extent are skipped
        // one by one.
        if (minor < 0 || minor >= minorExtent) {
            continue;
        }
        const int x = static_cast<int>(xMajor ? major : minor);
        const int y = static_cast<int>(xMajor ? minor : major);
        m_pixels[index(x, y)] = p;
    }
}

void PixelBuffer::drawPolyline(std::span<const Point> points, Pixel p) {
    // Fewer than two points draw nothing; each inner point is drawn once, by the segment that
    // starts there.
    for (std::size_t i = 1; i < points.size(); ++i) {
        drawLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, p);
    }
}

void PixelBuffer::scrollDown() {
    if (m_height < 2) {
        return;
    }
    // Source and destination overlap, which memmove handles and memcpy does not.
    std::memmove(m_pixels.data() + m_width, m_pixels.data(),
                 static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height - 1) * sizeof(Pixel));
}

}  // namespace tavolk::display
