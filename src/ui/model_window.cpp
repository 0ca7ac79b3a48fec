#include "ui/model_window.h"

#include <QCloseEvent>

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
        if (!isVisible()) show();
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

void ModelWindow::closedByOperator() { m_model.hideWindow(); }

void ModelWindow::closeEvent(QCloseEvent* e) {
    closedByOperator();
    QWidget::closeEvent(e);
}

}  // namespace tavolk
