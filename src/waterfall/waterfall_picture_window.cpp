/*
 * Turns a picture into sound that paints it into a waterfall. A picture from a file, the clipboard
 * or a caller is prepared into grey Tessaro and ChirpPix forms, and segue saves both, picks
 * automatic levels and a fresh tone table. ajusta then rebuilds the adjusted picture, the level
 * lines and whether Create is offered. createClick checks what is already in precoded and then
 * either steps a TessaroSynthesis through synthesiseSlice or launches chirppix.bat and polls for
 * chirpout.wav in Timer2Timer; both paths end in restoreAfterCreate and writeTheSet. stopWork
 * cancels either kind of work whenever a new picture arrives, the window empties or it closes.
 */
#include "waterfall/waterfall_picture_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "imaging/picture_codecs.h"
#include "tools/file_ops.h"
#include "tools/file_replace.h"
#include "waterfall/waterfall_id.h"
#include "waterfall/waterfall_preview.h"

namespace tavolk::waterfall {

namespace fs = std::filesystem;

namespace {
std::string bitDepthHint(const Bitmap& b) {
    switch (b.bitsPerPixel) {
    case 8: return "8 bits";
    case 15: return "15 bits";
    case 16: return "16 bits";
    case 24: return "24 bits";
    case 32: return "32 bits";
    default: return "???";
    }
}
int scaledToView(int pixels) { return int(std::lround(pixels * 185.0 / 130.0)); }
}  // namespace

WaterfallPictureWindow::WaterfallPictureWindow(WaterfallPictureParts parts, fs::path installFolder,
                                               std::function<double()> uniform)
    : WindowModel(kCaption), m_settings(parts.settings), m_op(parts.op), m_clipboard(parts.clipboard),
      m_clock(parts.clock), m_pictures(parts.pictures),
      m_runner(parts.launcher, parts.settings.ShowDosWindows, installFolder), m_install(std::move(installFolder)),
      m_uniform(std::move(uniform)) {}

void WaterfallPictureWindow::FormCreate() {
    std::error_code ec;
    fs::current_path(m_install, ec);
    // A zero vel makes the first prepared picture measure it again. A scratch Tessaro sound left
    // in the install folder is removed.
    m_polls = 0;
    m_vel = 0;
    deleteIfExists(m_install / kTessaroScratch);
    m_view.slidersEnabled = false;
}

void WaterfallPictureWindow::show() {
    std::error_code ec;
    fs::current_path(m_install, ec);
    setVisible(true);
    // Paste is offered only if the clipboard holds a bitmap at show time. A picture already loaded
    // is adjusted again through adjustTimer after the delay.
    m_view.pasteEnabled = m_clipboard.hasBitmap();
    m_view.tessaro = m_settings.TessaroMode;
    if (m_loaded) m_adjustPending = true;
    changed();
}

void WaterfallPictureWindow::resetSliders() {
    m_view.levels = Levels{};
    m_view.contrastText = "Contrast = " + std::to_string(m_view.levels.contrast);
    m_view.brightnessText = "Brightness = " + std::to_string(m_view.levels.brightness);
}

bool WaterfallPictureWindow::openWith(const fs::path& file) {
    // Shows the window and resets the sliders before reading. A PictureError leaves the window
    // empty with its message shown and returns false.
    show();
    resetSliders();
    try {
        load(m_pictures.loadPicture(file), file.filename().string());
    } catch (const PictureError& e) {
        showNoPicture();
        m_op.error(e.what());
        changed();
        return false;
    }
    return true;
}

void WaterfallPictureWindow::openClick() {
    const auto chosen = m_op.openFile({kOpenTitle, kOpenFilter, m_install.string(), {}});
    if (!chosen) {  // the picture there was stays, as it was set
        changed();
        return;
    }
    // The sliders reset only once a file is chosen. A failed read empties the window as openWith
    // does, but nothing is returned.
    resetSliders();
    try {
        load(m_pictures.loadPicture(*chosen), fs::path(*chosen).filename().string());
    } catch (const PictureError& e) {
        showNoPicture();
        m_op.error(e.what());
        changed();
    }
}

void WaterfallPictureWindow::showNoPicture() {
    // Work is stopped first, so restoreAfterCreate runs while the old picture still counts as
    // loaded. After that every picture-derived state is cleared and both level labels turn red.
    stopWork();
    m_loaded = false;
    m_adjustPending = false;
    m_pictureName.clear();
    m_prepared = PreparedPicture{};
    m_adjusted = AdjustedPicture{};
    m_levelLines.clear();
    resetSliders();
    m_view.name.clear();
    m_view.nameHint.clear();
    m_view.made.clear();
    m_view.slidersEnabled = m_view.referenceLinesEnabled = m_view.modeEnabled = false;
    m_view.createEnabled = false;
    m_view.contrastColour = m_view.brightnessColour = Colour::Red;
}

void WaterfallPictureWindow::pasteClick() {
    resetSliders();
    const auto picture = m_clipboard.getBitmap();
    if (!picture) {
        changed();
        return;
    }
    const LocalTime t = m_clock.localTime();
    char stamp[32];
    // The default name is month, day, hour and minute as two digits each, for example 03151407.clp
    // at 14:07 on 15 March. The % 100 keeps each field to two digits, so the name fits the buffer.
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d.clp", t.month % 100, t.day % 100, t.hour % 100,
                  t.minute % 100);
    const auto typed = m_op.prompt(kPasteTitle, kPastePrompt, stamp);
    // The name becomes a file in "precoded": never a folder part.
    std::string name = typed ? bareFileName(*typed) : std::string();
    // A cancelled prompt, or a name that is empty, "." or "..", falls back to the time stamp.
    if (name.empty() || name == "." || name == "..") name = stamp;
    load(Bitmap::fromRgb32(picture->width, picture->height, picture->pixels), name);
}

