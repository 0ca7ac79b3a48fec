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
    lines.clear();
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    caption = std::move(windowCaption);
    fontName = settings.ViewerFontName;
    fontSize = settings.ViewerFontSize;
    ++shown;
    return true;
}

void TextViewer::fontChosen(const std::string& name, int size, Settings& settings) {
    fontName = settings.ViewerFontName = name;
    fontSize = settings.ViewerFontSize = size;
}

}  // namespace tavolk
