#pragma once
// "Image adjust" (TForm11): the contrast, brightness and saturation sliders,
// "Soften", "Sharpen", "Undo" and "OK", on the converter's picture.
#include "ui/model_window.h"

class QLabel;
class QSlider;

namespace tavolk {

namespace convert {
class ImageAdjustWindow;
}

class ImageAdjustDialog : public ModelWindow {
    Q_OBJECT
public:
    ImageAdjustDialog(convert::ImageAdjustWindow& adjust, QWidget* parent);

protected:
    void draw() override;
    void closedByOperator() override;

private:
    void slidersMoved();

    convert::ImageAdjustWindow& m_a;
    QSlider* m_contrast = nullptr;
    QSlider* m_brightness = nullptr;
    QSlider* m_saturation = nullptr;
    // Each slider's value beside it.
    QLabel* m_contrastValue = nullptr;
    QLabel* m_brightnessValue = nullptr;
    QLabel* m_saturationValue = nullptr;
};

}  // namespace tavolk