void WaterfallPictureWindow::stopWork() {
    // restoreAfterCreate runs only when a synthesis or a tool wait was actually cancelled, so a
    // plain load leaves the Create button alone.
    const bool working = m_synthesis || m_polling;
    m_synthesis.reset();
    m_polling = false;
    if (working) restoreAfterCreate();
}

void WaterfallPictureWindow::load(const Bitmap& picture, const std::string& name) {
    // A newer picture drops the sound still being made from the last one.
    stopWork();
    if (picture.width <= 1) {  // nothing to paint: no picture, and none offered
        showNoPicture();
        changed();
        return;
    }
    m_pictureName = name;
    m_view.name = name;
    m_view.nameHint = bitDepthHint(picture);
    m_view.made.clear();
    segue(picture);
    changed();
}

void WaterfallPictureWindow::segue(const Bitmap& source) {
    m_view.referenceLinesEnabled = true;
    m_view.modeEnabled = true;
    const std::uint64_t start = m_clock.ticks();
    m_prepared = preparePicture(source);
    try {
        m_pictures.save(m_prepared.chirp, m_install / kChirpGrey);
        m_pictures.save(m_prepared.tessaro, m_install / kTessaroGrey);
    } catch (const PictureError& e) {
        m_op.error(e.what());
    }
    m_view.slidersEnabled = true;
    m_view.levels = automaticLevels(m_prepared.gMin, m_prepared.gMax);
    // Fresh offsets for every picture, so two pictures never share a comb.
    m_tones = tessaroToneTable(m_uniform);
    m_loaded = true;
    // vel is measured only once, from how long the first preparation took: 100000 / ms + 10. So 50
    // ms gives 2010, and 1 ms or less gives 100010. The floor of 1 ms keeps the division defined.
    if (m_vel == 0) {
        const auto ms = std::max<std::uint64_t>(m_clock.ticks() - start, 1);
        m_vel = int(100000 / ms) + 10;
        m_view.closeHint = "vel=" + std::to_string(m_vel);
    }
    ajusta();
}

