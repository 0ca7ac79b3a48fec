#pragma once
// The JP2 converter window (TForm2): its menus, the target size slider and
// its labels, the view headers, the zoom buttons, and one picture area that
// shows the working picture or the JP2 preview with the floating layer, the
// layer's dotted outline and the selection rectangle painted over it (never
// into the picture). The mouse goes to the model in window coordinates, the
// picture's corner at the model's `origin`. Reading and encoding run on a
// worker thread; while they do, the window repaints but takes no commands.
#include <string>
#include <vector>

#include "ui/model_window.h"

class QTimer;

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;
class QSlider;
class QToolButton;

namespace tavolk {

namespace convert {
class Jp2Converter;
}
class BackgroundQueue;

class ConverterWindow : public ModelWindow {
    Q_OBJECT
public:
    static constexpr int kSliderSettleMs = 300;
    ConverterWindow(convert::Jp2Converter& converter, QWidget* parent);
    ~ConverterWindow() override;

    // The scanner items, which the main window's twins forward to, and the camera's.
    QAction* selectTwainSource() const { return m_selectTwain; }
    QAction* twainAcquire() const { return m_twainAcquire; }
    QAction* openWebcam() const { return m_openWebcam; }
    // The worker the slow steps run on (tests wait for it to be idle).
    BackgroundQueue& background() const { return *m_background; }
    // The picture area, whose corner is the model's `origin`.
    QWidget* pictureArea() const;

    class Canvas;

protected:
    void draw() override;
    void closedByOperator() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QAction* addItem(QMenu* menu, const char* text, void (convert::Jp2Converter::*run)());
    QAction* addBarItem(QMenuBar* bar, const char* text, void (convert::Jp2Converter::*run)());

    convert::Jp2Converter& m_c;
    BackgroundQueue* m_background = nullptr;
    QWidget* m_controls = nullptr;
    QMenuBar* m_bar = nullptr;
    QSlider* m_slider = nullptr;
    // A key or a click moves the slider a step at a time: the picture is
    // encoded once the steps have rested, and the slider keeps its focus.
    QTimer* m_sliderSettle = nullptr;
    QLabel* m_targetSize = nullptr;
    QLabel* m_estimate = nullptr;
    QLabel* m_sourceHeader = nullptr;
    QLabel* m_jp2Header = nullptr;
    QLabel* m_zoomCaption = nullptr;
    QLabel* m_zoom = nullptr;
    QLabel* m_displayedSize = nullptr;
    QScrollArea* m_scroll = nullptr;
    Canvas* m_canvas = nullptr;
    QAction* m_selectTwain = nullptr;
    QAction* m_twainAcquire = nullptr;
    QAction* m_openWebcam = nullptr;
    QAction* m_codify = nullptr;
    QAction* m_split = nullptr;
    QAction* m_saveAs = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_select = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_crop = nullptr;
    QAction* m_pasteImage = nullptr;
    QAction* m_pasteLayer = nullptr;
    QAction* m_apply = nullptr;
    QAction* m_resizeToZoomed = nullptr;
    QAction* m_imageAdjust = nullptr;
    QAction* m_addText = nullptr;
    QAction* m_autoSave = nullptr;
    QAction* m_autoRename = nullptr;
    QAction* m_resize[4] = {};
    std::string m_loadedCaption;
    std::vector<QWidget*> m_commands;  // what takes no clicks while a picture is read or encoded
};

}  // namespace tavolk
