#pragma once
// The help viewer window (TForm3): a read-only text in a fixed font with both
// scroll bars and no line wrapping, drawn from the core's HelpViewer. Its
// "Font" item changes the font until the program ends.
#include "rx/help_viewer.h"
#include "ui/model_window.h"

class QPlainTextEdit;

namespace tavolk {

class HelpViewerWindow : public ModelWindow {
    Q_OBJECT
public:
    explicit HelpViewerWindow(HelpViewer& viewer, QWidget* parent = nullptr);

    QString text() const;

protected:
    void draw() override;

private:
    HelpViewer& m_viewer;
    QPlainTextEdit* m_text = nullptr;
    unsigned m_loaded = 0;  // the show request whose text is in the box
    bool m_fontChosen = false;
};

}  // namespace tavolk
