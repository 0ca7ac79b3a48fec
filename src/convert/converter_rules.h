#pragma once
// The JP2 converter's arithmetic and texts, as plain functions: the target
// size slider, the encoder's "rate=" option, the transmit estimate, the
// automatic resize limits, fitting the view, the names of the JPEG 2000 file
// and what each way of loading a picture does differently. The converter's
// window model and the jp2conv tool both follow them.
#include <cstdint>
#include <optional>
#include <string>

namespace tavolk::convert {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// Nearest integer, halves to even (the converter's and the editor's rounding).
int roundEven(double v);
// `size` scaled by `factor` on both sides, each rounded to even.
Size scaled(Size size, double factor);

// ---- target size slider (TrackBar1)
constexpr int kSliderMin = 24;
constexpr int kSliderMax = 317;
// The target for slider position `position`: its square, rounded down to a
// hundred up to 50000 and to a thousand above, then capped by a source file
// of more than 500 bytes.
std::int64_t targetForSlider(int position, std::int64_t sourceSize);
// The slider position that shows `bytes`: round(sqrt(bytes)) kept in range.
int sliderForTarget(std::int64_t bytes);
std::string targetSizeText(std::int64_t bytes);  // "Jp2 file size = 5900 bytes"

// ---- the encoder's option
// target / (3 x pixels): the size wanted as a fraction of the raw 24-bit picture.
double jp2Rate(std::int64_t targetBytes, std::int64_t pixels);
// "rate=" and the rate in plain decimals, 12 characters in all (the rate cut,
// not rounded): 5900 bytes at 640 x 480 give "rate=0.00640". A rate too small
// for five decimals keeps two digits and its exponent ("rate=4.2e-06").
std::string rateOption(std::int64_t targetBytes, std::int64_t pixels);

// ---- transmit estimate
// size x k div 1000 + 4 with k = 10, 11, 15, 28 for "10", "20", "40", "70";
// nothing for another redundancy (the estimate shown stays as it was).
std::optional<std::int64_t> txSeconds(std::int64_t size, const std::string& txMode);
// "About 109 sec. to TX  (with 40% redund.)"
std::string txEstimateText(std::int64_t seconds, const std::string& txMode);
constexpr const char* kConvertingText = "      Please wait... Converting to Jp2      ";

// ---- automatic resize (" Setup  " radio, setting Jp2ResizeLimit)
// "0" 800 x 600, "1" 640 x 480, "2" 320 x 240, "3" 384 x 288; nothing
// chosen: 800 x 600.
Size resizeLimit(const std::string& jp2ResizeLimit);
// The size a picture is shrunk to so that it fits `limit` with its aspect
// kept; nothing when it fits already.
std::optional<Size> autoResizeSize(Size picture, Size limit);

// ---- the views (384 x 288 at most without scroll bars)
constexpr Size kViewSize{384, 288};
struct ViewFit {
    double zoom = 1.0;
    Size displayed;
};
// The zoom that fits a picture larger than the view into it; nothing for one
// that fits.
std::optional<ViewFit> fitView(Size picture);
// round(zoom x 100) and " %": "60 %".
std::string zoomText(double zoom);
// "640 x 480"
std::string sizeText(Size size);

// ---- names and the ways in
enum class PictureSource {
    Open,             // "Open  ": a picture file chosen by the operator
    PasteAsNewImage,  // the clipboard's picture
    Thumbnail,        // a thumbnail window's file
    Capture,          // a scanner or webcam picture, saved first
};
// Everything but a thumbnail deletes the previous capture file first.
bool deletesCaptureFile(PictureSource source);
// Files and pasted pictures are fitted into the view; thumbnails and
// captures are not.
bool fitsView(PictureSource source);
// The JPEG 2000 file's name: for "Open  " and thumbnails the file's name
// with every blank and "&" made "_"; for pasted and captured pictures the
// capture name; both with the extension ".jp2" ("my pic&1.png" gives
// "my_pic_1.jp2").
std::string jp2NameFor(PictureSource source, const std::string& fileName);
// The window's caption after loading; `fileName` is the source file's name
// (the capture name for a pasted picture).
std::string captionFor(PictureSource source, const std::string& fileName);
// `name` with its extension replaced by `extension` (with its dot).
std::string withExtension(const std::string& name, const std::string& extension);
// "mmddhhnn"
std::string dateTimeName(int month, int day, int hour, int minute);

}  // namespace tavolk::convert
