#pragma once
// The desktop clipboard, as far as the station puts pictures and text on it.
#include <cstdint>
#include <span>
#include <string>

namespace tavolk {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Pixels are 0x00RRGGBB, row by row.
    virtual void putBitmap(int width, int height, std::span<const std::uint32_t> pixels) = 0;
    virtual void putText(const std::string& text) = 0;
};

}  // namespace tavolk
