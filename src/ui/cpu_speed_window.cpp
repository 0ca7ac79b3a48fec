/*
 * Builds a tool window that shows the CPU speed model's figures: a grid with the computer's clock,
 * memory, coding speed and decoding speed, then the model's fixed texts, then a table of example
 * computers. The constructor lays out every label once. Afterwards only four labels change, and
 * draw copies them from the model's current figures. Whenever this window becomes the active one,
 * the model is told through FormActivate.
 */
#include "ui/cpu_speed_window.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "setup/cpu_speed_info.h"

namespace tavolk {

namespace {
// Makes a label from Latin-1 text. The parent owns it, so Qt deletes it with the window.
QLabel* label(const char* text, QWidget* parent) { return new QLabel(QString::fromLatin1(text), parent); }
}  // namespace

CpuSpeedWindow::CpuSpeedWindow(CpuSpeedInfo& info, QWidget* parent)
    : ModelWindow(info, parent, Qt::Tool), m_info(info) {
    const auto& t = CpuSpeedInfo::FixedTexts;
    auto* top = new QVBoxLayout(this);

    // The computer's own figures.
    auto* own = new QGridLayout;
    own->addWidget(label(t[3], this), 0, 0);  // "Your CPU :"
    m_clock = new QLabel(this);
    m_memory = new QLabel(this);
    own->addWidget(m_clock, 0, 1);
    own->addWidget(m_memory, 0, 2);
    own->addWidget(label(t[4], this), 1, 1);  // "  Coding speed "
    own->addWidget(label(t[5], this), 1, 2);  // " Decoding speed"
    // Both speed labels start out with the model's no-speed text. Draw overwrites them from the
    // model's figures.
    m_coding = label(CpuSpeedInfo::NoSpeedYet, this);
    m_decoding = label(CpuSpeedInfo::NoSpeedYet, this);
    m_coding->setAlignment(Qt::AlignCenter);
    m_decoding->setAlignment(Qt::AlignCenter);
    own->addWidget(m_coding, 2, 1);
    own->addWidget(m_decoding, 2, 2);
    own->addWidget(label(t[6], this), 3, 1, Qt::AlignCenter);  // "(bytes/sec.)"
    own->addWidget(label(t[6], this), 3, 2, Qt::AlignCenter);
    top->addLayout(own);

    top->addWidget(label(t[0], this));
    top->addWidget(label(t[1], this));
    top->addWidget(label(t[2], this));

    // The examples.
    top->addWidget(label(t[7], this));
    auto* examples = new QGridLayout;
    int row = 0;
    // Adds one row per example, in the order of CpuSpeedInfo::Examples. The two speed columns are
    // right-aligned so the figures line up.
    for (const CpuSpeedInfo::Example& e : CpuSpeedInfo::Examples) {
        examples->addWidget(label(e.computer, this), row, 0);
        examples->addWidget(label(e.coding, this), row, 1, Qt::AlignRight);
        examples->addWidget(label(e.decoding, this), row, 2, Qt::AlignRight);
        ++row;
    }
    top->addLayout(examples);
    // Brings the four changing labels up to the model's figures before the window is first shown.
    sync();
}

void CpuSpeedWindow::changeEvent(QEvent* e) {
    // Only the change that makes this window active counts; losing activation sends the same event
    // type and is ignored. The base handler still runs for every change.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_info.FormActivate();
    }
    ModelWindow::changeEvent(e);
}

void CpuSpeedWindow::draw() {
    const CpuSpeedInfo::Figures& w = m_info.figures();
    m_clock->setText(QString::fromStdString(w.clockLabel));
    m_memory->setText(QString::fromStdString(w.memoryLabel));
    m_coding->setText(QString::fromStdString(w.codingSpeed));
    m_decoding->setText(QString::fromStdString(w.decodingSpeed));
}

}  // namespace tavolk
