#include "text/text_viewer.h"

#include <fstream>

namespace tavolk {

bool TextViewer::show(const std::filesystem::path& file, std::string windowCaption, const Settings& settings,
                      Operator& op) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        op.error("Cannot open file \"" + file.string() + "\".");
        return false;
    }
    m_lines.clear();
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        m_lines.push_back(std::move(line));
    }
    retitle(std::move(windowCaption));
    m_fontName = settings.ViewerFontName;
    m_fontSize = settings.ViewerFontSize;
    showWindow();
    return true;
}

void TextViewer::fontChosen(const std::string& name, int size, Settings& settings) {
    m_fontName = settings.ViewerFontName = name;
    m_fontSize = settings.ViewerFontSize = size;
    changed();
}

}  // namespace tavolk
