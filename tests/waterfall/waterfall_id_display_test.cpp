// The waterfall ID seen the way a receiving station sees it: the synthesised
// samples go through the station's own per-block processing, and the picture
// its waterfall draws is compared with the rendered call sign.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iostream>
#include <map>
#include <random>

#include "support/station_fixture.h"
#include "waterfall/waterfall_id.h"
#include "waterfall/waterfall_id_window.h"

namespace tavolk::test {
namespace {

using namespace tavolk::waterfall;

// A 5 x 7 bitmap face drawn 3 times its size: real letter shapes, not blocks.
class BitmapGlyphs : public TextRenderer {
public:
    TextCell render(const std::string& text, int width, int height, const TextStyle& style) override {
        static const std::map<char, std::array<const char*, 7>> font = {
            {'K', {"X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"}},
            {'1', {"..X..", ".XX..", "..X..", "..X..", "..X..", "..X..", ".XXX."}},
            {'A', {".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"}},
            {'B', {"XXXX.", "X...X", "X...X", "XXXX.", "X...X", "X...X", "XXXX."}},
        };
        TextCell cell{width, height, std::vector<std::uint32_t>(std::size_t(width * height), style.background)};
        const int scale = 3, advance = 6 * scale;
        const int left = (width - int(text.size()) * advance + scale) / 2;
        for (std::size_t c = 0; c < text.size(); ++c) {
            const auto& g = font.at(text[c]);
            for (int gy = 0; gy < 7; ++gy)
                for (int gx = 0; gx < 5; ++gx)
                    if (g[std::size_t(gy)][gx] == 'X')
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx) {
                                const int x = left + int(c) * advance + gx * scale + dx, y = 2 + gy * scale + dy;
                                if (x >= 0 && x < width && y < height)
                                    cell.pixels[std::size_t(y * width + x)] = style.ink;
                            }
        }
        return cell;
    }
};

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
    ma /= double(a.size());
    mb /= double(b.size());
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

TEST(WaterfallIdOnTheWaterfall, TheCallSignShowsInTheReceivingWaterfall) {
    BitmapGlyphs glyphs;
    const TextCell cell = glyphs.render("K1AB", kIdCellWidth, kIdCellHeight, WaterfallIdWindow::cellStyle());
    const AmplitudeGrid grid = amplitudeGrid(cell);
    double u = 0.0;
    const auto tones = toneTable([&] { return u = std::fmod(u + 0.61, 1.0); });
    const std::vector<std::int16_t> id = synthesise(grid, tones);

    // The air: a little noise all along, so every block clears the squelch and
    // draws a line; the ID in the middle.
    const int before = 8, idBlocks = int(id.size() / kBlockSamples), after = 4;
    std::vector<std::int16_t> air(std::size_t(before + idBlocks + after) * kBlockSamples);
    std::mt19937 rng(3);
    std::normal_distribution<double> noise(0.0, 400.0);
    for (auto& s : air) s = std::int16_t(noise(rng));
    for (std::size_t n = 0; n < std::size_t(idBlocks) * kBlockSamples; ++n)
        air[std::size_t(before) * kBlockSamples + n] = std::int16_t(
            std::clamp(double(air[std::size_t(before) * kBlockSamples + n]) + id[n] * 0.8, -32768.0, 32767.0));

    StationFixture fx;
    Station& st = fx.started();
    st.options().setWaterfallPalette(false);  // grey level = intensity
    Block b;
    for (std::size_t at = 0; at + kBlockSamples <= air.size(); at += kBlockSamples) {
        std::copy_n(air.begin() + long(at), kBlockSamples, b.begin());
        fx.soundIn.deliver(b);
        st.pumpCapture();
    }
    const display::PixelBuffer& wf = st.frontEnd().waterfall.picture();

    // What the waterfall should show of `g` for the ID block j at column x:
    // each tone at its bin, as loud as the grid says at the block's middle.
    const auto ramp = rampTable();
    const double binHz = 11025.0 / 1024.0;
    auto picture = [&](const AmplitudeGrid& g) {
        std::vector<double> e;
        for (int j = 0; j < idBlocks; ++j) {
            const double segment = (j * 1024.0 + 512.0) / kIdSegmentSamples;
            const int r = std::min(int(segment), kIdSegments - 1);
            const float w = ramp[std::size_t(std::min(99.0, (segment - r) * 100.0))];
            for (int x = 10; x < 205; ++x) {
                const double f = (31 + x) * binHz;
                double v = 0;
                for (int i = 0; i < kIdColumns; ++i) {
                    const double from = g[std::size_t(i)][std::size_t(r)], to = g[std::size_t(i)][std::size_t(r + 1)];
                    v +=
                        (from + (to - from) * w) * std::max(0.0, 1.0 - std::fabs(f - (550.0 + 15.0 * i + 1.0)) / binHz);
                }
                e.push_back(v);
            }
        }
        return e;
    };
    std::vector<double> seen;
    for (int j = 0; j < idBlocks; ++j)
        for (int x = 10; x < 205; ++x)
            seen.push_back(double(wf.pixel(x, after + (idBlocks - 1 - j)) & 0xFF));  // newest on top

    const double rho = correlation(seen, picture(grid));
    std::cout << "waterfall against the rendered call sign: correlation " << rho << "\n";
    EXPECT_GT(rho, 0.6);  // measured 0.90
    // The same picture does not match another call sign.
    const double rhoOther = correlation(
        seen,
        picture(amplitudeGrid(glyphs.render("BA1K", kIdCellWidth, kIdCellHeight, WaterfallIdWindow::cellStyle()))));
    std::cout << "waterfall against another call sign: correlation " << rhoOther << "\n";
    EXPECT_LT(rhoOther, rho - 0.3);  // measured 0.22
}

}  // namespace
}  // namespace tavolk::test
