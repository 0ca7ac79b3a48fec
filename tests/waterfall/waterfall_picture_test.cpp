#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numbers>

#include "imaging/picture_codecs.h"
#include "support/fakes.h"
#include "support/file_size_limit.h"
#include "support/station_fixture.h"
#include "support/temp_dir.h"
#include "support/waterfall_readback.h"
#include "waterfall/chirp_synthesis.h"
#include "waterfall/picture_synthesis.h"
#include "waterfall/tone_grid.h"
#include "waterfall/waterfall_picture_window.h"

namespace tavolk::test {
namespace {

namespace fs = std::filesystem;
using namespace tavolk::waterfall;

Bitmap greyPicture(int w, int h, const std::function<int(int, int)>& level) {
    Bitmap b = Bitmap::rgb(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto v = std::uint8_t(std::clamp(level(x, y), 0, 255));
            b.row(y)[3 * x] = b.row(y)[3 * x + 1] = b.row(y)[3 * x + 2] = v;
        }
    return b;
}

// Something like a photograph: broad shading, a bright disc and a dark bar, grey levels 20..235.
int scene(int x, int y, int w, int h) {
    const double u = double(x) / w, v = double(y) / h;
    double level = 60 + 120 * u * (1 - 0.5 * v);
    if ((u - 0.65) * (u - 0.65) + (v - 0.35) * (v - 0.35) < 0.04) level = 235;
    if (u > 0.15 && u < 0.3 && v > 0.2 && v < 0.9) level = 20;
    return int(level);
}

std::function<double()> fixedUniform() {
    auto k = std::make_shared<int>(0);
    return [k] { return double((*k)++ % 5) / 5.0; };
}

std::uint64_t fileSize(const fs::path& f) {
    std::error_code ec;
    return fs::file_size(f, ec);
}

TEST(WaterfallPictureArithmetic, FittingAndBands) {
    struct Case {
        int w0, h0, bw, bh;
        PictureSize fitted;
    };
    const Case cases[] = {
        {260, 100, 130, 200, {130, 50}},  // Tessaro
        {260, 100, 93, 140, {93, 35}},    // ChirpPix
        {65, 40, 130, 200, {130, 80}},    // small pictures are enlarged
        {100, 400, 130, 200, {50, 200}},
    };
    for (const Case& c : cases) EXPECT_EQ(fitPicture(c.w0, c.h0, c.bw, c.bh), c.fitted) << c.w0 << "x" << c.h0;
    EXPECT_EQ(tessaroOffset(130), 0);
    EXPECT_EQ(tessaroOffset(65), 32);  // tones 32 .. 32 + 65 + 1 = 98
    EXPECT_EQ(chirpStartHz(93), 581);
    EXPECT_EQ(chirpStartHz(35), 581 + 21 * 29);
}

TEST(WaterfallPictureArithmetic, AutomaticLevelsAndAdjustment) {
    EXPECT_EQ(automaticLevels(120, 130).contrast, 100);  // flat grey
    EXPECT_EQ(automaticLevels(20, 220), (Levels{125, 135}));
    EXPECT_EQ(automaticLevels(0, 255), (Levels{100, 127}));       // 239 < span: contrast stays; 127.5 rounds to 128
    EXPECT_EQ(automaticLevels(100, 116).contrast, kContrastMax);  // limited by the slider
    // Truncation toward zero, then clipping.
    EXPECT_EQ(unclippedLevel(0, 150, 127), -63);  // -190.5 -> -190
    EXPECT_EQ(adjustedLevel(0, 150, 127), 0);
    EXPECT_EQ(adjustedLevel(255, 300, 127), 255);
    EXPECT_EQ(greyLevel(0x102030), (30 * 0x10 + 59 * 0x20 + 11 * 0x30) / 100);
}

TEST(WaterfallPictureArithmetic, LabelRulesFollowTheAdjustedSpan) {
    const Bitmap grey = greyPicture(10, 4, [](int x, int) { return 20 + 20 * x; });  // 20..200
    const AdjustedPicture plain = adjustPicture(grey, {100, 127}, true);
    EXPECT_EQ(plain.vMax - plain.vMin, 180);
    EXPECT_FALSE(plain.contrastOk());
    const Levels automatic = automaticLevels(20, 200);
    const AdjustedPicture spread = adjustPicture(grey, automatic, true);
    EXPECT_TRUE(spread.contrastOk() && spread.brightnessOk()) << spread.vMin << " " << spread.vMax;
    // Reference lines at columns 0 and w + 1 over the picture's rows only.
    EXPECT_EQ(spread.grid[0][1], 255);
    EXPECT_EQ(spread.grid[11][4], 255);
    EXPECT_EQ(spread.grid[0][0], 0);
    EXPECT_EQ(spread.grid[0][5], 0);
    EXPECT_EQ(adjustPicture(grey, automatic, false).grid[0][1], 0);
}

// A dim picture is scaled with g = 8, the bottom row sounds first, and every
// sample is the single-precision sum of the tones, as the waterfall ID makes it.
TEST(WaterfallPictureArithmetic, DimPictureIsScaledWithEightBottomRowFirst) {
    const Bitmap grey = greyPicture(1, 2, [](int, int y) { return y == 0 ? 100 : 40; });  // top 100, bottom 40
    const AdjustedPicture a = adjustPicture(grey, {100, 127}, false);
    EXPECT_EQ(a.sMax, 100);
    EXPECT_EQ(tessaroGain(a.sMax), 8.0f);
    const auto tones = tessaroToneTable(fixedUniform());
    TessaroSynthesis synthesis(a, 1, 2, tones);
    EXPECT_EQ(synthesis.step(), std::vector<int>{1});  // the bottom row first
    EXPECT_EQ(synthesis.step(5), std::vector<int>{0});
    ASSERT_TRUE(synthesis.done());
    ASSERT_EQ(synthesis.samples().size(), 2u * kTessaroRowSamples);
    const auto ramp = rampTable();
    const int offset = tessaroOffset(1);  // 64: the picture's tone is 65
    float t = 1000000.0f;
    const float level[3] = {40, 100, 0};  // bottom, top, silence
    for (int n = 0; n < 2 * kTessaroRowSamples; ++n, t += 1.0f) {
        const int seg = n / kTessaroRowSamples;
        const float w = ramp[std::size_t((n % kTessaroRowSamples) * 100 / kTessaroRowSamples)];
        const float l = level[seg] + (level[seg + 1] - level[seg]) * w;
        const float sum = float(std::sin(double(t) * double(tones[std::size_t(offset + 1)]))) * l;
        ASSERT_EQ(synthesis.samples()[std::size_t(n)], std::int16_t(std::nearbyint(8.0 * double(sum)))) << n;
    }
}

TEST(WaterfallPictureArithmetic, ChirpPictureIsMirroredAtFourRowsPerRow) {
    // Left half black, right half white.
    const Bitmap source = greyPicture(260, 100, [](int x, int) { return x < 130 ? 0 : 255; });
    const PreparedPicture p = preparePicture(source);
    EXPECT_EQ(p.tessaro.width, 130);
    EXPECT_EQ(p.tessaro.height, 50);
    EXPECT_EQ(p.chirp.width, 93);
    EXPECT_EQ(p.chirp.height, 140);
    EXPECT_EQ(p.chirp.rgbAt(0, 0) & 0xFF, 255u);  // mirrored: white on the left
    EXPECT_EQ(p.chirp.rgbAt(92, 139) & 0xFF, 0u);
    EXPECT_EQ(p.gMin, 0);
    EXPECT_EQ(p.gMax, 255);
}

struct WaterfallPictureFixture : ::testing::Test {
    TempDir dir;
    Settings settings;
    FakeOperator op;
    FakeClipboard clipboard;
    FakeClock clock;
    FakeLauncher launcher;
    PictureFiles pictures;
    WaterfallPictureWindow window{{settings, op, clipboard, clock, launcher, pictures}, dir.path(), fixedUniform()};

