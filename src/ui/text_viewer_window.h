#pragma once
// The text viewer window (TForm7, "TAVOLK  Text viewer"): the core's text,
// read-only, with word wrap and both scroll bars, in the viewer font; its
// " Font " menu sets that font and the settings with it.
#include "model/settings.h"
#include "text/text_viewer.h"
#include "ui/model_window.h"

class QPlainTextEdit;

namespace tavolk {

class TextViewerWindow : public ModelWindow {
    Q_OBJECT
public:
    TextViewerWindow(TextViewer& viewer, Settings& settings, QWidget* parent = nullptr);

protected:
    void draw() override;

private:
    TextViewer& m_viewer;
    Settings& m_settings;
    QPlainTextEdit* m_text;
    unsigned m_loaded = 0;  // the show request whose text is in the box
};

}  // namespace tavolk
