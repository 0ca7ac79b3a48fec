/*
 * Keeps the ID window's view, the stored call sign and the Call button caption in step with the
 * typed text, and creates the ID file on request. show and callEdited both go through setCallText,
 * which stores the cleaned call sign in the settings at every edit. createClick then either builds
 * the file and closes the window, or marks the call as NOCALL and keeps the window open.
 */
#include "waterfall/waterfall_id_window.h"

#include <cctype>
#include <system_error>

#include "waterfall/waterfall_id.h"

namespace tavolk::waterfall {

namespace fs = std::filesystem;

std::string storedCallSign(const std::string& typed) {
    std::string out;
    for (char c : typed) {
        if (c == ' ') continue;
        // For example, "pa3 /p" becomes "PA3-P".
        out += c == '/' ? '-' : char(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

WaterfallIdWindow::WaterfallIdWindow(Controls& controls, Settings& settings, TextRenderer& renderer,
                                     fs::path installFolder)
    : WindowModel(kCaption, true), uniform(clockSeededUniform()), m_controls(controls), m_settings(settings),
      m_renderer(renderer), m_install(std::move(installFolder)) {}

TextStyle WaterfallIdWindow::cellStyle() { return yellowOnBlack("Arial", 24); }

void WaterfallIdWindow::show() {
    m_view.topLabel = "Create the waterfall ID file";
    // A stored NOCALL is shown as an empty edit box.
    setCallText(m_settings.CallSign == "NOCALL" ? std::string() : m_settings.CallSign);
    std::error_code ec;
    // The working folder becomes the install folder; a failure is ignored.
    fs::current_path(m_install, ec);
    showWindow();
}

void WaterfallIdWindow::callEdited(const std::string& text) {
    setCallText(text);
    changed();
}

void WaterfallIdWindow::setCallText(const std::string& text) {
    m_view.edit = text;
    std::string upper = text;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    // The preview is only upper-cased and keeps blanks and slashes, so the cell is drawn as typed
    // while the setting gets the cleaned form.
    m_view.preview = upper;
    m_settings.CallSign = storedCallSign(text);
    m_controls.button(Button::Call).caption = m_settings.CallSign;
}

void WaterfallIdWindow::createClick() {
    if (!m_settings.CallSign.empty() && m_settings.CallSign != "NOCALL") {
        createIdFile();
        FormClose();
        return;
    }
    // An empty call sign is stored as NOCALL, and the window stays open.
    m_settings.CallSign = "NOCALL";
    // The window stays: it is drawn again over the shell's "please wait".
    changed();
}

bool WaterfallIdWindow::createIdFile() {
    m_view.topLabel = "Creating ID, please wait !...";
    m_view.topLabelColour = Colour::Yellow;
    // The cell is rendered from the preview text, not from the stored call sign.
    const TextCell cell = m_renderer.render(m_view.preview, kIdCellWidth, kIdCellHeight, cellStyle());
    const auto samples = synthesise(amplitudeGrid(cell), toneTable(uniform));
    const bool written = writeWav(m_install / kIdFileName, samples);
    // The menu is enabled for call signs of two or more characters, whether or not the file was
    // written.
    if (m_settings.CallSign.size() >= 2) m_controls.menu(Menu::UseWaterfallId).enabled = true;
    m_view.topLabelColour = Colour::ButtonFace;
    changed();
    return written;
}

void WaterfallIdWindow::FormClose() {
    if (m_settings.CallSign.empty()) m_settings.CallSign = "NOCALL";
    m_controls.caption = windowCaption(m_settings.CallSign);
    m_controls.button(Button::Call).caption = m_settings.CallSign;
    setVisible(false);
    changed();
}

}  // namespace tavolk::waterfall
