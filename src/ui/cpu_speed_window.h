#pragma once
// " TAVOLK   CPU speed info" (TForm16): draws the CPU speed model; the model
// decides every figure.
#include <QWidget>

class QLabel;

namespace tavolk {

class CpuSpeedInfo;

class CpuSpeedWindow : public QWidget {
    Q_OBJECT
public:
    CpuSpeedWindow(CpuSpeedInfo& info, QWidget* parent);
    // Shows or hides the window as the model says and redraws its figures.
    void sync();

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    CpuSpeedInfo& m_info;
    QLabel* m_clock;
    QLabel* m_memory;
    QLabel* m_coding;
    QLabel* m_decoding;
};

}  // namespace tavolk
