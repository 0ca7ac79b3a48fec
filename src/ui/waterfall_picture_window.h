#pragma once
// "From picture to waterfall..." (TForm10): Open, Paste, Close, Help, the
// picture at 185/130 with its reference lines, the level display, the two
// sliders with their coloured labels, "AGC reference lines", the mode group,
// "If OK,  create !" with "Please wait..." and the progress bar. The core
// window decides; this draws it and runs its timers: the 100 ms adjust after
// a load, Timer2's 200 ms polls for the chirp tool, and an idle timer that
// hands the Tessaro synthesis one slice at a time, so the station keeps
// receiving while a picture is made.
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include "ui/model_window.h"
#include "waterfall/waterfall_picture_window.h"

namespace tavolk {

class LevelDisplay;

class WaterfallPictureDialog : public ModelWindow {
    Q_OBJECT
public:
    WaterfallPictureDialog(waterfall::WaterfallPictureWindow& window, QWidget* parent);

protected:
    void draw() override;
    void closedByOperator() override;

private:
    void drawPicture();
    waterfall::WaterfallPictureWindow& m_window;
    QToolButton* m_paste = nullptr;
    QToolButton* m_close = nullptr;
    QToolButton* m_create = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_picture = nullptr;
    LevelDisplay* m_levels = nullptr;
    QSlider* m_contrast = nullptr;
    QSlider* m_brightness = nullptr;
    QLabel* m_contrastLabel = nullptr;
    QLabel* m_brightnessLabel = nullptr;
    QCheckBox* m_referenceLines = nullptr;
    QRadioButton* m_tessaro = nullptr;
    QRadioButton* m_chirpPix = nullptr;
    QLabel* m_pleaseWait = nullptr;
    QProgressBar* m_progress = nullptr;
    // What the last creation made.
    QLabel* m_made = nullptr;
    QTimer m_adjust;  // Timer1
    QTimer m_poll;    // Timer2
    QTimer m_slices;
    bool m_hourglass = false;
};

}  // namespace tavolk
