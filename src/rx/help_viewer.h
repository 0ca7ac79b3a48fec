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

// A help text of the station: the viewer's caption and the file in the
// install folder.
struct HelpText {
    const char* caption;
    const char* file;
};

namespace help {
inline constexpr HelpText kEnglish{"TAVOLK   Help", "Helpfile.txt"};
inline constexpr HelpText kPortuguese{"TAVOLK   Ajuda", "ajuda.txt"};
inline constexpr HelpText kFrench{"TAVOLK   Aide", "aide.txt"};
inline constexpr HelpText kConverter{"TAVOLK   JP2 converter help", "jp2chelp.txt"};
inline constexpr HelpText kSplit{"TAVOLK  Split file help", "splithlp.txt"};
inline constexpr HelpText kPictureToWaterfall{"TAVOLK    From picture to waterfall help", "tessaro.txt"};
inline constexpr HelpText kReadme{"TAVOLK", "readme.txt"};  // the about box's last line
inline constexpr const char* kFont = "Courier";
}  // namespace help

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
