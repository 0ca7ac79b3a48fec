// Detection and the AUTO modes as the station runs them, block by block: templates measured from
// three synthetic marker signals by the station's own spectrum code, the signals fed through the
// capture, and what the operator and the receive chain then see.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "capture/auto_record.h"
#include "display/pixel_buffer.h"
#include "dsp/detection.h"
#include "support/station_fixture.h"

namespace tavolk {
namespace {

using test::StationFixture;
using Calls = std::vector<std::string>;

// Markers of our own making: a few steady tones on exact bin centres, so every block of a marker
// is the same and its spectrum is a clean comb. The three combs are far enough apart that no shift
// within the capture range turns one into another.
const std::vector<int> kLeaderBins = {52, 61, 67, 78, 85, 93};
// Leader bins lie in 52–93, abort in 105–147 and trailer in 150–199, so no bin is shared between
// two markers.
const std::vector<int> kTrailerBins = {150, 157, 169, 176, 188, 199};
const std::vector<int> kAbortBins = {105, 112, 121, 131, 136, 147};

// Each tone sits at (bin + shift)/1024 cycles per sample, so a 1024-sample block holds a whole
// number of cycles and every block of a marker repeats exactly; shift moves the whole comb by
// whole bins. The 1.3 k phase offsets start the tones at different phases, and six tones of 3000
// peak at most at 18000, within int16.
Block combBlock(const std::vector<int>& bins, int shift = 0, double amplitude = 3000.0) {
    Block b{};
    for (std::size_t i = 0; i < b.size(); ++i) {
        double v = 0.0;
        for (std::size_t k = 0; k < bins.size(); ++k) {
            const double cycles = static_cast<double>(bins[k] + shift) * static_cast<double>(i) / 1024.0;
            v += amplitude * std::sin(2.0 * std::numbers::pi * cycles + 1.3 * static_cast<double>(k));
        }
        b[i] = static_cast<std::int16_t>(std::lround(v));
    }
    return b;
}

// Time runs from index × 1024 samples at 11025 Hz, so consecutive blocks continue each tone
// without a phase jump; two tones of 6000 peak at most at 12000.
Block toneBlock(double f1, double f2, int index, double amplitude = 6000.0) {
    Block b{};
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(index * 1024 + static_cast<int>(i)) / 11025.0;
        b[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2.0 * std::numbers::pi * f1 * t) +
                                                     amplitude * std::sin(2.0 * std::numbers::pi * f2 * t)));
    }
    return b;
}

// The template of a marker: its fast-averaged spectrum over bins 43 to 214, as the receiver's
// own spectrum code sees it.
std::vector<float> measuredTemplate(const std::vector<int>& bins) {
    // A fresh analyser and averages, not the station's, fed the same comb twelve times so the fast
    // average settles on its steady shape.
    dsp::SpectrumAnalyser analyser;
    dsp::SpectrumAverages averages;
    const Block b = combBlock(bins);
    for (int i = 0; i < 12; ++i) {
        analyser.process(b);
        averages.process(analyser.spectrum());
    }
    std::vector<float> t(dsp::kTemplateBins);
    for (int j = 0; j < dsp::kTemplateBins; ++j) {
        // kTemplateBins values are read, starting one past kTemplateBinOffset.
        t[static_cast<std::size_t>(j)] = averages.fastAverage(1 + dsp::kTemplateBinOffset + j);
    }
    return t;
}

// Each float is written as its four bytes, low byte first, whatever the host's byte order; trunc
// replaces any earlier file.
void writeTemplate(const std::filesystem::path& file, const std::vector<float>& values) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (float v : values) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        for (int byte = 0; byte < 4; ++byte) {
            out.put(static_cast<char>((bits >> (8 * byte)) & 0xFF));
        }
    }
}