    void SetUp() override {
        fs::create_directories(dir / "precoded");
        window.FormCreate();
    }
    fs::path picture(const std::string& name, const Bitmap& b) {
        pictures.save(b, dir / name);
        return dir / name;
    }
    fs::path photo() {
        return picture("photo.bmp", greyPicture(260, 100, [](int x, int y) { return scene(x, y, 260, 100); }));
    }
};

TEST_F(WaterfallPictureFixture, TessaroFilesForAFittedPhoto) {
    ASSERT_TRUE(window.openWith(photo()));
    EXPECT_TRUE(window.visible());
    EXPECT_EQ(window.view().name, "photo.bmp");
    EXPECT_EQ(window.view().nameHint, "24 bits");
    EXPECT_EQ(pictures.loadPicture(dir / "tmpwfkqv.bmp").width, 130);
    EXPECT_EQ(pictures.loadPicture(dir / "tmpwfchp.bmp").height, 140);
    EXPECT_EQ(window.view().contrastColour, Colour::Green);
    ASSERT_TRUE(window.view().createEnabled);
    window.modeClick(true);
    window.createClick();
    EXPECT_TRUE(window.synthesising());
    EXPECT_TRUE(window.view().pleaseWait);
    EXPECT_FALSE(window.view().createVisible);
    EXPECT_EQ(window.view().progressMax, 50);
    int slices = 0;
    while (window.synthesising()) {
        window.synthesiseSlice(4);
        ++slices;
        if (window.synthesising()) {
            EXPECT_EQ(window.view().progress, 4 * slices);
        }
    }
    EXPECT_EQ(fileSize(dir / "precoded" / "photo.wfp"), 50u * 3200 + 44);
    EXPECT_FALSE(fs::exists(dir / "tessaroz.wav"));
    const auto preview = readWholeFile(dir / "precoded" / "photo.wfp.wfi");
    ASSERT_GE(preview.size(), 2u);
    EXPECT_EQ(preview[0], 0xFF);  // a JPEG
    EXPECT_EQ(preview[1], 0xD8);
    EXPECT_EQ(codec::readJpeg(preview).width, 130);  // the Tessaro picture, as the quick load shows it
    EXPECT_FALSE(window.view().pleaseWait);
    // 50 rows of 1600 samples: 7.3 s.
    EXPECT_EQ(window.view().made, "photo.wfp made in " + (dir / "precoded").string() + ", 7 s on the air.");
    EXPECT_EQ(window.view().name, "photo.bmp");
    EXPECT_FALSE(window.view().createEnabled);  // until the next change
    window.contrastChange(window.view().levels.contrast);
    EXPECT_TRUE(window.view().createEnabled);
    EXPECT_TRUE(op.boxes.empty());
}

// Made in one mode, the picture can be made in the other at once.
TEST_F(WaterfallPictureFixture, TheOtherModeOffersCreateAgain) {
    ASSERT_TRUE(window.openWith(photo()));
    for (const bool tessaro : {true, false}) {
        SCOPED_TRACE(tessaro);
        window.modeClick(tessaro);
        ASSERT_TRUE(window.view().createEnabled);
        window.createClick();
        while (window.synthesising()) window.synthesiseSlice(10);
        if (!tessaro) {
            touch(dir / "chirpout.wav", "RIFF chirp");
            window.Timer2Timer();
        }
        EXPECT_FALSE(window.view().createEnabled);
        EXPECT_TRUE(fs::exists(dir / "precoded" / (tessaro ? "photo.wfp" : "photo.wfc")));
    }
    // Not while a sound is being made.
    window.modeClick(true);
    op.answers.push_back(true);  // photo.wfp is there: made again on the word
    window.createClick();
    ASSERT_TRUE(window.synthesising());
    window.modeClick(false);
    EXPECT_TRUE(window.view().tessaro);
    EXPECT_FALSE(window.view().createVisible);
    while (window.synthesising()) window.synthesiseSlice(10);
    EXPECT_NE(window.view().made.find("photo.wfp made"), std::string::npos);
}

// A picture that cannot be read leaves nothing of the one before: no name,
// no levels, nothing to create over that picture's files.
TEST_F(WaterfallPictureFixture, AFailedLoadLeavesNothingToCreate) {
    touch(dir / "broken.jpg", "not a picture");
    const Bitmap thin = greyPicture(1, 40, [](int, int) { return 90; });
    const std::function<bool()> failures[] = {
        [&] { return window.openWith(dir / "broken.jpg"); },
        [&] {
            op.files.push_back((dir / "broken.jpg").string());
            window.openClick();
            return window.pictureLoaded();
        },
        [&] { return window.openWith(picture("thin.bmp", thin)) && window.pictureLoaded(); },
    };
    for (std::size_t i = 0; i < std::size(failures); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(window.openWith(photo()));
        ASSERT_TRUE(window.view().createEnabled);
        EXPECT_FALSE(failures[i]());
        EXPECT_FALSE(window.pictureLoaded());
        EXPECT_FALSE(window.view().createEnabled);
        EXPECT_FALSE(window.view().modeEnabled || window.view().slidersEnabled);
        EXPECT_EQ(window.view().name, "");
        EXPECT_TRUE(window.adjustedPicture().empty());
        window.createClick();
        EXPECT_FALSE(window.synthesising() || window.polling());
        EXPECT_TRUE(launcher.started.empty());
    }
    EXPECT_EQ(op.texts("error").size(), 2u);  // the thin picture is read, and has nothing to paint
    // A cancelled Open keeps the picture there was, as it was set.
    ASSERT_TRUE(window.openWith(photo()));
    window.contrastChange(window.view().levels.contrast + 7);
    const int contrast = window.view().levels.contrast;
    window.openClick();  // no file offered: cancelled
    EXPECT_TRUE(window.pictureLoaded() && window.view().createEnabled);
    EXPECT_EQ(window.view().levels.contrast, contrast);
}

TEST_F(WaterfallPictureFixture, ANewPictureDropsTheSoundStillBeingMade) {
    settings.TessaroMode = true;  // what the main window's "Tessaro" keeps
    ASSERT_TRUE(window.openWith(photo()));
    window.createClick();
    window.synthesiseSlice(10);
    ASSERT_TRUE(window.synthesising());
    const Bitmap small = greyPicture(60, 20, [](int x, int y) { return scene(x, y, 60, 20); });
    ASSERT_TRUE(window.openWith(picture("small.bmp", small)));
    EXPECT_FALSE(window.synthesising());
    EXPECT_TRUE(window.view().createVisible && !window.view().pleaseWait);
    window.synthesiseSlice();  // nothing left to make
    EXPECT_FALSE(fs::exists(dir / "precoded" / "photo.wfp"));
    ASSERT_TRUE(window.view().createEnabled);
    window.createClick();
    while (window.synthesising()) window.synthesiseSlice(8);
    EXPECT_EQ(fileSize(dir / "precoded" / "small.wfp"), std::uint64_t(window.tessaroSize().height) * 3200 + 44);
}

TEST_F(WaterfallPictureFixture, CreateStaysDisabledWhileALabelIsRed) {
    ASSERT_TRUE(window.openWith(picture("flat.bmp", greyPicture(50, 50, [](int, int) { return 128; }))));
    EXPECT_EQ(window.view().levels.contrast, 100);
    EXPECT_EQ(window.view().contrastColour, Colour::Red);
    EXPECT_FALSE(window.view().createEnabled);
    window.createClick();
    EXPECT_FALSE(window.synthesising() || window.polling());
    EXPECT_TRUE(launcher.started.empty());
}

TEST_F(WaterfallPictureFixture, ChirpPixPollsForTheToolAndKeepsItsSound) {
    ASSERT_TRUE(window.openWith(photo()));
    const int vel = window.vel();
    ASSERT_GE(vel, 10);
    EXPECT_EQ(window.view().closeHint, "vel=" + std::to_string(vel));
    window.createClick();  // ChirpPix is the default
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, "/bin/sh");
    EXPECT_EQ(launcher.started[0].args, (std::vector<std::string>{"chirppix.bat", "581"}));
    EXPECT_TRUE(fs::exists(dir / "tmpchpin.bmp"));
    EXPECT_EQ(window.view().progressMax, std::max(140 * 100 / vel, 1));
    window.Timer2Timer();
    window.Timer2Timer();
    EXPECT_EQ(window.polls(), 3);
    EXPECT_EQ(window.view().progress, std::min(2, window.view().progressMax));
    touch(dir / "chirpout.wav", "RIFF....");
    window.Timer2Timer();
    EXPECT_FALSE(window.polling());
    EXPECT_EQ(readLines(dir / "precoded" / "photo.wfc").front(), "RIFF....");
    EXPECT_TRUE(fs::exists(dir / "precoded" / "photo.wfc.wfi"));
    EXPECT_FALSE(fs::exists(dir / "chirpout.wav"));
    EXPECT_FALSE(fs::exists(dir / "tmpchpin.bmp"));
    EXPECT_EQ(window.view().name, "photo.bmp");
    EXPECT_EQ(window.view().made, "photo.wfc made in " + (dir / "precoded").string() + ", 0 s on the air.");
    EXPECT_EQ(window.vel(), (140 * 100 / 3 + vel) / 2);
    EXPECT_EQ(window.view().closeHint, "vel=" + std::to_string(window.vel()));
}

TEST_F(WaterfallPictureFixture, AToolThatNeverAnswersIsWaitedForUntilTheWindowCloses) {
    ASSERT_TRUE(window.openWith(photo()));
    window.createClick();
    for (int i = 0; i < 5000; ++i) window.Timer2Timer();
    EXPECT_TRUE(window.polling());
    EXPECT_EQ(window.view().progress, window.view().progressMax);  // stops at its maximum
    window.FormClose();
    EXPECT_FALSE(window.polling());
    EXPECT_FALSE(window.visible());
    EXPECT_TRUE(window.view().createVisible);
    touch(dir / "chirpout.wav");
    window.Timer2Timer();
    EXPECT_FALSE(fs::exists(dir / "precoded" / "photo.wfc"));
}

// A picture named like one already in "precoded" (another photo.bmp, a
// pasted picture) replaces nothing without the operator's word, and its
// ".wfi" preview never ends up beside another picture's sound.
TEST_F(WaterfallPictureFixture, AnotherPictureOfTheSameNameIsAskedAbout) {
    const fs::path wfp = dir / "precoded" / "photo.wfp", wfc = dir / "precoded" / "photo.wfc",
                   wfi = dir / "precoded" / "photo.wfp.wfi", wfci = dir / "precoded" / "photo.wfc.wfi";
    ASSERT_TRUE(window.openWith(photo()));
    window.modeClick(true);
    window.createClick();
    while (window.synthesising()) window.synthesiseSlice(10);
    // The same picture in the other mode: its sound joins the set, nothing is asked.
    window.modeClick(false);
    window.contrastChange(window.view().levels.contrast);
    window.createClick();
    touch(dir / "chirpout.wav", "RIFF chirp of the photo");
    window.Timer2Timer();
    EXPECT_TRUE(op.texts("confirm").empty());
    EXPECT_EQ(readWholeFile(wfi), readWholeFile(wfci));  // one picture, a preview for each sound
    const auto oldWfp = readWholeFile(wfp), oldWfi = readWholeFile(wfi), oldWfc = readWholeFile(wfc);

    // Another picture of the name.
    ASSERT_TRUE(window.openWith(
        picture("photo.bmp", greyPicture(200, 80, [](int x, int y) { return 250 - scene(x, y, 200, 80); }))));
    window.modeClick(true);
    op.answers.push_back(false);
    window.createClick();
    EXPECT_EQ(op.texts("confirm"),
              std::vector<std::string>{"A waterfall picture of the name \"photo\" is already in "
                                       "\"precoded\":\r\rphoto.wfp\rphoto.wfp.wfi\rphoto.wfc\rphoto.wfc.wfi\r\r"
                                       "Replace it ?"});
    EXPECT_FALSE(window.synthesising());
    EXPECT_TRUE(window.view().createVisible && window.view().createEnabled);
    EXPECT_EQ(readWholeFile(wfp), oldWfp);
    EXPECT_EQ(readWholeFile(wfi), oldWfi);
    EXPECT_EQ(readWholeFile(wfc), oldWfc);
    // "Yes": the new sound and preview, and the old picture's ChirpPix sound goes with it.
    op.answers.push_back(true);
    window.createClick();
    while (window.synthesising()) window.synthesiseSlice(10);
    EXPECT_NE(readWholeFile(wfp), oldWfp);
    EXPECT_EQ(codec::readJpeg(readWholeFile(wfi)).width, window.tessaroSize().width);
    EXPECT_FALSE(fs::exists(wfc));
    EXPECT_FALSE(fs::exists(wfci));
    EXPECT_EQ(op.texts("confirm").size(), 2u);
    EXPECT_TRUE(op.texts("error").empty());
    // Made again after a change, the picture's own sound is replaced only on the word too.
    window.contrastChange(window.view().levels.contrast + 5);
    window.createClick();
    EXPECT_EQ(op.texts("confirm").back(),
              "A waterfall picture of the name \"photo\" is already in \"precoded\":\r\rphoto.wfp\rphoto.wfp.wfi\r\r"
              "Replace it ?");
    EXPECT_FALSE(window.synthesising());
}

// The sound and its preview are written together: a failure on the way
// (here a file size limit, as on a full disk) leaves the old picture whole.
TEST_F(WaterfallPictureFixture, AFailedWriteLeavesTheOldPictureWhole) {
    ASSERT_TRUE(window.openWith(photo()));
    window.createClick();
    touch(dir / "chirpout.wav", "RIFF old");
    window.Timer2Timer();
    const auto oldWfi = readWholeFile(dir / "precoded" / "photo.wfc.wfi");
    ASSERT_GT(oldWfi.size(), 1000u);
    ASSERT_TRUE(
        window.openWith(picture("photo.bmp", greyPicture(90, 60, [](int x, int y) { return scene(y, x, 60, 90); }))));
    op.answers.push_back(true);
    window.createClick();
    touch(dir / "chirpout.wav", "RIFF new");  // fits; its new preview does not
    {
        FileSizeLimit limit(500);
        window.Timer2Timer();
    }
    EXPECT_FALSE(window.polling());
    ASSERT_EQ(op.texts("error").size(), 1u);
    EXPECT_NE(op.texts("error")[0].find("File too large"), std::string::npos) << op.texts("error")[0];
    EXPECT_EQ(readLines(dir / "precoded" / "photo.wfc"), std::vector<std::string>{"RIFF old"});
    EXPECT_EQ(readWholeFile(dir / "precoded" / "photo.wfc.wfi"), oldWfi);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "precoded")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"photo.wfc", "photo.wfc.wfi"}));
}

