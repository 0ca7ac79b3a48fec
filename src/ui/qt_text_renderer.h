#pragma once
// Text into a small picture with Qt's painter, for the waterfall ID and the
// other pictures the station draws text into. Arial falls back to its
// metric-compatible free twin, Liberation Sans, where it is not installed.
#include "platform/text_renderer.h"

namespace tavolk {

class QtTextRenderer final : public TextRenderer {
public:
    QtTextRenderer();
    TextCell render(const std::string& text, int width, int height, const TextStyle& style) override;
};

}  // namespace tavolk
