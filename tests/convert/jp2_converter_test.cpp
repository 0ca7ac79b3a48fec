/*
 * Drives the JPEG 2000 converter window through its parts and fakes from test::ConverterParts. A
 * fixture sets a resize limit, which the tests see shrink a 1000-pixel picture to 480, and records
 * every file the window hands to the coder or the splitter. Most tests queue a file, a clipboard
 * picture or a capture with the fake operator, call the window's handlers, and then read labels,
 * menus, files on disk and pixels. Opening reads the picture, shrinks it and encodes it into
 * "jp2temp" at the target size. One subclass queues the read and encode steps so the busy window
 * can be inspected between them, another builds the parts without the JPEG 2000 plugin, and the
 * later tests walk the editing tools and the undo history they extend.
 */
#include "convert/jp2_converter.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>

#include "convert/converter_parts.h"
#include "imaging/image_plugins.h"
#include "imaging/picture_codecs.h"
#include "imaging/test_pictures.h"
#include "model/settings_file.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace tavolk::convert {
namespace {

namespace fs = std::filesystem;

// The bytes are written as they are, in binary so nothing is translated. The stream is a
// temporary, so it is closed and flushed at the end of the statement, before the caller opens the
// converter on the file.
void writeBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The converter on its parts, with the hand-overs to the coder and the splitter recorded.
class Converter : public ::testing::Test, protected test::ConverterParts {
protected:
    // withPlugin is passed on to the parts; false builds them without the JPEG 2000 plugin. The
    // settings are set before FormCreate so the window starts from them: resize limit index 1,
    // which the tests see shrink 1000 x 1000 to 480 x 480, and transmit mode 20.
    explicit Converter(bool withPlugin = true) : ConverterParts(withPlugin) {
        settings.Jp2ResizeLimit = "1";
        settings.TxMode = "20";
        // The tx hook records the file and then closes the window as the coder would. The split
        // hook below only records, yet the split test still expects the window hidden, so that
        // close comes from the converter itself.
        converter.hooks.codifyForTx = [this](const std::string& f) {
            handed.push_back("tx " + f);
            converter.FormClose();  // the coder took it
        };
        converter.hooks.splitAndCodify = [this](const std::string& f) { handed.push_back("split " + f); };
        // FormCreate comes last so the window reads the settings and hooks set above; tests that
        // change settings later call it again to have them read.
        converter.FormCreate();
    }
    // A picture file in the install folder, chosen in the open dialog next.
    fs::path offer(const std::string& name, const Bitmap& picture) {
        // The picture is written into dir with the parts' file writer, and its path is queued as
        // the next answer of the fake open dialog, so the following openFile picks it. The path is
        // returned so tests can compare what gets handed over.
        const fs::path file = dir / name;
        files.save(picture, file);
        op.files.push_back(file.string());
        return file;
    }
    // The clipboard takes 32-bit RGB pixels, with the width and height given apart.
    void putOnClipboard(const Bitmap& b) {
        const auto px = b.toRgb32();
        clipboard.putBitmap(b.width, b.height, px);
    }

