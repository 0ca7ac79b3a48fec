/*
 * Holds the two steps the converter window and the tool share. fitToLimit shrinks a picture to the
 * resize limit. writeJp2 encodes the picture into a staged temporary beside the target file,
 * measures and decodes that temporary, and only then commits it over the target.
 */
#include "convert/jp2_conversion.h"

#include "imaging/resample.h"
#include "tools/file_ops.h"
#include "tools/file_replace.h"

namespace tavolk::convert {

Bitmap fitToLimit(const Bitmap& picture, Size limit) {
    if (const auto size = autoResizeSize({picture.width, picture.height}, limit))
        return stretchPicture(picture, size->width, size->height);
    return picture.toRgb();
}

Jp2File writeJp2(const PictureFiles& files, const Bitmap& picture, std::int64_t targetBytes,
                 const std::filesystem::path& file, std::optional<std::int64_t> maxBytes) {
    const std::string ext = pictureExtension(file);
    // This check comes before anything is staged, so an unsupported extension touches no file.
    if (!files.canSave(file.filename().string())) throw PictureError("Unsupported file format: " + ext);
    Jp2File out;
    out.option = rateOption(targetBytes, std::int64_t(picture.width) * picture.height);
    // Encoded beside the file and read back before it replaces anything.
    FileSet set;
    std::string error;
    // The staging calls this with the temporary path. An encoder error comes back as the reason
    // text instead of being thrown through the staging code.
    const auto encode = [&](const std::filesystem::path& temporary, std::string& reason) {
        try {
            files.writeInto(picture, temporary, ext, 90, out.option);
            return true;
        } catch (const PictureError& e) {
            reason = e.what();
            return false;
        }
    };
    if (!set.stageThrough(file, encode, error)) throw PictureError(error);
    const std::filesystem::path written = set.temporaryOf(file);
    out.size = sizeOfFile(written);
    if (out.size < 0) throw PictureError("Unable to open file");
    // Checked before the commit, so an oversized result never replaces the target.
    if (maxBytes && out.size > *maxBytes) throw Jp2TooSmallTarget(out.size);
    out.preview = files.loadPicture(written);
    if (!set.commit(error)) throw PictureError(error);
    return out;
}

}  // namespace tavolk::convert
