#pragma once
// The desktop clipboard, as far as the station puts pictures and text on it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavolk {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Pixels are 0x00RRGGBB, row by row.
    virtual void putBitmap(int width, int height, std::span<const std::uint32_t> pixels) = 0;
    virtual void putText(const std::string& text) = 0;

    // A picture someone else put there (0x00RRGGBB pixels, row by row).
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
    };
    virtual bool hasBitmap() { return false; }
    virtual std::optional<Picture> getBitmap() { return std::nullopt; }
};

}  // namespace tavolk
