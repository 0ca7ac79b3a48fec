/*
 * Pure geometry for the converter's picture editor: zoom steps that refuse to leave their range, a
 * selection rectangle clamped while dragged and mapped back to picture pixels, and a floating
 * layer that is placed, dragged, zoomed about its centre and finally stretched into the picture.
 * The layer's `centre` is refreshed only by placeLayer and releaseLayer, and setLayerZoom rebuilds
 * `shown` around it, so a drag must end in a release for the zoom to stay anchored where the layer
 * was dropped.
 */
#include "convert/picture_editor.h"

#include <algorithm>
#include <cmath>

#include "imaging/resample.h"

namespace tavolk::convert {

double zoomIn(double zoom) {
    // A step that would pass the limit returns the zoom unchanged rather than clamping it: at 2.9
    // the next step, about 3.45, is refused.
    const double z = zoom * kZoomStep;
    return z > kZoomMax ? zoom : z;
}

double zoomOut(double zoom) {
    const double z = zoom / kZoomStep;
    return z < kZoomMin ? zoom : z;
}

double layerZoomIn(double zoom) {
    const double z = zoom * kLayerZoomStep;
    return z > kLayerZoomMax ? zoom : z;
}

double layerZoomOut(double zoom) {
    const double z = zoom / kLayerZoomStep;
    return z < kLayerZoomMin ? zoom : z;
}

void Selection::press(Point at, bool selectMode) {
    start = end = at;
    dragging = selectMode;
}

void Selection::drag(Point at, Rect picture) {
    if (!dragging) return;
    // The end lies between the start and the picture's right edge, so dragging up or left gives no
    // area; a start beyond the edge wins over the edge.
    end.x = std::max(start.x, std::min(at.x, picture.right()));
    end.y = std::max(start.y, std::min(at.y, picture.bottom()));
}

bool Selection::release() {
    dragging = false;
    return hasArea();
}

Rect selectedPart(const Selection& s, Point origin, double zoom) {
    const int x1 = roundEven((s.start.x - origin.x) / zoom), y1 = roundEven((s.start.y - origin.y) / zoom);
    const int w = roundEven(std::abs(s.end.x - s.start.x) / zoom);
    const int h = roundEven(std::abs(s.end.y - s.start.y) / zoom);
    return {x1, y1, w, h};
}

Bitmap copyPart(const Bitmap& picture, Rect part) {
    const Bitmap src = picture.toRgb();
    // The result is at least 1 x 1; a part reaching past the picture or at negative coordinates
    // copies only the overlapping pixels.
    Bitmap out = Bitmap::rgb(std::max(1, part.width), std::max(1, part.height));
    for (int y = 0; y < out.height; ++y) {
        const int sy = part.top + y;
        if (sy < 0 || sy >= src.height) continue;
        for (int x = 0; x < out.width; ++x) {
            const int sx = part.left + x;
            if (sx < 0 || sx >= src.width) continue;
            std::copy_n(src.row(sy) + 3 * sx, 3, out.row(y) + 3 * x);
        }
    }
    return out;
}

namespace {

Size shownSize(Size natural, double zoom) { return scaled(natural, zoom); }

}  // namespace

Point centreOf(Rect shown) { return {shown.left + shown.width / 2, shown.top + shown.height / 2}; }

FloatingLayer placeLayer(Bitmap pasted, Size picture, Point origin) {
    FloatingLayer layer;
    layer.bitmap = pasted.toRgb();
    const Size natural = layer.naturalSize();
    // For an 800 x 600 picture and a 500 x 200 paste, 800 < 1000 starts the loop; zoom 1/1.1 gives
    // 454.5 and 1/1.21 gives 413.2, neither below 400, and 1/1.331 gives 375.7, so the zoom ends
    // near 0.751.
    if (picture.width < 2 * natural.width || picture.height < 2 * natural.height) {
        do {
            layer.zoom /= kLayerZoomStep;
        } while (!(natural.width * layer.zoom < picture.width / 2 && natural.height * layer.zoom < picture.height / 2));
    }
    const Size shown = shownSize(natural, layer.zoom);
    layer.shown = {origin.x + 2, origin.y + 2, shown.width, shown.height};
    layer.centre = centreOf(layer.shown);
    return layer;
}

void grabLayer(FloatingLayer& layer, Point at) {
    // Keeping the offset inside the layer lets it move with the mouse without its corner jumping
    // to the pointer.
    layer.grab = {at.x - layer.shown.left, at.y - layer.shown.top};
    layer.dragging = true;
}

bool dragLayer(FloatingLayer& layer, Point at, Rect picture) {
    if (!layer.dragging) return false;
    Rect moved = layer.shown;
    moved.left = at.x - layer.grab.x;
    moved.top = at.y - layer.grab.y;
    if (!(moved.top > picture.top && moved.left > picture.left && moved.bottom() < picture.bottom() &&
          moved.right() < picture.right()))
        return false;
    layer.shown = moved;
    return true;
}

void releaseLayer(FloatingLayer& layer) {
    layer.dragging = false;
    layer.centre = centreOf(layer.shown);
}

void setLayerZoom(FloatingLayer& layer, double zoom) {
    layer.zoom = zoom;
    const Size shown = shownSize(layer.naturalSize(), zoom);
    layer.shown = {layer.centre.x - shown.width / 2, layer.centre.y - shown.height / 2, shown.width, shown.height};
}

void mergeLayer(Bitmap& picture, const FloatingLayer& layer, Point origin) {
    if (layer.bitmap.empty() || layer.shown.width <= 0 || layer.shown.height <= 0) return;
    if (picture.bitsPerPixel != 24) picture = picture.toRgb();
    const Bitmap stretched = stretchPicture(layer.bitmap, layer.shown.width, layer.shown.height);
    const int left = layer.shown.left - origin.x, top = layer.shown.top - origin.y;
    for (int y = 0; y < stretched.height; ++y) {
        const int py = top + y;
        if (py < 0 || py >= picture.height) continue;
        // Columns are clipped per row: a layer starting 5 pixels left of the picture (left = -5)
        // is copied from its sixth column on.
        const int x0 = std::max(0, -left), x1 = std::min(stretched.width, picture.width - left);
        if (x0 >= x1) continue;
        std::copy_n(stretched.row(y) + 3 * x0, 3 * (x1 - x0), picture.row(py) + 3 * (left + x0));
    }
}

}  // namespace tavolk::convert
