#pragma once
// A text renderer for tests: every character a solid block, 8 pixels apart,
// the text centred; records what it was asked to draw, in which style and
// size. Enough shape to follow a text through the waterfall synthesis.
#include <string>
#include <utility>
#include <vector>

#include "platform/text_renderer.h"

namespace tavolk::test {

class BlockGlyphs : public TextRenderer {
public:
    // Blocks `blockWidth` pixels wide, covering rows `top` to `bottom` - 1.
    BlockGlyphs(int blockWidth, int top, int bottom) : m_width(blockWidth), m_top(top), m_bottom(bottom) {}

    TextCell render(const std::string& text, int width, int height, const TextStyle& style) override {
        calls.push_back(text);
        styles.push_back(style);
        sizes.emplace_back(width, height);
        TextCell cell{width, height, std::vector<std::uint32_t>(std::size_t(width * height), style.background)};
        const int left = (width - int(text.size()) * 8) / 2;
        for (std::size_t ch = 0; ch < text.size(); ++ch)
            for (int x = 0; x < m_width; ++x)
                for (int y = m_top; y < m_bottom; ++y) {
                    const int px = left + int(ch) * 8 + x;
                    if (px >= 0 && px < width && y < height) cell.pixels[std::size_t(y * width + px)] = style.ink;
                }
        return cell;
    }

    std::vector<std::string> calls;
    std::vector<TextStyle> styles;
    std::vector<std::pair<int, int>> sizes;

private:
    int m_width, m_top, m_bottom;
};

}  // namespace tavolk::test
