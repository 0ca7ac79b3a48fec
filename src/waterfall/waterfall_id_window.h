#pragma once
// The window "  Waterfall  ID -  CALL" (`Tformid`): the operator types the
// call sign, sees it in the preview cell and creates "tavkqvid.wav" from it
// (`criar`). Owns the window's state; the call sign is the station's
// setting.
#include <filesystem>
#include <functional>
#include <string>

#include "model/colour.h"
#include "model/controls.h"
#include "model/settings.h"
#include "model/window_model.h"
#include "platform/text_renderer.h"

namespace tavolk::waterfall {

constexpr const char* kIdFileName = "tavkqvid.wav";

class WaterfallIdWindow : public WindowModel {
public:
    // Shown from its creation on, until the main window's first activation
    // closes it.
    WaterfallIdWindow(Controls& controls, Settings& settings, TextRenderer& renderer,
                      std::filesystem::path installFolder);

    // "Enter CALL and Create Waterfall ID" (`CreatenewID1Click`).
    void show();
    // The edit box changed.
    void callEdited(const std::string& text);  // muda
    // "If OK, Create !"
    void createClick();  // SpeedButton1Click
    // Renders, synthesises and writes the ID file; false when the file cannot
    // be written.
    bool createIdFile();  // criar
    void FormClose();

    // The style the cell is drawn in: yellow Arial of 24 pixels on black.
    static TextStyle cellStyle();

    static constexpr const char* kCaption = "  Waterfall  ID -  CALL";

    // What the window shows beside its fixed texts.
    struct View {
        std::string topLabel = " Create the Waterfall ID :";  // Label3
        ColourValue topLabelColour = Colour::ButtonFace;
        std::string edit;     // Edit1
        std::string preview;  // Label1, the text drawn in the cell
    };
    const View& view() const { return m_view; }

    // Draws u for each tone; seeded from the clock unless a test sets it.
    std::function<double()> uniform;

private:
    // The edit box, its preview and the call sign follow the typed text.
    void setCallText(const std::string& text);

    Controls& m_controls;
    Settings& m_settings;
    TextRenderer& m_renderer;
    std::filesystem::path m_install;
    View m_view;
};

// Without the shell's font engine: the cell stays background, so an ID made
// then carries only the band-edge markers.
class BlankTextRenderer final : public TextRenderer {
public:
    TextCell render(const std::string&, int width, int height, const TextStyle& style) override {
        return {width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height), style.background)};
    }
};

// The call sign as stored: upper case, no blanks, every "/" made "-".
std::string storedCallSign(const std::string& typed);

}  // namespace tavolk::waterfall
