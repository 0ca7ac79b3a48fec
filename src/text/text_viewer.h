#pragma once
// The text viewer window (TForm7, "TAVOLK  Text viewer"): a read-only text
// with both scroll bars and word wrap, in the viewer font of the settings.
// The core loads it and asks for the window; the shell draws it.
#include <filesystem>
#include <string>
#include <vector>

#include "model/settings.h"
#include "model/window_model.h"
#include "platform/operator.h"

namespace tavolk {

class TextViewer : public WindowModel {
public:
    static constexpr const char* kCaption = "TAVOLK  Text viewer";
    static constexpr bool kWordWrap = true;
    static constexpr bool kReadOnly = true;

    TextViewer() : WindowModel(kCaption) {}

    // Loads `file` in the viewer font of `settings` and asks for the window
    // to be shown. A file that cannot be read is reported and the window is
    // not shown.
    bool show(const std::filesystem::path& file, std::string windowCaption, const Settings& settings, Operator& op);
    // " Font ": the font the operator chose in the font dialog (preset with
    // the settings) becomes the text's font and the settings'.
    void fontChosen(const std::string& name, int size, Settings& settings);

    const std::string& fontName() const { return m_fontName; }
    int fontSize() const { return m_fontSize; }
    // The text in UTF-8: a file that is not valid UTF-8 is read as Windows-1252.
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    std::string m_fontName = "Arial";
    int m_fontSize = 10;
    std::vector<std::string> m_lines;
};

}  // namespace tavolk
