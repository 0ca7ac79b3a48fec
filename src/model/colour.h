#pragma once
// Colour values as the station stores them: 32-bit, low byte red, then green,
// then blue (the form the settings file keeps them in).
#include <cstdint>

namespace tavolk {

using ColourValue = std::uint32_t;

constexpr ColourValue rgb(unsigned r, unsigned g, unsigned b) {
    return ColourValue(r) | (ColourValue(g) << 8) | (ColourValue(b) << 16);
}

namespace Colour {
constexpr ColourValue MoneyGreen = rgb(0xC0, 0xDC, 0xC0);  // 12639424, idle status lines
constexpr ColourValue Yellow = rgb(0xFF, 0xFF, 0x00);      // 65535
constexpr ColourValue Lime = rgb(0x00, 0xFF, 0x00);
constexpr ColourValue Green = rgb(0x00, 0x80, 0x00);  // 32768
constexpr ColourValue Red = rgb(0xFF, 0x00, 0x00);    // 255
constexpr ColourValue LightRed = rgb(0xFF, 0x77, 0x77);
constexpr ColourValue Aqua = rgb(0x00, 0xFF, 0xFF);
constexpr ColourValue SkyBlue = rgb(0xA6, 0xCA, 0xF0);
constexpr ColourValue Grey = rgb(0x80, 0x80, 0x80);  // 8421504
constexpr ColourValue Black = rgb(0, 0, 0);
constexpr ColourValue White = rgb(0xFF, 0xFF, 0xFF);
constexpr ColourValue ButtonFace = rgb(0xF0, 0xF0, 0xF0);
}  // namespace Colour

}  // namespace tavolk
