/*
 * Shows the Jp2 converter model as a Qt window with menus, a control strip of slider, view headers
 * and zoom buttons, and a scrolling picture canvas. Every command calls a member of Jp2Converter.
 * draw() then copies the model's menus, labels and pictures back into the widgets, so the window
 * keeps almost no state of its own. Slow steps reach a BackgroundQueue through the model's
 * runAside hook, and their results come back on this thread. The canvas and the model share one
 * coordinate system, offset by the model's origin.
 */
#include "ui/converter_window.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "convert/jp2_converter.h"
#include "ui/background_queue.h"
#include "ui/picture_view_widget.h"
#include "ui/qt_operator.h"

namespace tavolk {

namespace {

using convert::Jp2Converter;

QString q(const std::string& s) { return QtOperator::toQt(s); }

// An empty bitmap gives a null image, which paintEvent skips. Rows of 24 bits are copied with
// bytes 0, 1 and 2 taken as red, green and blue. Every other depth goes to
// PictureViewWidget::toImage.
QImage toImage(const Bitmap& b) {
    if (b.empty()) return {};
    if (b.bitsPerPixel != 24) return PictureViewWidget::toImage(b);
    QImage image(b.width, b.height, QImage::Format_RGB32);
    for (int y = 0; y < b.height; ++y) {
        const std::uint8_t* in = b.row(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < b.width; ++x, in += 3) out[x] = qRgb(in[0], in[1], in[2]);
    }
    return image;
}

// Turns model coordinates into canvas coordinates by subtracting the origin. For example, with
// origin (0, 56) a rect at (10, 70) lands at (10, 14) on the canvas.
QRect toQt(convert::Rect r, convert::Point origin) {
    return QRect(r.left - origin.x, r.top - origin.y, r.width, r.height);
}

}  // namespace

// The picture area: its (0, 0) is the model's `origin`. It paints the view
// the model selected at the displayed size, and over it what the editor
// shows while it works: the floating layer with its dotted outline and the
// selection rectangle, both inverting what is under them on the screen only.
class ConverterWindow::Canvas : public QWidget {
public:
    Canvas(Jp2Converter& c, QWidget* parent) : QWidget(parent), m_c(c) {
        // Tracking delivers moves with no button held, so updateCursor runs as the mouse passes
        // over the layer or the picture. The widget counts as opaque because paintEvent fills its
        // whole rect first.
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Converts the working picture and the preview on every call. The layer is converted only when
    // the address of its pixel buffer differs from the one converted last.
    void refresh() {
        m_working = toImage(m_c.workingPicture());
        m_preview = toImage(m_c.jp2Preview());
        const convert::FloatingLayer& layer = m_c.layer();
        if (m_c.layerActive() && layer.bitmap.pixels.data() != m_layerShown) {
            m_layerShown = layer.bitmap.pixels.data();
            m_layer = toImage(layer.bitmap);
        }
        // Room for the picture at any zoom; the scroll area gives the rest of
        // the window and scroll bars when the picture is larger.
        const convert::Size d = m_c.displayedSize();
        // For example, a displayed size of 640 x 480 asks for at least 644 x 484. A zero size
        // still asks for 5 x 5.
        const QSize wanted(std::max(d.width, 1) + 4, std::max(d.height, 1) + 4);
        if (minimumSize() != wanted) setMinimumSize(wanted);
        // The model's busy state or view may have changed with the mouse at rest, so the cursor is
        // recomputed from where the mouse is now.
        updateCursor(mapFromGlobal(QCursor::pos()));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Active, QPalette::Dark));
        const convert::Point o = m_c.origin;
        const QRect picture = toQt(m_c.pictureRect(), o);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const bool source = m_c.selectedView() == Jp2Converter::View::Source;
        const QImage& shown = source ? m_working : m_preview;
        // Drawing into the picture rect scales the image to the displayed size, with smoothing.
        if (!shown.isNull()) p.drawImage(picture, shown);
        // The Jp2 view shows the preview alone, with no layer or selection over it.
        if (!source) return;
        if (m_c.layerActive() && !m_layer.isNull()) {
            const QRect at = toQt(m_c.layer().shown, o);
            p.drawImage(at, m_layer);
            // One pixel outside the layer, dotted, inverting the screen under it.
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            // XOR with white inverts the pixels under the pen, so the outline shows on any
            // picture.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.setPen(QPen(Qt::white, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            // With a 1-pixel pen Qt already draws the right and bottom edges one pixel past the
            // rect, so only the left and top edges are moved out.
            p.drawRect(at.adjusted(-1, -1, 0, 0));
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        const convert::Selection& s = m_c.selection();
        // Equal corners mean there is no selection, so nothing is drawn.
        if (s.start != s.end) {
            // An inverting pen two pixels wide, no fill.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            QPen pen(Qt::white, 2);
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // Both corners are moved into canvas coordinates the same way toQt moves a rect.
            p.drawRect(QRect(QPoint(s.start.x - o.x, s.start.y - o.y), QPoint(s.end.x - o.x, s.end.y - o.y)));
        }
    }

