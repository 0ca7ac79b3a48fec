/*
 * Window model of the JPEG 2000 converter. Every way in (open, paste, thumbnail, scanner or
 * webcam) goes through load, which resets the window and reads and resizes the picture through
 * runAside. finishLoad then fills the labels, names the output and starts convert, which encodes a
 * ConversionJob aside and applies it in finishConversion. Each new load, conversion or close
 * raises m_loadTicket and m_ticket, so a late result is dropped. Settings, scratch names and
 * station flags in m_p are shared with the program, and the coder and splitter get files through
 * the hooks.
 */
#include "convert/jp2_converter.h"

#include <memory>
#include <system_error>
#include <utility>

#include "imaging/resample.h"
#include "tools/file_ops.h"

namespace tavolk::convert {

namespace fs = std::filesystem;

Jp2Converter::Jp2Converter(ConverterParts parts, fs::path installFolder)
    : WindowModel(kCaption), m_p(parts), m_install(std::move(installFolder)) {}

// ---------------------------------------------------------------- lifecycle

void Jp2Converter::FormCreate() {
    // The stored target goes through the slider and back, so it snaps to the slider's steps. 5950
    // gives position 77, and the chosen target becomes 5900, which is written back to the
    // settings.
    m_target = m_p.settings.Jp2TargetSize;
    applySliderRule(sliderForTarget(m_target));
    m_labels.zoom = zoomText(1.0);
    m_menus.autoSave = m_p.settings.AutoSaveJp2;
    m_menus.autoRename = m_p.settings.AutoRenamePasted != "0";
    const std::string& limit = m_p.settings.Jp2ResizeLimit;
    // Anything but a single digit from 0 to 3 leaves no limit item checked (-1).
    m_menus.resizeLimit = limit.size() == 1 && limit[0] >= '0' && limit[0] <= '3' ? limit[0] - '0' : -1;
    m_menus.imageAdjust = m_menus.crop = m_menus.copy = m_menus.select = m_menus.apply = false;
    m_selectMode = false;
    m_layerActive = false;
    changed();
}

void Jp2Converter::show() {
    // Re-read on every show, so the paste item matches what the clipboard holds at that moment.
    m_menus.pasteAsNewImage = m_p.clipboard.hasBitmap();
    if (visible()) {  // already open: its picture stays until another one is read
        changed();
        return;
    }
    setVisible(true);
    showNoPicture();
    m_labels.zoomCaption = kZoomCaption;
    changed();
}

void Jp2Converter::showNoPicture() {
    m_working = Bitmap{};
    m_preview = Bitmap{};
    m_backup = Bitmap{};
    m_history.clear();
    m_view = View::Source;
    m_menus.codify = m_menus.split = m_menus.saveAs = m_menus.addText = false;
    m_menus.copy = m_menus.crop = m_menus.select = m_menus.imageAdjust = false;
    m_menus.apply = m_menus.resizeToZoomed = false;
    m_loaded = false;
    m_clipboardSource = false;
    m_sourceFile.clear();
    m_sourceSize = m_jp2Size = 0;
    m_zoom = 1.0;
    m_labels.sourceDims.clear();
    m_labels.sourceSize.clear();
    m_labels.jp2Dims.clear();
    m_labels.jp2Size = kUnknownSize;
    m_labels.zoom = zoomText(1.0);
    m_labels.displayedSize.clear();
    // Goes back to the operator's choice, undoing any cap beginConversion put on the previous
    // picture.
    m_target = m_chosenTarget;
    m_slider = sliderForTarget(m_chosenTarget);
    refreshTargetDisplay();
    retitle(kCaption);
}

void Jp2Converter::FormClose() {
    // A picture still being read or encoded is dropped when it is done.
    ++m_loadTicket;
    ++m_ticket;
    m_loading = m_converting = false;
    // m_handedOver keeps a file that the coder or splitter now holds from being deleted.
    if (!m_p.settings.AutoSaveJp2 && !m_handedOver) deleteJp2File();
    closeOverlay();
    setVisible(false);
    changed();
}

// ---------------------------------------------------------------- loading

// A picture read and brought to the resize limit, away from the window.
struct Jp2Converter::PreparedPicture {
    Bitmap picture;  // 24-bit, within the limit
    Size original;   // as it was read
    bool resized = false;
    std::string error;  // the picture layer's message when it could not be read
};

// Runs away from the window and reads no member state. An empty result with no error means the
// reader returned nothing; finishLoad then shows no picture without an error box.
Jp2Converter::PreparedPicture Jp2Converter::preparePicture(const PictureReader& read, Size limit) {
    PreparedPicture p;
    try {
        p.picture = read();
        if (p.picture.empty()) return p;
        // 6-7: a plain 24-bit picture from here on
        p.picture = p.picture.toRgb();
        p.original = {p.picture.width, p.picture.height};
        // 8
        if (const auto size = autoResizeSize(p.original, limit)) {
            p.picture = stretchPicture(p.picture, size->width, size->height);
            p.resized = true;
        }
    } catch (const std::exception& e) {
        // Any standard exception from reading or resizing becomes the error text, so nothing
        // escapes from the work part.
        p.picture = Bitmap{};
        p.error = e.what();
    }
    return p;
}

void Jp2Converter::runAside(std::function<void()> work, std::function<void()> done) {
    // Without a runAside hook, both parts run here in order, so the load or conversion finishes
    // before the caller returns.
    if (hooks.runAside) {
        hooks.runAside(std::move(work), std::move(done));
        return;
    }
    work();
    done();
}

void Jp2Converter::load(PictureSource source, const std::function<std::optional<PictureReader>()>& obtain) {
    // 5 comes first: a dialog the operator cancels changes nothing at all.
    const std::string previousCapture = m_p.scratch.capturedPicture;
    // The previous capture name is read before this call because the paste and capture dialogs
    // write the new name into scratch.capturedPicture.
    const std::optional<PictureReader> read = obtain();
    if (!read) {
        changed();
        return;
    }
    // 1-4
    if (deletesCaptureFile(source)) deleteCaptureFile(previousCapture);
    m_layerActive = false;
    emptyLayer();
    m_selection.clear();
    m_menus.copy = m_menus.crop = m_menus.select = false;
    m_zoom = 1.0;
    m_labels.zoom = zoomText(1.0);
    m_selectMode = false;
    m_cursor = Cursor::Normal;
    m_loaded = false;
    // What was still being read or encoded for the picture before no longer counts.
    ++m_loadTicket;
    ++m_ticket;
    m_loading = m_converting = false;
    // m_jp2Name is still the previous picture's name, so its JPEG 2000 file is the one removed,
    // unless auto-save keeps it.
    if (!m_p.settings.AutoSaveJp2) deleteJp2File();
    m_labels.jp2Size = kUnknownSize;
    m_handedOver = false;
    m_loading = true;
    changed();
    // The done part compares this with m_loadTicket. A later load or a close raises the ticket,
    // and this result is then ignored.
    const unsigned ticket = m_loadTicket;
    const Size limit = resizeLimit(m_p.settings.Jp2ResizeLimit);
    // Shared so that what the work part writes is still there for the done part after load has
    // returned. The done part uses this, so the window has to outlive a pending load.
    auto prepared = std::make_shared<PreparedPicture>();
    runAside([prepared, read = *read, limit] { *prepared = preparePicture(read, limit); },
             [this, prepared, source, ticket] {
                 if (ticket == m_loadTicket) finishLoad(source, std::move(*prepared));
             });
}

void Jp2Converter::finishLoad(PictureSource source, PreparedPicture prepared) {
    m_loading = false;
    if (prepared.picture.empty()) {  // it could not be read: the window shows no picture, and offers none
        showNoPicture();
        if (!prepared.error.empty()) m_p.op.error(prepared.error);
        changed();
        return;
    }
    setWorking(std::move(prepared.picture));
    m_menus.codify = m_menus.split = m_menus.saveAs = true;
    // Every picture starts from the target the operator chose.
    m_target = m_chosenTarget;
    m_slider = sliderForTarget(m_chosenTarget);
    refreshTargetDisplay();
    selectSource();
    // 6-8
    m_labels.sourceDims = sizeText(prepared.original);
    m_backup = m_working;
    // A paste (and so a crop) changes the picture there was: Undo goes back
    // to it. A picture opened, captured or taken from a thumbnail starts anew.
    if (source == PictureSource::PasteAsNewImage && !m_history.empty())
        m_history.record(m_working);
    else
        m_history.start(m_working);
    if (prepared.resized) {
        m_zoom = 1.0;
        m_labels.zoom = zoomText(1.0);
    }
    m_labels.jp2Dims = sizeText(pictureSize());
    m_labels.displayedSize = sizeText(pictureSize());
    // 9
    if (fitsView(source)) fitTheView();
    // 10
    if (m_clipboardSource) {
        // A pasted picture has no file to measure. kClipboardSourceSize is then what
        // beginConversion caps the target against.
        m_sourceSize = kClipboardSourceSize;
        m_labels.sourceSize = kClipboardSize;
    } else {
        m_sourceSize = sizeOfFile(m_sourceFile);
        m_labels.sourceSize = std::to_string(m_sourceSize) + " bytes";
    }
    // 11-13
    m_loaded = true;
    m_menus.select = m_menus.imageAdjust = true;
    // A pasted picture is named by its capture name; any other picture by the source file's name
    // without its folder.
    const std::string shownName = m_clipboardSource ? m_captureName : fs::path(m_sourceFile).filename().string();
    m_jp2Name = jp2NameBesideSource(jp2NameFor(source, shownName));
    m_p.scratch.convertedPicture = m_jp2Name;
    m_labels.estimate = kConvertingText;
    retitle(captionFor(source, shownName));
    // Every successful load converts at once, with the target just reset.
    convert();
    changed();
}

std::string Jp2Converter::jp2NameBesideSource(const std::string& name) const {
    // Pasted pictures, and pictures with no source file, cannot collide with a source.
    if (m_clipboardSource || m_sourceFile.empty()) return name;
    // A picture the operator opens is never written over, nor deleted as the converted file.
    const auto isSource = [&](const std::string& n) {
        std::error_code ec;
        // Both jp2temp and the install folder count, since fileToHandOver deletes the
        // install-folder copy of this name. equivalent gives false when either path is missing.
        return fs::equivalent(m_install / "jp2temp" / n, m_sourceFile, ec) ||
               fs::equivalent(m_install / n, m_sourceFile, ec);
    };
    if (!isSource(name)) return name;
    const fs::path plain(name);
    for (int k = 1;; ++k) {  // ends: the folder holds only so many files
        // Opening jp2temp/pic.jp2 itself makes pic.jp2 collide, so pic_1.jp2, pic_2.jp2 and so on
        // are tried until one is neither the source nor already in jp2temp.
        const std::string other = plain.stem().string() + "_" + std::to_string(k) + plain.extension().string();
        std::error_code ec;
        if (!isSource(other) && !fs::exists(m_install / "jp2temp" / other, ec)) return other;
    }
}

void Jp2Converter::openFile() {
    show();
    load(PictureSource::Open, [this]() -> std::optional<PictureReader> {
        FileDialog d;
        std::string filter = m_p.pictures.dialogFilter();
        // "All (…)" becomes "All images (…)"; any other filter text is left as it is.
        if (filter.rfind("All (", 0) == 0) filter = "All images (" + filter.substr(5);
        d.filter = filter;
        d.initialFolder = m_p.settings.LastOpenFolder;
        const auto chosen = m_p.op.openFile(d);
        if (!chosen) return std::nullopt;
        // Set inside obtain, so a cancelled dialog leaves the previous source file in place.
        m_sourceFile = *chosen;
        m_clipboardSource = false;
        m_p.settings.LastOpenFolder = fs::path(*chosen).parent_path().string();
        // The file name is copied into the reader, while the picture files are held by reference;
        // the reader runs after this lambda has returned.
        return [file = m_sourceFile, &pictures = m_p.pictures] { return pictures.loadPicture(file); };
    });
}

bool Jp2Converter::nameCapture(const std::string& title, const std::string& extension) {
    const LocalTime t = m_p.clock.localTime();
    // At month 3, day 7, hour 9, minute 5, a paste is offered "03070905.clp".
    const std::string name = dateTimeName(t.month, t.day, t.hour, t.minute) + extension;
    // Any setting but "0" takes the generated name without asking.
    if (m_p.settings.AutoRenamePasted != "0") {
        m_captureName = name;
        return true;
    }
    const auto typed = m_p.op.prompt(title, kNamePromptText, name);
    if (!typed) return false;  // the picture shown stays, and so does its name
    // The name stays in the install folder, whatever was typed.
    const std::string bare = bareFileName(*typed);
    // The extension is always forced: a typed "photo.png" becomes "photo.clp". An empty bare name
    // falls back to the generated one.
    m_captureName = withExtension(bare.empty() ? name : bare, extension);
    return true;
}

void Jp2Converter::pasteAsNewImage() {
    show();
    load(PictureSource::PasteAsNewImage, [this]() -> std::optional<PictureReader> {
        if (!nameCapture(kClipboardPromptTitle, ".clp")) return std::nullopt;
        m_clipboardSource = true;
        m_sourceFile.clear();
        // Recorded at once, so the next load that deletes capture files removes this one.
        m_p.scratch.capturedPicture = m_captureName;
        // The clipboard belongs to the main thread: taken here, decoded aside.
        return [clip = m_p.clipboard.getBitmap()] {
            // The bitmap was taken when obtain ran. A missing one fails here, aside, and reaches
            // finishLoad as the error text.
            if (!clip) throw PictureError("The clipboard holds no picture");
            return Bitmap::fromRgb32(clip->width, clip->height, clip->pixels);
        };
    });
}

void Jp2Converter::loadThumbnail(const fs::path& file) {
    show();
    // Capturing by reference is enough, because load calls obtain before it returns.
    load(PictureSource::Thumbnail, [&]() -> std::optional<PictureReader> {
        m_sourceFile = file.string();
        m_clipboardSource = false;
        return [file = m_sourceFile, &pictures = m_p.pictures] { return pictures.loadPicture(file); };
    });
}

void Jp2Converter::enableTwainAcquire(bool on) {
    // Notifies only on a real change.
    if (m_menus.twainAcquire == on) return;
    m_menus.twainAcquire = on;
    changed();
}

void Jp2Converter::enableOpenWebcam(bool on) {
    if (m_menus.openWebcam == on) return;
    m_menus.openWebcam = on;
    changed();
}

void Jp2Converter::takeCapture(const Bitmap& picture, CaptureDevice device) {
    show();
    // Capturing by reference is enough, for the same reason as in loadThumbnail.
    load(PictureSource::Capture, [&]() -> std::optional<PictureReader> {
        if (!nameCapture(device == CaptureDevice::Scanner ? kScannerPromptTitle : kWebcamPromptTitle, ".bmp"))
            return std::nullopt;
        m_clipboardSource = false;
        m_p.scratch.capturedPicture = m_captureName;
        m_sourceFile = (m_install / m_captureName).string();
        m_menus.pasteAsNewImage = m_menus.pasteAsNewLayer = false;
        // The reader keeps its own copy of the picture, since the caller's reference may be gone
        // by the time it runs. It saves the capture in the install folder and reads it back like
        // any file.
        return [picture, file = m_sourceFile, &pictures = m_p.pictures] {
            pictures.save(picture, file);
            return pictures.loadPicture(file);
        };
    });
}

// ---------------------------------------------------------------- target size

void Jp2Converter::applySliderRule(int position) {
    // Out-of-range positions are first clamped to 24–317.
    m_slider = std::clamp(position, kSliderMin, kSliderMax);
    m_target = targetForSlider(m_slider, m_sourceSize);
    // The operator's choice, whatever the picture now loaded allows.
    m_chosenTarget = targetForSlider(m_slider, 0);
    m_p.settings.Jp2TargetSize = m_chosenTarget;
    m_labels.targetSize = targetSizeText(m_target);
    showEstimate(m_target);
}

void Jp2Converter::sliderMove(int position) {
    applySliderRule(position);
    m_menus.apply = false;
    if (m_loaded) m_menus.pasteAsNewLayer = true;
    changed();
}

void Jp2Converter::sliderRelease() {
    // Converting only on release spares an encode for every step of a drag.
    if (m_loaded) convert();
    changed();
}

void Jp2Converter::showEstimate(std::int64_t size) {
    // An unknown transmit mode leaves the previous estimate shown.
    if (const auto seconds = txSeconds(size, m_p.settings.TxMode))
        m_labels.estimate = txEstimateText(*seconds, m_p.settings.TxMode);
}

std::string Jp2Converter::optionText() const {
    // Used by Save as, so its rate follows the current target and working size, not those of the
    // last conversion.
    return rateOption(m_target, std::int64_t(m_working.width) * m_working.height);
}

Jp2Converter::ConversionJob::Outcome Jp2Converter::ConversionJob::run() const {
    Outcome o;
    // Runs aside and uses only the job's copied picture, target and file plus the picture files.
    // Every failure is reported through error rather than thrown.
    try {
        o.file = writeJp2(*pictures, picture, target, file);
    } catch (const PictureError& e) {
        o.error = e.what();
    } catch (const std::exception& e) {
        o.error = e.what();
    }
    return o;
}

std::optional<Jp2Converter::ConversionJob> Jp2Converter::beginConversion() {
    // With nothing loaded there is no job and no state change.
    if (m_working.empty()) return std::nullopt;
    // 1: never more than the file it came from
    // for this picture only: the operator's choice stays for the next one.
    if (m_target > m_sourceSize) {
        // A 3000-byte source moves the slider to round(54.8) = 55 and the target to 3000.
        m_slider = sliderForTarget(m_sourceSize);
        m_target = m_sourceSize;
        refreshTargetDisplay();
    }
    // 2
    m_menus.addText = true;
    m_labels.estimate = kConvertingText;
    m_converting = true;
    std::error_code ec;
    // Errors land in ec and stop nothing here.
    fs::create_directories(m_install / "jp2temp", ec);
    changed();
    // The job copies the working picture and takes the raised m_ticket, which finishConversion
    // checks.
    return ConversionJob{
        m_working, m_target, jp2File(), &m_p.pictures, ++m_ticket,
    };
}

void Jp2Converter::finishConversion(const ConversionJob& job, ConversionJob::Outcome outcome) {
    if (job.ticket != m_ticket) {
        // Overtaken by a newer picture or conversion. A window closed in the
        // meantime leaves no file behind.
        if (!visible() && !m_p.settings.AutoSaveJp2 && !m_handedOver) deleteIfExists(job.file);
        return;
    }
    m_converting = false;
    // On failure, an error box is shown, the preview is cleared and the estimate goes back to the
    // target.
    if (!outcome.file) {
        m_p.op.error(outcome.error);
        m_preview = Bitmap{};
        m_labels.jp2Size = kUnknownSize;
        showEstimate(m_target);
        changed();
        return;
    }
    m_jp2Size = outcome.file->size;
    m_labels.jp2Size = std::to_string(m_jp2Size) + " bytes";
    m_preview = std::move(outcome.file->preview);
    // On success, the JPEG 2000 view is selected and the estimate is based on the bytes actually
    // written.
    selectJp2();
    showEstimate(m_jp2Size);
    changed();
}

void Jp2Converter::convert() {
    auto job = beginConversion();
    if (!job) return;
    // One shared pair carries the job and its outcome from the work part to the done part.
    auto shared =
        std::make_shared<std::pair<ConversionJob, ConversionJob::Outcome>>(std::move(*job), ConversionJob::Outcome{});
    runAside([shared] { shared->second = shared->first.run(); },
             [this, shared] { finishConversion(shared->first, std::move(shared->second)); });
}

// ---------------------------------------------------------------- views

void Jp2Converter::selectSource() {
    m_view = View::Source;
    // A pasted picture has an empty source file, so the source view turns coding and splitting
    // off.
    if (m_clipboardSource) m_menus.codify = m_menus.split = false;
}

void Jp2Converter::selectJp2() {
    m_view = View::Jp2;
    m_menus.codify = m_menus.split = true;
}

void Jp2Converter::sourceHeaderClick() {
    selectSource();
    changed();
}

void Jp2Converter::jp2PreviewClick() {
    // Ignored while the overlay is active, so clicks meant for it do not switch views.
    if (m_overlay.active()) return;
    selectSource();
    changed();
}

void Jp2Converter::jp2HeaderClick() {
    selectJp2();
    changed();
}

void Jp2Converter::workingPictureClick() {
    // Select mode also blocks the switch, as clicks then belong to the selection.
    if (m_overlay.active() || m_selectMode) return;
    selectJp2();
    changed();
}

// ---------------------------------------------------------------- hand-over

bool Jp2Converter::coderBusy() {
    if (!m_p.flags.codingInProgress) return false;
    // Warns and refuses while the coder is busy.
    m_p.op.warn(kBusyWarning);
    return true;
}

// The file the coder or the splitter gets: the JPEG 2000 file or the source,
// as the selected view says.
std::string Jp2Converter::fileToHandOver() {
    // Cleared before any file goes out; codifyClick puts both back if the coder refuses.
    m_jp2Size = 0;
    m_p.flags.codedFileReady = false;
    // In the source view, the original file goes out as it is.
    if (m_view != View::Jp2) return m_sourceFile;
    // A file of that name in the install folder would be coded in its place.
    deleteIfExists(m_install / m_jp2Name);
    return jp2File().string();
}

void Jp2Converter::fileHandedOverElsewhere() {
    m_handedOver = true;
    m_jp2Size = 0;
    m_p.flags.codedFileReady = false;
    if (!m_jp2Name.empty()) deleteIfExists(m_install / m_jp2Name);
    changed();
}

void Jp2Converter::codifyClick() {
    if (!m_menus.codify || coderBusy()) return;
    // Without a coder hook, Codify just closes the window.
    if (!hooks.codifyForTx) {
        FormClose();
        return;
    }
    // Kept so that a refusal can restore them.
    const bool wasCoded = m_p.flags.codedFileReady;
    const std::int64_t jp2Size = m_jp2Size;
    m_handedOver = true;
    const std::string file = fileToHandOver();
    // The coder may change the last-open folder; the converter's value is put back afterwards.
    const std::string folder = m_p.settings.LastOpenFolder;
    hooks.codifyForTx(file);
    m_p.settings.LastOpenFolder = folder;
    if (!visible()) return;  // taken: the coder closed the window
    // Refused: the window keeps its picture, and the coder the file it had.
    m_handedOver = false;
    m_p.flags.codedFileReady = wasCoded;
    m_jp2Size = jp2Size;
    changed();
}

void Jp2Converter::splitClick() {
    if (!m_menus.split || coderBusy()) return;
    // Set before FormClose, so the close keeps the JPEG 2000 file for the splitter.
    m_handedOver = true;
    FormClose();
    const std::string file = fileToHandOver();
    if (hooks.splitAndCodify) hooks.splitAndCodify(file);
}

void Jp2Converter::saveAsClick() {
    FileDialog d;
    d.filter = kSaveFilter;
    d.fileName = m_jp2Name;
    d.initialFolder = m_p.settings.LastSaveFolder;
    const auto chosen = m_p.op.saveFile(d);
    // The dialog is shown even without a picture; in that case nothing is written.
    if (!chosen || m_working.empty()) return;
    fs::path file = *chosen;
    // "pic" becomes "pic.jp2"; an extension the operator typed is kept.
    if (!file.has_extension()) file += ".jp2";  // what the dialog offers
    if (!mayReplace(m_p.op, *chosen, file)) return;
    try {
        // Encodes the working picture afresh with the current target's option, rather than copying
        // the converted file.
        m_p.pictures.save(m_working, file, 90, optionText());
    } catch (const PictureError& e) {
        m_p.op.error(e.what());
    }
}

void Jp2Converter::helpClick() {
    if (hooks.showHelp) hooks.showHelp(kHelpCaption, m_install / kHelpFile, "Courier");
}

void Jp2Converter::toggleAutoSave() {
    m_menus.autoSave = !m_menus.autoSave;
    m_p.settings.AutoSaveJp2 = m_menus.autoSave;
    changed();
}

void Jp2Converter::toggleAutoRename() {
    m_menus.autoRename = !m_menus.autoRename;
    m_p.settings.AutoRenamePasted = m_menus.autoRename ? "1" : "0";
    changed();
}

void Jp2Converter::chooseResizeLimit(int item) {
    // The new limit applies from the next load, since load reads the setting.
    if (item < 0 || item > 3) return;
    m_menus.resizeLimit = item;
    m_p.settings.Jp2ResizeLimit = std::to_string(item);
    changed();
}

// ---------------------------------------------------------------- shared steps

void Jp2Converter::setWorking(Bitmap picture) { m_working = std::move(picture); }

// 640 x 480 at zoom 0.6 gives 384 x 288.
Size Jp2Converter::displayedSize() const { return scaled(pictureSize(), m_zoom); }

Rect Jp2Converter::pictureRect() const {
    const Size d = displayedSize();
    return {origin.x, origin.y, d.width, d.height};
}

void Jp2Converter::showDimensions() {
    m_labels.jp2Dims = sizeText(pictureSize());
    m_labels.displayedSize = sizeText(displayedSize());
}

void Jp2Converter::fitTheView() {
    const auto fit = fitView(pictureSize());
    // A picture that already fits changes no zoom, label or menu.
    if (!fit) return;
    m_zoom = fit->zoom;
    m_labels.zoom = zoomText(m_zoom);
    m_labels.displayedSize = sizeText(fit->displayed);
    m_backup = m_working;
    m_menus.resizeToZoomed = true;
}

void Jp2Converter::refreshTargetDisplay() {
    m_labels.targetSize = targetSizeText(m_target);
    showEstimate(m_target);
}

void Jp2Converter::deleteJp2File() {
    // Only the bare name is used, under jp2temp; an empty name deletes nothing.
    const std::string bare = bareFileName(m_jp2Name);
    if (!bare.empty()) deleteIfExists(m_install / "jp2temp" / bare);
}

void Jp2Converter::deleteCaptureFile() { deleteCaptureFile(m_p.scratch.capturedPicture); }

void Jp2Converter::deleteCaptureFile(const std::string& name) {
    const std::string bare = bareFileName(name);
    // Capture files live in the install folder itself, not in jp2temp.
    if (!bare.empty()) deleteIfExists(m_install / bare);
}

void Jp2Converter::emptyLayer() { m_layer = FloatingLayer{}; }

void Jp2Converter::closeOverlay() {
    // The overlay is closed only when it is shown or enabled.
    if (m_overlay.visible() || m_overlay.enabled()) m_overlay.FormClose();
}

}  // namespace tavolk::convert
