#include "ui/mode_window.h"

#include <QEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include "ui/qt_colour.h"

namespace tavolk {

ModeWindow::ModeWindow(TransmitChain& tx, QWidget* parent) : ModelWindow(tx.modeWindow(), parent, Qt::Tool), m_tx(tx) {
    setMouseTracking(true);
    auto* grid = new QGridLayout(this);
    const char* header[] = {
        "Mode", "Carriers", "Redund. (%)", "Bandwidth (Hz)", "Interleave", "Bit rate (bits/sec)", "Symbol rate (Baud)"};
    m_header = new QWidget(this);
    auto* headerRow = new QGridLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 7; ++i) headerRow->addWidget(new QLabel(QString::fromLatin1(header[i]), m_header), 0, i);
    m_header->setMouseTracking(true);
    m_header->installEventFilter(this);
    grid->addWidget(m_header, 0, 0);
    const char* rows[] = {
        "Fenzo 11            8        10        1840        None        866        122.5",
        "Fenzo 12 (default)  8        20        1840        None        765        122.5",
        "Fenzo 13            8        40        1840        None        563        122.5",
        "Fenzo 14            8        70        1840        None        291        122.5",
    };
    QFont mono(QStringLiteral("Liberation Mono"));
    for (int i = 0; i < 4; ++i) {
        auto* row = new QLabel(QString::fromLatin1(rows[i]), this);
        row->setFont(mono);
        row->setAutoFillBackground(true);
        row->setMouseTracking(true);
        row->installEventFilter(this);
        m_rows[std::size_t(i)] = row;
        grid->addWidget(row, i + 1, 0);
    }
    grid->addWidget(new QLabel(QStringLiteral("Future modes ..."), this), 5, 0);
    installEventFilter(this);
}

void ModeWindow::showEvent(QShowEvent* e) {
    m_tx.modeWindowShow();
    ModelWindow::showEvent(e);
}

bool ModeWindow::eventFilter(QObject* watched, QEvent* e) {
    for (int i = 0; i < 4; ++i) {
        if (watched != m_rows[std::size_t(i)]) continue;
        if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
            m_tx.modeRowHover(11 + i);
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
    for (std::size_t i = 0; i < 4; ++i) {
        QPalette pal = m_rows[i]->palette();
        pal.setColor(QPalette::Window, toQColor(colours[i]));
        m_rows[i]->setPalette(pal);
    }
}

}  // namespace tavolk
