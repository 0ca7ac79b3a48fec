#pragma once
// The picture viewer window (TViewform): one picture at true size, the
// window fitted to it, or scaled into a window the operator sizes. Owns the
// viewer's picture, title and mode; the shell draws the window and sizes it
// from `mode` and the picture.
#include <filesystem>
#include <string>

#include "imaging/picture_files.h"
#include "imaging/picture_view.h"
#include "model/window_model.h"
#include "platform/clipboard.h"
#include "platform/operator.h"

namespace tavolk {

class PictureViewer : public WindowModel {
public:
    enum class Mode { TrueSize, Sizeable };

    // Shown from its creation on, until the main window's first activation
    // closes it while it holds no picture.
    PictureViewer() : WindowModel(kFormCaption, true) {}

    // Loads `file` into the picture. A file that cannot be loaded: the
    // codec layer's message to the operator (unless `quiet`), and false.
    bool loadFile(const std::filesystem::path& file, const PictureFiles& files, Operator& op, bool quiet = false);
    // A picture another view shows already, shared rather than decoded again.
    void showShared(std::shared_ptr<const Bitmap> picture);
    // A request to show the window; FormShow applies the current mode again.
    void showWindow();

    // The right-click menu and a click on the picture.
    void showTrueSize() { changeMode(Mode::TrueSize); }                                              // TrueSize1Click
    void showSizeable() { changeMode(Mode::Sizeable); }                                              // Sizeable1Click
    void toggleTrueSize() { changeMode(mode == Mode::TrueSize ? Mode::Sizeable : Mode::TrueSize); }  // ImageClick
    void resized(int clientWidth, int clientHeight);
    void copyToClipboard(Clipboard& clipboard) const;  // Copy1Click

    std::string hint() const;
    bool handCursor() const { return mode == Mode::TrueSize; }  // otherwise the move cursor

    std::string title = " ";  // set by every caller before showing
    Mode mode = Mode::TrueSize;
    int clientWidth = 320;  // the sizeable window's picture area
    int clientHeight = 240;
    PictureView view;

    static constexpr const char* kFormCaption = "TAVOLK  picture viewer";
    static constexpr int kMinWidth = 150, kMinHeight = 50;

private:
    void setMode(Mode m);  // told by its caller
    void changeMode(Mode m) {
        setMode(m);
        changed();
    }
};

}  // namespace tavolk
