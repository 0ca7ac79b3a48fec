/*
 * Connects the station's Clipboard interface to the desktop clipboard through Qt.
 */
#pragma once
// The desktop clipboard through Qt.
#include "platform/clipboard.h"

namespace tavolk {

class QtClipboard final : public Clipboard {
public:
    void putBitmap(int width, int height, std::span<const std::uint32_t> pixels) override;
    void putText(const std::string& text) override;
    bool hasBitmap() override;
    std::optional<Picture> getBitmap() override;
};

}  // namespace tavolk
