/*
 * Builds the two 256-entry palettes and fills the waterfall one row per qualifying block: process
 * checks the squelch and WaterfallOn, scrolls the picture down, then drawLine writes the new top
 * row. drawLine maps each bin 31 .. 263 to an intensity 0 .. 255 and looks it up in the current
 * palette, so a palette change alters only rows drawn afterwards.
 */
#include "display/waterfall.h"

#include <algorithm>
#include <stdexcept>

namespace tavolk::display {

namespace {
constexpr int kFirstBin = 31;
constexpr int kLastBin = 263;
}  // namespace

WaterfallPalette colourPalette() {
    WaterfallPalette palette{};
    for (int i = 0; i < 256; ++i) {
        int blue = 130;
        int green = 0;
        int red = 0;
        // Below 60 only blue rises (0 to 124); from 60 blue stays 130 while green ramps to 255,
        // and red joins from 190. Example i = 200: green 140 × 255 / 195 = 183, red 10 × 255 / 65
        // = 39.
        if (i < 60) {
            blue = i * 127 / 60;
        } else {
            green = (i - 60) * 255 / 195;
            if (i >= 190) {
                red = (i - 190) * 255 / 65;
            }
        }
        palette[i] =
            pixelRgb(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue));
    }
    return palette;
}

WaterfallPalette blackAndWhitePalette() {
    WaterfallPalette palette{};
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        palette[i] = pixelRgb(v, v, v);
    }
    return palette;
}

Waterfall::Waterfall() : m_palette(colourPalette()), m_picture(kWidth, kHeight, 0) {}

void Waterfall::setColour(bool colour) {
    m_colour = colour;
    m_palette = colour ? colourPalette() : blackAndWhitePalette();
}

bool Waterfall::process(std::span<const float> spectrum, std::span<const float> fastAverages, float displayScale,
                        bool aboveSquelch) {
    // Checked before the size test, so a switched-off or squelched waterfall accepts any spans and
    // leaves the picture untouched.
    if (!aboveSquelch || !m_on) {
        return false;
    }
    if (spectrum.size() <= static_cast<std::size_t>(kLastBin) ||
        fastAverages.size() <= static_cast<std::size_t>(kLastBin)) {
        throw std::invalid_argument("Waterfall::process: fewer than 264 bins");
    }
    // Scroll first: row 0 keeps its old pixels after scrollDown and is then overwritten with the
    // new line.
    m_picture.scrollDown();
    drawLine(spectrum, fastAverages, displayScale, m_picture.row(0));
    return true;
}

void Waterfall::drawLine(std::span<const float> spectrum, std::span<const float> fastAverages, float displayScale,
                         std::span<Pixel> line) const {
    if (spectrum.size() <= static_cast<std::size_t>(kLastBin) ||
        fastAverages.size() <= static_cast<std::size_t>(kLastBin) || line.size() < std::size_t(kWidth)) {
        throw std::invalid_argument("Waterfall::drawLine: fewer than 264 bins");
    }
    // The waterfall is six times brighter than the linear trace at the same gain.
    const double scale = static_cast<float>(displayScale * 6.0);
    for (int x = 0; x < kWidth; ++x) {
        const int k = x + kFirstBin;
        double magnitude = spectrum[k];
        if (m_smoothing) {
            // ChirpPix reads bin k - 1, at least bin 30, which the size check covers.
            magnitude = m_pictureMode == WaterfallPictureMode::Tessaro ? fastAverages[k]
                                                                       : std::max(spectrum[k], spectrum[k - 1]);
        }
        double v = scale * magnitude;
        if (v > 255.0) {
            v = 255.0;
        }
        if (!(v > 0.0)) {
            v = 0.0;  // a magnitude is never negative; keeps NaN out of the index too
        }
        // Truncating index: displayScale 0.1 gives scale 0.6, so magnitude 300 uses palette[180]
        // and magnitude 500 reaches 300 and is held at 255.
        line[x] = m_palette[static_cast<std::size_t>(v)];
    }
}

}  // namespace tavolk::display