TEST_F(WaterfallPictureFixture, PastedPictureTakesTheTypedOrTheTimeName) {
    const Bitmap b = greyPicture(40, 30, [](int x, int y) { return scene(x, y, 40, 30); });
    clipboard.putBitmap(40, 30, b.toRgb32());
    window.show();
    EXPECT_TRUE(window.view().pasteEnabled);
    window.pasteClick();
    EXPECT_EQ(op.boxes.back().text,
              "TAVOLK  Picture from clipboard...|Type a name for this picture, or click OK.|12121430.clp");
    EXPECT_EQ(window.precodedFile(".wfp"), dir / "precoded" / "12121430.wfp");
    op.typed.push_back(std::string("../evil/beacon.clp"));
    window.pasteClick();
    EXPECT_EQ(window.precodedFile(".wfi"), dir / "precoded" / "beacon.wfi");
}

TEST_F(WaterfallPictureFixture, ModeAndHelpReachTheStation) {
    bool tessaro = false;
    int help = 0;
    window.hooks.setPictureMode = [&](bool t) { tessaro = t; };
    window.hooks.showHelp = [&] { ++help; };
    window.modeClick(true);
    window.helpClick();
    EXPECT_TRUE(tessaro && window.view().tessaro);
    EXPECT_EQ(help, 1);
    settings.TessaroMode = false;
    window.show();
    EXPECT_FALSE(window.view().tessaro);
}