    // A press decides which part owns the mouse until release. Outside the picture it owns
    // nothing, so later moves and the release are ignored. In the Jp2 view it is the preview. In
    // the source view the layer wins over the picture when the press is inside the layer as shown.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        const convert::Point at = modelPoint(e->position().toPoint());
        m_press = Press::None;
        if (!m_c.pictureRect().contains(at)) return;
        if (m_c.selectedView() == Jp2Converter::View::Jp2) {
            m_press = Press::Preview;
        } else if (m_c.layerActive() && m_c.layer().shown.contains(at)) {
            m_press = Press::Layer;
            m_c.layerMouseDown(at);
        } else {
            m_press = Press::Picture;
            m_c.pictureMouseDown(at);
        }
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        const convert::Point at = modelPoint(e->position().toPoint());
        // Moves reach the model only while a press that began on the layer or the picture is held.
        if (m_press == Press::Layer) m_c.layerMouseMove(at);
        if (m_press == Press::Picture) m_c.pictureMouseMove(at);
        updateCursor(e->position().toPoint());
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        const convert::Point at = modelPoint(e->position().toPoint());
        // The press is read and cleared before the model is called, so no later move is forwarded
        // to it.
        const Press press = m_press;
        m_press = Press::None;
        const bool inside = m_c.pictureRect().contains(at);
        if (press == Press::Layer) m_c.layerMouseUp(at);
        if (press == Press::Picture) {
            m_c.pictureMouseUp(at);
            // A click is a press and a release on the picture.
            if (inside) m_c.workingPictureClick();
        }
        // The preview click needs the release to fall inside the picture too.
        if (press == Press::Preview && inside) m_c.jp2PreviewClick();
    }

private:
    enum class Press { None, Picture, Layer, Preview };

    // The inverse of toQt. For example, canvas (10, 14) with origin (0, 56) gives model point (10,
    // 70).
    convert::Point modelPoint(QPoint p) const { return {p.x() + m_c.origin.x, p.y() + m_c.origin.y}; }

    // Busy wins over everything else. Otherwise only the source view over the picture changes the
    // shape: the layer first, then the model's own cursor kind, else an arrow. setCursor is called
    // only when the shape differs.
    void updateCursor(QPoint p) {
        const convert::Point at = modelPoint(p);
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (m_c.busy())
            shape = Qt::WaitCursor;
        else if (m_c.selectedView() == Jp2Converter::View::Source && m_c.pictureRect().contains(at)) {
            if (m_c.layerActive() && m_c.layer().shown.contains(at))
                shape = Qt::SizeAllCursor;  // the layer can be dragged
            else if (m_c.pictureCursor() == Jp2Converter::Cursor::Crosshair)
                shape = Qt::CrossCursor;
            else if (m_c.pictureCursor() == Jp2Converter::Cursor::Drag)
                shape = Qt::PointingHandCursor;  // a click stamps the text
        }
        if (cursor().shape() != shape) setCursor(shape);
    }

