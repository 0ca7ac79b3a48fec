/*
 * Holds the text editor's lines, reads files into them and writes them back with CR LF endings.
 * open resets the lines and recreates the info and brag files when they are missing. Open replaces
 * the lines, keeping the old ones if reading fails, while the append commands add to them. Codify
 * adds a signature, writes the text to a time-named file under tavtemp and hands its path to the
 * transmit hook. Every close saves the lines to the last-text file.
 */
#include "text/text_editor.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "text/text_encoding.h"
#include "tools/file_ops.h"
#include "tools/file_replace.h"

namespace tavolk {

namespace fs = std::filesystem;

namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void createWithLines(const fs::path& file, const char* first, const char* second) {
    std::error_code ec;
    // An existing file is left as it is, and a write error is ignored here.
    if (fs::exists(file, ec)) return;
    std::string error;
    replaceFile(file, std::string(first) + "\r\n" + second + "\r\n", error);
}

}  // namespace

TextEditor::TextEditor(TextEditorParts parts, fs::path installFolder)
    : WindowModel(kCaption), m_p(parts), m_install(std::move(installFolder)) {}

std::string TextEditor::signature(const std::string& call, const LocalTime& t) {
    char when[64];
    // An out-of-range month shows as "Jan" instead of reading past the table.
    const int month = t.month >= 1 && t.month <= 12 ? t.month - 1 : 0;
    std::snprintf(when, sizeof when, "%02d-%s-%04d  %02d:%02d:%02d", t.day, kMonths[month], t.year, t.hour, t.minute,
                  t.second);
    return " Sent by  " + call + "   TAVOLK   " + when;
}

std::string TextEditor::messageFileName(const LocalTime& t) {
    char name[32];
    // Month, day, hour and minute, two digits each: 3 May at 14:07 gives "05031407.txt", so two
    // messages in the same minute get the same name.
    std::snprintf(name, sizeof name, "%02d%02d%02d%02d.txt", t.month % 100, t.day % 100, t.hour % 100, t.minute % 100);
    return name;
}

void TextEditor::memoChanged() {
    ++m_textRevision;
    changed();
}

void TextEditor::open() {
    m_fontName = m_p.settings.ViewerFontName;
    m_fontSize = m_p.settings.ViewerFontSize;
    // The operator's prepared texts come back with their default lines when deleted.
    createWithLines(m_install / kInfoFile, "My name is ...", "My QTH is ...");
    createWithLines(m_install / kBragFile, "Equipment is ...", "Antenna is ...");
    m_lines.clear();
    setVisible(true);
    memoChanged();
}

bool TextEditor::appendFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        m_p.op.error("Cannot open file \"" + file.string() + "\".");
        return false;
    }
    const std::string text =
        textAsUtf8(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    std::size_t start = 0;
    // Lines are split at LF with a trailing CR dropped. A final newline adds no empty line, but
    // empty lines inside are kept, so "a\r\n\r\nb\r\n" gives "a", "", "b".
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        m_lines.push_back(std::move(line));
        start = end + 1;
    }
    memoChanged();
    return true;
}

void TextEditor::openFile() {
    const auto chosen = m_p.op.openFile({"Open", kFilter, m_p.settings.LastOpenFolder, ""});
    if (!chosen) return;
    // The old lines are copied first, so a file that cannot be opened leaves the editor as it was.
    const std::vector<std::string> kept = m_lines;
    m_lines.clear();
    if (!appendFile(*chosen)) m_lines = kept;
}

void TextEditor::openAndAppend() {
    const auto chosen = m_p.op.openFile({"Open and append", kFilter, m_p.settings.LastOpenFolder, ""});
    if (chosen) appendFile(*chosen);
}

void TextEditor::retrieveLastText() { appendFile(m_install / kLastFile); }
void TextEditor::appendInfo() { appendFile(m_install / kInfoFile); }
void TextEditor::appendBrag() { appendFile(m_install / kBragFile); }

void TextEditor::save() {
    const auto chosen = m_p.op.saveFile({"Save", kFilter, m_install.string(), ""});
    if (!chosen) return;
    fs::path file(*chosen);
    file.replace_extension(".txt");
    // The dialog asked about the name typed; "mynote.doc" is written as "mynote.txt".
    if (!mayReplace(m_p.op, *chosen, file)) return;
    writeLines(file);
}

void TextEditor::clear() {
    m_lines.clear();
    memoChanged();
}

void TextEditor::fontChosen(const std::string& name, int size) {
    m_fontName = m_p.settings.ViewerFontName = name;
    m_fontSize = m_p.settings.ViewerFontSize = size;
    changed();
}

void TextEditor::writeLines(const fs::path& file) const {
    std::string text;
    // Every line, the last one included, ends with CR LF.
    for (const std::string& line : m_lines) text += line + "\r\n";
    std::string error;
    if (!replaceFile(file, text, error)) m_p.op.error(error);
}

void TextEditor::codify() {
    // Does nothing until enableCodify(true).
    if (!m_codifyEnabled) return;
    // 1
    const fs::path tavtemp = m_install / "tavtemp";
    std::error_code ec;
    fs::create_directory(tavtemp, ec);
    // 2: only the latest message file remains.
    const std::string previous = bareFileName(m_p.scratch.tavtempTextFile);
    if (!previous.empty()) deleteIfExists(tavtemp / previous);
    const LocalTime now = m_p.clock.localTime();
    const std::string name = messageFileName(now);
    // A file already holding this minute's name is replaced rather than added to.
    deleteIfExists(tavtemp / name);
    // 3
    m_lines.emplace_back();
    m_lines.push_back(signature(m_p.settings.CallSign, now));
    memoChanged();
    // 4
    writeLines(tavtemp / name);
    // The name is remembered so the next Codify removes this file.
    m_p.scratch.tavtempTextFile = name;
    // 5
    if (hooks.codifyForTx) hooks.codifyForTx((tavtemp / name).string());
    // close also saves the lines, signature included, to the last-text file.
    close();
}

void TextEditor::configCall() {
    if (hooks.createId) hooks.createId();
}

void TextEditor::configInfoBrag() { m_p.op.inform(kInfoBragText); }

void TextEditor::close() {
    writeLines(m_install / kLastFile);
    hideWindow();
}

void TextEditor::enableCodify(bool on) {
    // Setting the current state again sends no change notification.
    if (m_codifyEnabled == on) return;
    m_codifyEnabled = on;
    changed();
}

}  // namespace tavolk
