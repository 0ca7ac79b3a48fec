#pragma once
// Draws one line of text into a small picture with the desktop's font
// engine. The shell implements it with Qt's painter; core tests with a fake
// glyph renderer, so what the station makes of the picture stays testable.
#include <cstdint>
#include <string>
#include <vector>

namespace tavolk {

struct TextCell {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row, top row first
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

struct TextStyle {
    std::string font = "Arial";    // a metric-compatible face stands in when absent
    int pixelHeight = 24;          // character height in pixels
    std::uint32_t ink = 0xFFFF00;  // 0x00RRGGBB
    std::uint32_t background = 0x000000;
    bool centred = true;  // horizontally; the text is aligned to the top
};

class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    // A `width` x `height` cell filled with the background and the text drawn
    // on it; text wider than the cell is cut at its edges.
    virtual TextCell render(const std::string& text, int width, int height, const TextStyle& style) = 0;
};

}  // namespace tavolk
