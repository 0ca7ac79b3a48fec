#pragma once
// The text viewer window (TForm7, "TAVOLK  Text viewer"): the core's text,
// read-only, with word wrap and both scroll bars, in the viewer font; its
// " Font " menu sets that font and the settings with it.
#include <QWidget>

#include "app/settings.h"
#include "text/text_viewer.h"

class QPlainTextEdit;

namespace tavolk {

class TextViewerWindow : public QWidget {
    Q_OBJECT
public:
    TextViewerWindow(TextViewer& viewer, Settings& settings, QWidget* parent = nullptr);
    void sync();  // shows the window when the core asked for it since the last call

private:
    void applyFont();
    TextViewer& m_viewer;
    Settings& m_settings;
    QPlainTextEdit* m_text;
    unsigned m_shown = 0;
};

}  // namespace tavolk