int WaterfallPictureWindow::viewWidth() const { return scaledToView(m_prepared.tessaro.width); }
// Centres the scaled picture in the 197-pixel panel: a 130-pixel-wide picture is 185 wide and
// starts at 6.
int WaterfallPictureWindow::viewLeft() const { return (kViewWidth - viewWidth()) / 2; }

void WaterfallPictureWindow::levelLine(const std::vector<std::uint8_t>& row, ColourValue pen) {
    LevelLine line{pen, {}};
    const int left = viewLeft();
    for (std::size_t j = 0; j < row.size(); ++j)
        line.points.emplace_back(left + scaledToView(int(j)), kLevelHeight - 1 - row[j] / 3);
    m_levelLines.push_back(std::move(line));
}

void WaterfallPictureWindow::ajusta() {
    // Does nothing until a picture is loaded. Each adjusted row gets its own pen, raised by 255
    // per row. Create is offered only when both contrast and brightness pass, and the same tests
    // colour the two labels.
    if (!m_loaded) return;
    m_adjustPending = false;
    m_adjusted = adjustPicture(m_prepared.tessaro, m_view.levels, m_view.referenceLines);
    m_levelLines.clear();
    ColourValue pen = kFirstPen;
    for (const auto& row : m_adjusted.rows) {
        levelLine(row, pen);
        pen += 255;
    }
    m_view.contrastColour = m_adjusted.contrastOk() ? Colour::Green : Colour::Red;
    m_view.brightnessColour = m_adjusted.brightnessOk() ? Colour::Green : Colour::Red;
    m_view.createEnabled = m_adjusted.contrastOk() && m_adjusted.brightnessOk();
    m_view.contrastText = "Contrast = " + std::to_string(m_view.levels.contrast);
    m_view.brightnessText = "Brightness = " + std::to_string(m_view.levels.brightness);
}

void WaterfallPictureWindow::adjustTimer() {
    if (!m_adjustPending) return;
    ajusta();
    changed();
}

void WaterfallPictureWindow::contrastChange(int contrast) {
    // The slider value is clamped to its range before ajusta recomputes; brightnessChange does the
    // same.
    m_view.levels.contrast = std::clamp(contrast, kContrastMin, kContrastMax);
    ajusta();
    changed();
}

void WaterfallPictureWindow::brightnessChange(int brightness) {
    m_view.levels.brightness = std::clamp(brightness, kBrightnessMin, kBrightnessMax);
    ajusta();
    changed();
}

void WaterfallPictureWindow::referenceLinesClick(bool on) {
    m_view.referenceLines = on;
    ajusta();
    changed();
}

void WaterfallPictureWindow::modeClick(bool tessaro) {
    // The sound being made keeps the mode it is made in, and its name.
    if (synthesising() || polling()) {
        changed();
        return;
    }
    m_view.tessaro = tessaro;
    if (hooks.setPictureMode) hooks.setPictureMode(tessaro);
    // The other mode is another sound to make: Create is offered again.
    if (m_loaded) ajusta();
    changed();
}

void WaterfallPictureWindow::helpClick() {
    if (hooks.showHelp) hooks.showHelp();
}

fs::path WaterfallPictureWindow::precodedFile(const std::string& extension) const {
    // Swaps the picture name's extension for `extension` under install/precoded. An empty
    // extension gives the bare name that the replace prompt shows.
    return m_install / "precoded" / fs::path(m_pictureName).replace_extension(extension);
}

std::string WaterfallPictureWindow::soundExtension() const { return m_view.tessaro ? ".wfp" : ".wfc"; }

