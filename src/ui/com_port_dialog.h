#pragma once
// "Select Com Port:" (TForm12): the serial ports present, "Disabled", OK and
// Cancel. Every change goes straight to the station's port setup.
#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace tavolk {

class ComPortSetup;

class ComPortDialog : public QDialog {
    Q_OBJECT
public:
    ComPortDialog(ComPortSetup& setup, QWidget* parent);
    // Shows the dialog as the menu's first item does; returns when it closes.
    void run();

protected:
    void reject() override;

private:
    void showState();

    ComPortSetup& m_setup;
    QListWidget* m_list;
    QCheckBox* m_disabled;
    QPushButton* m_ok;
    bool m_updating = false;
};

}  // namespace tavolk
