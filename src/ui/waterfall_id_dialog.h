#pragma once
// "  Waterfall  ID -  CALL" (Tformid): the call-sign box, its preview cell
// and "If OK, Create !". The core window decides; this draws it.
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include "platform/text_renderer.h"
#include "waterfall/waterfall_id_window.h"

namespace tavolk {

class WaterfallIdDialog : public QWidget {
    Q_OBJECT
public:
    WaterfallIdDialog(waterfall::WaterfallIdWindow& window, TextRenderer& renderer, QWidget* parent);
    void sync();

signals:
    void changed();  // the main window's caption and Call button follow

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void drawPreview();

    waterfall::WaterfallIdWindow& m_window;
    TextRenderer& m_renderer;
    QLabel* m_top = nullptr;
    QLineEdit* m_edit = nullptr;
    QLabel* m_preview = nullptr;
    bool m_syncing = false;
};

}  // namespace tavolk