    Jp2Converter& m_c;
    QImage m_working;
    QImage m_preview;
    QImage m_layer;
    // The address of the layer buffer converted last. It is compared, never read through.
    const void* m_layerShown = nullptr;
    Press m_press = Press::None;
};

ConverterWindow::ConverterWindow(Jp2Converter& converter, QWidget* parent)
    : ModelWindow(converter, parent, Qt::Window), m_c(converter), m_background(new BackgroundQueue(this)) {
    // Captures this, so the destructor clears the hook before the window goes.
    m_c.hooks.runAside = [this](std::function<void()> work, std::function<void()> done) {
        m_background->run(std::move(work), std::move(done));
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new QMenuBar(this);
    layout->setMenuBar(m_bar);

    QMenu* file = m_bar->addMenu(QStringLiteral("File  "));
    addItem(file, "Open  ", &Jp2Converter::openFile);
    m_saveAs = addItem(file, "Save as...  ", &Jp2Converter::saveAsClick);
    file->addSeparator();
    // The scanner and camera items: the main window gives them their
    // operations (and the scanner items their twins).
    m_selectTwain = file->addAction(QStringLiteral("Select TWAIN source"));
    m_twainAcquire = file->addAction(QStringLiteral("TWAIN Acquire"));
    file->setToolTipsVisible(true);
    m_selectTwain->setToolTip(QStringLiteral("Choose the scanner, among those reached through SANE"));
    m_twainAcquire->setToolTip(QStringLiteral("Scan a picture into the converter, through SANE"));
    // Both start off. draw() later sets the acquire item from the model's menus but never touches
    // the select item.
    m_selectTwain->setEnabled(false);
    m_twainAcquire->setEnabled(false);
    file->addSeparator();
    m_openWebcam = file->addAction(QStringLiteral("Open WebCam"));
    m_openWebcam->setToolTip(QStringLiteral("Take a picture from a camera (V4L2)"));

    QMenu* edit = m_bar->addMenu(QStringLiteral("Edit  "));
    // The model is told each time the Edit menu is about to open.
    connect(edit, &QMenu::aboutToShow, this, [this] { m_c.editMenuOpen(); });
    m_undo = addItem(edit, "Undo", &Jp2Converter::undoClick);
    m_redo = addItem(edit, "Redo", &Jp2Converter::redoClick);
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // The keys work wherever the window has the focus, its menu closed.
    addAction(m_undo);
    addAction(m_redo);
    edit->addSeparator();
    m_select = addItem(edit, "Select", &Jp2Converter::selectClick);
    m_copy = addItem(edit, "Copy", &Jp2Converter::copyClick);
    m_crop = addItem(edit, "Crop", &Jp2Converter::cropClick);
    edit->addSeparator();
    m_pasteImage = addItem(edit, "Paste as new image", &Jp2Converter::pasteAsNewImage);
    m_pasteLayer = addItem(edit, "Paste as new layer", &Jp2Converter::pasteAsNewLayerClick);
    m_apply = addItem(edit, "Apply !", &Jp2Converter::applyClick);
    edit->addSeparator();
    m_resizeToZoomed = addItem(edit, "Resize to zoomed", &Jp2Converter::resizeToZoomedClick);
    edit->addSeparator();
    m_imageAdjust = addItem(edit, "Image adjust", &Jp2Converter::imageAdjustClick);
    m_addText = addItem(edit, "Add text  ", &Jp2Converter::addTextClick);

    // Actions added to the bar itself act as buttons with no submenu.
    m_codify = addBarItem(m_bar, "Codify for TX  ", &Jp2Converter::codifyClick);
    m_split = addBarItem(m_bar, "Split and codify  ", &Jp2Converter::splitClick);

    QMenu* setup = m_bar->addMenu(QStringLiteral(" Setup  "));
    m_autoSave = addItem(setup, "Auto save Jp2 converted pictures", &Jp2Converter::toggleAutoSave);
    m_autoRename = addItem(setup, "Auto rename pasted pictures", &Jp2Converter::toggleAutoRename);
    m_autoSave->setCheckable(true);
    m_autoRename->setCheckable(true);
    setup->addSeparator();
    // A QActionGroup is exclusive by default. Each limit passes its index, 0 to 3 in the order of
    // limitTexts, and draw() checks the one whose index equals the model's resizeLimit.
    auto* limits = new QActionGroup(this);
    const char* limitTexts[4] = {"Resize to  800 max  x  600 max", "Resize to  640 max  x  480 max",
                                 "Resize to  320 max  x  240 max", "Resize to  384 max  x  288 max (TX/RX window)"};
    for (int i = 0; i < 4; ++i) {
        m_resize[i] = setup->addAction(QString::fromLatin1(limitTexts[i]));
        m_resize[i]->setCheckable(true);
        limits->addAction(m_resize[i]);
        connect(m_resize[i], &QAction::triggered, this, [this, i] { m_c.chooseResizeLimit(i); });
    }
    addBarItem(m_bar, "Help ", &Jp2Converter::helpClick);

    // The 56 pixels above the picture: the slider and its labels, the view
    // headers and the zoom buttons.
    m_controls = new QWidget(this);
    // The strip's height is the model's origin.y, the offset the canvas adds to every point it
    // gives the model.
    m_controls->setFixedHeight(m_c.origin.y);
    auto* rows = new QVBoxLayout(m_controls);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    auto* top = new QHBoxLayout;
    auto* bottom = new QHBoxLayout;
    rows->addLayout(top);
    rows->addLayout(bottom);
    m_slider = new QSlider(Qt::Horizontal, m_controls);
    m_slider->setRange(convert::kSliderMin, convert::kSliderMax);
    m_slider->setFixedWidth(220);
    m_slider->setToolTip(QStringLiteral("Jp2 file size"));
    // Strong focus lets the arrow keys and PgUp/PgDn step the slider; those steps are what the
    // settle timer waits out.
    m_slider->setFocusPolicy(Qt::StrongFocus);
    m_targetSize = new QLabel(m_controls);
    m_targetSize->setMinimumWidth(170);
    m_estimate = new QLabel(m_controls);
    m_estimate->setAutoFillBackground(true);
    top->addWidget(m_slider);
    top->addSpacing(6);
    top->addWidget(m_targetSize);
    top->addWidget(m_estimate, 1);

    auto header = [this](QWidget* parent) {
        auto* l = new QLabel(parent);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Raised);
        l->setAutoFillBackground(true);
        // Its text changes with every picture: the window keeps its width.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        l->setMinimumWidth(200);
        l->setCursor(Qt::PointingHandCursor);
        // Header clicks are caught in eventFilter on the left-button release; labels have no
        // clicked signal.
        l->installEventFilter(this);
        return l;
    };
    m_sourceHeader = header(m_controls);
    // m_commands collects the widgets that draw() disables while the model is busy.
    m_commands.push_back(m_sourceHeader);
    m_sourceHeader->setToolTip(QStringLiteral("Show the picture being prepared"));
    m_jp2Header = header(m_controls);
    m_commands.push_back(m_jp2Header);
    m_jp2Header->setToolTip(QStringLiteral("Show the Jp2 file as it will be received"));
    m_zoomCaption = new QLabel(m_controls);
    m_zoomCaption->setAutoFillBackground(true);
    auto zoomButton = [this](const char* text, const char* hint, void (Jp2Converter::*run)()) {
        auto* b = new QToolButton(m_controls);
        b->setText(QString::fromLatin1(text));
        b->setToolTip(QString::fromLatin1(hint));
        b->setAutoRaise(false);
        connect(b, &QToolButton::clicked, this, [this, run] { (m_c.*run)(); });
        m_commands.push_back(b);
        return b;
    };
    m_zoom = new QLabel(m_controls);
    m_zoom->setMinimumWidth(44);
    m_zoom->setAlignment(Qt::AlignCenter);
    m_displayedSize = new QLabel(m_controls);
    m_displayedSize->setMinimumWidth(80);
    bottom->addWidget(m_sourceHeader, 3);
    bottom->addWidget(m_jp2Header, 3);
    bottom->addSpacing(6);
    bottom->addWidget(m_zoomCaption);
    bottom->addWidget(zoomButton(" - ", "Zoom out", &Jp2Converter::zoomOutClick));
    bottom->addWidget(zoomButton("100%", "100 %", &Jp2Converter::zoom100Click));
    bottom->addWidget(zoomButton(" + ", "Zoom in", &Jp2Converter::zoomInClick));
    bottom->addWidget(m_zoom);
    bottom->addWidget(m_displayedSize);
    layout->addWidget(m_controls);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The canvas grows to fill the viewport. The minimum size set in refresh() makes the scroll
    // bars appear once the picture is larger than that.
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_canvas = new Canvas(m_c, m_scroll);
    m_scroll->setWidget(m_canvas);
    m_scroll->setBackgroundRole(QPalette::Dark);
    layout->addWidget(m_scroll, 1);

    // The target size follows the slider; the picture is encoded again when
    // the slider is let go, or when the steps of the keys (arrows, PgUp,
    // PgDn) or of clicks beside the handle have rested.
    m_sliderSettle = new QTimer(this);
    m_sliderSettle->setSingleShot(true);
    m_sliderSettle->setInterval(kSliderSettleMs);
    // The timer is single-shot and restarted at each step, so a run of key presses ends in one
    // sliderRelease.
    connect(m_sliderSettle, &QTimer::timeout, this, [this] { m_c.sliderRelease(); });
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        m_c.sliderMove(v);
        // While the handle is dragged no timer runs; sliderReleased ends the drag.
        if (!m_slider->isSliderDown()) m_sliderSettle->start();
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        // Stopped so that a timeout still pending cannot send a second release.
        m_sliderSettle->stop();
        m_c.sliderRelease();
    });

    // Width 800, and height for the bar, the control strip and 320 pixels of picture.
    resize(800, m_bar->sizeHint().height() + m_c.origin.y + 320);
}

