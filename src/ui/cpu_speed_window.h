#pragma once
// " TAVOLK   CPU speed info" (TForm16): draws the CPU speed model; the model
// decides every figure.
#include "ui/model_window.h"

class QLabel;

namespace tavolk {

class CpuSpeedInfo;

class CpuSpeedWindow : public ModelWindow {
    Q_OBJECT
public:
    CpuSpeedWindow(CpuSpeedInfo& info, QWidget* parent);

protected:
    void draw() override;
    void changeEvent(QEvent* e) override;

private:
    CpuSpeedInfo& m_info;
    QLabel* m_clock;
    QLabel* m_memory;
    QLabel* m_coding;
    QLabel* m_decoding;
};

}  // namespace tavolk
