#pragma once
// A text renderer for the converter's tests whose text grows with the font
// height, as a real font's does.
#include <string>
#include <vector>

#include "platform/text_renderer.h"

namespace tavolk::test {

// Each character a solid block h/2 wide and 3h/4 high at the top of its
// cell, characters 3h/5 apart from the left: a text whose size follows the
// font height, as a real font's does.
class ScalingBlocks : public TextRenderer {
public:
    TextCell render(const std::string& text, int width, int height, const TextStyle& style) override {
        heights.push_back(style.pixelHeight);
        TextCell cell{width, height, std::vector<std::uint32_t>(std::size_t(width * height), style.background)};
        const int h = style.pixelHeight, advance = 3 * h / 5;
        for (std::size_t ch = 0; ch < text.size(); ++ch)
            for (int y = 0; y < 3 * h / 4 && y < height; ++y)
                for (int x = 0; x < h / 2; ++x) {
                    const int px = int(ch) * advance + x;
                    if (px < width) cell.pixels[std::size_t(y * width + px)] = style.ink;
                }
        return cell;
    }
    std::vector<int> heights;
};

}  // namespace tavolk::test
