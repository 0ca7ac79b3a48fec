#pragma once
// "TAVOLK WebCam" (TfrmCam): the menu "&Settings  " with "Video &Format" and
// "Video &Source", "&Capture", and the video panel the window fits around,
// where the camera's newest frame is drawn scaled every 100 ms. Drawn from
// convert::WebcamCapture.
#include "ui/model_window.h"

class QLabel;
class QTimer;

namespace tavolk {

namespace convert {
class WebcamCapture;
}
class VideoPanel;

class WebcamWindow final : public ModelWindow {
    Q_OBJECT
public:
    WebcamWindow(convert::WebcamCapture& capture, QWidget* parent);

    // "Open WebCam" of the main window and of the converter: the hourglass
    // while the camera starts.
    void openCamera();
    // What the preview shows now (for tests and screenshots).
    QImage previewImage() const;

protected:
    void draw() override;
    void closedByOperator() override;

private:
    void refreshPreview();

    convert::WebcamCapture& m_c;
    VideoPanel* m_panel = nullptr;
    QLabel* m_camera = nullptr;
    QTimer* m_preview = nullptr;
};

}  // namespace tavolk
