#pragma once
// The one shell base of the station's windows: a Qt window drawn from its core
// WindowModel. It follows the model's visibility, caption and raise requests,
// redraws through draw() whenever the model changed, and tells the model when
// the operator closes the window. A window derives from it, builds its widgets
// in its constructor and fills draw(); it decides nothing itself.
// The window follows the model's one change notification itself until its
// owner subscribes in its place; the owner's redraw then syncs this window.
#include <QWidget>

namespace tavolk {

class WindowModel;

class ModelWindow : public QWidget {
    Q_OBJECT
public:
    ModelWindow(WindowModel& model, QWidget* parent, Qt::WindowFlags flags = Qt::Window);
    ~ModelWindow() override;

    // Brings the window up to date with its model; draws only when the model
    // changed since the last draw.
    void sync();
    WindowModel& model() const { return m_model; }

protected:
    // Draws the model's own state into the widgets.
    virtual void draw() {}
    // The operator closed the window: the model hides it. Override to run the
    // model's own close operation instead.
    virtual void closedByOperator();
    void closeEvent(QCloseEvent* e) override;
    // At least as wide as the caption needs beside the title bar's buttons,
    // so that a window manager does not cut it short.
    void widenForCaption();

private:
    void placeOnFirstShow();

    WindowModel& m_model;
    unsigned m_shownRequests = 0;
    unsigned m_drawnRevision = 0;
    bool m_drawn = false;
    bool m_syncing = false;
    bool m_placed = false;
};

}  // namespace tavolk
