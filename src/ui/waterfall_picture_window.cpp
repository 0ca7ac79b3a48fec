/*
 * Builds the "From picture to waterfall" dialog as a view over a WaterfallPictureWindow. Each
 * button, slider, checkbox and radio button only forwards the operator's action to the core
 * window, and draw() is the one place that copies the core's view state back into the widgets.
 * draw() also redraws the scaled picture and the level polylines. It starts or stops the three
 * timers to match what the core reports as due, so adjustTimer, Timer2Timer and synthesiseSlice
 * all run on the main thread between its other events. Signals are kept quiet while draw() sets
 * values, so a redraw never comes back as an operator change.
 */
#include "ui/waterfall_picture_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <cmath>

#include "ui/qt_colour.h"

namespace tavolk {

using waterfall::WaterfallPictureWindow;

// PaintBox1: every picture row's levels as a polyline on black.
class LevelDisplay : public QWidget {
public:
    LevelDisplay(const WaterfallPictureWindow& window, QWidget* parent) : QWidget(parent), m_window(window) {
        setFixedSize(WaterfallPictureWindow::kViewWidth, WaterfallPictureWindow::kLevelHeight);
    }

protected:
    // Paints from the core's current level lines each time, so an update() is enough to bring it
    // up to date. Each line's points become one connected polyline in that line's own pen colour.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        for (const auto& line : m_window.levelLines()) {
            QPolygon poly;
            for (const auto& [x, y] : line.points) poly << QPoint(x, y);
            p.setPen(toQColor(line.pen));
            p.drawPolyline(poly);
        }
    }

private:
    const WaterfallPictureWindow& m_window;
};

namespace {
QToolButton* button(const char* text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(QString::fromLatin1(text));
    return b;
}
void colourText(QLabel* l, ColourValue c) { paintText(l, toQColor(c)); }
}  // namespace

