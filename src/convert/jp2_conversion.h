#pragma once
// Turning a picture into a JPEG 2000 file of a chosen size, as the converter
// window and the jp2conv tool both do it: shrink it to the resize limit, hand
// it to the JPEG 2000 plug-in with the "rate=" option for the target size
// (the plug-in encodes again until the file lands just under it), and read
// the file back, which is the picture the other station will see.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "convert/converter_rules.h"
#include "imaging/bitmap.h"
#include "imaging/picture_files.h"

namespace tavolk::convert {

// The picture stretched so that it fits `limit`, aspect kept; a picture that
// fits comes back as it is (as 24-bit RGB).
Bitmap fitToLimit(const Bitmap& picture, Size limit);

struct Jp2File {
    std::int64_t size = 0;  // bytes of the file written
    Bitmap preview;         // the file decoded again
    std::string option;     // the option text it was encoded with
};

// The smallest file the picture makes is above the size allowed.
struct Jp2TooSmallTarget : PictureError {
    explicit Jp2TooSmallTarget(std::int64_t smallest)
        : PictureError("the smallest JPEG 2000 file of this picture is " + std::to_string(smallest) + " bytes"),
          smallest(smallest) {}
    std::int64_t smallest;
};

// Writes `picture` through the picture files (so by its extension, ".jp2"
// through the plug-in) with the "rate=" option for `targetBytes`, decodes it
// again and only then puts it in the place of `file`: on any failure the old
// `file` is whole. With `maxBytes`, a file above it replaces nothing and
// throws Jp2TooSmallTarget. Throws PictureError with the picture layer's
// message ("Unsupported file format: JP2" without a plug-in).
Jp2File writeJp2(const PictureFiles& files, const Bitmap& picture, std::int64_t targetBytes,
                 const std::filesystem::path& file, std::optional<std::int64_t> maxBytes = std::nullopt);

}  // namespace tavolk::convert
