#pragma once
// Natural photographs for the converter's benchmarks: the MATE desktop's
// nature wallpapers (Debian package mate-backgrounds, installed by
// scripts/deps.sh --bench), cut to 4:3 and scaled to the sizes wanted.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/picture_editor.h"
#include "imaging/picture_files.h"
#include "imaging/resample.h"

namespace tavolk::bench {

inline const std::filesystem::path kPhotoFolder = "/usr/share/backgrounds/mate/nature";

inline std::vector<std::filesystem::path> naturalPhotos() {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(kPhotoFolder, ec))
        if (e.path().extension() == ".jpg") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// The middle 4:3 part of `photo`, stretched to `width` x `height`.
inline Bitmap photoAt(const Bitmap& photo, int width, int height) {
    int w = photo.width, h = photo.height;
    if (w * 3 > h * 4)
        w = h * 4 / 3;
    else
        h = w * 3 / 4;
    const Bitmap middle = convert::copyPart(photo, {(photo.width - w) / 2, (photo.height - h) / 2, w, h});
    return stretchPicture(middle, width, height);
}

// Peak signal to noise ratio over the three channels, in dB.
inline double psnr(const Bitmap& a, const Bitmap& b) {
    const Bitmap ra = a.toRgb(), rb = b.toRgb();
    double sum = 0;
    for (std::size_t i = 0; i < ra.pixels.size(); ++i) {
        const double d = double(ra.pixels[i]) - double(rb.pixels[i]);
        sum += d * d;
    }
    const double mse = sum / double(ra.pixels.size());
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace tavolk::bench
