#include "rx/help_viewer.h"

#include <fstream>

#include "tools/file_ops.h"

namespace tavolk {

bool HelpViewer::show(const std::filesystem::path& file, std::string windowCaption, std::string font, Operator& op) {
    std::ifstream probe(file, std::ios::binary);
    if (!probe) {
        op.error("Cannot open file \"" + file.string() + "\".");
        return false;
    }
    probe.close();
    m_lines = readTextLines(file);
    retitle(std::move(windowCaption));
    m_fontName = std::move(font);
    showWindow();
    return true;
}

}  // namespace tavolk
