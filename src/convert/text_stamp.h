#pragma once
// The text stamp of "Add text to picture": one line of text rendered in one
// of five styles into a 301 x 72 grid whose key colour is transparent, and
// stamped, centred on a point, into a picture. The font engine comes in
// through the TextRenderer; everything after the rendering is ours.
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "platform/text_renderer.h"

namespace tavolk::convert {

constexpr int kStampWidth = 301;
constexpr int kStampHeight = 72;
constexpr std::uint32_t kStampKey = 0xD3D2D1;  // red 211, green 210, blue 209: transparent
// The text must leave room for the styles' offsets.
constexpr int kMaxTextWidth = 295;
constexpr int kMaxTextHeight = 69;
// The size slider, in pixels of text height.
constexpr int kTextHeightMin = 20;
constexpr int kTextHeightMax = 70;
constexpr int kTextHeightStart = 48;
constexpr int kTextHeightShrink = 4;

// The styles, numbered as the setting OverlayMode keeps them.
enum class StampStyle {
    Normal = 1,        // "NOR": the text
    Relief = 2,        // "RLF": white above-left, black below-right, the text on top
    Transparent = 3,   // "TRP": only a white edge and a black shadow; the body stays see-through
    OutlineBlack = 4,  // "OLB": the text in a black outline
    OutlineWhite = 5,  // "OLW": the text in a white outline
};
const char* styleName(StampStyle style);  // "NOR" ... "OLW"
// "1".."5"; anything else is "TRP", as the setting reads.
StampStyle styleFromSetting(const std::string& overlayMode);
std::string settingOf(StampStyle style);

struct TextStamp {
    std::vector<std::uint32_t> cells = std::vector<std::uint32_t>(std::size_t(kStampWidth) * kStampHeight, kStampKey);
    int textWidth = 0;   // W: the text's extent as rendered
    int textHeight = 0;  // H
    bool cut = false;    // too large even at the smallest size: part of the text is missing
    std::uint32_t at(int x, int y) const { return cells[std::size_t(y) * kStampWidth + std::size_t(x)]; }
    std::uint32_t& at(int x, int y) { return cells[std::size_t(y) * kStampWidth + std::size_t(x)]; }
    // The cells that are stamped: columns 0..W+1, rows 0..H+1.
    int usedWidth() const { return textWidth + 2; }
    int usedHeight() const { return textHeight + 2; }
};

struct StampRequest {
    std::string text;
    std::string font = "Arial";
    std::uint32_t colour = 0;  // 0x00RRGGBB
    int textHeight = kTextHeightStart;
    StampStyle style = StampStyle::Transparent;
};

struct RenderedStamp {
    TextStamp stamp;
    int textHeight = 0;  // the size slider after shrinking
};

// Renders the text on the key colour; while it is wider than 295 or 70 or
// more pixels high the size is lowered by 4 (not below 20; what still does
// not fit is cut to the stamp, and the stamp says so). Then the style's passes write the stamp.
RenderedStamp renderStamp(TextRenderer& renderer, const StampRequest& request);

// Writes every stamped cell that is not the key colour into `picture`
// (24-bit) with the stamp's centre (W div 2, H div 2) at `at`; what falls
// outside the picture is skipped.
void stampInto(Bitmap& picture, const TextStamp& stamp, int atX, int atY);

}  // namespace tavolk::convert