bool WaterfallPictureWindow::mayWriteTheSet() {
    // The preview is built first, because comparing it with the other mode's preview decides
    // whether that sound is this picture's. A PictureError while reading that preview counts as
    // another picture.
    m_preview = codec::writeJpeg(m_prepared.tessaro, PictureFiles::kPreviewJpegQuality);
    const fs::path sound = precodedFile(soundExtension());
    const fs::path other = precodedFile(m_view.tessaro ? ".wfc" : ".wfp");
    const fs::path shared = sharedPreviewOf(sound);
    std::error_code ec;
    const auto there = [&](const fs::path& f) { return fs::exists(f, ec); };
    // The other sound's preview tells whose it is: this picture's, made in
    // the other mode, or another picture's of the same name.
    bool samePicture = false;
    try {
        const auto otherPreview = previewOf(other);
        samePicture = otherPreview && readWholeFile(*otherPreview) == m_preview;
    } catch (const PictureError&) {}
    // The other mode's sound is removed only when it exists and belongs to another picture.
    m_removeOther = !samePicture && there(other);
    // The older preview of both sounds goes once no sound is left that shows it.
    m_removeShared = there(shared) && (!there(other) || m_removeOther || there(ownPreviewOf(other)));
    std::vector<fs::path> replaced{sound, ownPreviewOf(sound)};
    if (m_removeShared) replaced.push_back(shared);
    if (m_removeOther) {
        replaced.push_back(other);
        replaced.push_back(ownPreviewOf(other));
    }
    std::string names;
    for (const fs::path& f : replaced)
        if (there(f)) names += "\r" + f.filename().string();
    // Only files that exist are listed. If none exist the set is written without asking; otherwise
    // the operator must confirm the replacement.
    if (names.empty()) return true;
    return m_op.confirm("A waterfall picture of the name \"" + precodedFile("").filename().string() +
                        "\" is already in \"precoded\":\r" + names + "\r\rReplace it ?");
}

bool WaterfallPictureWindow::writeTheSet(const fs::path& sound) {
    // The sound and its preview go in together; the other mode's sound of
    // another picture of that name goes with the picture it belonged to.
    const fs::path made = precodedFile(soundExtension());
    const fs::path other = precodedFile(m_view.tessaro ? ".wfc" : ".wfp");
    // Stages the sound copy and the new preview, queues the removals that mayWriteTheSet decided
    // (so it must run first), and commits them as one set. Any staging or commit failure is
    // reported and returns false.
    FileSet set;
    std::string error;
    const bool written =
        set.stageCopy(sound, made, error) &&
        set.stage(ownPreviewOf(made), {reinterpret_cast<const char*>(m_preview.data()), m_preview.size()}, error);
    if (written && m_removeOther) {
        set.removeAtCommit(other);
        set.removeAtCommit(ownPreviewOf(other));
    }
    if (written && m_removeShared) set.removeAtCommit(sharedPreviewOf(made));
    if (!written || !set.commit(error)) {
        m_op.error(error);
        return false;
    }
    // 16-bit samples at 11025 per second after the 44-byte header, as the quick load counts them.
    std::error_code ec;
    const auto bytes = std::int64_t(fs::file_size(made, ec));
    // Air time is the bytes past the header over 22050 a second, so 242594 bytes give 11 s. A size
    // that cannot be read shows 0 s.
    const long seconds = ec ? 0 : std::lround(double(std::max<std::int64_t>(bytes - 44, 0)) / 22050.0);
    m_view.made = made.filename().string() + " made in " + made.parent_path().string() + ", " +
                  std::to_string(seconds) + " s on the air.";
    return true;
}

void WaterfallPictureWindow::createClick() {
    // Ignored with no picture, with Create disabled, or while work runs. If the operator refuses
    // the replacement, nothing is shown or started.
    if (!m_loaded || !m_view.createEnabled || synthesising() || polling()) return;
    // Files of this name already in "precoded" are replaced only on the operator's word.
    if (!mayWriteTheSet()) return;
    m_view.createVisible = false;
    m_view.pleaseWait = true;
    m_view.made.clear();
    if (m_view.tessaro)
        startTessaro();
    else
        startChirp();
    changed();
}

