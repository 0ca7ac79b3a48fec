/*
 * Handles a file the decoder has just received: an optional copy into the install folder's
 * "autosave" folder, its showing on the RX picture, opening it in a viewer, and saving it
 * elsewhere. Every step reads the RxState the decode monitor fills (rxFile, rxType,
 * receptionStatus, fatalPicture), so it runs after that monitor. A clean picture is decoded on
 * another thread through hooks.runAside. A damaged one is drawn by the outside renderer and
 * fetched from the clipboard by clipboardWatchTick. m_pictureTicket and m_timer4 tie those late
 * results to the current file: showReceivedFile bumps the ticket and stops the clipboard watch, so
 * a result for an earlier file is dropped.
 */
#include "rx/received_files.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "names/station_names.h"
#include "rx/decoder_log.h"
#include "text/text_encoding.h"
#include "tools/file_ops.h"

namespace tavolk {

namespace fs = std::filesystem;

ReceivedFiles::ReceivedFiles(ReceivedFileParts parts, fs::path installFolder)
    : m_p(parts), m_install(std::move(installFolder)) {}

// Exact match against upper-case extensions without the dot, which is how rxType is kept; "jpg"
// would not match.
bool ReceivedFiles::isPictureType(const std::string& t) {
    for (const char* p : {"JPG", "GIF", "JP2", "PCX", "JPC", "PNG", "BMP"})
        if (t == p) return true;
    return false;
}

// MID is grouped with the text types: it gets the "Click to open." line and is opened through the
// desktop in viewFile.
bool ReceivedFiles::isTextType(const std::string& t) {
    for (const char* p : {"TXT", "HTM", "HTML", "MID"})
        if (t == p) return true;
    return false;
}

// Gives "MMDDhhmm-", e.g. month 3, day 7, 14:05 gives "03071405-". Each field prints at most three
// characters even if negative, so 16 bytes always hold it.
std::string ReceivedFiles::timeStampPrefix(const LocalTime& t) {
    char s[16];
    std::snprintf(s, sizeof s, "%02d%02d%02d%02d-", t.month % 100, t.day % 100, t.hour % 100, t.minute % 100);
    return s;
}

fs::path ReceivedFiles::inInstall(const std::string& name) const { return m_install / name; }

// Backslashes become slashes, so a typed "tools\\irfan\\" reads "tools/irfan/" before kRenderer is
// appended. A result that is still relative is taken from the install folder.
fs::path ReceivedFiles::rendererProgram() const {
    // The folder text is used as typed: it ends with its separator.
    std::string folder = m_p.settings.IrfanViewFolder;
    for (char& c : folder)
        if (c == '\\') c = '/';
    const fs::path program = folder + kRenderer;
    return program.is_absolute() ? program : m_install / program;
}

std::vector<std::string> ReceivedFiles::firstLines(const fs::path& file, std::size_t count, std::size_t columns) {
    // Enough of the file for the lines shown, however long it is.
    std::ifstream in(file, std::ios::binary);
    // Each shown column can take up to 4 UTF-8 bytes, plus 2 for a line end. For example, 10 lines
    // of 60 columns read at most 2420 bytes.
    std::string head(count * (columns * 4 + 2), '\0');
    in.read(head.data(), std::streamsize(head.size()));
    // A full buffer means the file may go on past what was read; a shorter read got the whole file
    // and nothing is trimmed.
    const bool cut = std::size_t(in.gcount()) == head.size();
    head.resize(std::size_t(in.gcount()));
    if (cut) {
        // A character cut in two at the end would make the whole text read as Windows-1252.
        std::size_t lead = head.size();
        // Walks back over the trailing continuation bytes. If a lead byte stands before them, the
        // last character begun is dropped, whether whole or cut; a text ending in ASCII is left as
        // it is.
        while (lead > 0 && head.size() - lead < 4 && (static_cast<unsigned char>(head[lead - 1]) & 0xC0) == 0x80)
            --lead;
        if (lead > 0 && static_cast<unsigned char>(head[lead - 1]) >= 0xC0) head.resize(lead - 1);
    }
    std::istringstream text(textAsUtf8(head));
    std::vector<std::string> lines;
    std::string line;
    // getline splits on '\n' only; the '\r' of a CRLF line is removed by the control-character
    // filter below.
    while (lines.size() < count && std::getline(text, line)) {
        // From the air: no control characters on the canvas; tabs as blanks.
        std::string shown;
        std::size_t characters = 0;
        for (char ch : line) {
            const auto u = static_cast<unsigned char>(ch);
            const bool continuation = (u & 0xC0) == 0x80;
            // Counts characters, not bytes, and stops only at a lead byte, so a multi-byte
            // character is never split. With 3 columns, "héllo" shows "hél".
            if (!continuation && characters == columns) break;
            if (u < 0x20 || u == 0x7F) {
                if (ch != '\t') continue;
                ch = ' ';
            }
            if (!continuation) ++characters;
            shown += ch;
        }
        lines.push_back(std::move(shown));
    }
    return lines;
}

// ---------------------------------------------------------------- autosave

void ReceivedFiles::autosave() {
    // Nothing is saved unless saving is on, the file is not a report (RPT), and there is a file.
    // It must also be clean, or bad blocks must be allowed and the picture not fatal.
    const Settings& s = m_p.settings;
    RxState& rx = m_p.rx;
    // Cleared first, so a save that is skipped or fails leaves no name behind.
    rx.autosavedAs.clear();
    if (!s.SaveRxFile || rx.rxType == "RPT" || rx.rxFile.empty()) return;
    if (!(rx.receptionStatus == DecoderLog::kCleanStatus || (s.SaveWithBadBlocks && !rx.fatalPicture))) return;
    const fs::path folder = m_install / "autosave";
    std::error_code ec;
    // A failure here is not reported on its own; the copy below then fails and shows its error.
    fs::create_directories(folder, ec);
    const std::string size = std::to_string(rx.rxFileSize);
    LabelState& line = m_p.controls.label(Label::RxFile);
    std::string error;
    if (s.SaveWithTimeStamp) {
        // A long name with the stamp in front is cut to fit, keeping its extension.
        const std::string stamped = names::fitFileName(timeStampPrefix(m_p.clock.localTime()) + rx.rxFile);
        rx.autosaved = true;
        // A file of the same name in another letter case is removed first, so the folder does not
        // keep two of them.
        if (auto old = findNoCase(folder, stamped)) deleteIfExists(*old);
        // On failure the error is shown and the RX file line and autosavedAs stay as they were.
        if (!copyReplacing(inInstall(rx.rxFile), folder / stamped, &error)) return m_p.op.error(error);
        rx.autosavedAs = stamped;
        line.text = "  Saved: " + stamped + "  (" + size + " bytes)";
    } else if (auto existing = findNoCase(folder, rx.rxFile); !existing || s.OverwriteRepeatedRx) {
        rx.autosaved = true;
        if (existing) deleteIfExists(*existing);
        if (!copyReplacing(inInstall(rx.rxFile), folder / rx.rxFile, &error)) return m_p.op.error(error);
        rx.autosavedAs = rx.rxFile;
        line.text = " Saved: " + rx.rxFile + "  " + size + " bytes";
    } else {
        m_p.op.warn(kRepeatedNameText);
    }
}

// ---------------------------------------------------------------- the RX picture

void ReceivedFiles::showPicture(Bitmap b) {
    // Small means both sides are under the limits. Only a small picture can be left unstretched,
    // and only while StretchRxPicture is off; every other picture is stretched.
    const bool small = b.width < kSmallWidth && b.height < kSmallHeight;
    m_picture.show(std::move(b));
    m_picture.setStretch(!(small && !m_p.settings.StretchRxPicture));
}

void ReceivedFiles::showReceivedFile() {
    ++m_pictureTicket;
    // A drawing the renderer still owes for an earlier file (the damaged copy
    // a repair has just mended) never takes the place of this one.
    m_timer4 = false;
    RxState& rx = m_p.rx;
    const std::string& type = rx.rxType;
    // Non-pictures get a caption on the canvas; a TXT file also gets its first lines, from y 85
    // down in steps of 20.
    if (!isPictureType(type)) {
        m_pictureCommands = false;
        m_picture.clear();
        m_picture.write(10, 15, "Received file:");
        m_picture.write(10, 35, rx.rxFile);
        if (isTextType(type)) m_picture.write(10, 55, "Click to open.");
        if (type == "TXT") {
            int y = 85;
            for (const std::string& line : firstLines(inInstall(rx.rxFile), kPreviewLines, kPreviewColumns)) {
                m_picture.write(10, y, line);
                y += 20;
            }
        }
    } else if (m_p.settings.UseIrfanView && rx.receptionStatus != DecoderLog::kCleanStatus) {
        // Damaged picture: the outside renderer draws what it can and hands it
        // over through the clipboard; Timer4 waits for it.
        m_p.clipboard.putText(kClipboardFiller);
        LabelState& status = m_p.controls.label(Label::RxStatus);
        m_keptStatus = status.text;
        status.show(kTryingRendererText, Colour::LightRed);
        m_timer4 = true;
        m_timer4Count = 0;
        startRenderer(true);
    } else if (rx.fatalPicture) {
        m_picture.clear();
        m_picture.write(10, 15, kFatalText);
    } else {
        // Returns early because the completion step switches to the RX tab and opens the viewer
        // itself, once the picture is decoded.
        loadPictureAside();
        return;
    }
    m_p.controls.tab = Tab::Rx;
    openViewerIfAsked();
}

void ReceivedFiles::loadPictureAside() {
    // A picture from the air may take a second or more to decode: never on
    // the main thread, which keeps pumping the capture meanwhile.
    struct Loaded {
        std::optional<Bitmap> picture;
        std::string error;
    };
    // Shared between the worker and the completion step, so the result outlives this call
    // whichever thread runs them.
    auto loaded = std::make_shared<Loaded>();
    const PictureFiles* pictures = &m_p.pictures;
    const fs::path file = inInstall(m_p.rx.rxFile);
    // Captures the picture loader and the path by value and not this; a PictureError becomes a
    // message for the completion step.
    auto work = [pictures, file, loaded] {
        try {
            loaded->picture = pictures->loadPicture(file);
        } catch (const PictureError& e) {
            loaded->error = e.what();
        }
    };
    // Holds the ticket as it is now; if showReceivedFile has run again since, the result is thrown
    // away.
    auto done = [this, ticket = m_pictureTicket, loaded] {
        // A newer file took the RX picture's place while this one was decoded.
        if (ticket != m_pictureTicket) return;
        if (loaded->picture) {
            showPicture(std::move(*loaded->picture));
            m_pictureCommands = true;
            if (m_p.rx.autosaved && hooks.refreshRxHistory) hooks.refreshRxHistory();
        } else {
            m_pictureCommands = false;
            m_picture.clear();
            m_picture.write(10, 15, kFatalText);
            m_picture.write(10, 35, loaded->error);
        }
        m_p.controls.tab = Tab::Rx;
        if (!m_p.settings.OpenRxFile || m_p.rx.fatalPicture) return;
        // When decoding failed there is no picture to share, so the viewer is asked to load the
        // file itself.
        if (!m_picture.hasPicture()) return openViewerIfAsked();
        // The viewer shows the very picture just decoded, not a second decoding of it.
        PictureViewer& v = m_p.viewer;
        v.showTrueSize();
        v.title = m_p.rx.rxFile;
        v.showShared(m_picture.picture);
        v.showWindow();
    };
    // With no way to run work aside, both steps run here, one after the other, on the calling
    // thread.
    if (!hooks.runAside) {
        work();
        done();
        return;
    }
    // Copy is off until the completion step has a picture to offer.
    m_pictureCommands = false;
    hooks.runAside(std::move(work), std::move(done));
}

void ReceivedFiles::openViewerIfAsked() {
    if (m_p.settings.OpenRxFile && !m_p.rx.fatalPicture) {
        m_p.viewer.showTrueSize();
        viewFile(m_p.rx.rxFile);
    }
}

void ReceivedFiles::startRenderer(bool clipCopy) {
    std::vector<std::string> args{inInstall(m_p.rx.rxFile).string()};
    // With clipCopy the renderer is started with its switches for copying to the clipboard;
    // without them it just opens the file for the operator.
    if (clipCopy) args.insert(args.end(), {"/clipcopy", "/silent", "/killmesoftly"});
    m_p.launcher.start(rendererProgram().string(), args, m_install.string());
}

// Runs on each Timer4 tick only while a clipboard watch is on. A bitmap ends the watch and is
// shown; after more than kTimer4Ticks empty ticks, the renderer is started on the file instead.
void ReceivedFiles::clipboardWatchTick() {
    if (!m_timer4) return;
    ++m_timer4Count;
    if (m_p.clipboard.hasBitmap()) {
        m_timer4 = false;
        if (auto pic = m_p.clipboard.getBitmap()) {
            try {
                showPicture(Bitmap::fromRgb32(pic->width, pic->height, pic->pixels));
            } catch (const PictureError&) {
                m_picture.clear();
            }
        }
        m_pictureCommands = false;  // the renderer's drawing, not the file
        // The filler goes back on the clipboard, so the next watch does not find this drawing.
        m_p.clipboard.putText(kClipboardFiller);
        m_p.controls.label(Label::RxStatus).text = m_keptStatus;
        m_p.controls.tab = Tab::Rx;
        openViewerIfAsked();
        return;
    }
    if (m_timer4Count > kTimer4Ticks) {
        // Nothing came: show the operator the renderer itself on the file.
        m_timer4 = false;
        m_picture.clear();
        startRenderer(false);
        m_p.controls.label(Label::RxStatus).text = m_keptStatus;
        m_p.controls.tab = Tab::Rx;
    }
}

void ReceivedFiles::copyPicture() {
    // Only a picture decoded from the file itself can be copied, never the renderer's drawing or a
    // text canvas.
    if (!m_pictureCommands || !m_picture.picture) return;
    const std::vector<std::uint32_t> px = m_picture.picture->toRgb32();
    m_p.clipboard.putBitmap(m_picture.picture->width, m_picture.picture->height, px);
}

void ReceivedFiles::viewerCopyClick() { m_p.viewer.copyToClipboard(m_p.clipboard); }

void ReceivedFiles::toggleStretchSmall() {
    m_p.settings.StretchRxPicture = !m_p.settings.StretchRxPicture;
    m_picture.setStretch(m_p.settings.StretchRxPicture);
}

// ---------------------------------------------------------------- opening

void ReceivedFiles::openWithDesktop(const fs::path& file) {
    // If no desktop opener is found, nothing happens and no message is shown.
    if (const auto opener = m_p.launcher.find({"xdg-open"}))
        m_p.launcher.start(*opener, {file.string()}, m_install.string());
}

void ReceivedFiles::viewFile(const std::string& file) {
    std::error_code ec;
    fs::current_path(m_install, ec);
    const fs::path path = inInstall(file);
    // The file may be "autosave/<name>"; the type is taken from the bare file name.
    const std::string name = path.filename().string();
    const std::string type = upperExtension(name);
    if (isPictureType(type)) {
        PictureViewer& v = m_p.viewer;
        v.title = name;
        if (!v.loadFile(path, m_p.pictures, m_p.op, true)) {
            v.view.clear();
            v.view.write(10, 15, kFatalText);
        }
        v.showWindow();
    } else if (type == "TXT" || equalsNoCase(m_p.rx.rxFile, "bbreport.rpt")) {
        // The caption names rx.rxFile even when the file shown is its autosaved copy.
        m_p.textViewer.show(path, " TAVOLK  Decoded file : " + m_p.rx.rxFile, m_p.settings, m_p.op);
    } else if (type == "HTM" || type == "HTML" || type == "MID") {
        openWithDesktop(path);
    }
}

void ReceivedFiles::rxPictureClick() {
    const RxState& rx = m_p.rx;
    if (rx.rxFile.empty()) return;
    const std::string autosaved = "autosave/" + rx.rxFile;
    // While a decode runs, the received file has been deleted, so only an autosaved copy can be
    // shown.
    if (!m_p.flags.decodeFinished) {
        // A decode is running (it deleted the last file) or none has finished yet.
        if (isRegularFile(inInstall(autosaved))) viewFile(autosaved);
        return;
    }
    if (rx.fatalPicture) return;
    // After a finished decode, the file in the install folder is preferred, then the autosaved
    // copy; with neither, the operator is told it was not saved.
    if (isRegularFile(inInstall(rx.rxFile)))
        viewFile(rx.rxFile);
    else if (isRegularFile(inInstall(autosaved)))
        viewFile(autosaved);
    else
        m_p.op.warn(kNotSavedText);
}

// ---------------------------------------------------------------- saving and options

void ReceivedFiles::saveReceivedFile() {
    RxState& rx = m_p.rx;
    FileDialog d{" TAVOLK  Save the last received file", "", m_p.settings.LastSaveFolder, rx.rxFile};
    const auto chosen = m_p.op.saveFile(d);
    if (!chosen) return;
    const fs::path to = *chosen;
    std::string error;
    // Replaced only once the copy is whole: a failed save keeps the old file.
    if (!copyReplacing(inInstall(rx.rxFile), to, &error)) return m_p.op.error(error);
    m_p.controls.label(Label::RxFile).text =
        "  Saved: " + to.string() + "  (" + std::to_string(rx.rxFileSize) + " bytes)";
    // The folder is remembered only after the copy succeeds.
    m_p.settings.LastSaveFolder = to.parent_path().string();
}

void ReceivedFiles::saveFolderChanged(const std::string& folder) { m_p.settings.LastSaveFolder = folder; }

void ReceivedFiles::toggleIrfanView() {
    Settings& s = m_p.settings;
    if (s.UseIrfanView) {
        s.UseIrfanView = false;
        return;
    }
    // Turning the renderer on asks for its folder. The typed folder is kept even when the program
    // is not found there, but the option stays off.
    const auto typed = m_p.op.prompt("Enter the path for Irfanview:", "Example:  /usr/lib/tavolk/", s.IrfanViewFolder);
    if (!typed) return;
    s.IrfanViewFolder = *typed;
    if (!isRegularFile(rendererProgram())) {
        m_p.op.warn(kIncorrectPathText);
        return;
    }
    s.UseIrfanView = true;
}

void ReceivedFiles::viewPictures() {
    Settings& s = m_p.settings;
    FileDialog d{"TAVOLK picture viewer", m_p.pictures.dialogFilter(), s.LastOpenFolder, ""};
    const auto chosen = m_p.op.openFile(d);
    if (!chosen) return;
    const fs::path file = *chosen;
    m_p.viewer.title = file.filename().string();
    m_p.viewer.loadFile(file, m_p.pictures, m_p.op, true);
    m_p.viewer.showWindow();
    // The folder is remembered even if the picture failed to load.
    s.LastOpenFolder = file.parent_path().string();
}

void ReceivedFiles::viewTextFiles() {
    Settings& s = m_p.settings;
    FileDialog d{"TAVOLK text file viewer", "Text files, html files (*.txt *.html *.htm)|*.TXT;*.HTM;*.HTML",
                 s.LastOpenFolder, ""};
    const auto chosen = m_p.op.openFile(d);
    if (!chosen) return;
    // HTM and HTML files go to the desktop opener; every other choice, TXT included, is shown in
    // the text viewer.
    const std::string type = upperExtension(*chosen);
    if (type == "HTM" || type == "HTML")
        openWithDesktop(*chosen);
    else
        m_p.textViewer.show(*chosen, "TAVOLK Text file : " + *chosen, s, m_p.op);
}

}  // namespace tavolk
