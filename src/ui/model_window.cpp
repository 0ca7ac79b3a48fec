#include "ui/model_window.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QScreen>

#include <algorithm>

#include "model/window_model.h"

namespace tavolk {

ModelWindow::ModelWindow(WindowModel& model, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_model(model) {
    m_model.onChanged([this] { sync(); });
    setWindowTitle(QString::fromLocal8Bit(m_model.caption().c_str()));
}

ModelWindow::~ModelWindow() { m_model.onChanged(nullptr); }

// Captions may carry file names, which are in the local encoding.
void ModelWindow::sync() {
    // A change made while drawing (a close from inside a handler) comes back here.
    if (m_syncing) return;
    m_syncing = true;
    const QString caption = QString::fromLocal8Bit(m_model.caption().c_str());
    if (windowTitle() != caption) setWindowTitle(caption);
    if (!m_drawn || m_model.revision() != m_drawnRevision) {
        m_drawn = true;
        m_drawnRevision = m_model.revision();
        draw();
    }
    if (m_model.visible()) {
        if (!isVisible()) {
            if (!m_placed) placeOnFirstShow();
            show();
        }
        if (m_model.showRequests() != m_shownRequests) {
            raise();
            activateWindow();
        }
    } else if (isVisible()) {
        hide();
    }
    m_shownRequests = m_model.showRequests();
    m_syncing = false;
}

// A window that was given no place of its own opens over the main window;
// every window opens whole on the screen.
void ModelWindow::placeOnFirstShow() {
    m_placed = true;
    if (!testAttribute(Qt::WA_Resized)) adjustSize();
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = owner ? owner->screen() : this->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect frame(pos(), size());
    if (!testAttribute(Qt::WA_Moved) && owner && owner->isVisible()) frame.moveCenter(owner->frameGeometry().center());
    frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width())));
    frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height())));
    move(frame.topLeft());
}

void ModelWindow::closedByOperator() { m_model.hideWindow(); }

void ModelWindow::closeEvent(QCloseEvent* e) {
    closedByOperator();
    QWidget::closeEvent(e);
}

void ModelWindow::widenForCaption() {
    // Title bars use a font a little larger and bolder than the window's, and
    // keep room for an icon and three buttons.
    QFont title = font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.2);
    const int text = QFontMetrics(title).horizontalAdvance(windowTitle());
    setMinimumWidth(std::max(minimumWidth(), text + 160));
}

}  // namespace tavolk
