#pragma once
// "Select Com Port:" (TForm12): the serial ports present, "Disabled", OK and
// Cancel. Drawn from the port setup's window model; every choice goes straight
// to the port setup. Modal: the main window waits while it is open.
#include "ui/model_window.h"

class QCheckBox;
class QListWidget;
class QPushButton;

namespace tavolk {

class ComPortSetup;

class ComPortDialog : public ModelWindow {
    Q_OBJECT
public:
    ComPortDialog(ComPortSetup& setup, QWidget* parent);

protected:
    void draw() override;
    // Closing the window, or Escape, is Cancel.
    void closedByOperator() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    ComPortSetup& m_setup;
    QListWidget* m_list;
    QCheckBox* m_disabled;
    QPushButton* m_ok;
    bool m_updating = false;
};

}  // namespace tavolk
