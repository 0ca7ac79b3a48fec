#include "ui/mode_window.h"

#include <QEvent>
#include <QGridLayout>
#include <QMouseEvent>

#include "ui/qt_colour.h"

namespace tavolk {

namespace {

constexpr int kColumns = 7;
constexpr int kRows = 5;

}  // namespace

ModeWindow::ModeWindow(TransmitChain& tx, QWidget* parent) : ModelWindow(tx.modeWindow(), parent, Qt::Tool), m_tx(tx) {
    setMouseTracking(true);
    // One grid: the column captions and the values of every row share its
    // columns, so each value stands under its caption. A row is a coloured
    // panel across all columns, its values laid on top of it.
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(3);
    const char* header[kColumns] = {
        "Mode", "Carriers", "Redund. (%)", "Bandwidth (Hz)", "Interleave", "Bit rate (bits/sec)", "Symbol rate (Baud)"};
    m_header = new QWidget(this);
    m_header->setMouseTracking(true);
    m_header->installEventFilter(this);
    grid->addWidget(m_header, 0, 0, 1, kColumns);
    for (int c = 0; c < kColumns; ++c) {
        auto* caption = new QLabel(QString::fromLatin1(header[c]), this);
        caption->setAlignment(Qt::AlignCenter);
        caption->setContentsMargins(6, 2, 6, 2);
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        grid->addWidget(caption, 0, c);
    }
    // The weak-signal mode: nine carriers in 560 Hz, 5000 bytes in three
    // minutes of air.
    const char* rows[kRows][kColumns] = {
        {"Fenzo 11", "8", "10", "1840", "None", "866", "122.5"},
        {"Fenzo 12 (default)", "8", "20", "1840", "None", "765", "122.5"},
        {"Fenzo 13", "8", "40", "1840", "None", "563", "122.5"},
        {"Fenzo 14", "8", "70", "1840", "None", "291", "122.5"},
        {"Fenzo 15 (weak)", "9", "100", "560", "None", "229", "45.5"},
    };
    for (int r = 0; r < kRows; ++r) {
        auto* row = new QWidget(this);
        row->setAutoFillBackground(true);
        row->setMouseTracking(true);
        row->setCursor(Qt::PointingHandCursor);
        row->installEventFilter(this);
        m_rows[std::size_t(r)] = row;
        grid->addWidget(row, r + 1, 0, 1, kColumns);
        for (int c = 0; c < kColumns; ++c) {
            auto* value = new QLabel(QString::fromLatin1(rows[r][c]), this);
            value->setAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            value->setContentsMargins(6, 3, 6, 3);
            // The row under the values takes the mouse.
            value->setAttribute(Qt::WA_TransparentForMouseEvents);
            grid->addWidget(value, r + 1, c);
        }
    }
    grid->addWidget(new QLabel(QStringLiteral("Future modes ..."), this), kRows + 1, 0, 1, kColumns);
    installEventFilter(this);
}

void ModeWindow::showEvent(QShowEvent* e) {
    m_tx.modeWindowShow();
    ModelWindow::showEvent(e);
}

bool ModeWindow::eventFilter(QObject* watched, QEvent* e) {
    for (int i = 0; i < kRows; ++i) {
        if (watched != m_rows[std::size_t(i)]) continue;
        if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
            m_tx.modeRowHover(11 + i);
            // Taken here: passed on, the move would reach the window as a
            // move over the panel, which gives the row its colour back.
            return e->type() == QEvent::MouseMove;
        } else if (e->type() == QEvent::Leave) {
            m_tx.modeRowHover(0);  // off the row: over the panel, or on to another row
        } else if (e->type() == QEvent::MouseButtonPress) {
            m_tx.modeRowClick(11 + i);
            return true;
        }
        return false;
    }
    if ((watched == m_header || watched == this) && e->type() == QEvent::MouseMove) {
        m_tx.modeRowHover(0);  // over the panel or the header
    }
    return false;
}

void ModeWindow::draw() {
    const TxModeWindow::RowColours& colours = m_tx.modeWindow().rowColours();
    for (std::size_t i = 0; i < kRows; ++i) paintBackground(m_rows[i], toQColor(colours[i]));
}

}  // namespace tavolk
