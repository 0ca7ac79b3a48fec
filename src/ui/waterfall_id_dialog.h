#pragma once
// "  Waterfall  ID -  CALL" (Tformid): the call-sign box, its preview cell
// and "If OK, Create !". The core window decides; this draws it.
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "platform/text_renderer.h"
#include "ui/model_window.h"
#include "waterfall/waterfall_id_window.h"

namespace tavolk {

class WaterfallIdDialog : public ModelWindow {
    Q_OBJECT
public:
    WaterfallIdDialog(waterfall::WaterfallIdWindow& window, TextRenderer& renderer, QWidget* parent);

protected:
    void draw() override;
    void closedByOperator() override;

private:
    void drawPreview();

    waterfall::WaterfallIdWindow& m_window;
    TextRenderer& m_renderer;
    QLabel* m_top = nullptr;
    QLineEdit* m_edit = nullptr;
    QLabel* m_preview = nullptr;
};

}  // namespace tavolk
