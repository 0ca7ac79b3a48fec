#pragma once
// The help viewer window (TForm3, "TAVOLK  text file viewer"): a read-only
// text shown in a fixed font with both scroll bars and no line wrapping. The
// core loads it; the shell shows it whenever `shown` moves on.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/operator.h"

namespace tavolk {

struct HelpViewer {
    std::string caption = "TAVOLK  text file viewer";
    std::string fontName = "Courier";
    std::vector<std::string> lines;
    unsigned shown = 0;  // counts the requests to show the window

    // Loads `file` and asks for the window to be shown. A file that cannot be
    // read is reported and the window is not shown.
    bool show(const std::filesystem::path& file, std::string windowCaption, std::string font, Operator& op);
};

}  // namespace tavolk
