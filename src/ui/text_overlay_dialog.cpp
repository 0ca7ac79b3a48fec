/*
 * Shows and edits the text stamp of the converter's overlay model. Each control's signal becomes
 * one call on TextOverlayWindow, and draw() copies the model's state back into the controls
 * without letting them echo it. The preview paints the model's stamp cells directly. Every slider
 * move reaches the model at once, and a single-shot timer reports the settled size once the moves
 * stop. The timer is stopped when the model is hidden or the window is closed, so no late report
 * arrives.
 */
#include "ui/text_overlay_dialog.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include "convert/jp2_converter.h"

namespace tavolk {

namespace {

using convert::StampStyle;
using convert::TextOverlayWindow;

// The stamp as it will be stamped: its used cells on the key colour.
class StampPreview : public QWidget {
public:
    // Fixed at the stamp's full size, so the preview shows the stamp cell for cell without
    // scaling.
    StampPreview(const TextOverlayWindow& o, QWidget* parent) : QWidget(parent), m_o(o) {
        setFixedSize(convert::kStampWidth, convert::kStampHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Every cell outside the used area keeps the key colour. The used area is clipped to the
        // stamp, so a preview size wider or taller than the stamp stops at its edge. The top byte
        // is forced to 0xFF, so every copied cell is opaque.
        QImage image(convert::kStampWidth, convert::kStampHeight, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(QRgb(convert::kStampKey)));
        const convert::TextStamp& s = m_o.stamp();
        const convert::Size used = m_o.previewSize();
        for (int y = 0; y < std::min(used.height, convert::kStampHeight); ++y)
            for (int x = 0; x < std::min(used.width, convert::kStampWidth); ++x)
                image.setPixel(x, y, 0xFF000000u | s.at(x, y));
        QPainter(this).drawImage(0, 0, image);
    }

private:
    const TextOverlayWindow& m_o;
};

// The order of the radio buttons, top to bottom.
constexpr StampStyle kStyles[] = {StampStyle::Normal, StampStyle::Relief, StampStyle::Transparent,
                                  StampStyle::OutlineBlack, StampStyle::OutlineWhite};

}  // namespace

TextOverlayDialog::TextOverlayDialog(TextOverlayWindow& overlay, QWidget* parent)
    : ModelWindow(overlay, parent, Qt::Window | Qt::WindowStaysOnTopHint), m_o(overlay) {
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_text = new QLineEdit(this);
    m_text->setMaxLength(60);
    auto* font = new QPushButton(QStringLiteral("Font"), this);
    auto* colour = new QPushButton(QStringLiteral("Color"), this);
    row->addWidget(m_text, 1);
    row->addWidget(font);
    row->addWidget(colour);
    layout->addLayout(row);

    auto* middle = new QHBoxLayout;
    auto* style = new QGroupBox(QStringLiteral("Style"), this);
    auto* styles = new QVBoxLayout(style);
    styles->setSpacing(0);
    // Button ids are the style values. draw() finds the button to check with int(style), and
    // idClicked converts back with StampStyle(id).
    m_styles = new QButtonGroup(this);
    for (StampStyle s : kStyles) {
        auto* b = new QRadioButton(QString::fromLatin1(convert::styleName(s)), style);
        styles->addWidget(b);
        m_styles->addButton(b, int(s));
    }
    middle->addWidget(style);
    m_size = new QSlider(Qt::Vertical, this);
    m_size->setRange(convert::kTextHeightMin, convert::kTextHeightMax);
    m_size->setInvertedAppearance(false);
    m_size->setToolTip(QStringLiteral("Text size"));
    middle->addWidget(m_size);
    auto* right = new QVBoxLayout;
    m_preview = new StampPreview(m_o, this);
    right->addWidget(m_preview);
    right->addWidget(new QLabel(QString::fromLatin1(TextOverlayWindow::kHint), this));
    auto* buttons = new QHBoxLayout;
    m_apply = new QPushButton(QStringLiteral("Apply"), this);
    m_undo = new QPushButton(QStringLiteral("Undo"), this);
    buttons->addStretch(1);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_undo);
    right->addLayout(buttons);
    right->addStretch(1);
    middle->addLayout(right, 1);
    layout->addLayout(middle);