// The station's own window makes the picture; "Quick load precoded waterfall
// picture" takes the ".wfp" with its ".wfi" preview, and the window's mode
// choice is the main window's.
TEST(WaterfallPictureStation, MadePictureIsQuickLoadedWithItsPreview) {
    StationFixture f;
    Station& s = f.started();
    PictureFiles().save(greyPicture(260, 100, [](int x, int y) { return scene(x, y, 260, 100); }), f.dir / "pic.bmp");
    auto& window = s.wfPictureWindow();
    ASSERT_TRUE(window.openWith(f.dir / "pic.bmp"));
    window.modeClick(true);
    EXPECT_TRUE(s.settings().TessaroMode && s.controls().menu(Menu::Tessaro).checked);
    window.createClick();
    while (window.synthesising()) window.synthesiseSlice(10);
    f.op.files.push_back((f.dir / "precoded" / "pic.wfp").string());
    s.tx().quickLoadWaterfallPicture();
    EXPECT_EQ(s.controls().label(Label::TxFile).text, " Waterfall picture : pic.wfp");
    EXPECT_EQ(s.tx().state().txSeconds, 7);  // 50 rows of 1600 samples
    // The TX area reads the file it is given: the preview, as a picture it can read.
    const std::string shown = s.tx().state().picture.file;
    EXPECT_EQ(s.pictureFiles().loadPicture(shown).width, window.tessaroSize().width);
    EXPECT_EQ(readWholeFile(shown), readWholeFile(f.dir / "precoded" / "pic.wfp.wfi"));
    EXPECT_TRUE(s.tx().state().picture.texts.empty());  // the preview, not "No preview !"

    // Another one quick-loaded next is another file to the TX area, which
    // reads a file again only under a new name; a ".wfc" of older days
    // shows the preview it shared with its ".wfp".
    fs::rename(f.dir / "precoded" / "pic.wfp.wfi", f.dir / "precoded" / "old.wfi");
    fs::copy_file(f.dir / "precoded" / "pic.wfp", f.dir / "precoded" / "old.wfc");
    f.op.files.push_back((f.dir / "precoded" / "old.wfc").string());
    s.tx().quickLoadWaterfallPicture();
    EXPECT_NE(s.tx().state().picture.file, shown);
    EXPECT_EQ(readWholeFile(s.tx().state().picture.file), readWholeFile(f.dir / "precoded" / "old.wfi"));
    EXPECT_FALSE(fs::exists(shown));  // one copy at a time
}

