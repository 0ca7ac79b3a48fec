#pragma once
// "BBR  Bad Block Report" (TForm19): the report files of "corrupt-#1", a click
// on one sends it as the request; Cancel and "Delete ALL !".
#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;

namespace tavolk {

class BadBlockReport;

class ReportChooserWindow : public QDialog {
    Q_OBJECT
public:
    ReportChooserWindow(BadBlockReport& bbr, QWidget* parent);
    void sync();
    std::function<void()> changed;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void clicked(const std::function<void()>& action);

    BadBlockReport& m_bbr;
    QListWidget* m_list;
    QLabel* m_prompt;
    QLabel* m_autoSend;
    unsigned m_revision = ~0u;
};

}  // namespace tavolk
