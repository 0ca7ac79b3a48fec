#pragma once
// The arithmetic of waterfall pictures: a picture fitted into the Tessaro box
// (130 x 200, one tone per column) and the ChirpPix box (93 x 140, four rows
// per picture row, mirrored for the chirp tool), turned grey, set to the
// operator's contrast and brightness, and the Tessaro sound made from it in
// slices of picture rows. The window that drives all this is
// WaterfallPictureWindow; this file owns no files and no window state.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "imaging/bitmap.h"

namespace tavolk::waterfall {

constexpr int kTessaroMaxWidth = 130;
constexpr int kTessaroMaxHeight = 200;
constexpr int kTessaroTones = 132;  // the picture's columns and the two reference lines
constexpr int kTessaroRowSamples = 1600;
constexpr int kChirpMaxWidth = 93;
constexpr int kChirpMaxHeight = 140;
constexpr int kChirpRowsPerPictureRow = 4;
constexpr int kChirpColumnHz = 21;
constexpr int kChirpBaseHz = 581;

struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};

// The size of a W0 x H0 picture fitted into bw x bh, proportions kept: the
// scale s = max(W0 / bw, H0 / bh) is held in single precision, so a width can
// come out one below bw. Small pictures are enlarged.
PictureSize fitPicture(int w0, int h0, int bw, int bh);

// floor((30 R + 59 G + 11 B) / 100) of a 0x00RRGGBB pixel.
int greyLevel(std::uint32_t rgb);

// floor-toward-zero((p - 127) contrast / 100) + brightness, clipped to 0..255.
int unclippedLevel(int grey, int contrast, int brightness);
inline int adjustedLevel(int grey, int contrast, int brightness) {
    const int v = unclippedLevel(grey, contrast, brightness);
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// The sliders' ranges.
constexpr int kContrastMin = 10, kContrastMax = 300, kContrastDefault = 100;
constexpr int kBrightnessMin = 45, kBrightnessMax = 210, kBrightnessDefault = 127;

struct Levels {
    int contrast = kContrastDefault;
    int brightness = kBrightnessDefault;
    bool operator==(const Levels&) const = default;
};
// The contrast and brightness that spread a picture of grey levels
// gMin..gMax over the whole range, within the sliders' ranges.
Levels automaticLevels(int gMin, int gMax);

// The lowest tone of the chirp tool for a picture w' columns wide: the
// picture sits in the middle of the 93 columns' band.
inline int chirpStartHz(int chirpWidth) { return kChirpBaseHz + kChirpColumnHz * ((kChirpMaxWidth - chirpWidth) / 2); }
// The first Tessaro tone of a picture w columns wide (its left reference line).
inline int tessaroOffset(int width) { return (kTessaroMaxWidth - width) / 2; }

// Both grey pictures made from one source.
struct PreparedPicture {
    Bitmap tessaro;  // w x h, 24-bit, the three channels equal
    Bitmap chirp;    // w' x 4h', mirrored left to right, 24-bit grey
    int gMin = 255;  // of the Tessaro picture
    int gMax = 0;
};
PreparedPicture preparePicture(const Bitmap& source);  // segue's pictures

// A[c][r]: columns 0..132, rows 0..202. Column 0 and w + 1 are the reference
// lines; rows 1..h the picture, row 1 its top; row 0 is silent.
using PictureGrid = std::array<std::array<std::uint8_t, 203>, 133>;

// The Tessaro picture at the operator's contrast and brightness.
struct AdjustedPicture {
    PictureGrid grid{};                           // reference lines set when asked for
    Bitmap picture;                               // the adjusted grey picture the window shows
    std::vector<std::vector<std::uint8_t>> rows;  // each row's levels, for the level display
    int vMin = 0;                                 // before clipping
    int vMax = 0;
    int sMax = 0;  // largest row sum of the clipped levels, reference lines left out
    bool contrastOk() const { return vMax - vMin >= 235; }
    bool brightnessOk() const { return vMin + vMax >= 216 && vMin + vMax <= 294; }
};
AdjustedPicture adjustPicture(const Bitmap& grey, Levels levels, bool referenceLines);  // ajusta

// The picture handed to the chirp tool: the ChirpPix grey picture at the
// operator's levels, with the first and last pixel of every row white when
// the reference lines are on.
Bitmap chirpInput(const Bitmap& chirpGrey, Levels levels, bool referenceLines);

// Tone k at k 2170 / 130 + 500 + u_k Hz, k = 0..131, in radians per sample,
// single precision.
std::array<float, kTessaroTones> tessaroToneTable(const std::function<double()>& uniform);

// g = 120000 / max(S_max, 15000), single precision.
float tessaroGain(int sMax);

// The Tessaro sound of one adjusted picture, made a few picture rows at a
// time so that the window (and the station's receiving) keeps running: the
// bottom row first, each 1600 samples fading from row i + 1 into row i, the
// last fading from the top row into silence.
class TessaroSynthesis {
public:
    TessaroSynthesis(const AdjustedPicture& picture, int width, int height,
                     const std::array<float, kTessaroTones>& tones);

    int rows() const { return m_height; }
    int rowsDone() const { return m_done; }
    bool done() const { return m_done >= m_height; }
    // Synthesises up to `rows` more picture rows; returns the picture rows
    // just made (row indices counted from the top), bottom first.
    std::vector<int> step(int rows = 1);
    const std::vector<std::int16_t>& samples() const { return m_samples; }

private:
    int m_width;
    int m_height;
    std::vector<float> m_tones;  // tones offset .. offset + w + 1
    // Columns 0..w+1 by segment boundary in time order: [c][k] = A[c][h - k].
    std::vector<std::vector<std::uint8_t>> m_timeGrid;
    float m_gain;
    int m_done = 0;
    std::vector<std::int16_t> m_samples;
};

}  // namespace tavolk::waterfall
