#pragma once
// The window "TAVOLK     Create new waterfall message" (`TForm4`): the
// operator types up to four lines, sees each in its preview cell, and saves
// the synthesised message as a precoded ".pmw" file in "precoded".
#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "model/colour.h"
#include "model/window_model.h"
#include "platform/operator.h"
#include "platform/text_renderer.h"
#include "waterfall/waterfall_id.h"

namespace tavolk::waterfall {

constexpr const char* kMessageFileName = "wfmessg.wav";
constexpr int kMessageLines = 4;

// The dialog's proposed name: the text with \ ? * : < > and " removed.
std::string proposedMessageName(const std::string& text);

class WaterfallMessageWindow : public WindowModel {
public:
    WaterfallMessageWindow(Operator& op, TextRenderer& renderer, std::filesystem::path installFolder,
                           std::function<double()> uniform = clockSeededUniform());

    // "Create waterfall message": makes the install folder current and shows
    // the window.
    void show();
    // Line `line` (1..4) of the message edited.
    void editChange(int line, const std::string& text);  // Edit1Change ... Edit4Change
    // "If OK , Create": synthesises, offers the save dialog, closes.
    void createClick();  // SpeedButton1Click
    void FormClose();

    // The preview cell of `line` (1..4) as drawn on the window and synthesised.
    TextCell previewCell(int line);
    // Yellow MS Sans Serif of 16 pixels on black, centred, top-aligned.
    static TextStyle cellStyle();

    struct Line {
        std::string edit;      // EditN
        std::string preview;   // LabelN, the text drawn in the cell
        bool enabled = false;  // edit box and its label
    };
    static constexpr const char* kCaption = "TAVOLK     Create new waterfall message";

    // What the window shows beside its fixed texts.
    struct View {
        std::string previewTitle = "Waterfall preview :";  // Label11
        ColourValue previewTitleColour = Colour::ButtonFace;
        std::array<Line, kMessageLines> lines{Line{{}, {}, true}, Line{}, Line{}, Line{}};
    };
    const View& view() const { return m_view; }

private:
    // Writes "wfmessg.wav" from the non-empty lines; false when none counts.
    bool createMessageFile();
    void offerSave(const std::string& proposed, const std::filesystem::path& folder);

    Operator& m_op;
    TextRenderer& m_renderer;
    std::filesystem::path m_install;
    std::function<double()> m_uniform;
    View m_view;
};

}  // namespace tavolk::waterfall
