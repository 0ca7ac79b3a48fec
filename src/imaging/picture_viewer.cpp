/*
 * Holds the viewer's picture and mode. Loading or sharing a picture replaces the view's contents.
 * setMode then applies the current mode again, so the title shows the new picture's size, and
 * changed() tells the shell. setMode itself only sets stretching and the title, so every path that
 * calls it calls changed() afterwards.
 */
#include "imaging/picture_viewer.h"

namespace tavolk {

bool PictureViewer::loadFile(const std::filesystem::path& file, const PictureFiles& files, Operator& op, bool quiet) {
    try {
        LoadedPicture loaded = files.load(file);
        view.show(std::move(loaded.picture));
        if (!loaded.warning.empty() && !quiet) op.error(loaded.warning);
    } catch (const PictureError& e) {
        if (!quiet) op.error(e.what());
        return false;
    }
    // Reached only after a successful load. A failed load leaves the previous picture and title as
    // they were.
    setMode(mode);
    changed();
    return true;
}

void PictureViewer::showShared(std::shared_ptr<const Bitmap> picture) {
    view.picture = std::move(picture);
    view.texts.clear();
    ++view.revision;
    setMode(mode);
    changed();
}

void PictureViewer::showWindow() {
    setMode(mode);
    WindowModel::showWindow();
}

void PictureViewer::setMode(Mode m) {
    // Only entering Sizeable from TrueSize resets the area to 320x240. Calling it again in
    // Sizeable keeps the operator's size.
    if (m == Mode::Sizeable && mode != Mode::Sizeable) {
        clientWidth = 320;
        clientHeight = 240;
    }
    mode = m;
    view.setStretch(mode == Mode::Sizeable);
    if (mode == Mode::TrueSize) {
        // With no picture the title ends in "0x0".
        const int w = view.picture ? view.picture->width : 0, h = view.picture ? view.picture->height : 0;
        retitle(title + "  " + std::to_string(w) + "x" + std::to_string(h));
    } else {
        retitle(title + "  (Resized)");
    }
}

void PictureViewer::resized(int w, int h) {
    // Each side is held at its minimum, so resized(100, 300) keeps a 150x300 area.
    clientWidth = std::max(w, kMinWidth);
    clientHeight = std::max(h, kMinHeight);
    setMode(mode);
    changed();
}

void PictureViewer::copyToClipboard(Clipboard& clipboard) const {
    if (!view.picture) return;
    const std::vector<std::uint32_t> px = view.picture->toRgb32();
    clipboard.putBitmap(view.picture->width, view.picture->height, px);
}

std::string PictureViewer::hint() const {
    return mode == Mode::TrueSize ? "Click to resize." : "Resize or click for true size.";
}

}  // namespace tavolk
