// The scrolling waterfall (233 x 292): each block above the squelch adds one line of the watched
// band at the top and pushes the older lines down. Owns `WaterfallBitmap` (a PixelBuffer that never
// moves, so no pixel can be written through a stale address), `WaterfallPalette`, `WaterfallOn`
// and the smoothing and picture-mode choices that pick the line's source.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "display/pixel_buffer.h"

namespace tavolk::display {

using WaterfallPalette = std::array<Pixel, 256>;

// "Color": black, dark blue, blue-green, pale yellow (255, 255, 130) at 255.
WaterfallPalette colourPalette();
// "Black and white": grey level i for intensity i.
WaterfallPalette blackAndWhitePalette();

// The waterfall picture mode of the picture sender; it also decides what "Smoothing" smooths.
enum class WaterfallPictureMode {
    Tessaro,   // smoothing draws FastAverage
    ChirpPix,  // smoothing draws the larger of a bin and the bin below it (at start)
};

inline constexpr std::string_view kWaterfallMenuTitle = "Waterfall :";
inline constexpr std::string_view kWaterfallOnCaption = "Waterfall ON";
inline constexpr std::string_view kSmoothingCaption = "Smoothing";
inline constexpr std::string_view kTessaroCaption = "Tessaro";
inline constexpr std::string_view kChirpPixCaption = "ChirpPix";
inline constexpr std::string_view kBlackAndWhiteCaption = "Black and white";
inline constexpr std::string_view kColorCaption = "Color";
inline constexpr std::string_view kCopyCaption = "Copy";
inline constexpr std::string_view kOpenWithJp2ConvCaption = "Open with Jp2conv.";

class Waterfall {
public:
    static constexpr int kWidth = 233;
    static constexpr int kHeight = 292;

    Waterfall();

    // One block (the waterfall-line step). When aboveSquelch and `WaterfallOn`: scroll down one row
    // and write the new top row from bins 31 .. 263 at 6 x displayScale, intensities above 255
    // drawn as 255. spectrum: the block's `Spectrum`; fastAverages: FastAverage by bin (both at least
    // 264 entries). Returns whether the picture moved.
    bool process(std::span<const float> spectrum, std::span<const float> fastAverages, float displayScale,
                 bool aboveSquelch);

    // The line a block would add, in the palette and smoothing of now, whatever the squelch and
    // `WaterfallOn`; `line` holds kWidth pixels.
    void drawLine(std::span<const float> spectrum, std::span<const float> fastAverages, float displayScale,
                  std::span<Pixel> line) const;

    const PixelBuffer& picture() const { return m_picture; }
    // Black picture, as at creation.
    void clear() { m_picture.fill(0); }

    // `WaterfallOn`: on at start; a click on the waterfall toggles it.
    bool on() const { return m_on; }
    void setOn(bool on) { m_on = on; }
    void toggleOn() { m_on = !m_on; }

    bool smoothing() const { return m_smoothing; }
    void setSmoothing(bool on) { m_smoothing = on; }
    WaterfallPictureMode pictureMode() const { return m_pictureMode; }
    void setPictureMode(WaterfallPictureMode mode) { m_pictureMode = mode; }

    // "Color" (true, the default) or "Black and white"; affects new lines only.
    bool colour() const { return m_colour; }
    void setColour(bool colour);
    const WaterfallPalette& palette() const { return m_palette; }

private:
    bool m_on = true;
    bool m_smoothing = false;
    WaterfallPictureMode m_pictureMode = WaterfallPictureMode::ChirpPix;
    bool m_colour = true;
    WaterfallPalette m_palette;
    PixelBuffer m_picture;
};

}  // namespace tavolk::display