    // Each hand-over is recorded as "tx <path>" or "split <path>", in the order made; tests clear
    // it between rounds.
    std::vector<std::string> handed;
};

TEST_F(Converter, StartsFromTheStoredTarget) {
    // The stored target of 5900 bytes sits at slider position 77.
    EXPECT_EQ(converter.sliderPosition(), 77);
    EXPECT_EQ(converter.targetSize(), 5900);
    EXPECT_EQ(settings.Jp2TargetSize, 5900);
    EXPECT_EQ(converter.labels().targetSize, "Jp2 file size = 5900 bytes");
    // Before any picture the estimate is made from the target: 5900 x 11 / 1000 = 64 in integer
    // division, plus 4, gives 68.
    EXPECT_EQ(converter.labels().estimate, "About 68 sec. to TX  (with 20% redund.)");
    EXPECT_EQ(converter.labels().zoom, "100 %");
    EXPECT_EQ(converter.menus().resizeLimit, 1);
    EXPECT_TRUE(converter.menus().autoRename);  // unset means ticked
    // Moving the slider to 223 sets a target of 49700 and writes it straight into the settings,
    // with no release needed.
    converter.sliderMove(223);
    EXPECT_EQ(converter.targetSize(), 49700);
    EXPECT_EQ(settings.Jp2TargetSize, 49700);
}

// A new station ticks the limit it uses, and a restart (the settings written and read again) keeps
// both the tick and the limit.
TEST(ConverterResizeLimit, ANewStationTicksTheLimitItUsesAndARestartKeepsIt) {
    // These are plain parts without the fixture's settings: FormCreate itself ticks resize limit 1
    // on a new station.
    test::ConverterParts first;
    first.converter.FormCreate();
    EXPECT_EQ(first.converter.menus().resizeLimit, 1);

    test::ConverterParts restarted;
    // Formatting the first station's settings and parsing them back stands for the restart; the
    // tick must survive that round trip.
    restarted.settings = parseSettings(formatSettings(first.settings));
    restarted.converter.FormCreate();
    EXPECT_EQ(restarted.converter.menus().resizeLimit, 1);

    // Both stations must also use the limit they tick: a 1000 x 1000 picture opens as 480 x 480 in
    // each.
    for (auto* parts : {&first, &restarted}) {
        const fs::path file = parts->dir / "photo.png";
        parts->files.save(test::rampPicture(1000, 1000), file);
        parts->op.files.push_back(file.string());
        parts->converter.openFile();
        EXPECT_EQ(parts->converter.pictureSize(), (Size{480, 480}));
    }
}

TEST_F(Converter, OpensShrinksFitsAndConvertsAFile) {
    // The name has a space and an ampersand; both become underscores in "my_pic_1.jp2", which
    // scratch also stores as the converted picture.
    offer("my pic&1.png", test::rampPicture(1000, 1000));
    converter.openFile();
    ASSERT_TRUE(converter.pictureLoaded());
    EXPECT_TRUE(op.texts("error").empty());
    // rfind at position 0 checks that the open dialog's filter starts with the all-images entry.
    EXPECT_EQ(op.dialogs.at(0).filter.rfind("All images (*.bmp;", 0), 0u);
    // The folder of the opened file is remembered for the next dialog.
    EXPECT_EQ(settings.LastOpenFolder, dir.path().string());
    const auto& l = converter.labels();
    EXPECT_EQ(l.sourceDims, "1000 x 1000");
    EXPECT_EQ(converter.pictureSize(), (Size{480, 480}));
    EXPECT_EQ(l.jp2Dims, "480 x 480");
    // The 480 x 480 working picture is shown at 60 %, that is 288 x 288. Because that differs from
    // the picture size, Resize to zoomed is offered.
    EXPECT_EQ(l.zoom, "60 %");
    EXPECT_EQ(l.displayedSize, "288 x 288");
    EXPECT_EQ(converter.displayedSize(), (Size{288, 288}));
    EXPECT_TRUE(converter.menus().resizeToZoomed);
    EXPECT_EQ(l.sourceSize, std::to_string(fs::file_size(dir / "my pic&1.png")) + " bytes");
    EXPECT_EQ(converter.jp2Name(), "my_pic_1.jp2");
    EXPECT_EQ(scratch.convertedPicture, "my_pic_1.jp2");
    EXPECT_EQ(converter.caption(), " Jp2 converter.    Org. file: my pic&1.png");

    // Encoded at 5900 bytes and read back; the JP2 view is selected.
    const fs::path jp2 = dir / "jp2temp" / "my_pic_1.jp2";
    ASSERT_TRUE(fs::exists(jp2));
    // The size reported is that of the file on disk, and it stays at or under the 5900 target.
    EXPECT_EQ(converter.jp2Size(), std::int64_t(fs::file_size(jp2)));
    EXPECT_LE(converter.jp2Size(), 5900);
    EXPECT_EQ(l.jp2Size, std::to_string(converter.jp2Size()) + " bytes");
    EXPECT_EQ(converter.jp2Preview().width, 480);
    // The read-back preview must stay close to the working picture: its test::meanAbsDifference is
    // under 12.
    EXPECT_LT(test::meanAbsDifference(converter.jp2Preview(), converter.workingPicture()), 12.0);
    EXPECT_EQ(converter.selectedView(), Jp2Converter::View::Jp2);
    // 5900 / 691200 = 0.0085358..., shown as 0.00853, so the digits are cut rather than rounded.
    EXPECT_EQ(converter.optionText(), "rate=0.00853");  // 5900 / (3 x 480 x 480)
    // After encoding, the estimate uses the same rule on the actual JP2 size, so it drops when the
    // encoder lands under the target.
    EXPECT_EQ(l.estimate,
              "About " + std::to_string(converter.jp2Size() * 11 / 1000 + 4) + " sec. to TX  (with 20% redund.)");
    EXPECT_TRUE(converter.menus().codify);
    EXPECT_TRUE(converter.menus().addText);
    EXPECT_TRUE(converter.menus().select);
    EXPECT_TRUE(converter.menus().imageAdjust);
}

TEST_F(Converter, NeverAsksForMoreThanTheSourceFile) {
    // A JPEG of exactly 3000 bytes (padding after its end is ignored).
    auto bytes = codec::writeJpeg(test::rampPicture(200, 150), 30);
    ASSERT_LT(bytes.size(), 3000u);
    // The zero padding makes the file exactly 3000 bytes, so the file size, not the encoded data,
    // sets the cap.
    bytes.resize(3000, 0);
    writeBytes(dir / "small.jpg", bytes);
    op.files.push_back((dir / "small.jpg").string());
    converter.openFile();
    ASSERT_TRUE(converter.pictureLoaded());
    // The 5900 target is larger than the 3000-byte source, so the target drops to the source size
    // and the slider moves to 55 to match.
    EXPECT_EQ(converter.sliderPosition(), 55);
    EXPECT_EQ(converter.targetSize(), 3000);
    EXPECT_EQ(converter.labels().targetSize, "Jp2 file size = 3000 bytes");
    EXPECT_LE(converter.jp2Size(), 3000);
    EXPECT_GT(converter.jp2Size(), 0);
}

TEST_F(Converter, CodifyHandsOverTheSelectedViewsFile) {
    const fs::path source = offer("photo.png", test::rampPicture(640, 480));
    converter.openFile();
    // The folder is changed after opening so the test can show that codify leaves the remembered
    // folder alone.
    settings.LastOpenFolder = "/somewhere/else";
    test::touch(dir / "photo.jp2");  // would be coded in place of the converted file
    // With the source view selected, the hand-over is the opened file itself.
    converter.sourceHeaderClick();
    EXPECT_EQ(converter.selectedView(), Jp2Converter::View::Source);
    // The flag is set here so the test can see codify clear it.
    flags.codedFileReady = true;
    converter.codifyClick();
    EXPECT_EQ(handed, std::vector<std::string>{"tx " + source.string()});  // the file itself, not the edited picture
    EXPECT_FALSE(flags.codedFileReady);
    EXPECT_FALSE(converter.visible());
    EXPECT_EQ(settings.LastOpenFolder, "/somewhere/else");
    // The converted file survives the window closing because it was handed over; compare
    // ClosingDeletesTheJp2FileUnlessKept.
    EXPECT_TRUE(fs::exists(dir / "jp2temp" / "photo.jp2"));  // handed over: kept

    handed.clear();
    // The previous hand-over closed the window, so each round opens the same picture again.
    offer("photo.png", test::rampPicture(640, 480));
    converter.openFile();
    converter.jp2HeaderClick();
    converter.codifyClick();
    // With the JP2 view, the converted file in "jp2temp" is handed over, not a same-named file in
    // the install folder.
    EXPECT_EQ(handed, std::vector<std::string>{"tx " + (dir / "jp2temp" / "photo.jp2").string()});
    EXPECT_FALSE(fs::exists(dir / "photo.jp2"));
    EXPECT_TRUE(fs::exists(dir / "jp2temp" / "photo.jp2"));

    handed.clear();
    offer("photo.png", test::rampPicture(640, 480));
    converter.openFile();
    // Split hands over the converted file and, like codify, leaves the window hidden.
    converter.splitClick();
    EXPECT_EQ(handed, std::vector<std::string>{"split " + (dir / "jp2temp" / "photo.jp2").string()});
    EXPECT_FALSE(converter.visible());
}

TEST_F(Converter, SavesAsAndShowsItsHelp) {
    offer("photo.png", test::rampPicture(320, 240));
    converter.openFile();
    // Queued dialog answers are used in order. This one names a PNG, and the saved PNG must match
    // the working picture pixel for pixel.
    op.files.push_back((dir / "copy.png").string());
    converter.saveAsClick();
    EXPECT_EQ(op.dialogs.back().filter, "JPEG 2000 (*.jp2)|*.JP2");
    EXPECT_EQ(op.dialogs.back().fileName, "photo.jp2");
    EXPECT_EQ(files.loadPicture(dir / "copy.png").toRgb32(), converter.workingPicture().toRgb32());
    // A bare name is what the dialog offers: a JPEG 2000 file, with the converter's option text.
    op.files.push_back((dir / "copy").string());
    converter.saveAsClick();
    ASSERT_TRUE(fs::exists(dir / "copy.jp2"));
    EXPECT_FALSE(fs::exists(dir / "copy"));
    // The file is written with the converter's option text, so it keeps to the 5900 target.
    EXPECT_LE(fs::file_size(dir / "copy.jp2"), 5900u);
    // "copy" is written as "copy.jp2", which is there now: replaced only on the operator's word.
    for (const bool yes : {false, true}) {
        // The boxes are cleared each round so that exactly the one confirm from this save is
        // compared.
        op.boxes.clear();
        op.files.push_back((dir / "copy").string());
        // The fake operator answers the replace question with no, then with yes; either way
        // copy.jp2 is still there afterwards.
        op.answers.push_back(yes);
        converter.saveAsClick();
        EXPECT_EQ(op.texts("confirm"), std::vector<std::string>{"The file \"" + (dir / "copy.jp2").string() +
                                                                "\" already exists.\r\rReplace it ?"});
        EXPECT_TRUE(fs::exists(dir / "copy.jp2"));
    }

    std::string shown;
    // The help hook receives the caption, the help file path and the font. Only the file name is
    // kept, so the result does not depend on dir.
    converter.hooks.showHelp = [&](const std::string& caption, const fs::path& file, const std::string& font) {
        shown = caption + "|" + file.filename().string() + "|" + font;
    };
    converter.helpClick();
    EXPECT_EQ(shown, "TAVOLK   JP2 converter help|jp2chelp.txt|Courier");
}

// A JPEG 2000 file opened again, from "jp2temp" or the install folder, is
// the operator's: the conversion goes to a name of its own, and neither
// "Auto save" nor closing the window ever writes over or deletes it.
TEST_F(Converter, NeverWritesOverOrDeletesThePictureItOpened) {
    using test::bytesOf;
    // The test runs two folders times two Auto save settings, which makes four rounds on the same
    // fixture.
    for (const char* folder : {"jp2temp", "."})
        for (const bool autoSave : {true, false}) {
            SCOPED_TRACE(std::string(folder) + (autoSave ? " auto save" : ""));
            settings.AutoSaveJp2 = autoSave;
            // FormCreate is called again so the changed Auto save setting is read.
            converter.FormCreate();
            const fs::path beacon = dir / folder / "beacon.jp2";
            // writeJp2 makes a real JPEG 2000 file at 6400 bytes. Its bytes are kept to prove it
            // is never changed.
            writeJp2(files, test::rampPicture(400, 300), 6400, beacon);
            const std::string before = bytesOf(beacon);
            op.files.push_back(beacon.string());
            converter.openFile();
            ASSERT_TRUE(converter.pictureLoaded());
            // The converted name gets "_1" because the plain name would be the opened file itself.
            EXPECT_EQ(converter.jp2Name(), "beacon_1.jp2");
            EXPECT_EQ(bytesOf(beacon), before);
            EXPECT_EQ(converter.labels().sourceSize, std::to_string(before.size()) + " bytes");
            EXPECT_EQ(converter.jp2Size(), std::int64_t(fs::file_size(dir / "jp2temp" / "beacon_1.jp2")));
            // A lower target converts again, into its own file.
            converter.sliderMove(40);
            // Moving the slider alone only changes the target; the release converts again.
            converter.sliderRelease();
            EXPECT_EQ(bytesOf(beacon), before);
            converter.jp2HeaderClick();
            converter.codifyClick();  // closes the window
            EXPECT_EQ(bytesOf(beacon), before);
            EXPECT_EQ(handed.back(), "tx " + (dir / "jp2temp" / "beacon_1.jp2").string());
            // The beacon is opened again and the window closed. Closing deletes beacon_1.jp2
            // unless Auto save is on, and never touches the beacon.
            op.files.push_back(beacon.string());
            converter.openFile();
            converter.FormClose();
            EXPECT_EQ(bytesOf(beacon), before);
            EXPECT_EQ(fs::exists(dir / "jp2temp" / "beacon_1.jp2"), autoSave);
            // Each round removes its files so the next round starts clean.
            fs::remove(beacon);
            fs::remove(dir / "jp2temp" / "beacon_1.jp2");
        }
}

TEST_F(Converter, WaitsWhileTheCoderIsBusy) {
    offer("photo.png", test::rampPicture(320, 240));
    converter.openFile();
    // The coder is marked busy: both hand-overs are refused with one warning each, and the window
    // and picture stay.
    flags.codingInProgress = true;
    converter.codifyClick();
    converter.splitClick();
    EXPECT_EQ(op.texts("warn"), (std::vector<std::string>{"Please WAIT ...\r\rAnother file is still being codified!",
                                                          "Please WAIT ...\r\rAnother file is still being codified!"}));
    EXPECT_TRUE(handed.empty());
    EXPECT_TRUE(converter.visible());
    EXPECT_TRUE(converter.pictureLoaded());
}

TEST_F(Converter, ClosingDeletesTheJp2FileUnlessKept) {
    offer("a.png", test::rampPicture(320, 240));
    converter.openFile();
    // Opening writes the JP2 file at once; with Auto save off, closing deletes it.
    ASSERT_TRUE(fs::exists(dir / "jp2temp" / "a.jp2"));
    converter.FormClose();
    EXPECT_FALSE(fs::exists(dir / "jp2temp" / "a.jp2"));
    // toggleAutoSave also writes the setting, so the next close keeps the file.
    converter.toggleAutoSave();
    EXPECT_TRUE(settings.AutoSaveJp2);
    offer("a.png", test::rampPicture(320, 240));
    converter.openFile();
    converter.FormClose();
    EXPECT_TRUE(fs::exists(dir / "jp2temp" / "a.jp2"));
}

TEST_F(Converter, APictureThatCannotBeReadLeavesTheWorkingPictureEmpty) {
    // touch writes text under an image extension. The read fails with one error, no working
    // picture, an unknown JP2 size and nothing in "jp2temp".
    test::touch(dir / "broken.jpg", "not a picture at all");
    op.files.push_back((dir / "broken.jpg").string());
    converter.openFile();
    ASSERT_EQ(op.texts("error").size(), 1u);
    EXPECT_FALSE(op.texts("error")[0].empty());
    EXPECT_TRUE(converter.workingPicture().empty());
    EXPECT_FALSE(converter.pictureLoaded());
    EXPECT_EQ(converter.labels().jp2Size, "? bytes");
    EXPECT_TRUE(fs::is_empty(dir / "jp2temp"));
    // A cancelled dialog changes nothing at all.
    converter.openFile();
    // No answer was queued, so the dialog returns nothing and the error count stays at one.
    EXPECT_EQ(op.texts("error").size(), 1u);
}

TEST_F(Converter, AFailedOpenLeavesNothingOfThePictureBefore) {
    offer("photo.png", test::rampPicture(640, 480));
    converter.openFile();
    ASSERT_TRUE(converter.pictureLoaded());
    // The caption is kept to prove that a cancelled open does not touch it.
    const std::string caption = converter.caption();
    // A cancelled dialog keeps the picture and all that goes with it.
    converter.openFile();
    EXPECT_TRUE(converter.pictureLoaded());
    EXPECT_EQ(converter.caption(), caption);
    EXPECT_TRUE(converter.menus().codify);

    // A text named .jpg: nothing is left to hand over, and nothing names the photo.
    test::touch(dir / "notes.jpg", "not a picture at all");
    op.files.push_back((dir / "notes.jpg").string());
    converter.openFile();
    ASSERT_EQ(op.texts("error").size(), 1u);
    EXPECT_TRUE(converter.workingPicture().empty());
    EXPECT_TRUE(converter.jp2Preview().empty());
    const auto& m = converter.menus();
    // Every menu that needs a picture is off after the failed read.
    EXPECT_FALSE(m.codify || m.split || m.saveAs || m.addText || m.select || m.imageAdjust || m.crop);
    EXPECT_EQ(converter.caption(), Jp2Converter::kCaption);
    const auto& l = converter.labels();
    // The four labels are checked empty as one joined string.
    EXPECT_EQ(l.sourceDims + l.sourceSize + l.jp2Dims + l.displayedSize, "");
    EXPECT_EQ(l.jp2Size, "? bytes");
    // Codify with nothing loaded hands nothing over.
    converter.codifyClick();
    EXPECT_TRUE(handed.empty());

    // Closed with a picture and opened again: the caption names none.
    offer("photo.png", test::rampPicture(640, 480));
    converter.openFile();
    converter.FormClose();
    // show() after FormClose brings the window back cleared, without the photo that was open when
    // it closed.
    converter.show();
    EXPECT_EQ(converter.caption(), Jp2Converter::kCaption);
    EXPECT_EQ(converter.labels().sourceDims, "");
    EXPECT_FALSE(converter.menus().codify);
}

// The 1301-byte source caps this picture's target, but the stored 5900 is not lowered.
TEST_F(Converter, ASmallSourceDoesNotLowerTheChosenTarget) {
    auto bytes = codec::writeJpeg(test::rampPicture(64, 48), 30);
    ASSERT_LT(bytes.size(), 1301u);
    bytes.resize(1301, 0);
    writeBytes(dir / "small.jpg", bytes);
    op.files.push_back((dir / "small.jpg").string());
    converter.openFile();
    ASSERT_TRUE(converter.pictureLoaded());
    EXPECT_EQ(converter.targetSize(), 1301);
    EXPECT_EQ(settings.Jp2TargetSize, 5900);

    // A quality-95 photo larger than 5900 bytes brings the target back to the stored 5900 and the
    // slider back to 77.
    const auto photo = codec::writeJpeg(test::rampPicture(640, 480), 95);
    ASSERT_GT(photo.size(), 5900u);
    writeBytes(dir / "photo.jpg", photo);
    op.files.push_back((dir / "photo.jpg").string());
    converter.openFile();
    ASSERT_TRUE(converter.pictureLoaded());
    EXPECT_EQ(converter.targetSize(), 5900);
    EXPECT_EQ(converter.sliderPosition(), 77);
    EXPECT_EQ(converter.labels().targetSize, "Jp2 file size = 5900 bytes");
    EXPECT_GT(converter.jp2Size(), 1301);
    EXPECT_EQ(settings.Jp2TargetSize, 5900);
}

// The window reads and encodes on a worker: here the steps wait in a queue
// until the test runs them, so what the window shows in between can be read.
class ConverterAside : public Converter {
protected:
    // runAside no longer runs anything itself: each work and done pair is queued in the order it
    // was submitted.
    ConverterAside() {
        converter.hooks.runAside = [this](std::function<void()> work, std::function<void()> done) {
            steps.push_back({std::move(work), std::move(done)});
        };
    }
    // Runs the oldest step, work first and then its done part. A done part may queue the next
    // step, as a finished read queues the encode.
    void runNext() {
        ASSERT_FALSE(steps.empty());
        auto step = std::move(steps.front());
        steps.pop_front();
        step.first();
        step.second();
    }
    // Pending work and done pairs, oldest at the front.
    std::deque<std::pair<std::function<void()>, std::function<void()>>> steps;
};

TEST_F(ConverterAside, ReadsAndEncodesWhileTheWindowWaits) {
    offer("a.png", test::rampPicture(1000, 1000));
    converter.openFile();
    // Being read: nothing loaded yet, the window busy.
    EXPECT_TRUE(converter.busy());
    EXPECT_FALSE(converter.pictureLoaded());
    EXPECT_TRUE(converter.workingPicture().empty());
    ASSERT_EQ(steps.size(), 1u);
    // Running the read step shrinks the picture and queues exactly one encode step.
    runNext();
    // Read and shrunk; now being encoded.
    EXPECT_TRUE(converter.pictureLoaded());
    EXPECT_EQ(converter.pictureSize(), (Size{480, 480}));
    EXPECT_EQ(converter.labels().sourceDims, "1000 x 1000");
    EXPECT_EQ(converter.labels().zoom, "60 %");
    EXPECT_TRUE(converter.busy());
    // While the picture is encoding, the estimate label shows kConvertingText and the source view
    // stays selected; no JP2 file exists yet.
    EXPECT_EQ(converter.labels().estimate, kConvertingText);
    EXPECT_EQ(converter.selectedView(), Jp2Converter::View::Source);
    EXPECT_FALSE(fs::exists(dir / "jp2temp" / "a.jp2"));
    ASSERT_EQ(steps.size(), 1u);
    // The encode step writes a.jp2 and switches to the JP2 view.
    runNext();
    EXPECT_FALSE(converter.busy());
    EXPECT_TRUE(fs::exists(dir / "jp2temp" / "a.jp2"));
    EXPECT_EQ(converter.selectedView(), Jp2Converter::View::Jp2);
    EXPECT_EQ(converter.jp2Preview().width, 480);
    EXPECT_EQ(converter.labels().jp2Size, std::to_string(converter.jp2Size()) + " bytes");

    // A file that cannot be read is reported when its reading is done.
    test::touch(dir / "broken.jpg", "not a picture at all");
    op.files.push_back((dir / "broken.jpg").string());
    // Nothing is reported when the read is queued. The error comes with the step's done part, and
    // no encode step follows.
    converter.openFile();
    EXPECT_TRUE(op.texts("error").empty());
    runNext();
    EXPECT_EQ(op.texts("error").size(), 1u);
    EXPECT_FALSE(converter.busy());
    EXPECT_FALSE(converter.pictureLoaded());
    EXPECT_TRUE(steps.empty());
}

TEST_F(ConverterAside, ANewerPictureOvertakesOneStillBeingRead) {
    // Two opens queue two reads, and the first read is run only after the second open.
    offer("first.png", test::rampPicture(1000, 1000));
    converter.openFile();
    offer("second.png", test::rampPicture(320, 240));
    converter.openFile();
    runNext();  // the first picture: dropped, nothing encoded for it
    EXPECT_FALSE(converter.pictureLoaded());
    EXPECT_TRUE(converter.busy());
    // The second read queues one encode step.
    runNext();
    ASSERT_EQ(steps.size(), 1u);
    runNext();
    EXPECT_EQ(converter.pictureSize(), (Size{320, 240}));
    EXPECT_EQ(converter.jp2Name(), "second.jp2");
    // No first.jp2 is ever written.
    EXPECT_FALSE(fs::exists(dir / "jp2temp" / "first.jp2"));
    EXPECT_TRUE(fs::exists(dir / "jp2temp" / "second.jp2"));
    EXPECT_FALSE(converter.busy());
}

TEST_F(ConverterAside, ClosingWhileEncodingLeavesNoFileBehind) {
    offer("a.png", test::rampPicture(320, 240));
    converter.openFile();
    // After the read only the encode step is pending, and the window is busy.
    runNext();
    ASSERT_TRUE(converter.busy());
    // Closing ends the busy state at once. The queued encode still runs, yet afterwards no a.jp2
    // remains and the preview is empty.
    converter.FormClose();
    EXPECT_FALSE(converter.busy());
    runNext();  // the encoder writes the file; nobody wants it any more
    EXPECT_FALSE(fs::exists(dir / "jp2temp" / "a.jp2"));
    EXPECT_TRUE(converter.jp2Preview().empty());
}

class ConverterWithoutPlugin : public Converter {
protected:
    // The parts are built with withPlugin false, so there is no JPEG 2000 writer.
    ConverterWithoutPlugin() : Converter(false) {}
};

TEST_F(ConverterWithoutPlugin, SaysNoPluginWritesJp2) {
    offer("a.png", test::rampPicture(320, 240));
    // Reading works without the plugin. Only the encode fails, with one error, an unknown size and
    // the source view kept.
    converter.openFile();
    EXPECT_EQ(op.texts("error"), std::vector<std::string>{"Unsupported file format: JP2"});
    EXPECT_TRUE(converter.pictureLoaded());
    EXPECT_EQ(converter.labels().jp2Size, "? bytes");
    EXPECT_TRUE(converter.jp2Preview().empty());
    EXPECT_EQ(converter.selectedView(), Jp2Converter::View::Source);
}

TEST_F(Converter, PastedPicturesAreNamedOrTheConverterCloses) {
    // AutoRenamePasted "0" unticks automatic names; FormCreate reads it.
    settings.AutoRenamePasted = "0";
    converter.FormCreate();
    putOnClipboard(test::rampPicture(320, 240));
    // The typed name answers the name prompt: ".clp" is added for the capture name and ".jp2" for
    // the converted one.
    op.typed.push_back("beacon");
    converter.pasteAsNewImage();
    // The prompt is caption, message and default name joined by "|". The default name is the one
    // automatic names use below.
    EXPECT_EQ(op.boxes.at(0).text,
              "TAVOLK  Picture from clipboard...|Type a name for this picture, or click OK.|12121430.clp");
    EXPECT_EQ(converter.captureName(), "beacon.clp");
    EXPECT_EQ(converter.jp2Name(), "beacon.jp2");
    EXPECT_EQ(converter.caption(), " Jp2 converter.    Picture from clipboard : beacon.clp");
    EXPECT_EQ(converter.labels().sourceSize, "( clipboard )");
    // A clipboard picture has no file, so its source label reads "( clipboard )" and its source
    // size is 100000.
    EXPECT_EQ(converter.sourceSize(), 100000);
    EXPECT_EQ(converter.selectedView(), Jp2Converter::View::Jp2);
    // The source view of a clipboard picture has no file to hand over.
    converter.sourceHeaderClick();
    EXPECT_FALSE(converter.menus().codify);
    EXPECT_FALSE(converter.menus().split);

    // Cancelling the name keeps the window and the picture as they were.
    const Bitmap before = converter.workingPicture();
    // No typed answer is queued, so the prompt is cancelled and the window, picture, name and
    // converted file are left as they were.
    converter.pasteAsNewImage();
    EXPECT_TRUE(converter.visible());
    EXPECT_TRUE(converter.pictureLoaded());
    EXPECT_EQ(converter.workingPicture().pixels, before.pixels);
    EXPECT_EQ(converter.captureName(), "beacon.clp");
    EXPECT_EQ(converter.caption(), " Jp2 converter.    Picture from clipboard : beacon.clp");
    EXPECT_TRUE(fs::exists(converter.jp2File()));
    // A capture taken afterwards leaves the picture and the name as they were too.
    converter.takeCapture(test::rampPicture(100, 80), Jp2Converter::CaptureDevice::Webcam);
    EXPECT_TRUE(converter.visible());
    EXPECT_EQ(converter.workingPicture().pixels, before.pixels);
    EXPECT_EQ(converter.captureName(), "beacon.clp");

    // Automatic names skip the prompt.
    converter.toggleAutoRename();
    EXPECT_EQ(settings.AutoRenamePasted, "1");
    const std::size_t boxes = op.boxes.size();
    converter.pasteAsNewImage();
    EXPECT_EQ(op.boxes.size(), boxes);
    EXPECT_EQ(converter.jp2Name(), "12121430.jp2");
}

TEST_F(Converter, ACapturedPictureIsSavedAndBecomesTheSource) {
    // A capture is written as a BMP into dir, named from the fake clock, and becomes the source
    // file; undo and paste-as-new-image are off.
    converter.takeCapture(test::rampPicture(320, 240), Jp2Converter::CaptureDevice::Webcam);
    EXPECT_EQ(converter.sourceFile(), (dir / "12121430.bmp").string());
    EXPECT_TRUE(fs::exists(dir / "12121430.bmp"));
    EXPECT_EQ(scratch.capturedPicture, "12121430.bmp");
    EXPECT_EQ(converter.caption(), " Jp2 converter.     12121430.bmp");
    EXPECT_EQ(converter.jp2Name(), "12121430.jp2");
    EXPECT_FALSE(converter.menus().undo);
    EXPECT_FALSE(converter.menus().pasteAsNewImage);
    // The next capture deletes the previous capture file first.
    clock.local.minute = 31;
    converter.takeCapture(test::rampPicture(320, 240), Jp2Converter::CaptureDevice::Scanner);
    EXPECT_FALSE(fs::exists(dir / "12121430.bmp"));
    EXPECT_TRUE(fs::exists(dir / "12121431.bmp"));
}

TEST_F(Converter, ZoomsResizesToTheZoomedSizeAndConvertsAgain) {
    offer("a.png", test::rampPicture(320, 240));
    converter.openFile();
    // One zoom step in from 100 % gives 119 % and a 381 x 285 display of the 320 x 240 picture.
    converter.zoomInClick();
    EXPECT_EQ(converter.labels().zoom, "119 %");
    EXPECT_EQ(converter.labels().displayedSize, "381 x 285");
    EXPECT_TRUE(converter.menus().resizeToZoomed);
    // Resizing makes the working picture the displayed size, resets the zoom to 100 % and converts
    // again. The result also becomes the backup.
    converter.resizeToZoomedClick();
    EXPECT_EQ(converter.pictureSize(), (Size{381, 285}));
    EXPECT_EQ(converter.labels().jp2Dims, "381 x 285");
    EXPECT_EQ(converter.labels().zoom, "100 %");
    EXPECT_FALSE(converter.menus().resizeToZoomed);
    EXPECT_EQ(converter.jp2Preview().width, 381);
    EXPECT_EQ(converter.backupPicture().width, 381);
}

TEST_F(Converter, SelectsCopiesAndCrops) {
    offer("a.png", test::rampPicture(320, 240));
    converter.openFile();
    // Select mode sets the crosshair cursor. Positions are window coordinates from origin, and
    // here each window pixel is one picture pixel.
    converter.selectClick();
    EXPECT_EQ(converter.pictureCursor(), Jp2Converter::Cursor::Crosshair);
    const Point o = converter.origin;
    // Dragged up and to the left: nothing to copy.
    converter.pictureMouseDown({o.x + 100, o.y + 100});
    converter.pictureMouseMove({o.x + 50, o.y + 40});
    converter.pictureMouseUp({o.x + 50, o.y + 40});
    EXPECT_FALSE(converter.menus().copy);
    EXPECT_FALSE(converter.menus().crop);
    // A real rectangle.
    converter.pictureMouseDown({o.x + 10, o.y + 20});
    converter.pictureMouseMove({o.x + 50, o.y + 50});
    converter.pictureMouseUp({o.x + 50, o.y + 50});
    ASSERT_TRUE(converter.menus().copy);
    converter.copyClick();
    EXPECT_FALSE(converter.selectMode());
    ASSERT_EQ(clipboard.width, 40);
    ASSERT_EQ(clipboard.height, 30);
    // The first clipboard pixel is the selection's top-left picture pixel.
    EXPECT_EQ(clipboard.bitmap[0], converter.workingPicture().rgbAt(10, 20));

    // Crop: the part becomes the new picture, as a paste does.
    converter.selectClick();
    converter.pictureMouseDown({o.x + 0, o.y + 0});
    converter.pictureMouseMove({o.x + 100, o.y + 80});
    converter.pictureMouseUp({o.x + 100, o.y + 80});
    // Cropping to 100 x 80 makes the picture clipboard-sourced, as a paste would.
    converter.cropClick();
    EXPECT_EQ(converter.pictureSize(), (Size{100, 80}));
    EXPECT_TRUE(converter.clipboardSource());
    // Undo goes back to the whole picture, Redo to the crop.
    ASSERT_TRUE(converter.menus().undo);
    converter.undoClick();
    EXPECT_EQ(converter.pictureSize(), (Size{320, 240}));
    EXPECT_EQ(converter.jp2Preview().width, 320);  // encoded again
    ASSERT_TRUE(converter.menus().redo);
    converter.redoClick();
    EXPECT_EQ(converter.pictureSize(), (Size{100, 80}));
}

TEST_F(Converter, PastesALayerMovesItAndMergesIt) {
    offer("a.png", test::rampPicture(640, 480));
    converter.openFile();
    Bitmap white = Bitmap::rgb(400, 300);
    std::fill(white.pixels.begin(), white.pixels.end(), 255);
    putOnClipboard(white);
    converter.editMenuOpen();
    EXPECT_TRUE(converter.menus().pasteAsNewLayer);
    // The edit menu state is refreshed on opening it: with a picture on the clipboard the layer
    // paste is offered, and while a layer is active it is not.
    converter.pasteAsNewLayerClick();
    ASSERT_TRUE(converter.layerActive());
    // While the layer is pasted the view is at 1.0, and the zoom label and caption speak of the
    // layer: the 400 x 300 picture is shown at 75 %, 301 x 225.
    EXPECT_EQ(converter.viewZoom(), 1.0);
    EXPECT_EQ(converter.layer().shown.width, 301);
    EXPECT_EQ(converter.layer().shown.height, 225);
    EXPECT_EQ(converter.labels().zoom, "75 %");
    EXPECT_EQ(converter.labels().zoomCaption, " Paste Resize:");
    EXPECT_TRUE(converter.menus().apply);
    EXPECT_FALSE(converter.menus().select);
    converter.editMenuOpen();
    EXPECT_FALSE(converter.menus().pasteAsNewLayer);  // one layer at a time

    // Zoom buttons act on the layer, about its centre.
    const Point centre = converter.layer().centre;
    converter.zoomInClick();
    EXPECT_EQ(converter.labels().zoom, "83 %");
    EXPECT_EQ(centreOf(converter.layer().shown), centre);
    // Zoom out takes back the step, so the move below starts from 75 %.
    converter.zoomOutClick();

    // Move it 100 pixels right and down, then merge.
    const Point o = converter.origin;
    const Rect before = converter.layer().shown;
    // Dragging by 100 in both directions from a point inside the layer moves it by exactly that.
    converter.layerMouseDown({before.left + 5, before.top + 5});
    converter.layerMouseMove({before.left + 105, before.top + 105});
    converter.layerMouseUp({before.left + 105, before.top + 105});
    EXPECT_EQ(converter.layer().shown.left, before.left + 100);
    // Applying merges the layer, closes it, restores the zoom caption and converts again; the
    // merged picture also becomes the backup.
    converter.applyClick();
    EXPECT_FALSE(converter.layerActive());
    EXPECT_TRUE(converter.menus().undo);  // back to before the merge
    EXPECT_EQ(converter.labels().zoomCaption, "  Zoom:");
    const Rect at = converter.layer().shown;
    // Ten pixels inside the layer's top-left corner is white, and three pixels left of its edge is
    // the picture underneath.
    EXPECT_EQ(converter.workingPicture().rgbAt(at.left - o.x + 10, at.top - o.y + 10), 0xFFFFFFu);
    EXPECT_NE(converter.workingPicture().rgbAt(at.left - o.x - 3, at.top - o.y + 10), 0xFFFFFFu);
    EXPECT_EQ(converter.backupPicture().pixels, converter.workingPicture().pixels);
    EXPECT_EQ(converter.selectedView(), Jp2Converter::View::Jp2);  // converted again
}

TEST_F(Converter, TwoStampsWithoutApplyLeaveOnlyTheSecond) {
    Bitmap grey = Bitmap::rgb(320, 240);
    std::fill(grey.pixels.begin(), grey.pixels.end(), 100);
    offer("grey.png", grey);
    // The call sign is the stamp text. Overlay mode 3 is TRP, checked below as a white edge around
    // text whose body shows the picture.
    settings.CallSign = "AB";
    settings.OverlayMode = "3";  // TRP
    converter.openFile();
    converter.addTextClick();
    TextOverlayWindow& overlay = converter.overlay();
    ASSERT_TRUE(overlay.active());
    EXPECT_EQ(overlay.text(), "AB");
    // The text size slider opens at 48.
    EXPECT_EQ(overlay.sizeSlider(), 48);
    const TextStamp& s = overlay.stamp();
    ASSERT_GT(s.textWidth, 0);

    const Point o = converter.origin;
    // Two clicks with no apply between them: the first stamp is gone and the second is drawn.
    converter.pictureMouseDown({o.x + 60, o.y + 60});
    converter.pictureMouseDown({o.x + 200, o.y + 150});
    EXPECT_TRUE(overlay.applyEnabled());
    const Bitmap& w = converter.workingPicture();
    // The first stamp's white edge is gone; the second's is there.
    const int left1 = 60 - s.textWidth / 2, top1 = 60 - s.textHeight / 2;
    const int left2 = 200 - s.textWidth / 2, top2 = 150 - s.textHeight / 2;
    // 0x646464 is the grey fill of 100 in all three channels.
    EXPECT_EQ(w.rgbAt(left1, top1), 0x646464u);
    EXPECT_EQ(w.rgbAt(left2, top2), 0xFFFFFFu);
    // TRP: the body of the text stays the picture.
    EXPECT_EQ(w.rgbAt(left2 + 2, top2 + 2), 0x646464u);
    // The pixel just beyond the far corner of the text box is black.
    EXPECT_EQ(w.rgbAt(left2 + s.textWidth + 1, top2 + s.textHeight + 1), 0x000000u);

    // Overlay undo goes back to the backup and turns Apply off.
    overlay.undoClick();
    EXPECT_EQ(converter.workingPicture().pixels, converter.backupPicture().pixels);
    EXPECT_FALSE(overlay.applyEnabled());
    converter.pictureMouseDown({o.x + 200, o.y + 150});
    // Apply writes the stamp into the backup, so closing the overlay afterwards keeps it.
    overlay.applyClick();
    EXPECT_EQ(converter.backupPicture().rgbAt(left2, top2), 0xFFFFFFu);
    overlay.FormClose();
    EXPECT_FALSE(overlay.active());
    EXPECT_EQ(converter.workingPicture().rgbAt(left2, top2), 0xFFFFFFu);  // applied: it stays
}

TEST_F(Converter, AStampLandsWhereItWasClickedAtAnyZoom) {
    Bitmap grey = Bitmap::rgb(1000, 1000);
    std::fill(grey.pixels.begin(), grey.pixels.end(), 100);
    offer("grey.png", grey);
    settings.OverlayMode = "3";  // TRP: a white edge around the text
    converter.openFile();
    converter.addTextClick();
    TextOverlayWindow& overlay = converter.overlay();
    const TextStamp& s = overlay.stamp();
    const Point o = converter.origin;
    // After the first stamp and apply, the view fits the 480 x 480 picture again at a zoom below
    // 1.
    converter.pictureMouseDown({o.x + 60, o.y + 60});
    overlay.applyClick();  // the view fits the picture again
    const double zoom = converter.viewZoom();
    ASSERT_LT(zoom, 1.0);

    // Clicked on the picture's pixel (400, 300), as displayed.
    converter.pictureMouseDown({o.x + int(400 * zoom), o.y + int(300 * zoom)});
    EXPECT_EQ(converter.viewZoom(), zoom);
    const Bitmap& w = converter.workingPicture();
    EXPECT_EQ(w.rgbAt(400 - s.textWidth / 2, 300 - s.textHeight / 2), 0xFFFFFFu);
    // The same numbers read unscaled stay grey, so the click was not taken as a picture
    // coordinate.
    EXPECT_EQ(w.rgbAt(int(400 * zoom) - s.textWidth / 2, int(300 * zoom) - s.textHeight / 2), 0x646464u);
}

TEST_F(Converter, ATextTooLongToStampIsRefusedWithAWord) {
    offer("photo.png", test::rampPicture(640, 480));
    converter.openFile();
    converter.addTextClick();
    TextOverlayWindow& overlay = converter.overlay();
    // Eighty W's are too wide: the stamp is marked cut, and clicking warns with kTooLong, leaves
    // the picture equal to the backup and keeps Apply off.
    overlay.textChange(std::string(80, 'W'));
    ASSERT_TRUE(overlay.stamp().cut);
    const Point o = converter.origin;
    converter.pictureMouseDown({o.x + 100, o.y + 100});
    EXPECT_EQ(op.texts("warn"), std::vector<std::string>{TextOverlayWindow::kTooLong});
    EXPECT_EQ(converter.workingPicture().pixels, converter.backupPicture().pixels);
    EXPECT_FALSE(overlay.applyEnabled());
    // One that fits is stamped.
    overlay.textChange("CQ");
    converter.pictureMouseDown({o.x + 100, o.y + 100});
    EXPECT_TRUE(overlay.applyEnabled());
    EXPECT_NE(converter.workingPicture().pixels, converter.backupPicture().pixels);
}

TEST_F(Converter, AdjustsFromTheBackupAndUndoesToBeforeTheAdjustment) {
    offer("a.png", test::rampPicture(320, 240));
    converter.openFile();
    const Bitmap before = converter.workingPicture();
    converter.imageAdjustClick();
    ImageAdjustWindow& adjust = converter.imageAdjust();
    ASSERT_TRUE(adjust.visible());
    // Slider values apply to the backup, not to the last result, so returning to 100, 127, 100
    // gives the opened picture back bit for bit.
    adjust.slidersChange(150, 140, 60);
    EXPECT_NE(converter.workingPicture().pixels, before.pixels);
    adjust.slidersChange(100, 127, 100);
    EXPECT_EQ(converter.workingPicture().pixels, before.pixels);  // neutral: bit for bit
    adjust.slidersChange(130, 127, 100);
    adjust.sharpenClick();
    // OK closes the window and keeps the adjusted and sharpened picture as one undo step.
    adjust.okClick();
    EXPECT_FALSE(adjust.visible());
    EXPECT_NE(converter.workingPicture().pixels, before.pixels);
    const Bitmap adjusted = converter.workingPicture();
    converter.undoClick();
    EXPECT_EQ(converter.workingPicture().pixels, before.pixels);
    converter.redoClick();
    EXPECT_EQ(converter.workingPicture().pixels, adjusted.pixels);

    // Closed by the operator, the window leaves its picture: a change kept.
    converter.imageAdjustClick();
    // Closing the adjust window instead of pressing OK still keeps the change as its own step;
    // undo then returns to the first adjustment.
    adjust.slidersChange(60, 127, 100);
    const Bitmap flat = converter.workingPicture();
    adjust.FormClose();
    EXPECT_EQ(converter.workingPicture().pixels, flat.pixels);
    converter.undoClick();
    EXPECT_EQ(converter.workingPicture().pixels, adjusted.pixels);
}

// Every kept change of the picture is one step back and forth: an
// adjustment, a stamp, a merged layer, a resize to the zoomed size, a crop.
TEST_F(Converter, UndoAndRedoWalkEveryKeptChange) {
    Bitmap grey = Bitmap::rgb(320, 240);
    std::fill(grey.pixels.begin(), grey.pixels.end(), 100);
    offer("grey.png", grey);
    settings.OverlayMode = "3";
    settings.CallSign = "AB";
    converter.openFile();
    EXPECT_FALSE(converter.menus().undo);
    EXPECT_FALSE(converter.menus().redo);
    // kept[0] is the opened picture; each change adds the working picture that follows it.
    std::vector<Bitmap> kept{converter.workingPicture()};
    const Point o = converter.origin;
    const std::function<void()> changes[] = {
        [&] {
            converter.imageAdjustClick();
            converter.imageAdjust().slidersChange(150, 160, 100);
            converter.imageAdjust().okClick();
        },
        [&] {
            converter.addTextClick();
            converter.pictureMouseDown({o.x + 100, o.y + 100});
            converter.overlay().applyClick();
            converter.overlay().FormClose();
        },
        [&] {
            Bitmap white = Bitmap::rgb(40, 30);
            std::fill(white.pixels.begin(), white.pixels.end(), 255);
            putOnClipboard(white);
            converter.pasteAsNewLayerClick();
            converter.applyClick();
        },
        [&] {
            converter.zoomInClick();
            converter.resizeToZoomedClick();
        },
        [&] {
            converter.selectClick();
            converter.pictureMouseDown({o.x + 10, o.y + 10});
            converter.pictureMouseMove({o.x + 110, o.y + 90});
            converter.pictureMouseUp({o.x + 110, o.y + 90});
            converter.cropClick();
        },
    };
    for (const auto& change : changes) {
        change();
        // Each change must alter the pixels, or the walk below could not tell the steps apart.
        ASSERT_NE(converter.workingPicture().pixels, kept.back().pixels);
        kept.push_back(converter.workingPicture());
        EXPECT_TRUE(converter.menus().undo);
        EXPECT_FALSE(converter.menus().redo);
    }
    // i-- > 0 tests before decrementing, so with six kept pictures i runs 4, 3, 2, 1, 0, and each
    // undo lands one step earlier.
    for (std::size_t i = kept.size() - 1; i-- > 0;) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(converter.menus().undo);
        converter.undoClick();
        EXPECT_EQ(converter.workingPicture().pixels, kept[i].pixels);
        EXPECT_EQ(converter.workingPicture().width, kept[i].width);
        EXPECT_EQ(converter.jp2Preview().width, kept[i].width);  // what goes on the air follows
        EXPECT_TRUE(converter.menus().redo);
    }
    EXPECT_FALSE(converter.menus().undo);
    for (std::size_t i = 1; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(converter.menus().redo);
        converter.redoClick();
        EXPECT_EQ(converter.workingPicture().pixels, kept[i].pixels);
    }
    EXPECT_FALSE(converter.menus().redo);

