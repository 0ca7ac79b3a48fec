/*
 * Checks the converter's pure rules: the slider-to-size mapping, the rate option text, the TX time
 * estimate, the automatic resize and fit-to-view sizes, and the names and captions chosen for each
 * picture source. Each test drives a free function with table cases and compares exact results, so
 * the tables record the rounding each function applies.
 */
#include "convert/converter_rules.h"

#include <gtest/gtest.h>

namespace tavolk::convert {
namespace {

// The target is the position squared, rounded down: 24² = 576 → 500, 77² = 5929 → 5900, 223² =
// 49729 → 49700, but 224² = 50176 → 50000. A source over 500 bytes caps the target at the source
// size, so 77 with 3000 gives 3000.
TEST(TargetSlider, SquaresRoundsDownAndCapsBySourceSize) {
    const struct {
        int position;
        std::int64_t source;
        std::int64_t target;
    } cases[] = {
        {24, 0, 500},   {223, 0, 49700},  {224, 0, 50000},      {317, 0, 100000},
        {77, 0, 5900},  {77, 3000, 3000}, {77, 500, 5900},  // a source of 500 bytes or less caps nothing
        {77, 501, 501}, {55, 3000, 3000}, {100, 100000, 10000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(targetForSlider(c.position, c.source), c.target) << c.position << " " << c.source;
}

TEST(TargetSlider, StartsFromTheStoredTarget) {
    // The stored default 6000 sits at 77, which gives 5900.
    EXPECT_EQ(sliderForTarget(6000), 77);
    EXPECT_EQ(targetForSlider(sliderForTarget(6000), 0), 5900);
    // √3000 ≈ 54.8 gives 55, so the reverse mapping rounds to nearest; targets out of range clamp
    // to kSliderMin and kSliderMax.
    EXPECT_EQ(sliderForTarget(3000), 55);
    EXPECT_EQ(sliderForTarget(10), kSliderMin);
    EXPECT_EQ(sliderForTarget(5'000'000), kSliderMax);
    EXPECT_EQ(targetSizeText(5900), "Jp2 file size = 5900 bytes");
}

// The rate is target bytes × 8 over pixels × 24: 5900 × 8 / (307200 × 24) = 0.0064019. The text
// "rate=" plus the number is then cut to twelve characters.
TEST(RateOption, IsTheRateCutToTwelveCharacters) {
    const struct {
        std::int64_t target, pixels;
        const char* option;
    } cases[] = {
        {5900, 640 * 480, "rate=0.00640"},    // 0.0064019...
        {3000, 640 * 480, "rate=0.00325"},    // 0.0032552...: cut, not rounded
        {100000, 320 * 240, "rate=0.43402"},  // 0.4340277...
        {500, 800 * 600, "rate=0.00034"},
        {1200, 20 * 20, "rate=1"},  // exactly one: no decimals
        {100000, 10 * 10, "rate=333.333"},
        {500, 7200 * 5400, "rate=4.2e-06"},  // too small for five decimals: the exponent stays
    };
    for (const auto& c : cases) EXPECT_EQ(rateOption(c.target, c.pixels), c.option) << c.target << " " << c.pixels;
}

TEST(TxEstimate, FollowsTheRedundancy) {
    EXPECT_EQ(txSeconds(7000, "40"), 109);
    EXPECT_EQ(txSeconds(7000, "10"), 74);
    EXPECT_EQ(txSeconds(7000, "20"), 81);
    EXPECT_EQ(txSeconds(7000, "70"), 200);
    EXPECT_EQ(txSeconds(7000, "100"), 249);
    // A redundancy of 30 has no estimate.
    EXPECT_EQ(txSeconds(7000, "30"), std::nullopt);
    EXPECT_EQ(txEstimateText(109, "40"), "About 109 sec. to TX  (with 40% redund.)");
}

TEST(AutoResize, ShrinksToTheChosenLimitKeepingTheAspect) {
    EXPECT_EQ(resizeLimit("0"), (Size{800, 600}));
    EXPECT_EQ(resizeLimit("1"), (Size{640, 480}));
    EXPECT_EQ(resizeLimit("2"), (Size{320, 240}));
    EXPECT_EQ(resizeLimit("3"), (Size{384, 288}));
    // An empty choice falls back to 800x600, the same as "0".
    EXPECT_EQ(resizeLimit(""), (Size{800, 600}));  // nothing chosen yet
    const struct {
        Size picture, limit;
        std::optional<Size> result;
    } cases[] = {
        {{1000, 1000}, {640, 480}, Size{480, 480}}, {{4000, 3000}, {640, 480}, Size{640, 480}},
        {{3000, 4000}, {800, 600}, Size{450, 600}}, {{1920, 1080}, {384, 288}, Size{384, 216}},
        {{640, 480}, {640, 480}, std::nullopt},     {{641, 10}, {640, 480}, Size{640, 10}},
        {{100000, 1}, {320, 240}, Size{320, 1}},  // never thinner than a pixel
    };
    // The picture is scaled by the smaller of the two ratios: 1000x1000 into 640x480 uses 480/1000
    // and gives 480x480. A picture already within the limit gives nullopt, and no side drops below
    // one pixel.
    for (const auto& c : cases)
        EXPECT_EQ(autoResizeSize(c.picture, c.limit), c.result) << c.picture.width << "x" << c.picture.height;
}

TEST(FitView, ShowsALargePictureInTheView) {
    // 480x480 scales by 288/480 = 0.6 to 288x288, shown as "60 %"; 384x288 already fits and gives
    // no result.
    const auto fit = fitView({480, 480});
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->displayed, (Size{288, 288}));
    EXPECT_EQ(zoomText(fit->zoom), "60 %");
    EXPECT_EQ(fitView({640, 480})->displayed, (Size{384, 288}));
    EXPECT_FALSE(fitView({384, 288}));
    EXPECT_EQ(sizeText({288, 288}), "288 x 288");
}

TEST(LoadingTable, NamesCaptionsAndSteps) {
    // Open and Thumbnail names turn spaces and & into underscores and replace only the last
    // extension; Capture keeps its spaces.
    EXPECT_EQ(jp2NameFor(PictureSource::Open, "my pic&1.png"), "my_pic_1.jp2");
    EXPECT_EQ(jp2NameFor(PictureSource::Thumbnail, "a b.c.jpg"), "a_b.c.jp2");
    EXPECT_EQ(jp2NameFor(PictureSource::PasteAsNewImage, "12121430.clp"), "12121430.jp2");
    EXPECT_EQ(jp2NameFor(PictureSource::Capture, "cam shot.bmp"), "cam shot.jp2");
    EXPECT_EQ(jp2NameFor(PictureSource::Open, "noext"), "noext.jp2");
    EXPECT_EQ(captionFor(PictureSource::Open, "my pic&1.png"), " Jp2 converter.    Org. file: my pic&1.png");
    EXPECT_EQ(captionFor(PictureSource::PasteAsNewImage, "12121430.clp"),
              " Jp2 converter.    Picture from clipboard : 12121430.clp");
    EXPECT_EQ(captionFor(PictureSource::Thumbnail, "x.jpg"), " Jp2 converter.    File: x.jpg");
    EXPECT_EQ(captionFor(PictureSource::Capture, "12121430.bmp"), " Jp2 converter.     12121430.bmp");
    EXPECT_FALSE(deletesCaptureFile(PictureSource::Thumbnail));
    EXPECT_TRUE(deletesCaptureFile(PictureSource::Capture));
    EXPECT_TRUE(fitsView(PictureSource::Open));
    EXPECT_TRUE(fitsView(PictureSource::PasteAsNewImage));
    EXPECT_FALSE(fitsView(PictureSource::Thumbnail));
    EXPECT_FALSE(fitsView(PictureSource::Capture));
    // Each of the four numbers is padded to two digits, the form of 12121430.
    EXPECT_EQ(dateTimeName(3, 7, 9, 5), "03070905");
}

}  // namespace
}  // namespace tavolk::convert
