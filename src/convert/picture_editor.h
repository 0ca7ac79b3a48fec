#pragma once
// The converter's picture editor as arithmetic on plain values: the view
// zoom steps, the selection rectangle dragged with the mouse, the part of
// the picture it selects, and a pasted picture floating over the working
// picture until it is merged. Coordinates are the window's, in which the
// working picture's top-left corner sits at `origin`; at a zoom other than
// 1 the picture is shown stretched from there.
#include "convert/converter_rules.h"
#include "imaging/bitmap.h"

namespace tavolk::convert {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }   // first column past it
    int bottom() const { return top + height; }  // first row past it
    bool contains(Point p) const { return p.x >= left && p.x < right() && p.y >= top && p.y < bottom(); }
    bool operator==(const Rect&) const = default;
};

// ---- view zoom (the three zoom buttons without a floating layer)
constexpr double kZoomStep = 1.189207;  // a fourth root of two
constexpr double kZoomMax = 3.0;
constexpr double kZoomMin = 0.15;
double zoomIn(double zoom);   // a step up, kept when it would pass 3.0
double zoomOut(double zoom);  // a step down, kept when it would fall below 0.15

// ---- the floating layer's zoom
constexpr double kLayerZoomStep = 1.1;
constexpr double kLayerZoomMax = 3.0;
constexpr double kLayerZoomMin = 0.1;
double layerZoomIn(double zoom);
double layerZoomOut(double zoom);

// ---- selection ("Select", then a drag on the picture)
struct Selection {
    Point start;
    Point end;
    bool dragging = false;

    void clear() { *this = Selection{}; }
    // Mouse down: a new rectangle from `at`; in select mode it is dragged.
    void press(Point at, bool selectMode);
    // Mouse move while dragging: the end follows, kept on the picture shown
    // (`picture`) and never left of or above the start.
    void drag(Point at, Rect picture);
    // Mouse up: dragging stops. True when the rectangle has an area, so that
    // "Copy" and "Crop" can take it.
    bool release();
    bool hasArea() const { return start.x < end.x && start.y < end.y; }
    bool operator==(const Selection&) const = default;
};

// The selected part in picture pixels: each corner mapped back through the
// zoom and rounded; the size is the rectangle's size divided by the zoom.
Rect selectedPart(const Selection& s, Point origin, double zoom);
// A new bitmap of `part`'s size with that part of `picture` in it (what
// falls outside the picture stays black).
Bitmap copyPart(const Bitmap& picture, Rect part);

// ---- the floating layer ("Paste as new layer")
struct FloatingLayer {
    Bitmap bitmap;      // the pasted picture at its own size
    double zoom = 1.0;  // its display scale
    Rect shown;         // where it is displayed, window coordinates
    Point centre;       // kept while it is zoomed
    bool dragging = false;
    Point grab;  // where in the layer it was taken with the mouse

    Size naturalSize() const { return {bitmap.width, bitmap.height}; }
};

// The layer placed 2 pixels inside the picture's top-left corner. When it
// is not at most half the picture in both directions, it is shrunk by steps
// of 1.1 (at least one) until it is less than half in both.
FloatingLayer placeLayer(Bitmap pasted, Size picture, Point origin);
// The centre of the layer as displayed: left + width div 2, top + height div 2.
Point centreOf(Rect shown);
// Mouse down on the layer at `at`: it is taken there.
void grabLayer(FloatingLayer& layer, Point at);
// Mouse move while it is held: it follows when it stays strictly inside the
// picture shown (`picture`); a move that would touch or cross an edge is
// ignored. True when it moved.
bool dragLayer(FloatingLayer& layer, Point at, Rect picture);
// Mouse up: let go; the centre follows the layer.
void releaseLayer(FloatingLayer& layer);
// The layer shown at `zoom` about its centre.
void setLayerZoom(FloatingLayer& layer, double zoom);
// The layer drawn stretched into the picture at its place, clipped to the
// picture.
void mergeLayer(Bitmap& picture, const FloatingLayer& layer, Point origin);

}  // namespace tavolk::convert
