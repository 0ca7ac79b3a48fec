#include "convert/picture_editor.h"

#include <gtest/gtest.h>

#include <vector>

#include "imaging/test_pictures.h"

namespace tavolk::convert {
namespace {

std::vector<std::string> presses(double (*step)(double), int n) {
    std::vector<std::string> shown;
    double z = 1.0;
    for (int i = 0; i < n; ++i) shown.push_back(zoomText(z = step(z)));
    return shown;
}

TEST(ViewZoom, StepsByAFourthRootOfTwoWithinItsLimits) {
    EXPECT_EQ(presses(zoomIn, 7),
              (std::vector<std::string>{"119 %", "141 %", "168 %", "200 %", "238 %", "283 %", "283 %"}));
    const auto out = presses(zoomOut, 11);
    EXPECT_EQ(out[9], "18 %");
    EXPECT_EQ(out[10], "18 %");  // 0.149 would pass the limit
    EXPECT_EQ(scaled({640, 480}, zoomIn(1.0)), (Size{761, 571}));
}

TEST(LayerZoom, StepsByATenthWithinItsLimits) {
    double z = 1.0;
    for (int i = 0; i < 20; ++i) z = layerZoomIn(z);
    EXPECT_NEAR(z, 2.853, 0.001);  // 1.1^11; 1.1^12 passes 3.0
    z = 1.0;
    for (int i = 0; i < 40; ++i) z = layerZoomOut(z);
    EXPECT_NEAR(z, 0.1015, 0.0001);  // 1.1^-24; one more falls below 0.1
}

TEST(Selection, FollowsTheMouseOnThePictureOnly) {
    const Rect picture{0, 56, 320, 240};
    Selection s;
    s.press({100, 100}, true);
    s.drag({150, 130}, picture);
    EXPECT_EQ(s.end, (Point{150, 130}));
    s.drag({1000, 1000}, picture);  // kept on the picture
    EXPECT_EQ(s.end, (Point{320, 296}));
    EXPECT_TRUE(s.release());

    // Dragged up and to the left of its start: it collapses, nothing to copy.
    s.press({100, 100}, true);
    s.drag({60, 70}, picture);
    EXPECT_EQ(s.end, (Point{100, 100}));
    EXPECT_FALSE(s.release());
    s.press({100, 100}, true);
    s.drag({180, 40}, picture);  // right but above: no height
    EXPECT_FALSE(s.release());

    // Outside select mode a press only marks the point.
    s.press({10, 60}, false);
    s.drag({50, 90}, picture);
    EXPECT_EQ(s.end, (Point{10, 60}));
}

TEST(Selection, CopiesThePartUnderItThroughTheZoom) {
    Selection s;
    s.press({20, 66}, true);
    s.drag({60, 86}, {0, 56, 1000, 1000});
    // At 200 % the 40 x 20 rectangle from (20, 10) in the view is 20 x 10 pixels from (10, 5).
    EXPECT_EQ(selectedPart(s, {0, 56}, 2.0), (Rect{10, 5, 20, 10}));
    EXPECT_EQ(selectedPart(s, {0, 56}, 1.0), (Rect{20, 10, 40, 20}));

    const Bitmap picture = test::rampPicture(64, 48);
    const Bitmap part = copyPart(picture, {10, 5, 20, 10});
    ASSERT_EQ(part.width, 20);
    ASSERT_EQ(part.height, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(part.rgbAt(x, y), picture.rgbAt(10 + x, 5 + y));
}

TEST(FloatingLayer, ShrinksByATenthUntilLessThanHalfThePicture) {
    const FloatingLayer l = placeLayer(Bitmap::rgb(400, 300), {640, 480}, {0, 56});
    EXPECT_NEAR(l.zoom, 0.751315, 1e-6);  // three steps
    EXPECT_EQ(l.shown, (Rect{2, 58, 301, 225}));
    EXPECT_EQ(l.centre, (Point{152, 170}));
    // Half the picture or less in both directions keeps its size.
    const FloatingLayer small = placeLayer(Bitmap::rgb(320, 240), {640, 480}, {0, 56});
    EXPECT_EQ(small.zoom, 1.0);
    EXPECT_EQ(small.shown, (Rect{2, 58, 320, 240}));
    // Just over half in one direction: one step at least.
    const FloatingLayer wide = placeLayer(Bitmap::rgb(321, 10), {640, 480}, {0, 56});
    EXPECT_NEAR(wide.zoom, 1 / 1.1, 1e-9);
}

TEST(FloatingLayer, MovesOnlyStrictlyInsideThePicture) {
    const Rect picture{0, 56, 640, 480};
    FloatingLayer l = placeLayer(Bitmap::rgb(100, 50), {640, 480}, {0, 56});  // at (2, 58)
    grabLayer(l, {12, 68});                                                   // 10, 10 into it
    EXPECT_TRUE(dragLayer(l, {111, 167}, picture));
    EXPECT_EQ(l.shown, (Rect{101, 157, 100, 50}));
    EXPECT_FALSE(dragLayer(l, {10, 167}, picture));  // its left edge would touch the picture's
    EXPECT_EQ(l.shown.left, 101);
    EXPECT_TRUE(dragLayer(l, {11, 167}, picture));  // one pixel inside
    EXPECT_FALSE(dragLayer(l, {11, 66}, picture));  // top on the edge
    // Right and bottom: the layer's last column and row stay short of the picture's.
    EXPECT_TRUE(dragLayer(l, {549, 495}, picture));  // columns 539..638, rows 485..534
    EXPECT_FALSE(dragLayer(l, {550, 495}, picture));
    EXPECT_FALSE(dragLayer(l, {549, 496}, picture));
    releaseLayer(l);
    EXPECT_FALSE(l.dragging);
    EXPECT_EQ(l.centre, (Point{589, 510}));
}

TEST(FloatingLayer, ZoomsAboutItsCentreAndMergesWhereItIsShown) {
    FloatingLayer l = placeLayer(Bitmap::rgb(40, 20), {200, 100}, {0, 0});
    ASSERT_EQ(l.shown, (Rect{2, 2, 40, 20}));
    setLayerZoom(l, layerZoomIn(l.zoom));
    EXPECT_EQ(l.centre, (Point{22, 12}));
    EXPECT_EQ(l.shown, (Rect{0, 1, 44, 22}));

    // A white layer merged into a black picture, partly outside it.
    Bitmap white = Bitmap::rgb(10, 10);
    std::fill(white.pixels.begin(), white.pixels.end(), 255);
    FloatingLayer w = placeLayer(white, {40, 40}, {0, 0});
    w.shown = {35, -3, 10, 10};
    Bitmap picture = Bitmap::rgb(40, 40);
    mergeLayer(picture, w, {0, 0});
    int whitePixels = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) whitePixels += picture.rgbAt(x, y) == 0xFFFFFF;
    EXPECT_EQ(whitePixels, 5 * 7);
    EXPECT_EQ(picture.rgbAt(35, 0), 0xFFFFFFu);
    EXPECT_EQ(picture.rgbAt(34, 0), 0u);
    EXPECT_EQ(picture.rgbAt(35, 7), 0u);
}

}  // namespace
}  // namespace tavolk::convert
