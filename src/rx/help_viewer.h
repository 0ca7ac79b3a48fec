#pragma once
// The help viewer window (TForm3, "TAVOLK  text file viewer"): a read-only
// text shown in a fixed font with both scroll bars and no line wrapping. The
// core loads it and asks for the window; the shell draws it.
#include <filesystem>
#include <string>
#include <vector>

#include "model/window_model.h"
#include "platform/operator.h"

namespace tavolk {

class HelpViewer : public WindowModel {
public:
    static constexpr const char* kCaption = "TAVOLK  text file viewer";

    HelpViewer() : WindowModel(kCaption) {}

    // Loads `file` and asks for the window to be shown. A file that cannot be
    // read is reported and the window is not shown.
    bool show(const std::filesystem::path& file, std::string windowCaption, std::string font, Operator& op);

    const std::string& fontName() const { return m_fontName; }
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    std::string m_fontName = "Courier";
    std::vector<std::string> m_lines;
};

}  // namespace tavolk
