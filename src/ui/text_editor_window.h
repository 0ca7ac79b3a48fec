#pragma once
// The text editor "TAVOLK   Enter or edit a text to transmit." (TForm6) and
// the about box " TAVOLK   About..." (TForm5), drawn from their core models.
#include "ui/model_window.h"

class QPlainTextEdit;
class QAction;

namespace tavolk {

class TextEditor;
class Station;

class TextEditorWindow : public ModelWindow {
    Q_OBJECT
public:
    TextEditorWindow(TextEditor& editor, QWidget* parent);
    QPlainTextEdit* memo() const { return m_memo; }

protected:
    void draw() override;
    void closedByOperator() override;

private:
    TextEditor& m_editor;
    QPlainTextEdit* m_memo;
    QAction* m_codify;
    unsigned m_textRevision = ~0u;
};

class AboutWindow : public ModelWindow {
    Q_OBJECT
public:
    AboutWindow(Station& station, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Station& m_station;
    QWidget* m_picture;
};

}  // namespace tavolk