struct Station2 : StationFixture {
    // Templates are written before started(), so the station finds them at start; false leaves the
    // folder without templates.
    explicit Station2(bool withTemplates = true) {
        if (withTemplates) {
            writeTemplate(dir / "ccrefl3c.flt", measuredTemplate(kLeaderBins));
            writeTemplate(dir / "ccreft3c.flt", measuredTemplate(kTrailerBins));
            writeTemplate(dir / "ccrefa4f.flt", measuredTemplate(kAbortBins));
        }
        started();
    }
    Station& s() { return *station; }
    Controls& c() { return station->controls(); }
    const dsp::DetectionState& detection() { return station->frontEnd().detection.state(); }

    // Each block is delivered and then pumped, so the station processes it before the next one
    // arrives.
    void send(const Block& b, int blocks = 1) {
        for (int i = 0; i < blocks; ++i) {
            soundIn.deliver(b);
            station->pumpCapture();
        }
    }
    void leader(int blocks = 3, int shift = 0) { send(combBlock(kLeaderBins, shift), blocks); }
    void trailer(int blocks = 2) { send(combBlock(kTrailerBins), blocks); }
    void abort(int blocks = 1) { send(combBlock(kAbortBins), blocks); }
    // Band noise, never quite silence: digital silence would only scale the fast average down
    // and leave the last marker's shape in it.
    void noise(int blocks = 3) {
        // A standard deviation of 300 keeps the meter above the squelch, while the 20 of quiet
        // stays below it.
        std::normal_distribution<double> normal(0.0, 300.0);
        for (int i = 0; i < blocks; ++i) {
            Block b{};
            for (auto& x : b) x = static_cast<std::int16_t>(std::lround(normal(m_random)));
            send(b);
        }
    }
    // A receiver that hears nothing: noise far below the squelch.
    void quiet(int blocks) {
        std::normal_distribution<double> normal(0.0, 20.0);
        for (int i = 0; i < blocks; ++i) {
            Block b{};
            for (auto& x : b) x = static_cast<std::int16_t>(std::lround(normal(m_random)));
            send(b);
        }
    }
    // A recording started by hand, as the receive chain would leave it.
    void manualRecording() {
        // Sets the three things a hand-started recording leaves: the flag, the Record button down
        // and its Stop caption.
        s().flags().recording = true;
        c().button(Button::Record).down = true;
        c().button(Button::Record).caption = "Stop rec.";
    }
    std::uint32_t pen() { return station->frontEnd().trace.penColour(); }

private:
    // A fixed seed makes the noise the same on every run.
    std::mt19937 m_random{7};
};

TEST(AutoRecord, TemplatesAreLoadedAtStartAndTheSignalsAreTold) {
    Station2 f;
    const auto& templates = f.s().frontEnd().detection.templates();
    for (dsp::Pattern p : {dsp::Pattern::Leader, dsp::Pattern::Trailer, dsp::Pattern::Abort}) {
        // Each of the three template files was found and loaded.
        EXPECT_TRUE(templates.get(p).loaded);
    }
    // One leader block is enough to detect it; with no shift the tuning error is 0 Hz.
    f.leader(1);
    EXPECT_TRUE(f.detection().leaderDetected);
    EXPECT_EQ(f.c().label(Label::TuningError).text, "0 Hz");
    EXPECT_EQ(f.c().label(Label::FreqShift).text, "---");
    // Eight blocks of noise are enough for the detection to clear.
    f.noise(8);
    EXPECT_FALSE(f.detection().leaderDetected);
}