// A small picture through each mode and the station's own spectrum and
// waterfall, without noise: the picture is there, the right way up and round.
// Measured on this picture: 0.83 (Tessaro) and 0.86 (ChirpPix) correlation
// with the picture sent; turned over or mirrored it falls far below.
TEST(WaterfallPictureOnAir, BothModesPaintThePictureIntoTheWaterfall) {
    constexpr double kBound = 0.75;
    {
        const int w = 40, h = 30;
        const Bitmap grey = greyPicture(w, h, [&](int x, int y) { return scene(x, y, w, h); });
        const AdjustedPicture a = adjustPicture(grey, {100, 127}, true);
        const auto tones = tessaroToneTable(fixedUniform());
        TessaroSynthesis s(a, w, h, tones);
        s.step(h);
        const WaterfallReadback rb(s.samples());
        const int offset = tessaroOffset(w);
        const auto hz = [&](int j) {
            return double(tones[std::size_t(offset + 1 + j)]) * 11025.0 / (2 * std::numbers::pi);
        };
        const auto at = [&](int i) { return double(h - 1 - i) * kTessaroRowSamples; };
        const double upright = rb.correlation(grey, hz, at);
        EXPECT_GT(upright, kBound) << "Tessaro";
        EXPECT_LT(rb.correlation(grey, hz, [&](int i) { return at(h - 1 - i); }), upright - 0.3) << "upside down";
    }
    {
        const int w = 31, h = 24;
        const Bitmap grey = greyPicture(w, h, [&](int x, int y) { return scene(x, y, w, h); });
        // The tool's input: mirrored, four rows per picture row.
        const Bitmap input = greyPicture(w, 4 * h, [&](int x, int y) { return scene(w - 1 - x, y / 4, w, h); });
        const int f0 = chirpStartHz(w);
        const auto samples = chirpSynthesis(input, f0);
        const WaterfallReadback rb(samples);
        const auto hz = [&](int j) { return double(f0 + kChirpColumnHz * j); };
        const auto at = [&](int i) { return double(4 * h - 4 * i - 2) * kChirpSweepSamples; };
        const double upright = rb.correlation(grey, hz, at);
        EXPECT_GT(upright, kBound) << "ChirpPix";
        EXPECT_LT(rb.correlation(
                      grey, [&](int j) { return hz(w - 1 - j); }, at),
                  upright - 0.3)
            << "mirrored";
    }
}

