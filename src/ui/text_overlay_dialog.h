#pragma once
// "Add text to picture" (TForm8): the text, the font and colour buttons, the
// style group, the size slider (the stamp follows 300 ms after the last
// move), the stamp's preview, "Apply" and "Undo". It stays above the other
// windows; a click on the converter's picture stamps the text.
#include <QWidget>

#include "ui/model_window.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;

namespace tavolk {

namespace convert {
class TextOverlayWindow;
}

class TextOverlayDialog : public ModelWindow {
    Q_OBJECT
public:
    TextOverlayDialog(convert::TextOverlayWindow& overlay, QWidget* parent);

    QTimer* sizeTimer() const { return m_sizeTimer; }

protected:
    void draw() override;
    void closedByOperator() override;
    bool event(QEvent* e) override;

private:
    void chooseFont();

    convert::TextOverlayWindow& m_o;
    QLineEdit* m_text = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_undo = nullptr;
    QButtonGroup* m_styles = nullptr;
    QSlider* m_size = nullptr;
    QTimer* m_sizeTimer = nullptr;
    QWidget* m_preview = nullptr;
};

}  // namespace tavolk