TEST(AutoRecord, EachModeStartsEndsAndDecodesAsItSays) {
    struct Case {
        void (FrontEndOptions::*choose)();
        bool starts;         // a leader starts a recording
        Calls afterTrailer;  // what the receive chain is asked to do when the trailer is confirmed
        bool decodeEnabled;  // the Decode button afterwards
        bool decoding;       // the decoding flag afterwards
    };
    // Auto RX records and decodes; Record only records and leaves Decode enabled for the operator;
    // Decode only starts no recording from the leader, so its trailer finds nothing to end.
    const Case cases[] = {
        {&FrontEndOptions::toggleAutoRx, true, {"gravar", "decodifica", "desligamute"}, false, true},
        {&FrontEndOptions::toggleRecordOnly, true, {"gravar", "desligamute"}, true, false},
        {&FrontEndOptions::toggleDecodeOnly, false, {}, false, false},
    };
    for (const Case& c : cases) {
        // A fresh station per case, so one mode's state cannot reach the next.
        Station2 f;
        (f.s().options().*c.choose)();
        f.leader();
        EXPECT_EQ(f.s().flags().recording, c.starts);
        EXPECT_EQ(f.c().button(Button::Record).down, c.starts);
        f.trailer();
        EXPECT_EQ(f.spy.calls, c.afterTrailer);
        EXPECT_FALSE(f.s().flags().recording);
        EXPECT_FALSE(f.c().button(Button::Record).down);
        EXPECT_EQ(f.c().button(Button::Decode).enabled, c.decodeEnabled);
        EXPECT_EQ(f.s().flags().decoding, c.decoding);
        // A trailer with no recording to end stays seen and not acted on.
        EXPECT_EQ(f.detection().trailerSeen, !c.starts);
        EXPECT_FALSE(f.s().flags().decodePending);
    }
}

// A sender that vanishes mid-file sends no trailer: 30 s with nothing above
// the squelch end the recording as the trailer would, and say why. A fade
// shorter than that, or one the signal comes back from, ends nothing.
TEST(AutoRecord, ASenderThatFallsSilentEndsTheRecordingAfterThirtySeconds) {
    const struct {
        void (FrontEndOptions::*choose)();
        Calls calls;
        bool decodeEnabled;
    } cases[] = {{&FrontEndOptions::toggleAutoRx, {"gravar", "decodifica", "desligamute"}, false},
                 {&FrontEndOptions::toggleRecordOnly, {"gravar", "desligamute"}, true}};
    for (const auto& c : cases) {
        Station2 f;
        (f.s().options().*c.choose)();
        f.leader();
        ASSERT_TRUE(f.s().flags().recording);
        // Each quiet run stops one block short of kSilentBlocksToEnd, and the two noise blocks
        // between them reset the count, so nothing ends and only gravar was called.
        f.quiet(kSilentBlocksToEnd - 1);  // a long fade
        f.noise(2);                       // and the signal is back
        f.quiet(kSilentBlocksToEnd - 1);
        EXPECT_TRUE(f.s().flags().recording);
        EXPECT_EQ(f.spy.calls, Calls{"gravar"});
        // Forty more quiet blocks take the silence past kSilentBlocksToEnd; the end then makes the
        // same calls a trailer would for that mode.
        f.quiet(40);  // the meter has fallen below the squelch for 30 s
        EXPECT_FALSE(f.s().flags().recording);
        EXPECT_EQ(f.spy.calls, c.calls);
        EXPECT_FALSE(f.c().button(Button::Record).down);
        EXPECT_EQ(f.c().button(Button::Decode).enabled, c.decodeEnabled);
        EXPECT_EQ(f.c().label(Label::AutoMode).text, kSignalLostText);
        EXPECT_FALSE(f.s().recording().isOpen());
        // No new recording out of the silence that follows.
        f.quiet(kSilentBlocksToEnd + 10);
        EXPECT_EQ(f.spy.calls, c.calls);
    }
}

TEST(AutoRecord, DecodeOnlyStillEndsAndDecodesARecordingMadeByHand) {
    Station2 f;
    f.s().options().toggleDecodeOnly();
    // The recording started by hand is ended by the trailer even in Decode only, which calls
    // decodifica and desligamute but not gravar, as nothing new was started.
    f.manualRecording();
    f.leader();
    f.trailer();
    EXPECT_EQ(f.spy.calls, (Calls{"decodifica", "desligamute"}));
    EXPECT_EQ(f.c().button(Button::Record).caption, "Record");
    EXPECT_EQ(f.c().button(Button::Record).hint, "Records the received signal. ( F2 )");
}