// The queue is a child of this window and is deleted after this body runs. It waits for a running
// step and drops that step's done, so the cleared hook stops any new step from being queued.
ConverterWindow::~ConverterWindow() { m_c.hooks.runAside = nullptr; }

QWidget* ConverterWindow::pictureArea() const { return m_canvas; }

// Ties the action to a Jp2Converter member that takes no arguments. addBarItem does the same on
// the bar.
QAction* ConverterWindow::addItem(QMenu* menu, const char* text, void (Jp2Converter::*run)()) {
    QAction* a = menu->addAction(QString::fromLatin1(text));
    connect(a, &QAction::triggered, this, [this, run] { (m_c.*run)(); });
    return a;
}

QAction* ConverterWindow::addBarItem(QMenuBar* bar, const char* text, void (Jp2Converter::*run)()) {
    QAction* a = bar->addAction(QString::fromLatin1(text));
    connect(a, &QAction::triggered, this, [this, run] { (m_c.*run)(); });
    return a;
}

void ConverterWindow::draw() {
    const Jp2Converter::Menus& m = m_c.menus();
    // Every state below is read fresh from the model on each draw.
    m_codify->setEnabled(m.codify);
    // The split window is not there yet: its item stays off until it is.
    m_split->setEnabled(m.split && bool(m_c.hooks.splitAndCodify));
    m_saveAs->setEnabled(m.saveAs);
    m_undo->setEnabled(m.undo);
    m_redo->setEnabled(m.redo);
    m_select->setEnabled(m.select);
    m_copy->setEnabled(m.copy);
    m_crop->setEnabled(m.crop);
    m_pasteImage->setEnabled(m.pasteAsNewImage);
    m_pasteLayer->setEnabled(m.pasteAsNewLayer);
    m_apply->setEnabled(m.apply);
    m_resizeToZoomed->setEnabled(m.resizeToZoomed);
    m_imageAdjust->setEnabled(m.imageAdjust);
    m_addText->setEnabled(m.addText);
    m_autoSave->setChecked(m.autoSave);
    m_autoRename->setChecked(m.autoRename);
    for (int i = 0; i < 4; ++i) m_resize[i]->setChecked(m.resizeLimit == i);
    m_twainAcquire->setEnabled(m.twainAcquire);
    m_openWebcam->setEnabled(m.openWebcam);

    const Jp2Converter::Labels& l = m_c.labels();
    {
        // Blocking stops setValue from raising valueChanged. Otherwise it would call sliderMove
        // and start the settle timer, encoding again.
        const QSignalBlocker block(m_slider);
        m_slider->setValue(m_c.sliderPosition());
    }
    m_targetSize->setText(q(l.targetSize));
    m_estimate->setText(q(l.estimate));
    const bool source = m_c.selectedView() == Jp2Converter::View::Source;
    // The shown view's header is pale yellow and sunken. The other takes its parent's window
    // colour and is raised.
    auto fillHeader = [](QLabel* header, const QString& text, bool selected) {
        header->setText(text);
        QPalette p = header->palette();
        p.setColor(QPalette::Window,
                   selected ? QColor(255, 255, 160) : header->parentWidget()->palette().window().color());
        header->setPalette(p);
        header->setFrameShadow(selected ? QFrame::Sunken : QFrame::Raised);
    };
    fillHeader(m_sourceHeader,
               QStringLiteral(" Original: ") + q(l.sourceDims) + QStringLiteral("   ") + q(l.sourceSize), source);
    fillHeader(m_jp2Header, QStringLiteral(" Jp2: ") + q(l.jp2Dims) + QStringLiteral("   ") + q(l.jp2Size), !source);
    m_zoomCaption->setText(q(l.zoomCaption));
    {
        QPalette p = m_zoomCaption->palette();
        // The caption is highlighted only when it equals the model's layer caption.
        const bool layer = l.zoomCaption == Jp2Converter::kLayerZoomCaption;
        p.setColor(QPalette::Window, layer ? QColor(255, 255, 160) : m_controls->palette().window().color());
        m_zoomCaption->setPalette(p);
    }
    m_zoom->setText(q(l.zoom));
    m_displayedSize->setText(q(l.displayedSize));
    m_canvas->refresh();

    // A picture just loaded brings the window to the front: its file dialog
    // may have been opened over the main window, which the desktop then raised.
    if (m_c.pictureLoaded() && m_c.caption() != m_loadedCaption && isVisible()) {
        raise();
        activateWindow();
    }
    m_loadedCaption = m_c.pictureLoaded() ? m_c.caption() : std::string();

    // While a picture is read or encoded the window only repaints.
    const bool busy = m_c.busy();
    m_bar->setEnabled(!busy);
    for (QWidget* w : m_commands) w->setEnabled(!busy);
    // A disabled canvas receives no mouse input, but paintEvent still runs.
    m_canvas->setEnabled(!busy);
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

bool ConverterWindow::eventFilter(QObject* watched, QEvent* e) {
    // Only a left-button release on a header is consumed. Every other event goes on to
    // ModelWindow.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (watched == m_sourceHeader) {
            m_c.sourceHeaderClick();
            return true;
        }
        if (watched == m_jp2Header) {
            m_c.jp2HeaderClick();
            return true;
        }
    }
    return ModelWindow::eventFilter(watched, e);
}

void ConverterWindow::closedByOperator() {
    // Checked so that a window the model has already hidden does not run FormClose a second time.
    if (m_c.visible()) m_c.FormClose();
}

}  // namespace tavolk