    // The stamp follows the size slider once it has rested for 300 ms.
    m_sizeTimer = new QTimer(this);
    m_sizeTimer->setSingleShot(true);
    m_sizeTimer->setInterval(TextOverlayWindow::kSizeSettleMs);
    connect(m_sizeTimer, &QTimer::timeout, this, [this] { m_o.sizeSettled(); });
    // Each move tells the model at once and restarts the timer, so sizeSettled runs only after the
    // slider has stood still for the whole interval. Five moves 100 ms apart give one report,
    // after the last move.
    connect(m_size, &QSlider::valueChanged, this, [this](int v) {
        m_o.sizeSliderMove(v);
        m_sizeTimer->start();
    });
    // textEdited fires only for the operator's typing, not for setText in draw(), so redrawing the
    // model's text does not send it back.
    connect(m_text, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_o.textChange(t.toLatin1().toStdString()); });
    connect(m_styles, &QButtonGroup::idClicked, this, [this](int id) { m_o.styleClick(StampStyle(id)); });
    connect(font, &QPushButton::clicked, this, [this] { chooseFont(); });
    connect(colour, &QPushButton::clicked, this, [this] { m_o.colourClick(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { m_o.applyClick(); });
    connect(m_undo, &QPushButton::clicked, this, [this] { m_o.undoClick(); });
    // Fixed to the size the finished layout asks for.
    setFixedSize(sizeHint());
}

void TextOverlayDialog::chooseFont() {
    const convert::StampRequest& r = m_o.request();
    // The dialog opens on the request's font at its text height in pixels.
    QFont initial(QString::fromStdString(r.font));
    initial.setPixelSize(r.textHeight);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, this, QStringLiteral("Font"));
    if (!ok) return;
    // The font dialog has no colour of its own here: the text keeps its colour.
    const std::uint32_t c = r.colour;
    // Swaps the lowest and third bytes, keeps the middle one and drops the top byte: 0xAA112233
    // becomes 0x00332211.
    const std::uint32_t stored = ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
    m_o.fontChosen(chosen.family().toStdString(), stored);
}

void TextOverlayDialog::draw() {
    // Pulls everything from the model; the whole dialog greys out while the model is disabled.
    setEnabled(m_o.enabled());
    // A hidden model gets no late sizeSettled from a move made before it was hidden.
    if (!m_o.visible()) m_sizeTimer->stop();
    const QString text = QString::fromLatin1(m_o.text().c_str());
    // Only a differing text is set, because setText would move the operator's cursor while they
    // type.
    if (m_text->text() != text) m_text->setText(text);
    {
        // Blocked so that setting the model's value neither calls sizeSliderMove nor restarts the
        // timer.
        const QSignalBlocker block(m_size);
        m_size->setValue(m_o.sizeSlider());
    }
    // A style with no button in the group leaves the checked button as it was.
    if (QAbstractButton* b = m_styles->button(int(m_o.request().style))) b->setChecked(true);
    m_apply->setEnabled(m_o.applyEnabled());
    m_undo->setEnabled(m_o.undoEnabled());
    m_preview->update();
}

bool TextOverlayDialog::event(QEvent* e) {
    // On each activation the style and font come from the settings again.
    if (e->type() == QEvent::WindowActivate && m_o.visible() && m_o.enabled()) m_o.FormActivate();
    // Every event, activation included, still goes on to ModelWindow.
    return ModelWindow::event(e);
}

void TextOverlayDialog::closedByOperator() {
    // A pending size report is stopped first. FormClose runs only while the model is visible or
    // enabled; a model that is neither is left alone.
    m_sizeTimer->stop();
    if (m_o.visible() || m_o.enabled()) m_o.FormClose();
}

}  // namespace tavolk
