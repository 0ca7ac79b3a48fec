#pragma once
// "PTT = CAT (hamlib)": the rig model from hamlib's list with a search line
// over it, the port or host:port of rigctld, the speed, OK and Cancel. Drawn
// from the port setup's rig selector; every choice goes straight to the port
// setup. Modal: the main window waits while it is open.
#include "ui/model_window.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavolk {

class ComPortSetup;

class RigDialog : public ModelWindow {
    Q_OBJECT
public:
    RigDialog(ComPortSetup& setup, QWidget* parent);

protected:
    void draw() override;
    // Closing the window, or Escape, is Cancel.
    void closedByOperator() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    ComPortSetup& m_setup;
    QLineEdit* m_search;
    QListWidget* m_models;
    QLineEdit* m_port;
    QComboBox* m_speed;
    QPushButton* m_ok;
    bool m_updating = false;
};

}  // namespace tavolk
