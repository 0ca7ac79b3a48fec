#include "convert/jp2_conversion.h"

#include "imaging/resample.h"
#include "tools/file_ops.h"

namespace tavolk::convert {

Bitmap fitToLimit(const Bitmap& picture, Size limit) {
    if (const auto size = autoResizeSize({picture.width, picture.height}, limit))
        return stretchPicture(picture, size->width, size->height);
    return picture.toRgb();
}

Jp2File writeJp2(const PictureFiles& files, const Bitmap& picture, std::int64_t targetBytes,
                 const std::filesystem::path& file) {
    deleteIfExists(file);
    Jp2File out;
    out.option = rateOption(targetBytes, std::int64_t(picture.width) * picture.height);
    files.save(picture, file, 90, out.option);
    out.size = sizeOfFile(file);
    if (out.size < 0) throw PictureError("Unable to open file");
    out.preview = files.loadPicture(file);
    return out;
}

}  // namespace tavolk::convert
