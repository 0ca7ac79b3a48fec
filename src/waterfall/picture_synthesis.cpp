/*
 * Turns a source picture into two grey pictures, one fitted to the Tessaro box and one to the
 * chirp box, applies the operator's contrast and brightness, and synthesises the Tessaro sound.
 * preparePicture runs first and records the Tessaro picture's grey range, which automaticLevels
 * can turn into starting levels. adjustPicture then builds the padded level grid and the row sums
 * that TessaroSynthesis copies into time order. TessaroSynthesis::step is called repeatedly until
 * done(); each call appends 1600 samples per picture row to one growing buffer, so a sound made in
 * slices equals one made in a single run.
 */
#include "waterfall/picture_synthesis.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "imaging/resample.h"
#include "waterfall/tone_grid.h"

namespace tavolk::waterfall {

namespace {

// Round to nearest, halves to even, as every rounding of the synthesis.
int roundEven(double v) { return int(std::nearbyint(v)); }

// Greys a 24-bit picture with the 30/59/11 weighting, integer division truncating, and writes the
// level into all three channels. When the pointers are given it only widens *gMin and *gMax, so
// callers must start them at 255 and 0, as PreparedPicture does. For example, pure red 255,0,0
// gives 7650 / 100 = 76.
Bitmap greyOf(const Bitmap& rgb, int* gMin = nullptr, int* gMax = nullptr) {
    Bitmap out = Bitmap::rgb(rgb.width, rgb.height);
    for (int y = 0; y < rgb.height; ++y) {
        const std::uint8_t* in = rgb.row(y);
        std::uint8_t* o = out.row(y);
        for (int x = 0; x < rgb.width; ++x) {
            const int g = (30 * in[3 * x] + 59 * in[3 * x + 1] + 11 * in[3 * x + 2]) / 100;
            o[3 * x] = o[3 * x + 1] = o[3 * x + 2] = std::uint8_t(g);
            if (gMin) *gMin = std::min(*gMin, g);
            if (gMax) *gMax = std::max(*gMax, g);
        }
    }
    return out;
}

}  // namespace

PictureSize fitPicture(int w0, int h0, int bw, int bh) {
    // The larger ratio decides which side fills its box. For example, 260 x 100 into 130 x 200
    // gives ratios 2 and 0.5, so s = 2 and the size is 130 x 50. A 65 x 50 picture gives s = 0.5
    // and is enlarged to 130 x 100.
    const float s = std::max(float(double(w0) / bw), float(double(h0) / bh));
    return {int(std::floor(double(w0) / double(s))), int(std::floor(double(h0) / double(s)))};
}

int greyLevel(std::uint32_t rgb) {
    const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
    return (30 * r + 59 * g + 11 * b) / 100;
}

// Division truncates toward zero, and the result is not clipped here. For example, grey 0 at
// contrast 150 and brightness 127 gives -19050 / 100 = -190, plus 127, which is -63.
int unclippedLevel(int grey, int contrast, int brightness) { return (grey - 127) * contrast / 100 + brightness; }

Levels automaticLevels(int gMin, int gMax) {
    Levels l;
    const int span = gMax - gMin;
    // Contrast changes only for spans 16..239; outside that range it keeps the default 100. For
    // example, gMin 60 and gMax 160 give a span of 100 and a contrast of 250, and a brightness of
    // 255 - 110 = 145.
    if (span >= 16 && span <= 239) l.contrast = roundEven(25000.0 / span);
    // The midpoint rounds halves to even: gMin 0 and gMax 255 give 127.5, which becomes 128, so
    // the brightness is 127.
    l.brightness = 255 - roundEven((gMax + gMin) / 2.0);
    l.contrast = std::clamp(l.contrast, kContrastMin, kContrastMax);
    l.brightness = std::clamp(l.brightness, kBrightnessMin, kBrightnessMax);
    return l;
}

PreparedPicture preparePicture(const Bitmap& source) {
    PreparedPicture p;
    const PictureSize c = fitPicture(source.width, source.height, kChirpMaxWidth, kChirpMaxHeight);
    // The chirp tool sweeps its band the other way round from the picture's
    // columns, so it is handed the picture mirrored; four rows per picture
    // row give it room to shape each row's sweeps.
    Bitmap chirp =
        greyOf(stretchPicture(source, std::max(c.width, 1), std::max(c.height, 1) * kChirpRowsPerPictureRow));
    for (int y = 0; y < chirp.height; ++y) {
        std::uint8_t* row = chirp.row(y);
        // Swaps pixel x with its mirror image across the left half only. On odd widths the middle
        // pixel stays put, and going past the half would swap every pair back again.
        for (int x = 0; x < chirp.width / 2; ++x)
            std::swap_ranges(row + 3 * x, row + 3 * x + 3, row + 3 * (chirp.width - 1 - x));
    }
    p.chirp = std::move(chirp);
    const PictureSize t = fitPicture(source.width, source.height, kTessaroMaxWidth, kTessaroMaxHeight);
    // Only the Tessaro picture's grey range is recorded, for automaticLevels. The std::max(..., 1)
    // keeps a fit that rounds down to zero at least one pixel.
    p.tessaro = greyOf(stretchPicture(source, std::max(t.width, 1), std::max(t.height, 1)), &p.gMin, &p.gMax);
    return p;
}

// vMin and vMax follow the unclipped levels, so contrastOk and brightnessOk judge the levels
// before clipping. The grid holds the clipped levels, shifted by one column and one row.
AdjustedPicture adjustPicture(const Bitmap& grey, Levels levels, bool referenceLines) {
    AdjustedPicture a;
    a.picture = Bitmap::rgb(grey.width, grey.height);
    // Both bounds start far outside any reachable level, so the first pixel sets them.
    a.vMin = 1 << 30;
    a.vMax = -(1 << 30);
    for (int y = 0; y < grey.height; ++y) {
        const std::uint8_t* in = grey.row(y);
        std::uint8_t* out = a.picture.row(y);
        std::vector<std::uint8_t> row(std::size_t(grey.width));
        int sum = 0;
        for (int x = 0; x < grey.width; ++x) {
            const int v = unclippedLevel(in[3 * x], levels.contrast, levels.brightness);
            a.vMin = std::min(a.vMin, v);
            a.vMax = std::max(a.vMax, v);
            const auto clipped = std::uint8_t(std::clamp(v, 0, 255));
            // Column x + 1 and row y + 1 place the picture inside the reference columns 0 and w +
            // 1, leaving row 0 silent.
            a.grid[std::size_t(x + 1)][std::size_t(y + 1)] = clipped;
            out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = clipped;
            row[std::size_t(x)] = clipped;
            sum += clipped;
        }
        a.sMax = std::max(a.sMax, sum);
        a.rows.push_back(std::move(row));
    }
    // The reference lines are written after the row sums, so they never count toward sMax. When
    // they are off they are set to 0 explicitly.
    const std::uint8_t line = referenceLines ? 255 : 0;
    // Only rows 1..h are written, so row 0 stays silent.
    for (int y = 1; y <= grey.height; ++y) {
        a.grid[0][std::size_t(y)] = line;
        a.grid[std::size_t(grey.width + 1)][std::size_t(y)] = line;
    }
    return a;
}

// Unlike adjustPicture, this clips each pixel through adjustedLevel and records no range. The
// reference lines overwrite the first and last pixel of every row, and after the mirroring these
// are still the band's two edges.
Bitmap chirpInput(const Bitmap& chirpGrey, Levels levels, bool referenceLines) {
    Bitmap out = Bitmap::rgb(chirpGrey.width, chirpGrey.height);
    for (int y = 0; y < chirpGrey.height; ++y) {
        const std::uint8_t* in = chirpGrey.row(y);
        std::uint8_t* o = out.row(y);
        for (int x = 0; x < chirpGrey.width; ++x) {
            int v = adjustedLevel(in[3 * x], levels.contrast, levels.brightness);
            if (referenceLines && (x == 0 || x == chirpGrey.width - 1)) v = 255;
            o[3 * x] = o[3 * x + 1] = o[3 * x + 2] = std::uint8_t(v);
        }
    }
    return out;
}

std::array<float, kTessaroTones> tessaroToneTable(const std::function<double()>& uniform) {
    // 500 Hz base, 2170 / 130 (about 16.7) Hz spacing, so 130 columns span 2170 Hz, with 1 Hz of
    // random spread.
    return toneSteps<kTessaroTones>(500.0, uniform, 2170.0 / 130.0, 1.0);
}

// The 15000 floor caps the gain at 8. For example, sMax 30000 gives a gain of 4, so pictures with
// louder rows get less gain.
float tessaroGain(int sMax) { return 120000.0f / float(std::max(sMax, 15000)); }

TessaroSynthesis::TessaroSynthesis(const AdjustedPicture& picture, int width, int height,
                                   const std::array<float, kTessaroTones>& tones)
    : m_width(width), m_height(height), m_gain(tessaroGain(picture.sMax)) {
    // Takes w + 2 tones starting at the left reference line, centring the picture in the 132-tone
    // table. For example, w 100 gives offset 15 and tones 15..116.
    const int offset = tessaroOffset(width);
    m_tones.assign(tones.begin() + offset, tones.begin() + offset + width + 2);
    // Segment k of the sound fades from picture row h - k into row h - k - 1
    // (A's rows counted from 1 at the top, 0 silent): the bottom row sounds
    // first, so the picture stands upright in a waterfall scrolling down.
    m_timeGrid.assign(std::size_t(width + 2), std::vector<std::uint8_t>(std::size_t(height + 1)));
    // k = 0 reads grid row h and k = h reads the silent row 0, so the last segment fades the top
    // row out.
    for (int c = 0; c <= width + 1; ++c)
        for (int k = 0; k <= height; ++k)
            m_timeGrid[std::size_t(c)][std::size_t(k)] = picture.grid[std::size_t(c)][std::size_t(height - k)];
    m_samples.reserve(std::size_t(height) * kTessaroRowSamples);
}

std::vector<int> TessaroSynthesis::step(int rows) {
    std::vector<int> made;
    std::vector<float> sums;
    // m_done counts segments. Each pass renders segment m_done, from boundary m_done to m_done +
    // 1, and the loop stops at done(), so asking for more rows than remain just returns fewer.
    for (int n = 0; n < rows && !done(); ++n, ++m_done) {
        sums.clear();
        // Passing first = m_done lets the time counter continue from where the previous slice
        // stopped.
        appendToneSums(m_timeGrid, std::span<const float>(m_tones), m_done, 1, kTessaroRowSamples, sums);
        for (float s : sums) {
            // Both factors are single precision: their product is exact in double.
            const double y = double(m_gain) * double(s);
            // The value is clipped to ±32700 first; only values inside that range are rounded,
            // halves to even.
            m_samples.push_back(y > 32700.0 ? 32700 : y < -32700.0 ? -32700 : std::int16_t(roundEven(y)));
        }
        // Segment k fades out of 1-based picture row h - k, which is 0-based row h - 1 - k. With h
        // = 200 the first call reports row 199, the bottom.
        made.push_back(m_height - 1 - m_done);
    }
    return made;
}

}  // namespace tavolk::waterfall
