#pragma once
// "TAVOLK   Setup for external programs" (TForm14): the name and path of one
// launcher of the "Program" menu and whether it suspends the station. Drawn
// from the station's launcher setup; every edit and click goes straight to it.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavolk {

class ProgramLaunchers;

class ProgramSetupDialog : public QDialog {
    Q_OBJECT
public:
    ProgramSetupDialog(ProgramLaunchers& launchers, QWidget* parent);
    // "Setup", "Program n": shows the dialog for slot n; returns when it closes.
    void run(int n);

protected:
    void reject() override;

private:
    void showState();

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
