#pragma once
// The picture viewer window (TViewform): one picture at true size, the
// window fitted to it, or scaled into a window the operator sizes. Owns the
// viewer's picture, title and mode; the shell shows the window whenever
// `shown` moves on and sizes it from `mode` and the picture.
#include <filesystem>
#include <string>

#include "imaging/picture_files.h"
#include "imaging/picture_view.h"
#include "platform/clipboard.h"
#include "platform/operator.h"

namespace tavolk {

class PictureViewer {
public:
    enum class Mode { TrueSize, Sizeable };

    // Loads `file` into the picture. A file that cannot be loaded: the
    // codec layer's message to the operator (unless `quiet`), and false.
    bool loadFile(const std::filesystem::path& file, const PictureFiles& files, Operator& op, bool quiet = false);
    void showWindow();  // FormShow: applies the current mode again
    void closeWindow() { ++closed; }

    // The right-click menu and a click on the picture.
    void TrueSize1Click() { setMode(Mode::TrueSize); }
    void Sizeable1Click() { setMode(Mode::Sizeable); }
    void ImageClick() { setMode(mode == Mode::TrueSize ? Mode::Sizeable : Mode::TrueSize); }
    void resized(int clientWidth, int clientHeight);
    void Copy1Click(Clipboard& clipboard) const;

    std::string caption() const;
    std::string hint() const;
    bool handCursor() const { return mode == Mode::TrueSize; }  // otherwise the move cursor

    std::string title = " ";          // set by every caller before showing
    Mode mode = Mode::TrueSize;
    int clientWidth = 320;            // the sizeable window's picture area
    int clientHeight = 240;
    PictureView view;
    unsigned shown = 0;               // counts the requests to show the window
    unsigned closed = 0;              // and those to close it

    static constexpr const char* kFormCaption = "TAVOLK  picture viewer";
    static constexpr int kMinWidth = 150, kMinHeight = 50;

private:
    void setMode(Mode m);
    std::string m_caption = kFormCaption;
};

}  // namespace tavolk
