#pragma once
// The text viewer window (TForm7, "TAVOLK  Text viewer"): a read-only text
// with both scroll bars and word wrap, in the viewer font of the settings.
// The core loads it; the shell shows it whenever `shown` moves on.
#include <filesystem>
#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/operator.h"

namespace tavolk {

struct TextViewer {
    std::string caption = "TAVOLK  Text viewer";
    std::string fontName = "Arial";
    int fontSize = 10;
    std::vector<std::string> lines;
    unsigned shown = 0;
    static constexpr bool kWordWrap = true;
    static constexpr bool kReadOnly = true;

    // Loads `file` in the viewer font of `settings` and asks for the window
    // to be shown. A file that cannot be read is reported and the window is
    // not shown.
    bool show(const std::filesystem::path& file, std::string windowCaption, const Settings& settings, Operator& op);
    // " Font ": the font the operator chose in the font dialog (preset with
    // the settings) becomes the text's font and the settings'.
    void fontChosen(const std::string& name, int size, Settings& settings);
};

}  // namespace tavolk