    // A change after two undos drops the two steps undone.
    converter.undoClick();
    converter.undoClick();
    changes[0]();
    EXPECT_FALSE(converter.menus().redo);
    converter.undoClick();
    EXPECT_EQ(converter.workingPicture().pixels, kept[3].pixels);

    // Another picture opened starts a history of its own.
    offer("other.png", grey);
    converter.openFile();
    EXPECT_FALSE(converter.menus().undo);
    EXPECT_FALSE(converter.menus().redo);
}

// A change still under way is the last change: Undo drops it alone.
TEST_F(Converter, UndoDropsAChangeUnderWayBeforeGoingBack) {
    offer("a.png", test::rampPicture(320, 240));
    settings.CallSign = "AB";
    converter.openFile();
    const Bitmap opened = converter.workingPicture();
    converter.imageAdjustClick();
    converter.imageAdjust().slidersChange(150, 160, 100);
    converter.imageAdjust().okClick();
    const Bitmap adjusted = converter.workingPicture();
    const Point o = converter.origin;
    Bitmap white = Bitmap::rgb(40, 30);
    std::fill(white.pixels.begin(), white.pixels.end(), 255);
    putOnClipboard(white);

    // Three changes are left open: a pasted layer, an unapplied stamp and an adjustment without
    // OK.
    const std::function<void()> underWay[] = {
        [&] { converter.pasteAsNewLayerClick(); },
        [&] {
            converter.addTextClick();
            converter.pictureMouseDown({o.x + 100, o.y + 100});
        },
        [&] {
            converter.imageAdjustClick();
            converter.imageAdjust().slidersChange(40, 60, 0);
        },
    };
    for (std::size_t i = 0; i < std::size(underWay); ++i) {
        SCOPED_TRACE(i);
        underWay[i]();
        // One undo closes the open tool and drops only its change, back to the adjusted picture,
        // with nothing to redo.
        converter.undoClick();
        EXPECT_FALSE(converter.layerActive());
        EXPECT_FALSE(converter.overlay().active());
        EXPECT_FALSE(converter.imageAdjust().visible());
        EXPECT_EQ(converter.workingPicture().pixels, adjusted.pixels);
        EXPECT_FALSE(converter.menus().redo);
    }
    // The next undo reaches the opened picture, so none of the changes under way took a history
    // step.
    converter.undoClick();
    EXPECT_EQ(converter.workingPicture().pixels, opened.pixels);
}

}  // namespace
}  // namespace tavolk::convert
