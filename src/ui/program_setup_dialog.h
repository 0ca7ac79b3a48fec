#pragma once
// "TAVOLK   Setup for external programs" (TForm14): the name and path of one
// launcher of the "Program" menu and whether it suspends the station. Drawn
// from the station's launcher setup; every edit and click goes straight to it.
// Modal: the main window waits while it is open.
#include "ui/model_window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavolk {

class ProgramLaunchers;

class ProgramSetupDialog : public ModelWindow {
    Q_OBJECT
public:
    ProgramSetupDialog(ProgramLaunchers& launchers, QWidget* parent);

protected:
    void draw() override;
    // Closing the window, or Escape, is Cancel.
    void closedByOperator() override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    ProgramLaunchers& m_launchers;
    QGroupBox* m_group;
    QLineEdit* m_edit1;
    QLineEdit* m_edit2;
    QLabel* m_pathLabel;
    QCheckBox* m_cbsus;
    QPushButton* m_search;
    bool m_updating = false;
};

}  // namespace tavolk
