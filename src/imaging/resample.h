#pragma once
// Stretching a picture to another size without the jagged edges and the
// shimmer of picking the nearest pixel: a shrunk axis averages every source
// pixel by the share of it an output pixel covers, a grown axis interpolates
// linearly between source pixel centres. The JPEG 2000 coder spends fewer
// bytes on a clean picture, and the operator sees what will be sent.
#include "imaging/bitmap.h"

namespace tavolk {

// The picture at `width` x `height`, always 24-bit RGB. The same size gives
// the same pixels. Throws PictureError for a size no picture may have.
Bitmap stretchPicture(const Bitmap& source, int width, int height);

}  // namespace tavolk
