#pragma once
// One picture control of a window (the RX and TX pictures, the viewer's
// picture): either a picture, or a cleared white canvas with lines of text
// written on it. The core sets it; the shell draws it whenever `revision`
// moves on.
#include <memory>
#include <string>
#include <vector>

#include "imaging/bitmap.h"

namespace tavolk {

struct PictureText {
    int x = 0;
    int y = 0;
    std::string text;
    bool operator==(const PictureText&) const = default;
};

struct PictureView {
    std::shared_ptr<const Bitmap> picture;  // null: the canvas with `texts`
    std::vector<PictureText> texts;
    bool stretch = true;  // scaled into the control, aspect kept
    unsigned revision = 0;

    bool hasPicture() const { return picture != nullptr; }
    void clear() {
        picture.reset();
        texts.clear();
        ++revision;
    }
    void write(int x, int y, std::string text) {
        texts.push_back({x, y, std::move(text)});
        ++revision;
    }
    void show(Bitmap b) {
        picture = std::make_shared<const Bitmap>(std::move(b));
        texts.clear();
        ++revision;
    }
    void setStretch(bool on) {
        if (stretch != on) ++revision;
        stretch = on;
    }
};

}  // namespace tavolk