double crestFactorDb(const std::vector<std::int16_t>& x) {
    double peak = 0, sum = 0;
    for (auto v : x) peak = std::max(peak, std::fabs(double(v))), sum += double(v) * v;
    return 20 * std::log10(peak / std::sqrt(sum / double(x.size())));
}

// The sweep's lines carry the pixels' levels to the power 1.5 exactly, on a
// row quieter than the envelope's ceiling, while the whole sound keeps its
// envelope far flatter than Schroeder's sweep alone does.
TEST(ChirpPixSynthesis, LinesFollowTheLevelsUnderAFlatEnvelope) {
    const int w = 31, f0 = 833;
    // Input row 0 (sent last) white; rows 1..4 a ramp up to half level from
    // left to right, so its source columns, in frequency order, ramp down.
    const auto rampLevel = [&](int x) { return 128 * (x + 1) / w; };
    const Bitmap input = greyPicture(w, 5, [&](int x, int y) { return y == 0 ? 255 : rampLevel(x); });
    const ChirpShape shape;
    const auto samples = chirpSynthesis(input, f0, shape);
    ASSERT_EQ(samples.size(), 5u * kChirpSweepSamples);
    // The ramp's second and third sweeps, past the first row's start: whole periods of its lines.
    std::vector<double> line(static_cast<std::size_t>(w));
    for (int k = 0; k < w; ++k) {
        const double omega = 2 * std::numbers::pi * (f0 + kChirpColumnHz * k) / 11025.0;
        std::complex<double> sum = 0;
        for (int n = kChirpSweepSamples; n < 3 * kChirpSweepSamples; ++n)
            sum += double(samples[std::size_t(n)]) * std::polar(1.0, -omega * n);
        line[std::size_t(k)] = std::abs(sum);
    }
    const auto expected = [&](int k) { return std::pow(rampLevel(w - 1 - k) / 255.0, shape.levelPower); };
    for (int k = 0; k < w; ++k)
        EXPECT_NEAR(line[std::size_t(k)] / line[0], expected(k) / expected(0), 0.01) << "column " << k;

    const Bitmap scenePicture = greyPicture(w, 96, [&](int x, int y) { return scene(w - 1 - x, y / 4, w, 24); });
    const double flat = crestFactorDb(chirpSynthesis(scenePicture, f0));
    const double schroeder = crestFactorDb(
        chirpSynthesis(scenePicture, f0, {.levelPower = 1, .continuePhases = false, .flattenRounds = 0, .ceiling = 0}));
    // Measured: 5.7 and 8.7 dB (a steady sine: 3 dB).
    EXPECT_LT(flat, 6.5);
    EXPECT_GT(schroeder - flat, 2.0);
}