WaterfallPictureDialog::WaterfallPictureDialog(WaterfallPictureWindow& window, QWidget* parent)
    : ModelWindow(window, parent, Qt::Tool), m_window(window) {
    auto* top = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    QToolButton* open = button("Open", this);
    m_paste = button("Paste", this);
    m_close = button("Close", this);
    QToolButton* help = button(" Help", this);
    for (QToolButton* b : {open, m_paste, m_close, help}) buttons->addWidget(b);
    top->addLayout(buttons);
    m_name = new QLabel(this);
    top->addWidget(m_name, 0, Qt::AlignHCenter);

    // Panel1 with Image1, and PaintBox1 below it.
    m_picture = new QLabel(this);
    m_picture->setFixedWidth(WaterfallPictureWindow::kViewWidth);
    m_picture->setMinimumHeight(60);
    m_picture->setAlignment(Qt::AlignCenter);
    paintBackground(m_picture, Qt::black);
    top->addWidget(m_picture, 0, Qt::AlignHCenter);
    m_levels = new LevelDisplay(window, this);
    top->addWidget(m_levels, 0, Qt::AlignHCenter);

    auto slider = [&](int lo, int hi) {
        auto* s = new QSlider(Qt::Horizontal, this);
        s->setRange(lo, hi);
        return s;
    };
    m_contrastLabel = new QLabel(this);
    m_contrast = slider(waterfall::kContrastMin, waterfall::kContrastMax);
    m_brightnessLabel = new QLabel(this);
    m_brightness = slider(waterfall::kBrightnessMin, waterfall::kBrightnessMax);
    for (QWidget* w : {static_cast<QWidget*>(m_contrastLabel), static_cast<QWidget*>(m_contrast),
                       static_cast<QWidget*>(m_brightnessLabel), static_cast<QWidget*>(m_brightness)})
        top->addWidget(w);
    m_referenceLines = new QCheckBox(QStringLiteral("AGC reference lines"), this);
    m_referenceLines->setToolTip(QStringLiteral("See in Help"));
    top->addWidget(m_referenceLines);
    auto* mode = new QGroupBox(QStringLiteral(" WF picture mode "), this);
    auto* modeRow = new QHBoxLayout(mode);
    m_tessaro = new QRadioButton(QStringLiteral("Tessaro"), mode);
    m_chirpPix = new QRadioButton(QStringLiteral("ChirpPix"), mode);
    modeRow->addWidget(m_tessaro);
    modeRow->addWidget(m_chirpPix);
    top->addWidget(mode);
    m_create = button("If OK,  create !", this);
    top->addWidget(m_create, 0, Qt::AlignHCenter);
    m_pleaseWait = new QLabel(QStringLiteral("Please wait..."), this);
    paintBackground(m_pleaseWait, toQColor(Colour::Yellow));
    top->addWidget(m_pleaseWait, 0, Qt::AlignHCenter);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    top->addWidget(m_progress);
    m_made = new QLabel(this);
    m_made->setWordWrap(true);
    m_made->setFixedWidth(WaterfallPictureWindow::kViewWidth);
    m_made->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_made->setMinimumHeight(4 * m_made->fontMetrics().lineSpacing());  // a long folder takes a line more
    m_made->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    top->addWidget(m_made, 0, Qt::AlignHCenter);
    // The window keeps its size while these come and go.
    for (QWidget* w : {static_cast<QWidget*>(m_create), static_cast<QWidget*>(m_pleaseWait),
                       static_cast<QWidget*>(m_progress), static_cast<QWidget*>(m_made)}) {
        // Retaining the hidden widgets' size keeps their slots in the layout, so showing or hiding
        // them never moves the widgets below or resizes the dialog.
        QSizePolicy keep = w->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        w->setSizePolicy(keep);
    }

    // No handler touches a widget itself: the widgets change only in draw(), from the core's view.
    connect(open, &QToolButton::clicked, this, [this] { m_window.openClick(); });
    connect(m_paste, &QToolButton::clicked, this, [this] { m_window.pasteClick(); });
    connect(m_close, &QToolButton::clicked, this, [this] { m_window.FormClose(); });
    connect(help, &QToolButton::clicked, this, [this] { m_window.helpClick(); });
    connect(m_create, &QToolButton::clicked, this, [this] { m_window.createClick(); });
    connect(m_contrast, &QSlider::valueChanged, this, [this](int v) { m_window.contrastChange(v); });
    connect(m_brightness, &QSlider::valueChanged, this, [this](int v) { m_window.brightnessChange(v); });
    connect(m_referenceLines, &QCheckBox::clicked, this, [this](bool on) { m_window.referenceLinesClick(on); });
    // The pair shares one core call: true selects Tessaro and false selects ChirpPix.
    connect(m_tessaro, &QRadioButton::clicked, this, [this] { m_window.modeClick(true); });
    connect(m_chirpPix, &QRadioButton::clicked, this, [this] { m_window.modeClick(false); });

    // Single-shot, because draw() starts it again for each pending adjust, and the adjust then
    // runs once after kAdjustDelayMs.
    m_adjust.setSingleShot(true);
    m_adjust.setInterval(WaterfallPictureWindow::kAdjustDelayMs);
    connect(&m_adjust, &QTimer::timeout, this, [this] { m_window.adjustTimer(); });
    m_poll.setInterval(WaterfallPictureWindow::kPollMs);
    connect(&m_poll, &QTimer::timeout, this, [this] { m_window.Timer2Timer(); });
    // An idle timer: one slice (a few milliseconds) between the main thread's other events.
    m_slices.setInterval(0);
    // Each timeout runs one slice. The timer keeps firing until draw() sees that synthesising() is
    // false and stops it.
    connect(&m_slices, &QTimer::timeout, this, [this] { m_window.synthesiseSlice(); });
}

