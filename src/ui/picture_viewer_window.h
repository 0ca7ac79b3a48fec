#pragma once
// The picture viewer window (TViewform): true size with the window fitted to
// the picture, or sizeable with the picture scaled into it. A click on the
// picture switches; the right-click menu has both modes and "Copy".
#include <functional>

#include "imaging/picture_viewer.h"
#include "ui/model_window.h"

namespace tavolk {

class PictureViewWidget;

class PictureViewerWindow : public ModelWindow {
    Q_OBJECT
public:
    // `copy` is the menu's "Copy": the picture to the clipboard.
    PictureViewerWindow(PictureViewer& viewer, std::function<void()> copy, QWidget* parent = nullptr);

protected:
    // The picture, and the window sized for the mode.
    void draw() override;
    void resizeEvent(QResizeEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    PictureViewer& m_viewer;
    std::function<void()> m_copy;
    PictureViewWidget* m_picture;
    bool m_applying = false;
};

}  // namespace tavolk