// The real tool, as "chirppix.bat" runs it, writes what the synthesis makes.
TEST(ChirpPixTool, WritesTheSweptSoundOfItsInput) {
    TempDir dir;
    fs::current_path(dir.path());
    const Bitmap input = greyPicture(21, 40, [](int x, int y) { return (x * 12 + y * 5) % 256; });
    PictureFiles().save(input, dir / "tmpchpin.bmp");
    const std::string command =
        "cd '" + dir.path().string() + "' && sh '" + TAVOLK_STATION_DIR + "/chirppix.bat' 833 > out.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readLines(dir / "out.txt").front();
    const auto bytes = readWholeFile(dir / "chirpout.wav");
    const auto expected = chirpSynthesis(input, 833);
    ASSERT_EQ(bytes.size(), 44 + 2 * expected.size());
    for (std::size_t i = 0; i < expected.size(); i += 97)
        ASSERT_EQ(std::int16_t(bytes[44 + 2 * i] | bytes[45 + 2 * i] << 8), expected[i]) << i;
    EXPECT_FALSE(fs::exists(dir / "chirpout.tmp"));
    // A wrong argument is refused without touching the folder.
    EXPECT_NE(
        std::system(
            ("cd '" + dir.path().string() + "' && sh '" + TAVOLK_STATION_DIR + "/chirppix.bat' x 2>/dev/null").c_str()),
        0);
}

}  // namespace
}  // namespace tavolk::test