TEST(AutoRecord, TheTrailerClosesTheRecordingFileWithoutAHeader) {
    Station2 f;
    // The recording file is opened directly, with a decode pending, to see what the trailer does
    // with it.
    ASSERT_TRUE(f.s().recording().open(f.dir / "rxkqv.wav"));
    f.s().flags().decodePending = true;
    f.leader();
    const unsigned before = f.s().recording().recordedBlocks;
    f.trailer();
    EXPECT_FALSE(f.s().recording().isOpen());
    EXPECT_FALSE(f.s().flags().decodePending);
    // Both trailer blocks are written before the close, so the count grows by 2.
    EXPECT_EQ(f.s().recording().recordedBlocks, before + 2);
    // 2048 bytes per block and nothing else, so no header was added at the close.
    EXPECT_EQ(std::filesystem::file_size(f.dir / "rxkqv.wav"), 2048u * (before + 2));
}

TEST(AutoRecord, ATrailerInOneBlockDoesNotEndTheRecording) {
    Station2 f;
    f.leader();
    // A single trailer block only marks trailerLastBlock; a second consecutive one confirms it.
    f.trailer(1);
    EXPECT_TRUE(f.detection().trailerLastBlock);
    EXPECT_TRUE(f.s().flags().recording);
    EXPECT_EQ(f.spy.calls, Calls{"gravar"});
    f.trailer(1);
    EXPECT_FALSE(f.s().flags().recording);
    EXPECT_EQ(f.spy.calls, (Calls{"gravar", "decodifica", "desligamute"}));
}

TEST(AutoRecord, ATrailerWhileTheDecoderRunsWaitsAndDecodesWhenItEnds) {
    Station2 f;
    f.s().flags().decoding = true;  // an earlier reception is still being decoded
    f.leader();
    EXPECT_EQ(f.spy.calls, Calls{"gravar"});
    // With the decoder busy, the trailer runs desligamute at once but leaves decodifica pending,
    // and Record reads Wait...
    f.trailer();
    EXPECT_EQ(f.spy.calls, (Calls{"gravar", "desligamute"}));
    EXPECT_EQ(f.c().button(Button::Record).caption, "Wait...");
    EXPECT_EQ(f.c().label(Label::AutoMode).text, "Waiting until decod ends...  ");
    EXPECT_TRUE(f.s().flags().decodePending);
    EXPECT_TRUE(f.s().recording().stopRequested);
    EXPECT_FALSE(f.s().flags().recording);

    // No new recording while the button reads "Wait...".
    f.leader();
    EXPECT_FALSE(f.s().flags().recording);
    EXPECT_EQ(f.spy.calls.size(), 2u);

    // The decode monitor reports the end of the earlier decode.
    f.s().flags().decoding = false;
    // decodeFinished is set as the decode monitor would set it; the next block, here noise, runs
    // the pending decodifica and clears both flags.
    f.s().flags().decodeFinished = true;
    f.noise(1);
    EXPECT_EQ(f.spy.calls, (Calls{"gravar", "desligamute", "decodifica"}));
    EXPECT_FALSE(f.s().flags().decodePending);
    EXPECT_FALSE(f.s().flags().decodeFinished);
    EXPECT_FALSE(f.c().button(Button::Record).down);
}

TEST(AutoRecord, RecordOnlyWithTheDecoderBusyNeitherWaitsNorDecodesLater) {
    Station2 f;
    // Record only with the decoder busy ends the recording as usual, with no Wait... and no
    // pending decode.
    f.s().options().toggleRecordOnly();
    f.s().flags().decoding = true;
    f.leader();
    f.trailer();
    EXPECT_EQ(f.spy.calls, (Calls{"gravar", "desligamute"}));
    EXPECT_NE(f.c().button(Button::Record).caption, "Wait...");
    EXPECT_EQ(f.c().label(Label::AutoMode).text, "Auto-Decode is OFF !");
    EXPECT_FALSE(f.s().flags().decodePending);
    EXPECT_TRUE(f.s().recording().stopRequested);
}

