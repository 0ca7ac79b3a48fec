#pragma once
// The picture viewer window (TViewform): true size with the window fitted to
// the picture, or sizeable with the picture scaled into it. A click on the
// picture switches; the right-click menu has both modes and "Copy".
#include <QWidget>

#include <functional>

#include "imaging/picture_viewer.h"

namespace tavolk {

class PictureViewWidget;

class PictureViewerWindow : public QWidget {
    Q_OBJECT
public:
    // `copy` is the menu's "Copy": the picture to the clipboard.
    PictureViewerWindow(PictureViewer& viewer, std::function<void()> copy, QWidget* parent = nullptr);
    // Shows the window when the core asked for it since the last call, and
    // brings the picture, the caption and the size up to date.
    void sync();

protected:
    void resizeEvent(QResizeEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    void apply();
    PictureViewer& m_viewer;
    std::function<void()> m_copy;
    PictureViewWidget* m_picture;
    unsigned m_shown = 0;
    unsigned m_closed = 0;
    bool m_applying = false;
};

}  // namespace tavolk
