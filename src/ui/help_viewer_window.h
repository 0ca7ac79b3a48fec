#pragma once
// The help viewer window (TForm3): a read-only text in a fixed font with both
// scroll bars and no line wrapping, filled from the core's HelpViewer. Its
// "Font" item changes the font until the program ends.
#include <QMainWindow>

#include "rx/help_viewer.h"

class QPlainTextEdit;

namespace tavolk {

class HelpViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpViewerWindow(QWidget* parent = nullptr);

    // Loads the viewer's text, caption and font, and shows the window.
    void showViewer(const HelpViewer& viewer);
    QString text() const;

private:
    QPlainTextEdit* m_text = nullptr;
    bool m_fontChosen = false;
};

}  // namespace tavolk
