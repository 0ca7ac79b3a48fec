#pragma once
// "BBR  Bad Block Report" (TForm19): the report files of "corrupt-#1", a click
// on one sends it as the request; Cancel and "Delete ALL !".
#include "ui/model_window.h"

class QLabel;
class QListWidget;

namespace tavolk {

class BadBlockReport;

class ReportChooserWindow : public ModelWindow {
    Q_OBJECT
public:
    ReportChooserWindow(BadBlockReport& bbr, QWidget* parent);

protected:
    void draw() override;
    // Closing the window, or Escape, is Cancel.
    void closedByOperator() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    BadBlockReport& m_bbr;
    QListWidget* m_list;
    QLabel* m_prompt;
    QLabel* m_autoSend;
};

}  // namespace tavolk