TEST(AutoRecord, ALeaderStartsARecordingOnlyWhenNothingHoldsItBack) {
    struct Case {
        const char* what;
        bool transmitDown;
        bool loopbackWithAutoRx;
        bool waiting;
        bool recording;
        bool starts;
    };
    // Transmit down blocks a recording unless loop-back with auto RX is set; Wait... and a
    // recording already under way block it too.
    const Case cases[] = {
        {"listening", false, false, false, false, true},
        {"transmitting", true, false, false, false, false},
        {"loop-back test with auto RX", true, true, false, false, true},
        {"Record reads Wait...", false, false, true, false, false},
        {"already recording", false, false, false, true, false},
    };
    for (const Case& c : cases) {
        Station2 f;
        f.c().button(Button::Transmit).down = c.transmitDown;
        f.s().settings().LoopbackWithAutoRx = c.loopbackWithAutoRx;
        if (c.waiting) f.c().button(Button::Record).caption = "Wait...";
        f.s().flags().recording = c.recording;
        // Decode starts enabled, so a started recording shows by disabling it.
        f.c().button(Button::Decode).enabled = true;
        f.leader();
        // Started means exactly one call, gravar.
        EXPECT_EQ(f.spy.calls == Calls{"gravar"}, c.starts) << c.what;
        EXPECT_EQ(f.c().button(Button::Decode).enabled, !c.starts) << c.what;
    }
}

TEST(AutoRecord, NoTemplatesNoAutomaticRecording) {
    // Without template files nothing is correlated: no detection, no calls and no tuning error.
    Station2 f(false);
    f.leader(5);
    f.trailer(3);
    EXPECT_TRUE(f.spy.calls.empty());
    EXPECT_FALSE(f.detection().leaderDetected);
    EXPECT_EQ(f.c().label(Label::TuningError).text, "---");
}

TEST(AutoRecord, TheAbortSignalOfThePreviousBlockStopsTheRecording) {
    Station2 f;
    f.leader();
    ASSERT_EQ(f.spy.calls, Calls{"gravar"});
    f.abort(1);  // correlated in this block, acted on in the next
    EXPECT_GT(f.detection().abortCorrelation, 0.6F);
    EXPECT_EQ(f.spy.calls, Calls{"gravar"});
    f.abort(1);
    // The second abort block makes the station call SpeedButton1Click and desligamute, show TX
    // aborted in red and lift Record.
    EXPECT_EQ(f.spy.calls, (Calls{"gravar", "SpeedButton1Click", "desligamute"}));
    const LabelState& caption = f.c().label(Label::RecordCaption);
    EXPECT_EQ(caption.text, " TX aborted !");
    EXPECT_EQ(caption.foreground, rgb(0xFF, 0, 0));
    EXPECT_FALSE(f.c().button(Button::Record).down);

    // Without the Record button down (or without a recording) the abort signal stops nothing.
    Station2 g;
    // Only the recording flag is set, with Record up, so three abort blocks call nothing.
    g.s().flags().recording = true;
    g.abort(3);
    EXPECT_TRUE(g.spy.calls.empty());
}

TEST(AutoRecord, SerialLinesFollowTheOptionsWhileAutoRecording) {
    struct Case {
        bool portOpen;
        bool rts, dtr, brk;
    };
    // Three open-port cases with different option sets, and one closed port with all ticked, where
    // no line moves.
    const Case cases[] = {
        {true, true, false, false},
        {true, false, true, true},
        {true, true, true, true},
        {false, true, true, true},
    };
    for (const Case& c : cases) {
        Station2 f;
        f.serial.isOpenFlag = c.portOpen;
        // Lines start low, so raised ones show the options at work.
        f.serial.rts = f.serial.dtr = f.serial.brk = false;
        f.s().settings().RtsWhileAutoRecord = c.rts;
        f.s().settings().DtrWhileAutoRecord = c.dtr;
        f.s().settings().BreakWhileAutoRecord = c.brk;
        f.leader();
        ASSERT_TRUE(f.s().flags().recording);
        const auto& lamps = f.s().keyer().lamps();
        EXPECT_EQ(f.serial.rts, c.portOpen && c.rts);
        EXPECT_EQ(f.serial.dtr, c.portOpen && c.dtr);
        EXPECT_EQ(f.serial.brk, c.portOpen && c.brk);
        EXPECT_EQ(lamps.rts, c.portOpen && c.rts);
        EXPECT_EQ(lamps.dtr, c.portOpen && c.dtr);
        // The break option drives the txd lamp.
        EXPECT_EQ(lamps.txd, c.portOpen && c.brk);
    }
}