void WaterfallPictureWindow::startTessaro() {
    const PictureSize size = tessaroSize();
    // Progress is counted in rows of the Tessaro picture.
    m_synthesis = std::make_unique<TessaroSynthesis>(m_adjusted, size.width, size.height, m_tones);
    m_view.progressVisible = true;
    m_view.progressMax = size.height;
    m_view.progress = 0;
}

void WaterfallPictureWindow::synthesiseSlice(int rows) {
    if (!m_synthesis) return;
    // Rows the synthesis reports done are drawn again over the level display in the synthesis pen.
    // Finishing clears m_synthesis, so later calls do nothing.
    for (int row : m_synthesis->step(rows)) levelLine(m_adjusted.rows[std::size_t(row)], kSynthesisPen);
    m_view.progress = m_synthesis->rowsDone();
    if (m_synthesis->done()) finishTessaro();
    changed();
}

void WaterfallPictureWindow::restoreAfterCreate() {
    m_view.progressVisible = false;
    m_view.pleaseWait = false;
    m_view.createVisible = true;
    ajusta();
    // Nothing changed since: the same sound again would be a waste.
    m_view.createEnabled = false;
}

void WaterfallPictureWindow::finishTessaro() {
    // Taking the synthesis out first makes synthesising() false before restoreAfterCreate runs.
    // The scratch WAV is deleted whether or not the set was written.
    const std::unique_ptr<TessaroSynthesis> done = std::move(m_synthesis);
    const fs::path scratch = m_install / kTessaroScratch;
    const bool written = writeWav(scratch, done->samples());
    restoreAfterCreate();
    if (!written)
        m_op.error("Cannot write " + scratch.string());
    else
        writeTheSet(scratch);
    deleteIfExists(scratch);
}

void WaterfallPictureWindow::startChirp() {
    // m_polls starts at 1 so the later vel update never divides by zero. The bar's maximum is an
    // estimate in timer ticks, rows*100/vel: 400 rows at vel 2010 give 19, and at least 1. With
    // vel 0 the bar stays hidden.
    m_polls = 1;
    const int rows = m_prepared.chirp.height;  // 4h'
    m_view.progress = 0;
    if (m_vel >= 1) {
        m_view.progressVisible = true;
        m_view.progressMax = std::max(rows * 100 / m_vel, 1);
    }
    try {
        m_pictures.save(chirpInput(m_prepared.chirp, m_view.levels, m_view.referenceLines), m_install / kChirpInput);
    } catch (const PictureError& e) {
        m_op.error(e.what());
        restoreAfterCreate();
        return;
    }
    // An older output is removed first, so that the file appearing means this run has finished.
    deleteIfExists(m_install / kChirpOutput);
    m_runner.run(kChirpBatch, std::to_string(chirpStartHz(m_prepared.chirp.width)));
    // Polling starts only once the tool has been launched.
    m_polling = true;
}

void WaterfallPictureWindow::Timer2Timer() {
    if (!m_polling) return;
    std::error_code ec;
    // Each tick without the output counts a poll and advances the bar, held at its maximum.
    if (!fs::exists(m_install / kChirpOutput, ec)) {
        ++m_polls;
        m_view.progress = std::min(m_view.progress + 1, m_view.progressMax);
        changed();
        return;
    }
    m_polling = false;
    restoreAfterCreate();
    writeTheSet(m_install / kChirpOutput);
    deleteIfExists(m_install / kChirpOutput);
    deleteIfExists(m_install / kChirpInput);
    // Averages the measured rate with the old vel: 400 rows over 20 polls, with vel 2010, gives
    // (2000 + 2010) / 2 = 2005.
    m_vel = (m_prepared.chirp.height * 100 / m_polls + m_vel) / 2;
    m_view.closeHint = "vel=" + std::to_string(m_vel);
    changed();
}

void WaterfallPictureWindow::FormClose() {
    // Closing ends a wait for the tool and a synthesis under way alike.
    stopWork();
    setVisible(false);
    changed();
}

}  // namespace tavolk::waterfall
