#pragma once
// The scanner's window under "TWAIN Acquire": the chosen device, its
// resolution, mode and area, Scan, a progress bar while the scan runs on the
// window's worker thread, and Cancel. Drawn from convert::ScannerCapture.
#include "ui/model_window.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tavolk {

namespace convert {
class ScannerCapture;
}
class BackgroundQueue;

class ScannerWindow final : public ModelWindow {
    Q_OBJECT
public:
    ScannerWindow(convert::ScannerCapture& capture, QWidget* parent);
    ~ScannerWindow() override;

protected:
    void draw() override;
    void closedByOperator() override;

private:
    convert::ScannerCapture& m_c;
    BackgroundQueue* m_background = nullptr;
    QLabel* m_device = nullptr;
    QComboBox* m_resolution = nullptr;
    QComboBox* m_mode = nullptr;
    QComboBox* m_area = nullptr;
    QPushButton* m_scan = nullptr;
    QPushButton* m_cancel = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_tick = nullptr;
};

}  // namespace tavolk
