// The receive front end as the station runs it, block by block.
#include <gtest/gtest.h>

#include <cmath>

#include "model/settings_file.h"
#include "support/station_fixture.h"

namespace tavolk {
namespace {

using test::StationFixture;

// Time runs on from index × 1024 samples at 11025 Hz, so consecutive indices join into one
// continuous sine; amplitude is the peak value.
Block toneBlock(double hz, double amplitude, int index) {
    Block b;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = double(index * 1024 + int(i)) / 11025.0;
        b[i] = std::int16_t(std::lround(amplitude * std::sin(2 * M_PI * hz * t)));
    }
    return b;
}

// Indices restart at 0 on each call, so every call begins at phase zero, and each block is pumped
// as soon as it is delivered.
void feedTone(StationFixture& f, double hz, double amplitude, int blocks) {
    for (int i = 0; i < blocks; ++i) {
        f.soundIn.deliver(toneBlock(hz, amplitude, i));
        f.station->pumpCapture();
    }
}

TEST(FrontEndWiring, ToneAndSilenceShowOnTheLabelsAndDisplays) {
    StationFixture f;
    Station& s = f.started();
    feedTone(f, 1180.0, 3000.0, 20);
    const Controls& c = s.controls();
    EXPECT_EQ(c.label(Label::SignalStatus).text, "RX signal OK");
    // 20·log10(3000 / 32767) ≈ -20.8, shown as -21 dB.
    EXPECT_EQ(c.label(Label::RxLevelDb).text, "-21 dB ");
    EXPECT_TRUE(s.frontEnd().waterfallMoved);
    // The trace peaks at the tone's column (bin 110 is column 79).
    const auto points = s.frontEnd().trace.tracePoints();
    // Bins are 11025 / 1024 ≈ 10.77 Hz wide, so 1180 Hz falls in bin 110 (109.6). Column x reads
    // trace point x + 31, and the smallest y is taken as the peak.
    int best = 0;
    for (int x = 0; x < 233; ++x)
        if (points[std::size_t(x + 31)].y < points[std::size_t(best + 31)].y) best = x;
    EXPECT_EQ(best, 79);

    f.feed(120);  // silence: the level decays, the waterfall stops
    EXPECT_EQ(c.label(Label::SignalStatus).text, "No RX signal");
    EXPECT_FALSE(s.frontEnd().waterfallMoved);
}

TEST(FrontEndWiring, ClippedInputShowsOverdrive) {
    StationFixture f;
    Station& s = f.started();
    // Full-scale samples read as 0 dB and count as overdrive.
    f.feed(6, 32767);
    EXPECT_EQ(s.controls().label(Label::SignalStatus).text, "Overdrive !");
    EXPECT_EQ(s.controls().label(Label::RxLevelDb).text, "0 dB ");
}

TEST(FrontEndWiring, SquelchStopEndsARecordingOnlyWhenArmedAndNotDecoding) {
    struct Case {
        bool armed;
        bool decoding;
        bool stops;
    };
    // Only the first case, armed and not decoding, stops the recording; disarmed or decoding
    // leaves the spy with no calls.
    for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        StationFixture f;
        Station& s = f.started();
        s.settings().AbortRecordOnSquelch = c.armed;
        s.flags().decoding = c.decoding;
        s.flags().recording = true;
        s.controls().button(Button::Record).down = true;
        f.feed(1);  // silence: below every squelch level
        // A squelch stop goes through the record button's click handler and then desligamute,
        // which makes two calls.
        EXPECT_EQ(f.spy.calls.size(), c.stops ? 2u : 0u) << c.armed << c.decoding;
        if (c.stops) {
            EXPECT_EQ(f.spy.calls, (std::vector<std::string>{"SpeedButton1Click", "desligamute"}));
            EXPECT_FALSE(s.controls().button(Button::Record).down);
        }
    }
}

TEST(FrontEndWiring, SquelchMenuSetsThresholdAndSetting) {
    StationFixture f;
    Station& s = f.started();
    // The start value is the -40 dB threshold. Each menu item sets both the threshold and the
    // saved text, and checks its own item.
    EXPECT_EQ(s.frontEnd().squelchThreshold, 326);
    const std::tuple<Menu, int, const char*> cases[] = {
        {Menu::Squelch20, 3267, "-20dB"}, {Menu::Squelch30, 1036, "-30dB"}, {Menu::Squelch40, 326, "-40dB"}};
    for (const auto& [item, threshold, text] : cases) {
        s.options().squelchClick(item);
        EXPECT_EQ(s.frontEnd().squelchThreshold, threshold);
        EXPECT_EQ(s.settings().SquelchLevel, text);
        EXPECT_TRUE(s.controls().menu(item).checked);
    }
}

TEST(FrontEndWiring, OscilloscopeIsDrawnOnlyOnItsTab) {
    StationFixture f;
    Station& s = f.started();
    s.tabChanged(Tab::Rx);
    feedTone(f, 1000.0, 20000.0, 1);
    const auto& picture = s.frontEnd().oscilloscope.picture();
    // The pixels are copied before the next block, so a later redraw shows up in the comparison.
    const std::vector<std::uint32_t> before(picture.pixels().begin(), picture.pixels().end());
    feedTone(f, 700.0, 30000.0, 1);
    // On the Rx tab a different tone leaves the scope picture untouched; only on ScopeStatus is it
    // redrawn.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), picture.pixels().begin()));
    s.tabChanged(Tab::ScopeStatus);
    feedTone(f, 700.0, 30000.0, 1);
    EXPECT_FALSE(std::equal(before.begin(), before.end(), picture.pixels().begin()));
}

