/*
 * Window for a PictureViewer model, with a PictureViewWidget filling it without margins. draw()
 * sizes the window for the viewer's mode: fixed to the picture in true size, or resizable and set
 * to the viewer's stored client size in sizeable mode. Left clicks and the context menu pass mode
 * changes to the viewer. Resizes made by the operator report the new size back to it. m_applying
 * keeps the window's own resizes from being reported as the operator's.
 */
#include "ui/picture_viewer_window.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QVBoxLayout>

#include "ui/picture_view_widget.h"

namespace tavolk {

PictureViewerWindow::PictureViewerWindow(PictureViewer& viewer, std::function<void()> copy, QWidget* parent)
    : ModelWindow(viewer, parent, Qt::Window), m_viewer(viewer), m_copy(std::move(copy)),
      m_picture(new PictureViewWidget(viewer.view, this)) {
    setMinimumSize(PictureViewer::kMinWidth, PictureViewer::kMinHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture);
    m_picture->setBackground(palette().color(QPalette::Window));  // the window's own, around a picture
    // "Sizeable": the picture in the middle of the window.
    m_picture->setCentred(true);
    connect(m_picture, &PictureViewWidget::clicked, this, [this](Qt::MouseButton b) {
        // Only the left button toggles the mode; the right button reaches contextMenuEvent
        // instead.
        if (b != Qt::LeftButton) return;
        m_viewer.toggleTrueSize();
    });
}

void PictureViewerWindow::draw() {
    // Set before the resizes below, so that resizeEvent does not pass them to the viewer as
    // resizes made by the operator.
    m_applying = true;
    m_picture->refresh();
    const auto& pic = m_viewer.view.picture;
    if (m_viewer.mode == PictureViewer::Mode::TrueSize) {
        const QSize s =
            pic ? QSize(pic->width, pic->height) : QSize(PictureViewer::kMinWidth, PictureViewer::kMinHeight);
        // expandedTo keeps each side at least at the minimum, so a picture narrower than the
        // minimum still gets a window of minimum width. setFixedSize sets equal minimum and
        // maximum sizes, which is why the sizeable branch resets both bounds before resizing.
        setFixedSize(s.expandedTo(QSize(PictureViewer::kMinWidth, PictureViewer::kMinHeight)));
        m_picture->setCursor(Qt::PointingHandCursor);
    } else {
        setMinimumSize(PictureViewer::kMinWidth, PictureViewer::kMinHeight);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(m_viewer.clientWidth, m_viewer.clientHeight);
        m_picture->setCursor(Qt::SizeAllCursor);
    }
    m_picture->setToolTip(QString::fromStdString(m_viewer.hint()));
    m_applying = false;
}

void PictureViewerWindow::resizeEvent(QResizeEvent* e) {
    ModelWindow::resizeEvent(e);
    // Only sizeable mode records the size; in true size the window is fixed by draw().
    if (m_applying || m_viewer.mode != PictureViewer::Mode::Sizeable) return;
    m_viewer.resized(width(), height());
}

void PictureViewerWindow::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    QAction* trueSize = menu.addAction(QStringLiteral("True size"));
    QAction* sizeable = menu.addAction(QStringLiteral("Sizeable"));
    trueSize->setCheckable(true);
    sizeable->setCheckable(true);
    trueSize->setChecked(m_viewer.mode == PictureViewer::Mode::TrueSize);
    sizeable->setChecked(m_viewer.mode == PictureViewer::Mode::Sizeable);
    menu.addSeparator();
    QAction* copy = menu.addAction(QStringLiteral("Copy"));
    // exec blocks until the menu closes and returns null when it is dismissed, which matches none
    // of the actions.
    QAction* chosen = menu.exec(e->globalPos());
    if (chosen == trueSize) m_viewer.showTrueSize();
    if (chosen == sizeable) m_viewer.showSizeable();
    // An empty copy function makes the "Copy" item do nothing.
    if (chosen == copy && m_copy) m_copy();
}

}  // namespace tavolk
