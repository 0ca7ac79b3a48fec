#include "imaging/resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavolk {
namespace {

// For each output position of one axis, the source positions it is made of
// and their weights, which sum to one.
struct Taps {
    std::vector<int> first;       // first source index of each output
    std::vector<int> count;       // how many
    std::vector<float> weights;   // count[i] weights of output i, one after the other
    std::vector<std::size_t> at;  // where output i's weights start
};

Taps axisTaps(int from, int to) {
    Taps t;
    t.first.resize(std::size_t(to));
    t.count.resize(std::size_t(to));
    t.at.resize(std::size_t(to));
    const double scale = double(from) / double(to);  // source pixels per output pixel
    for (int i = 0; i < to; ++i) {
        t.at[std::size_t(i)] = t.weights.size();
        if (to <= from) {
            // Area average: output i covers [i * scale, (i + 1) * scale) of the source.
            const double lo = i * scale, hi = (i + 1) * scale;
            const int a = int(std::floor(lo)), b = std::min(from, int(std::ceil(hi)));
            t.first[std::size_t(i)] = a;
            t.count[std::size_t(i)] = b - a;
            for (int s = a; s < b; ++s) {
                const double cover = std::min(hi, double(s + 1)) - std::max(lo, double(s));
                t.weights.push_back(float(cover / scale));
            }
        } else {
            // Linear between the centres of the two nearest source pixels.
            const double centre = (i + 0.5) * scale - 0.5;
            const double c = std::clamp(centre, 0.0, double(from - 1));
            const int a = std::min(int(std::floor(c)), from - 1);
            const double f = c - a;
            t.first[std::size_t(i)] = a;
            if (a + 1 < from && f > 0) {
                t.count[std::size_t(i)] = 2;
                t.weights.push_back(float(1 - f));
                t.weights.push_back(float(f));
            } else {
                t.count[std::size_t(i)] = 1;
                t.weights.push_back(1.0f);
            }
        }
    }
    return t;
}

std::uint8_t toByte(float v) { return std::uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

Bitmap stretchPicture(const Bitmap& source, int width, int height) {
    checkPictureSize(width, height);
    const Bitmap src = source.toRgb();
    if (src.empty()) throw PictureError("Invalid picture size");
    if (width == src.width && height == src.height) return src;

    // Across first, into floating point rows of the new width.
    const Taps across = axisTaps(src.width, width);
    std::vector<float> mid(std::size_t(width) * std::size_t(src.height) * 3);
    for (int y = 0; y < src.height; ++y) {
        const std::uint8_t* in = src.row(y);
        float* out = &mid[std::size_t(y) * std::size_t(width) * 3];
        for (int x = 0; x < width; ++x) {
            const float* w = &across.weights[across.at[std::size_t(x)]];
            const std::uint8_t* p = in + std::size_t(across.first[std::size_t(x)]) * 3;
            float r = 0, g = 0, b = 0;
            for (int k = 0, n = across.count[std::size_t(x)]; k < n; ++k, p += 3) {
                r += w[k] * p[0];
                g += w[k] * p[1];
                b += w[k] * p[2];
            }
            out[3 * x] = r;
            out[3 * x + 1] = g;
            out[3 * x + 2] = b;
        }
    }
    // Then down.
    const Taps down = axisTaps(src.height, height);
    Bitmap out = Bitmap::rgb(width, height);
    const std::size_t rowValues = std::size_t(width) * 3;
    std::vector<float> acc(rowValues);
    for (int y = 0; y < height; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        const float* w = &down.weights[down.at[std::size_t(y)]];
        for (int k = 0, n = down.count[std::size_t(y)]; k < n; ++k) {
            const float* in = &mid[std::size_t(down.first[std::size_t(y)] + k) * rowValues];
            for (std::size_t i = 0; i < rowValues; ++i) acc[i] += w[k] * in[i];
        }
        std::uint8_t* o = out.row(y);
        for (std::size_t i = 0; i < rowValues; ++i) o[i] = toByte(acc[i]);
    }
    return out;
}

}  // namespace tavolk