TEST(FrontEndWiring, ScopeColoursAreKeptInTheSettingsUnlessTheyClash) {
    StationFixture f;
    Station& s = f.started();
    // The fake operator answers successive colour dialogs from this list; the third dialog, with
    // no colour left, counts as cancelled.
    f.op.colours = {std::uint32_t(17408), std::uint32_t(255)};  // the background's own colour, then red
    s.options().scopeColourClick(Menu::ScopeTraceColour);
    // Choosing the background's own colour is refused, so the trace keeps 65280.
    EXPECT_EQ(s.settings().ScopeTrace, 65280);
    s.options().scopeColourClick(Menu::ScopeTraceColour);
    EXPECT_EQ(s.settings().ScopeTrace, 255);
    s.options().scopeColourClick(Menu::ScopeBackgroundColour);  // cancelled
    EXPECT_EQ(s.settings().ScopeBackground, 17408);
    EXPECT_EQ(formatSettings(s.settings())[28], "tr=255");
}

TEST(FrontEndWiring, CopyPutsTheWaterfallOnTheClipboard) {
    StationFixture f;
    Station& s = f.started();
    feedTone(f, 1500.0, 8000.0, 5);
    s.options().waterfallCopyClick();
    // The waterfall picture is 233 columns by 292 rows and is copied pixel for pixel.
    EXPECT_EQ(f.clipboard.width, 233);
    EXPECT_EQ(f.clipboard.height, 292);
    const auto pixels = s.frontEnd().waterfall.picture().pixels();
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), f.clipboard.bitmap.begin()));
}

TEST(FrontEndWiring, MixerOpensPavucontrolOrSaysNoneIsThere) {
    StationFixture f;
    Station& s = f.started();
    // Without pavucontrol installed, the click only shows a message naming it and launches
    // nothing.
    s.options().mixerClick(Menu::MixerRx);
    ASSERT_EQ(f.op.boxes.size(), 1u);
    EXPECT_NE(f.op.boxes[0].text.find("pavucontrol"), std::string::npos);
    EXPECT_TRUE(f.launcher.started.empty());
    f.launcher.installed = {"pavucontrol"};
    s.options().mixerClick(Menu::MixerRx);
    s.options().mixerClick(Menu::MixerTx);
    ASSERT_EQ(f.launcher.started.size(), 2u);
    EXPECT_EQ(f.launcher.started[0].program, "/usr/bin/pavucontrol");
    // The RX mixer opens tab 4 and the TX mixer tab 3.
    EXPECT_EQ(f.launcher.started[0].args, std::vector<std::string>{"--tab=4"});
    EXPECT_EQ(f.launcher.started[1].args, std::vector<std::string>{"--tab=3"});
}

TEST(FrontEndWiring, CursorReadoutOverTheDisplays) {
    StationFixture f;
    Station& s = f.started();
    // Column x shows bin x + 31 at 11025 / 1024 Hz per bin: 31 → 333.8 → 334 Hz, 110 → 1184.3 →
    // 1184 Hz, 263 → 2831.5 → 2832 Hz.
    const std::pair<int, const char*> cases[] = {{0, "334 Hz"}, {79, "1184 Hz"}, {232, "2832 Hz"}};
    for (const auto& [x, text] : cases) {
        s.options().cursorOverDisplay(x);
        EXPECT_EQ(s.controls().label(Label::CursorFreq).text, text) << x;
    }
    s.options().cursorElsewhere();
    EXPECT_EQ(s.controls().label(Label::CursorFreq).text, "---     ");
}

TEST(FrontEndWiring, WaterfallSettingsApplyAtStartAndFollowTheMenus) {
    StationFixture f;
    auto lines = formatSettings(Settings{});
    lines[65] = "1";  // smoothing
    lines[66] = "0";  // black and white
    lines[51] = "1";  // Tessaro
    // The file is written before started(), so its values are read at start-up and applied to the
    // waterfall and its menu checks.
    test::writeLines(f.dir / "tavolkcf.cfg", lines);
    Station& s = f.started();
    EXPECT_TRUE(s.frontEnd().waterfall.smoothing());
    EXPECT_FALSE(s.frontEnd().waterfall.colour());
    EXPECT_EQ(s.frontEnd().waterfall.pictureMode(), display::WaterfallPictureMode::Tessaro);
    EXPECT_TRUE(s.controls().menu(Menu::Smoothing).checked);
    EXPECT_TRUE(s.controls().menu(Menu::Tessaro).checked);
    // The menu click turns the waterfall off along with its check mark.
    s.options().waterfallOnClick();
    EXPECT_FALSE(s.frontEnd().waterfall.on());
    EXPECT_FALSE(s.controls().menu(Menu::WaterfallOn).checked);
}

}  // namespace
}  // namespace tavolk