// Shows the adjusted bitmap kViewWidth wide and 185/130 as tall as it has rows. For example, 130
// rows show 185 pixels high, and 40 rows give lround(56.92) = 57, while the label is held at 60 at
// least. An empty bitmap clears the label instead.
void WaterfallPictureDialog::drawPicture() {
    const Bitmap& b = m_window.adjustedPicture();
    if (b.empty()) {
        m_picture->clear();
        return;
    }
    const int w = m_window.viewWidth();
    const int h = int(std::lround(b.height * 185.0 / 130.0));
    const std::vector<std::uint32_t> rgb = b.toRgb32();
    // The QImage wraps rgb's buffer without copying it, with width * 4 bytes per line, so rgb must
    // outlive the drawImage call below.
    QImage image(reinterpret_cast<const uchar*>(rgb.data()), b.width, b.height, b.width * 4, QImage::Format_RGB32);
    QPixmap shown(w, h);
    QPainter p(&shown);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, w, h), image);
    // Reference lines are single white pixel columns at the picture's left and right edges, drawn
    // over the scaled image.
    if (m_window.view().referenceLines) {
        p.setPen(Qt::white);
        p.drawLine(0, 0, 0, h - 1);
        p.drawLine(w - 1, 0, w - 1, h - 1);
    }
    // The painter is ended before the pixmap is handed to the label, so the label receives
    // finished drawing.
    p.end();
    m_picture->setFixedHeight(std::max(h, 60));
    m_picture->setPixmap(shown);
}

void WaterfallPictureDialog::draw() {
    const auto& v = m_window.view();
    m_name->setText(QString::fromStdString(v.name));
    m_name->setToolTip(QString::fromStdString(v.nameHint));
    m_paste->setEnabled(v.pasteEnabled);
    m_close->setToolTip(QString::fromStdString(v.closeHint));
    // The blocker stops valueChanged while the core's own value is set; otherwise every redraw
    // would call contrastChange or brightnessChange back.
    for (auto [slider, value] :
         {std::pair{m_contrast, v.levels.contrast}, std::pair{m_brightness, v.levels.brightness}}) {
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
        slider->setEnabled(v.slidersEnabled);
    }
    m_contrastLabel->setText(QString::fromStdString(v.contrastText));
    colourText(m_contrastLabel, v.contrastColour);
    m_brightnessLabel->setText(QString::fromStdString(v.brightnessText));
    colourText(m_brightnessLabel, v.brightnessColour);
    // setChecked does not emit clicked, which only operator clicks send, so these lines never call
    // referenceLinesClick or modeClick.
    m_referenceLines->setChecked(v.referenceLines);
    m_referenceLines->setEnabled(v.referenceLinesEnabled);
    m_tessaro->setChecked(v.tessaro);
    m_chirpPix->setChecked(!v.tessaro);
    m_tessaro->setEnabled(v.modeEnabled);
    m_chirpPix->setEnabled(v.modeEnabled);
    m_create->setVisible(v.createVisible);
    m_create->setEnabled(v.createEnabled);
    m_pleaseWait->setVisible(v.pleaseWait);
    m_progress->setVisible(v.progressVisible);
    m_progress->setRange(0, v.progressMax);
    m_progress->setValue(v.progress);
    m_made->setText(QString::fromStdString(v.made));
    m_made->setVisible(!v.made.empty());
    // The override cursor is a stack. m_hourglass records whether this dialog has pushed one, so
    // each WaitCursor set is paired with exactly one restore, however many draws pass in between.
    if (v.pleaseWait != m_hourglass) {
        m_hourglass = v.pleaseWait;
        m_hourglass ? QApplication::setOverrideCursor(Qt::WaitCursor) : QApplication::restoreOverrideCursor();
    }
    drawPicture();
    m_levels->update();

    // The core says what is due; the timers only carry it out.
    if (m_window.adjustPending() && !m_adjust.isActive()) m_adjust.start();
    // The adjust timer is started only when it is not already running, because start() on an
    // active timer would push the delay back. The poll and slice timers are switched only when
    // their state differs from the core's flag.
    if (m_window.polling() != m_poll.isActive()) m_window.polling() ? m_poll.start() : m_poll.stop();
    if (m_window.synthesising() != m_slices.isActive()) m_window.synthesising() ? m_slices.start() : m_slices.stop();
}

// Forwards FormClose only while the core still counts the window as visible, so a close the core
// has already made is not repeated.
void WaterfallPictureDialog::closedByOperator() {
    if (m_window.visible()) m_window.FormClose();
}

}  // namespace tavolk
