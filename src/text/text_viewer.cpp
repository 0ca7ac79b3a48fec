/*
 * Loads a text file into the viewer's lines after converting it to UTF-8, and keeps the viewer
 * font and the settings' font in step in both directions.
 */
#include "text/text_viewer.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "text/text_encoding.h"

namespace tavolk {

bool TextViewer::show(const std::filesystem::path& file, std::string windowCaption, const Settings& settings,
                      Operator& op) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        op.error("Cannot open file \"" + file.string() + "\".");
        return false;
    }
    // Texts from the air may be Windows-1252: the whole file decides.
    const std::string text =
        textAsUtf8(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    m_lines.clear();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Lines split on '\n' lose a trailing '\r' from CRLF files, and a last line without a
        // final newline still counts.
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
    // Each chained assignment writes the settings first and then copies that same value into the
    // window's font.
    m_fontName = settings.ViewerFontName = name;
    m_fontSize = settings.ViewerFontSize = size;
    changed();
}

}  // namespace tavolk
