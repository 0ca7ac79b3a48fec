// What the listening page sees of a station: one waterfall line per block,
// the level, and the status line and AUTO label as they change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/station_fixture.h"

namespace tavolk::test {
namespace {

// Delivers `n` blocks of a tone (or silence) and processes them.
void feedTone(StationFixture& f, int n, double hz, double amplitude) {
    Block b{};
    for (int i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < b.size(); ++k) {
            const double t = double(i * int(b.size()) + int(k)) / kSampleRate;
            b[k] = std::int16_t(std::lround(amplitude * std::sin(2 * M_PI * hz * t)));
        }
        f.soundIn.deliver(b);
        if (i % 32 == 31) f.station->pumpCapture();
    }
    f.station->pumpCapture();
}

// The brightest pixel's column of the newest line.
int brightestColumn(const web::LiveState::WaterfallPicture& w) {
    auto sum = [](std::uint32_t p) { return (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF); };
    const auto begin = w.pixels.begin();
    return int(std::max_element(begin, begin + std::ptrdiff_t(w.width),
                                [&](std::uint32_t a, std::uint32_t b) { return sum(a) < sum(b); }) -
               begin);
}

TEST(LiveFeed, EveryBlockAddsALineWhateverTheSquelch) {
    StationFixture f;
    Station& s = f.started();
    f.feed(20);  // silence: below the squelch, the station's own waterfall stands still
    EXPECT_EQ(s.frontEnd().waterfall.picture().row(0)[100], 0u);
    web::LiveState::WaterfallPicture w = s.liveState().waterfall();
    EXPECT_EQ(w.rows, 20u);
    EXPECT_EQ(w.width, std::size_t(display::Waterfall::kWidth));
    EXPECT_LT(s.liveState().snapshot().level, 0.01);

    // A loud 1500 Hz tone: the level rises and the newest line is brightest
    // at the tone's column (bin 1500 / 10.77 Hz, from bin 31 on).
    feedTone(f, 30, 1500.0, 12000.0);
    w = s.liveState().waterfall();
    EXPECT_EQ(w.rows, 50u);
    EXPECT_GT(s.liveState().snapshot().level, 0.2);
    EXPECT_NEAR(brightestColumn(w), int(std::lround(1500.0 * 1024 / kSampleRate)) - 31, 1);

    // A minute's worth at most.
    f.feed(int(web::LiveState::kWaterfallRows));
    EXPECT_EQ(s.liveState().waterfall().rows, web::LiveState::kWaterfallRows);
}

TEST(LiveFeed, TheStatusLineAndTheAutoLabelFollowTheStation) {
    StationFixture f;
    Station& s = f.started();
    f.feed(1);
    web::LiveSnapshot live = s.liveState().snapshot();
    EXPECT_EQ(live.statusLine, s.controls().label(Label::RxStatus).text);
    EXPECT_EQ(live.autoLabel, s.controls().label(Label::AutoMode).text);
    EXPECT_FALSE(live.recording);

    s.options().toggleDecodeOnly();
    f.feed(1);
    live = s.liveState().snapshot();
    EXPECT_EQ(live.autoLabel, s.controls().label(Label::AutoMode).text);
    EXPECT_EQ(live.autoLabel, autoModeInfo(AutoMode::DecodeOnly).statusText);

    // No block while the capture waits for the decoder: the tick tells the page.
    s.controls().label(Label::RxStatus).text = " File repaired !";
    s.decodeMonitorTick();
    EXPECT_EQ(s.liveState().snapshot().statusLine, " File repaired !");
}

}  // namespace
}  // namespace tavolk::test