TEST(AutoRecord, TheEndOfTheRecordingDropsTheLinesItRaisedWhateverTheMenuSaysByThen) {
    struct Case {
        const char* what;
        PttLine ptt;
        bool rts, dtr, brk;                        // ticked when the leader arrives
        std::function<void(Station2&)> meanwhile;  // during the recording
        bool trailerEnds;                          // else the sender's abort signal ends it
    };
    // untick returns a step that clears the given tick through toggleAutoRecordLine mid-recording.
    auto untick = [](Menu m) { return [m](Station2& f) { f.s().comPort().toggleAutoRecordLine(m); }; };
    const Case cases[] = {
        {"PTT = RTS chosen", PttLine::Dtr, true, false, false,
         [](Station2& f) { f.s().comPort().pttChoice(PttLine::Rts); }, true},
        {"PTT = RTS+DTR chosen", PttLine::Rts, false, true, true,
         [](Station2& f) { f.s().comPort().pttChoice(PttLine::RtsDtr); }, true},
        {"RTS unticked", PttLine::Dtr, true, false, false, untick(Menu::RtsWhileAutoRecord), true},
        {"break unticked", PttLine::Rts, false, true, true, untick(Menu::BreakWhileAutoRecord), true},
        {"DTR unticked, abort", PttLine::Rts, false, true, false, untick(Menu::DtrWhileAutoRecord), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Station2 f;
        f.serial.isOpenFlag = true;
        f.serial.rts = f.serial.dtr = f.serial.brk = false;
        ComPortSetup& port = f.s().comPort();
        // In the first two cases the PTT choice made here differs from the one made meanwhile.
        port.pttChoice(c.ptt);
        f.s().settings().RtsWhileAutoRecord = c.rts;
        f.s().settings().DtrWhileAutoRecord = c.dtr;
        f.s().settings().BreakWhileAutoRecord = c.brk;
        f.leader();
        ASSERT_TRUE(f.s().flags().recording);
        ASSERT_EQ(f.serial.rts, c.rts);
        ASSERT_EQ(f.serial.dtr, c.dtr);
        ASSERT_EQ(f.serial.brk, c.brk);
        // The PTT choice or the ticks change here, after the lines were raised; the end must still
        // drop every line raised at the start.
        c.meanwhile(f);
        if (c.trailerEnds) {
            f.trailer();
        } else {
            // The abort acts only with Record down, so it is set before the two abort blocks.
            f.c().button(Button::Record).down = true;
            f.abort(2);
            EXPECT_EQ(f.c().label(Label::RecordCaption).text, kTxAbortedText);
        }
        ASSERT_FALSE(f.s().flags().recording);
        EXPECT_FALSE(f.serial.rts) << "the transmitter must not stay keyed while idle";
        EXPECT_FALSE(f.serial.dtr);
        EXPECT_FALSE(f.serial.brk);
        EXPECT_FALSE(f.s().keyer().lamps().rts || f.s().keyer().lamps().dtr || f.s().keyer().lamps().txd);
    }
}

TEST(AutoRecord, CaptureRangeLimitsWhereTheLeaderIsLookedFor) {
    struct Case {
        Menu item;
        int shift;
        std::optional<std::string> tuningError;  // empty: no recording starts
    };
    // One bin is 11025/1024 ≈ 10.77 Hz and the label drops the fraction: shift 1 reads 10 Hz, 5
    // reads 53, −9 reads −96 and 14 reads 150. Shift 5, about 54 Hz, lies beyond the 10 Hz range,
    // so no leader is found.
    const Case cases[] = {
        {Menu::CaptureRange10Hz, -1, "-10 Hz"},  {Menu::CaptureRange10Hz, 0, "0 Hz"},
        {Menu::CaptureRange10Hz, 1, "10 Hz"},    {Menu::CaptureRange10Hz, 5, std::nullopt},
        {Menu::CaptureRange50Hz, 5, "53 Hz"},    {Menu::CaptureRange100Hz, -9, "-96 Hz"},
        {Menu::CaptureRange150Hz, 14, "150 Hz"},
    };
    for (const Case& c : cases) {
        Station2 f;
        // 150 Hz is the range ticked by default.
        EXPECT_TRUE(f.c().menu(Menu::CaptureRange150Hz).checked);
        f.s().options().captureRangeClick(c.item);
        // Exactly one range item is ticked, the one chosen.
        for (Menu m :
             {Menu::CaptureRange10Hz, Menu::CaptureRange50Hz, Menu::CaptureRange100Hz, Menu::CaptureRange150Hz}) {
            EXPECT_EQ(f.c().menu(m).checked, m == c.item);
        }
        f.leader(3, c.shift);
        EXPECT_EQ(f.s().flags().recording, c.tuningError.has_value()) << c.shift;
        EXPECT_EQ(f.c().label(Label::TuningError).text, c.tuningError.value_or("---")) << c.shift;
    }
}

TEST(AutoRecord, TuningTonesThroughTheCapture) {
    struct Case {
        double f1, f2;
        std::optional<std::string> tuningError;
    };
    // The found pairs are 340 Hz apart, and 1201.5 against 1180 reads 21 Hz; 400 Hz apart, or 340
    // Hz apart but starting at 1000 Hz, the tones are not found.
    const Case cases[] = {
        {1180.0, 1520.0, "0 Hz"},
        {1201.5, 1541.5, "21 Hz"},
        {1180.0, 1580.0, std::nullopt},  // 400 Hz apart
        {1000.0, 1340.0, std::nullopt},  // too low
    };
    for (const Case& c : cases) {
        // No templates, so only the tone detector can set the tuning error; the Rx tab is chosen
        // to see whether detection switches away from it.
        Station2 f(false);
        f.s().tabChanged(Tab::Rx);
        // Thirty blocks, each continuing the tones of the one before.
        for (int i = 0; i < 30; ++i) {
            f.send(toneBlock(c.f1, c.f2, i));
        }
        EXPECT_EQ(f.detection().tonesDetected, c.tuningError.has_value()) << c.f1;
        EXPECT_EQ(f.c().label(Label::TuningError).text, c.tuningError.value_or("---")) << c.f1;
        if (c.tuningError) {
            const std::string imd = f.c().label(Label::Imd).text;
            EXPECT_EQ(imd.front(), '-') << imd;
            EXPECT_EQ(imd.substr(imd.size() - 3), " dB") << imd;
            // Found tones switch the view to the scope tab and draw the trace in yellow.
            EXPECT_EQ(f.c().tab, Tab::ScopeStatus);
            EXPECT_EQ(f.pen(), display::colour_value::kYellow);
        } else {
            EXPECT_EQ(f.c().label(Label::Imd).text, "---");
            EXPECT_EQ(f.c().tab, Tab::Rx);
        }
    }
}

TEST(AutoRecord, TheTraceColourFollowsWhatTheDetectorSawInThePreviousBlock) {
    Station2 f;
    f.noise(1);
    // After noise the trace is cyan.
    EXPECT_EQ(f.pen(), display::colour_value::kCyan);
    f.leader(1);
    EXPECT_EQ(f.pen(), display::colour_value::kCyan);  // drawn before this block's correlation
    // The second leader block is drawn lime from the first block's correlation; likewise two
    // trailer blocks give fuchsia and two abort blocks red.
    f.leader(1);
    EXPECT_EQ(f.pen(), display::colour_value::kLime);
    f.trailer(2);
    EXPECT_EQ(f.pen(), display::colour_value::kFuchsia);
    f.abort(2);
    EXPECT_EQ(f.pen(), display::colour_value::kRed);
}

}  // namespace
}  // namespace tavolk
