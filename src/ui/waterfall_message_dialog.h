#pragma once
// "TAVOLK     Create new waterfall message" (TForm4): four line boxes, their
// preview cells and "If OK , Create". The core window decides; this draws it.
#include <array>

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "ui/model_window.h"
#include "waterfall/waterfall_message_window.h"

namespace tavolk {

class WaterfallMessageDialog : public ModelWindow {
    Q_OBJECT
public:
    WaterfallMessageDialog(waterfall::WaterfallMessageWindow& window, QWidget* parent);

protected:
    void draw() override;
    void closedByOperator() override;

private:
    void drawPreview(int line);
    void setTitle(const std::string& text, ColourValue colour);

    waterfall::WaterfallMessageWindow& m_window;
    std::array<QLabel*, waterfall::kMessageLines> m_lineLabels{};
    std::array<QLineEdit*, waterfall::kMessageLines> m_edits{};
    std::array<QLabel*, waterfall::kMessageLines> m_previews{};
    QLabel* m_title = nullptr;
};

}  // namespace tavolk
