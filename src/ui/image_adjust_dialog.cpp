/*
 * A dialog of three sliders and four buttons that drives the image adjust model. Moving any slider
 * sends all three values to the model in one call. Each button calls one of the model's click
 * methods. Draw puts the model's slider values back into the sliders and their number labels. A
 * wait cursor is shown around every call into the model.
 */
#include "ui/image_adjust_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "convert/jp2_converter.h"

namespace tavolk {

ImageAdjustDialog::ImageAdjustDialog(convert::ImageAdjustWindow& adjust, QWidget* parent)
    : ModelWindow(adjust, parent, Qt::Window), m_a(adjust) {
    auto* grid = new QGridLayout(this);
    // Adds one row: the caption, a slider spanning columns 1 to 3, and a right-aligned number
    // label wide enough for four digits. It returns the slider and hands the label back through
    // value.
    auto slider = [&](int row, const char* caption, int low, int high, QLabel*& value) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        auto* s = new QSlider(Qt::Horizontal, this);
        s->setRange(low, high);
        s->setMinimumWidth(220);
        grid->addWidget(s, row, 1, 1, 3);
        value = new QLabel(this);
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(value, row, 4);
        connect(s, &QSlider::valueChanged, value, [value](int v) { value->setNum(v); });
        // Every value change, whether from a drag, a key or setValue, reaches the model unless the
        // slider's signals are blocked.
        connect(s, &QSlider::valueChanged, this, [this] { slidersMoved(); });
        return s;
    };
    m_contrast = slider(0, "Contrast", 20, 184, m_contrastValue);
    m_brightness = slider(1, "Brightness", 15, 240, m_brightnessValue);
    m_saturation = slider(2, "Saturation", 0, 200, m_saturationValue);
    auto button = [&](int column, const char* caption, void (convert::ImageAdjustWindow::*run)()) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        grid->addWidget(b, 3, column);
        // run points to a member function of the model and is called on m_a, between pushing and
        // popping the wait cursor.
        connect(b, &QPushButton::clicked, this, [this, run] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            (m_a.*run)();
            QApplication::restoreOverrideCursor();
        });
    };
    button(0, "Soften", &convert::ImageAdjustWindow::softenClick);
    button(1, "Sharpen", &convert::ImageAdjustWindow::sharpenClick);
    button(2, "Undo", &convert::ImageAdjustWindow::undoClick);
    button(3, "OK", &convert::ImageAdjustWindow::okClick);
    // The size is fixed at the layout's preferred size, once all three rows and the buttons are
    // in.
    setFixedSize(sizeHint());
}

void ImageAdjustDialog::slidersMoved() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_a.slidersChange(m_contrast->value(), m_brightness->value(), m_saturation->value());
    QApplication::restoreOverrideCursor();
}

void ImageAdjustDialog::draw() {
    // Blocking stops setValue from firing slidersMoved, which would send the model's own values
    // straight back to it. Because the blocked sliders no longer update their number labels, the
    // labels are set directly below.
    const QSignalBlocker c(m_contrast), b(m_brightness), s(m_saturation);
    m_contrast->setValue(m_a.contrastSlider());
    m_brightness->setValue(m_a.brightnessSlider());
    m_saturation->setValue(m_a.saturationSlider());
    m_contrastValue->setNum(m_a.contrastSlider());
    m_brightnessValue->setNum(m_a.brightnessSlider());
    m_saturationValue->setNum(m_a.saturationSlider());
}

void ImageAdjustDialog::closedByOperator() {
    // FormClose is called only while the model still counts as visible, so a model that is already
    // hidden is not closed again.
    if (m_a.visible()) m_a.FormClose();
}

}  // namespace tavolk
