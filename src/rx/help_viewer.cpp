#include "rx/help_viewer.h"

#include <fstream>

#include "text/text_encoding.h"
#include "tools/file_ops.h"

namespace tavolk {

bool HelpViewer::show(const std::filesystem::path& file, std::string windowCaption, std::string font, Operator& op) {
    std::ifstream probe(file, std::ios::binary);
    if (!probe) {
        op.error("Cannot open file \"" + file.string() + "\".");
        return false;
    }
    probe.close();
    m_lines.clear();
    // Help texts are UTF-8; a log or a text from elsewhere may be Windows-1252.
    for (const std::string& line : readTextLines(file)) m_lines.push_back(textAsUtf8(line));
    retitle(std::move(windowCaption));
    m_fontName = std::move(font);
    showWindow();
    return true;
}

}  // namespace tavolk
