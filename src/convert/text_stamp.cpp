/*
 * Turns one line of text into a fixed-size stamp grid and copies that stamp into pictures.
 * renderText draws the text on the key colour in a large cell and measures the non-key extent.
 * renderStamp shrinks the text until it fits, then writes the chosen style's passes into the
 * stamp. stampInto copies the stamp's non-key cells into a 24-bit picture, centred on a point. The
 * style also converts to and from its numbered setting and its three-letter name.
 */
#include "convert/text_stamp.h"

#include <algorithm>

namespace tavolk::convert {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

// The renderer draws into a cell wider and higher than any stamp, so that a
// text too large for the stamp shows it.
constexpr int kCellWidth = 600;

// The rendered cell and the extent of its non-key pixels.
struct Measured {
    TextCell cell;
    int width = 0;
    int height = 0;
};

Measured renderText(TextRenderer& renderer, const StampRequest& r, int textHeight) {
    TextStyle style;
    style.font = r.font;
    style.pixelHeight = textHeight;
    style.ink = r.colour;
    style.background = kStampKey;
    style.centred = false;
    Measured m;
    // The cell is 600 wide and 2 x height + 8 high: 104 rows at a height of 48.
    m.cell = renderer.render(r.text, kCellWidth, 2 * textHeight + 8, style);
    // The extent runs from the cell's top left to one past the rightmost and lowest non-key pixel,
    // so leading blank space counts; a blank text measures 0 x 0.
    for (int y = 0; y < m.cell.height; ++y)
        for (int x = 0; x < m.cell.width; ++x)
            if (m.cell.at(x, y) != kStampKey) {
                m.width = std::max(m.width, x + 1);
                m.height = std::max(m.height, y + 1);
            }
    return m;
}

struct Pass {
    int dx, dy;
    std::uint32_t colour;
    bool text;  // the text's own colour in place of `colour`
};

std::vector<Pass> passesOf(StampStyle style) {
    switch (style) {
    case StampStyle::Normal: return {{0, 0, 0, true}};
    // The passes run in order and later ones overwrite earlier ones where they meet, so the text
    // at 1, 1 covers the white and black beneath it.
    case StampStyle::Relief: return {{0, 0, kWhite, false}, {2, 2, kBlack, false}, {1, 1, 0, true}};
    case StampStyle::Transparent:
        // The last pass writes the key colour at the text's place, punching the body out so the
        // picture shows through.
        return {{0, 0, kWhite, false}, {3, 3, kBlack, false}, {2, 2, kBlack, false}, {1, 1, kStampKey, false}};
    case StampStyle::OutlineBlack:
    case StampStyle::OutlineWhite: {
        const std::uint32_t edge = style == StampStyle::OutlineBlack ? kBlack : kWhite;
        return {{0, 0, edge, false}, {2, 2, edge, false}, {0, 2, edge, false}, {2, 0, edge, false},
                {0, 1, edge, false}, {2, 1, edge, false}, {1, 1, 0, true}};
    }
    }
    // A value outside the listed styles gets no passes and leaves the stamp blank.
    return {};
}

}  // namespace

const char* styleName(StampStyle style) {
    switch (style) {
    case StampStyle::Normal: return "NOR";
    case StampStyle::Relief: return "RLF";
    case StampStyle::Transparent: return "TRP";
    case StampStyle::OutlineBlack: return "OLB";
    case StampStyle::OutlineWhite: return "OLW";
    }
    // A value outside the listed styles is named "TRP".
    return "TRP";
}

StampStyle styleFromSetting(const std::string& overlayMode) {
    // Only a single digit from 1 to 5 maps to a style; "0", "6", "12" and "" all give Transparent.
    if (overlayMode.size() == 1 && overlayMode[0] >= '1' && overlayMode[0] <= '5')
        return StampStyle(overlayMode[0] - '0');
    return StampStyle::Transparent;
}

std::string settingOf(StampStyle style) { return std::to_string(int(style)); }

RenderedStamp renderStamp(TextRenderer& renderer, const StampRequest& request) {
    RenderedStamp out;
    // The requested size is clamped first, so 90 starts at 70.
    int height = std::clamp(request.textHeight, kTextHeightMin, kTextHeightMax);
    Measured m = renderText(renderer, request, height);
    // A text that is too large is tried at 48, 44, 40 and so on; the loop stops at 20 even if the
    // text still does not fit.
    while ((m.width > kMaxTextWidth || m.height > kMaxTextHeight) && height > kTextHeightMin) {
        height = std::max(kTextHeightMin, height - kTextHeightShrink);
        m = renderText(renderer, request, height);
    }
    out.textHeight = height;
    TextStamp& s = out.stamp;
    // The extent is capped at 295 x 69, so the largest offset, 3, writes at most column 297 and
    // row 71, inside 301 x 72.
    s.textWidth = std::min(m.width, kMaxTextWidth);
    s.textHeight = std::min(m.height, kMaxTextHeight);
    s.cut = m.width > kMaxTextWidth || m.height > kMaxTextHeight;
    for (const Pass& p : passesOf(request.style))
        for (int y = 0; y < s.textHeight; ++y)
            for (int x = 0; x < s.textWidth; ++x) {
                const std::uint32_t c = m.cell.at(x, y);
                if (c == kStampKey) continue;
                // Text passes write the requested colour, not the pixel the renderer drew.
                s.at(x + p.dx, y + p.dy) = p.text ? request.colour : p.colour;
            }
    return out;
}

void stampInto(Bitmap& picture, const TextStamp& stamp, int atX, int atY) {
    // Any other pixel depth is converted to 24-bit first, which replaces the picture.
    if (picture.bitsPerPixel != 24) picture = picture.toRgb();
    // The stamp's centre goes to the point: a text 100 wide starts at atX - 50.
    const int left = atX - stamp.textWidth / 2, top = atY - stamp.textHeight / 2;
    for (int y = 0; y < stamp.usedHeight(); ++y) {
        const int py = top + y;
        if (py < 0 || py >= picture.height) continue;
        for (int x = 0; x < stamp.usedWidth(); ++x) {
            const int px = left + x;
            const std::uint32_t c = stamp.at(x, y);
            if (px < 0 || px >= picture.width || c == kStampKey) continue;
            std::uint8_t* p = picture.row(py) + 3 * px;
            // The colour's red byte goes first in the pixel, then green, then blue.
            p[0] = std::uint8_t(c >> 16);
            p[1] = std::uint8_t(c >> 8);
            p[2] = std::uint8_t(c);
        }
    }
}

}  // namespace tavolk::convert
