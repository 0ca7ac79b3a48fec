#include "waterfall/waterfall_message_window.h"

#include <system_error>
#include <vector>

#include "tools/file_ops.h"
#include "waterfall/waterfall_id.h"
#include "waterfall/waterfall_message.h"

namespace tavolk::waterfall {

namespace fs = std::filesystem;

namespace {
constexpr const char* kSaveTitle = "TAVOLK   Save precoded waterfall message";
constexpr const char* kSaveFilter = "Precoded waterfal message file (*.pmw)|*.PMW";
constexpr const char* kDuplicateText = "Duplicated file name !\r\rPlease change file name ";
constexpr const char* kPleaseWait = "     Please wait ...     ";
constexpr const char* kPreviewTitle = "Waterfall preview :";

// True when `file` or a name differing only in letter case is in its folder.
bool existsNoCase(const fs::path& file) {
    std::error_code ec;
    if (fs::exists(file, ec)) return true;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string name = file.filename().string();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (equalsNoCase(it->path().filename().string(), name)) return true;
    return false;
}
}  // namespace

// Keeps every other byte in order, slashes included, so "a:b?/c" proposes "ab/c"; a text made only
// of removed characters proposes an empty name.
std::string proposedMessageName(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
        case '?':
        case '*':
        case ':':
        case '<':
        case '>':
        case '"': break;
        default: out += c;
        }
    }
    return out;
}

WaterfallMessageWindow::WaterfallMessageWindow(Operator& op, TextRenderer& renderer, fs::path installFolder,
                                               std::function<double()> uniform)
    : WindowModel(kCaption), m_op(op), m_renderer(renderer), m_install(std::move(installFolder)),
      m_uniform(std::move(uniform)) {}

TextStyle WaterfallMessageWindow::cellStyle() { return yellowOnBlack("MS Sans Serif", 16); }

void WaterfallMessageWindow::show() {
    std::error_code ec;
    fs::current_path(m_install, ec);
    showWindow();
}

void WaterfallMessageWindow::editChange(int line, const std::string& text) {
    // Numbers outside 1..4 are ignored. Typing into a line enables the one below it, so lines open
    // in order; clearing a line leaves the next one enabled.
    if (line < 1 || line > kMessageLines) return;
    Line& l = m_view.lines[std::size_t(line - 1)];
    l.edit = text;
    l.preview = text;
    if (line < kMessageLines && !text.empty()) m_view.lines[std::size_t(line)].enabled = true;
    changed();
}

TextCell WaterfallMessageWindow::previewCell(int line) {
    // `line` must be 1..4. The cell has the size that messageGrid reads.
    return m_renderer.render(m_view.lines[std::size_t(line - 1)].preview, kMsgCellWidth, kMsgCellHeight, cellStyle());
}

bool WaterfallMessageWindow::createMessageFile() {
    std::vector<TextCell> cells;
    for (int line = 1; line <= kMessageLines; ++line)
        if (!m_view.lines[std::size_t(line - 1)].edit.empty()) cells.push_back(previewCell(line));
    if (cells.empty()) return false;
    // Fresh offsets for every message, so two messages never share a comb.
    const auto tones = messageToneTable(m_uniform);
    writeMessage(m_install / kMessageFileName, cells, tones);
    return true;
}

void WaterfallMessageWindow::offerSave(const std::string& proposed, const fs::path& folder) {
    // The dialog opens in the precoded folder with the proposed name filled in.
    FileDialog d{kSaveTitle, kSaveFilter, (folder / "precoded").string() + "/", proposed};
    for (;;) {
        const auto chosen = m_op.saveFile(d);
        if (!chosen) return;
        std::string name = *chosen;
        // Backslashes become slashes so that std::filesystem splits the typed name into folders.
        // ".pmw" is always appended, and a relative name is placed under the install folder.
        for (char& c : name)
            if (c == '\\') c = '/';
        fs::path target = fs::path(name + ".pmw");
        if (target.is_relative()) target = folder / target;
        // A message file of that name is never replaced.
        if (existsNoCase(target)) {
            m_op.warn(kDuplicateText);
            continue;
        }
        std::string error;
        // The scratch file stays in place, so after a failure the dialog can be shown again and
        // the copy tried elsewhere.
        if (copyReplacing(m_install / kMessageFileName, target, &error)) return;
        m_op.error(error);  // a full disk or a folder that cannot be written: another place, perhaps
    }
}

void WaterfallMessageWindow::createClick() {
    m_view.previewTitle = kPleaseWait;
    m_view.previewTitleColour = Colour::Yellow;
    std::string joined;
    // The lines side by side as they read: "CQ DL1AAA QRV RDFT".
    for (const Line& l : m_view.lines) {
        if (l.edit.empty()) continue;
        if (!joined.empty()) joined += ' ';
        joined += l.edit;
    }
    const fs::path folder = m_install;
    if (createMessageFile()) offerSave(proposedMessageName(joined), folder);
    // The scratch file is deleted and the window closed whether or not a message was made or
    // saved.
    deleteIfExists(m_install / kMessageFileName);
    FormClose();
}

void WaterfallMessageWindow::FormClose() {
    // Empties every line and disables all but the first, matching View's initial state. The
    // preview title goes back from the wait text.
    for (std::size_t i = 0; i < m_view.lines.size(); ++i) {
        m_view.lines[i].edit.clear();
        m_view.lines[i].preview.clear();
        if (i > 0) m_view.lines[i].enabled = false;
    }
    m_view.previewTitle = kPreviewTitle;
    m_view.previewTitleColour = Colour::ButtonFace;
    setVisible(false);
    changed();
}

}  // namespace tavolk::waterfall
