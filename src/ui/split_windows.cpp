/*
 * Two windows drawn from the repair models. SplitSenderWindow serves SplitSender: the current
 * split, choosing one piece or sending all, and opening and splitting a new file.
 * SplitStatusWindow serves SplitStatus: the last received piece, the list of files and a row of
 * piece slots. Both forward each click and spin change to their model and refill every widget in
 * draw(). Spin boxes are refilled under QSignalBlocker, so their valueChanged handlers fire only
 * for operator changes. SlotRowWidget paints the slots from the status model's row geometry and
 * lit flags, and SplitStatusWindow repaints it at the end of draw().
 */
#include "ui/split_windows.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "repair/split_sender.h"
#include "repair/split_status.h"
#include "ui/qt_colour.h"

namespace tavolk {

namespace {

// Names and texts use the local 8-bit encoding; the status list's clicks convert back with
// toLocal8Bit to the same bytes.
QString q(const std::string& s) { return QString::fromLocal8Bit(s.data(), qsizetype(s.size())); }
QLabel* text(const char* t, QWidget* parent) { return new QLabel(QString::fromLatin1(t), parent); }

// Converts the model's colour value and paints it as the widget's background.
void paintPanel(QWidget* w, ColourValue c) { paintBackground(w, toQColor(c)); }

}  // namespace

SplitSenderWindow::SplitSenderWindow(SplitSender& sender, QWidget* parent)
    : ModelWindow(sender, parent, Qt::Window), m_sender(sender) {
    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    top->setMenuBar(bar);
    // These are plain actions on the bar, not menus, so one click triggers each; File opens a new
    // file just as the open button does.
    QAction* file = bar->addAction(QStringLiteral("&File  "));
    QAction* help = bar->addAction(QStringLiteral("&Help  "));
    QAction* exit = bar->addAction(QStringLiteral("&Exit"));
    connect(file, &QAction::triggered, this, [this] { m_sender.openNewFile(); });
    connect(help, &QAction::triggered, this, [this] { m_sender.help(); });
    connect(exit, &QAction::triggered, this, [this] { m_sender.close(); });

    // The current split.
    m_currentPanel = new QGroupBox(this);
    auto* cur = new QGridLayout(m_currentPanel);
    cur->addWidget(text("Current splitted file:", m_currentPanel), 0, 0);
    m_currentName = new QLabel(m_currentPanel);
    m_currentName->setWordWrap(true);
    cur->addWidget(m_currentName, 0, 1, 1, 3);
    cur->addWidget(text("Size:", m_currentPanel), 1, 0);
    m_currentSize = new QLabel(m_currentPanel);
    cur->addWidget(m_currentSize, 1, 1);
    cur->addWidget(text("Splitted into", m_currentPanel), 2, 0);
    m_currentCount = new QLabel(m_currentPanel);
    cur->addWidget(m_currentCount, 2, 1);
    cur->addWidget(text("pieces", m_currentPanel), 2, 2);
    m_choose = new QLabel(m_currentPanel);
    cur->addWidget(m_choose, 3, 0);
    m_piece = new QLabel(m_currentPanel);
    cur->addWidget(m_piece, 3, 1);
    m_pieceSelector = new QSpinBox(m_currentPanel);
    cur->addWidget(m_pieceSelector, 3, 2);
    // Only operator changes reach choosePiece, because draw() sets the value under a signal
    // blocker.
    connect(m_pieceSelector, &QSpinBox::valueChanged, this, [this](int v) { m_sender.choosePiece(v); });
    m_sendAll = new QPushButton(QStringLiteral("Send all"), m_currentPanel);
    cur->addWidget(m_sendAll, 3, 3);
    connect(m_sendAll, &QPushButton::clicked, this, [this] { m_sender.sendAll(); });
    m_coding = new QLabel(m_currentPanel);
    cur->addWidget(m_coding, 4, 0, 1, 4);
    top->addWidget(m_currentPanel);

    // A new file.
    auto* next = new QGroupBox(this);
    auto* nl = new QGridLayout(next);
    m_open = new QPushButton(next);
    nl->addWidget(m_open, 0, 0);
    connect(m_open, &QPushButton::clicked, this, [this] { m_sender.openNewFile(); });
    m_newName = new QLabel(next);
    nl->addWidget(m_newName, 0, 1, 1, 3);
    nl->addWidget(text("Size:", next), 1, 0);
    m_newSize = new QLabel(next);
    nl->addWidget(m_newSize, 1, 1);
    nl->addWidget(text("Split into", next), 2, 0);
    m_count = new QSpinBox(next);
    // The 2 to 20 range holds only until the first draw, which takes the maximum from the model.
    m_count->setRange(2, 20);
    nl->addWidget(m_count, 2, 1);
    nl->addWidget(text("pieces.", next), 2, 2);
    connect(m_count, &QSpinBox::valueChanged, this, [this](int v) { m_sender.setPieceCount(v); });
    m_summary = new QLabel(next);
    nl->addWidget(m_summary, 3, 0, 1, 4);
    m_notice = new QLabel(next);
    nl->addWidget(m_notice, 4, 0, 1, 4);
    m_split = new QPushButton(QStringLiteral("Split and codify !"), next);
    nl->addWidget(m_split, 5, 0, 1, 2);
    connect(m_split, &QPushButton::clicked, this, [this] { m_sender.splitAndCodify(); });
    top->addWidget(next);

    // Timer1: the TX picture a moment after a piece is chosen.
    m_preview = new QTimer(this);
    // Single-shot, so each start calls previewTick once, SplitSender::kPreviewDelayMs after it
    // starts.
    m_preview->setSingleShot(true);
    m_preview->setInterval(SplitSender::kPreviewDelayMs);
    connect(m_preview, &QTimer::timeout, this, [this] { m_sender.previewTick(); });
    resize(430, 360);
    sync();
}

void SplitSenderWindow::draw() {
    const SplitSender::Current& c = m_sender.current();
    paintPanel(m_currentPanel, c.panel);
    m_currentName->setText(q(c.name));
    m_currentSize->setText(q(c.size));
    m_currentCount->setText(q(c.count));
    const bool all = m_sender.sendingAll();
    // While all pieces are being sent, the label announces the piece in progress and the selector
    // is hidden below.
    m_choose->setText(all ? QStringLiteral("Sending piece number :") : QStringLiteral("or select piece to TX:"));
    paintPanel(m_choose, c.pieceLabel);
    m_piece->setText(QString::number(m_sender.selectedPiece()));
    {
        const QSignalBlocker block(m_pieceSelector);
        // The maximum is at least 1, so a pieceCount of 0 still gives a valid 1 to 1 range.
        // setValue clamps, so a selected piece of 0 shows as 1 in the box while m_piece shows 0.
        m_pieceSelector->setRange(1, std::max(m_sender.pieceCount(), 1));
        m_pieceSelector->setValue(m_sender.selectedPiece());
    }
    m_pieceSelector->setVisible(!all);
    m_pieceSelector->setEnabled(c.pieceControls);
    m_sendAll->setEnabled(c.sendAllEnabled);
    m_coding->setText(q(c.codingText));

    const SplitSender::NewFile& n = m_sender.newFile();
    m_open->setText(q(n.openCaption));
    m_open->setEnabled(n.openEnabled);
    m_newName->setText(q(n.name));
    m_newSize->setText(q(n.size));
    {
        const QSignalBlocker block(m_count);
        // The maximum is at least the minimum of 2; a maxCount of 0 gives a 2 to 2 range, and
        // n.count is clamped into it.
        m_count->setRange(2, std::max(n.maxCount, 2));
        m_count->setValue(n.count);
    }
    m_count->setEnabled(n.splitEnabled);
    m_summary->setText(q(n.summary));
    m_notice->setText(q(n.notice));
    m_split->setEnabled(n.splitEnabled);
    // A running timer is not restarted, so the delay counts from the first draw that saw the
    // preview pending.
    if (m_sender.previewPending() && !m_preview->isActive()) m_preview->start();
}

void SplitSenderWindow::closedByOperator() { m_sender.close(); }

// The numbered slots of the pieces, each lit when the piece is held.
class SlotRowWidget : public QWidget {
public:
    // The minimum height of 24 matches the 24-pixel frame drawn in paintEvent.
    explicit SlotRowWidget(SplitStatus& status, QWidget* parent) : QWidget(parent), m_status(status) {
        setMinimumSize(386, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const split::SlotRow row = m_status.row();
        const int count = m_status.count();
        // Slot positions from the row are relative to row.left, so the painter is shifted once
        // here.
        p.translate(row.left, 0);
        p.setPen(Qt::darkGray);
        // width-1 and 23 keep the outline inside a width by 24 pixel box, because drawRect with a
        // one-pixel pen reaches one pixel past its size.
        p.drawRect(0, 0, row.width - 1, 23);
        // k is capped both by count and by kMaxPieces, so lit()[k-1] never goes past index
        // kMaxPieces-1.
        for (int k = 1; k <= count && k <= split::kMaxPieces; ++k) {
            // Each slot starts at y 2, is 19 high and is 2 pixels narrower than slotWidth, leaving
            // a gap between neighbouring slots.
            const QRect slot(row.slotLeft(k), 2, row.slotWidth - 2, 19);
            p.fillRect(slot,
                       m_status.lit()[std::size_t(k - 1)] ? QColor(Qt::green) : palette().color(QPalette::Button));
            p.setPen(Qt::black);
            // The number is drawn left-aligned from numberLeft(k), in a box 4 pixels narrower than
            // the slot.
            p.drawText(QRect(row.numberLeft(k), 2, row.slotWidth - 4, 19), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::number(k));
        }
    }

private:
    SplitStatus& m_status;
};

SplitStatusWindow::SplitStatusWindow(SplitStatus& status, QWidget* parent)
    : ModelWindow(status, parent, Qt::Window), m_status(status) {
    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    top->setMenuBar(bar);
    QAction* help = bar->addAction(QStringLiteral("&Help  "));
    QAction* exit = bar->addAction(QStringLiteral("&Exit"));
    connect(help, &QAction::triggered, this, [this] { m_status.help(); });
    connect(exit, &QAction::triggered, this, [this] { m_status.close(); });

    auto* grid = new QGridLayout;
    grid->addWidget(text("Received the piece number", this), 0, 0);
    m_piece = new QLabel(this);
    grid->addWidget(m_piece, 0, 1);
    grid->addWidget(text("of the splitted file:", this), 1, 0);
    m_base = new QLabel(this);
    grid->addWidget(m_base, 1, 1);
    grid->addWidget(text("Splitted into", this), 2, 0);
    m_count = new QLabel(this);
    grid->addWidget(m_count, 2, 1);
    grid->addWidget(text("pieces", this), 2, 2);
    grid->addWidget(text("Received pieces :", this), 3, 0);
    m_received = new QLabel(this);
    grid->addWidget(m_received, 3, 1);
    top->addLayout(grid);
    m_files = new QListWidget(this);
    m_files->setToolTip(QString::fromLatin1(SplitStatus::kListHint));
    connect(m_files, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { m_status.fileClicked(item->text().toLocal8Bit().toStdString()); });
    top->addWidget(m_files);
    top->addWidget(text("Status:", this));
    // The slot row reads the status model directly and keeps no copy.
    m_slots = new SlotRowWidget(status, this);
    top->addWidget(m_slots);
    m_notice = new QLabel(this);
    top->addWidget(m_notice);
    auto* buttons = new QHBoxLayout;
    m_showAll = new QPushButton(QStringLiteral("Show all"), this);
    m_delete = new QPushButton(QStringLiteral("Delete !"), this);
    buttons->addWidget(m_showAll);
    buttons->addWidget(m_delete);
    top->addLayout(buttons);
    connect(m_showAll, &QPushButton::clicked, this, [this] { m_status.showAll(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { m_status.deleteSelected(); });
    resize(410, 380);
    sync();
}

void SplitStatusWindow::draw() {
    m_piece->setText(q(m_status.receivedPiece()));
    m_base->setText(q(m_status.baseName()));
    m_count->setText(QString::number(m_status.count()));
    m_received->setText(q(m_status.receivedCount()));
    m_notice->setText(q(m_status.notice()));
    // The list is rebuilt on every draw. The entry equal to selected() becomes current; if none
    // matches, none is current, and if two match, the later one wins.
    m_files->clear();
    for (const std::string& f : m_status.files()) {
        auto* item = new QListWidgetItem(q(f), m_files);
        if (f == m_status.selected()) m_files->setCurrentItem(item);
    }
    m_showAll->setEnabled(m_status.showAllEnabled());
    m_delete->setEnabled(m_status.deleteEnabled());
    // update() schedules a repaint of the slots rather than painting at once.
    m_slots->update();
}

void SplitStatusWindow::closedByOperator() { m_status.close(); }

}  // namespace tavolk
