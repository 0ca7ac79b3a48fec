/*
 * Shows the bad-block report chooser as a dialog: a prompt, the list of report files, a bold red
 * auto-send line, and the Cancel and Delete ALL buttons. The widget keeps no state of its own.
 * Each click goes straight to the BadBlockReport, and draw() rebuilds the list and texts from
 * bbr.chooser(). Escape always cancels, while closing the window cancels only if the chooser is
 * still visible.
 */
#include "ui/report_chooser_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "repair/bad_block_report.h"
#include "ui/qt_operator.h"

namespace tavolk {

ReportChooserWindow::ReportChooserWindow(BadBlockReport& bbr, QWidget* parent)
    : ModelWindow(bbr.chooser(), parent, Qt::Dialog), m_bbr(bbr) {
    auto* layout = new QVBoxLayout(this);
    m_prompt = new QLabel(this);
    m_prompt->setWordWrap(true);
    layout->addWidget(m_prompt);
    m_list = new QListWidget(this);
    layout->addWidget(m_list);
    m_autoSend = new QLabel(QString::fromLatin1(ReportChooser::kAutoSendText), this);
    QFont bold = m_autoSend->font();
    bold.setBold(true);
    m_autoSend->setFont(bold);
    m_autoSend->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(m_autoSend);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QString::fromLatin1(ReportChooser::kCancel), this);
    auto* deleteAll = new QPushButton(QString::fromLatin1(ReportChooser::kDeleteAll), this);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(deleteAll);
    layout->addLayout(buttons);

    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The name goes back through toLocal8Bit, mirroring the fromLocal8Bit used in draw(), so
        // chooseReport gets the same bytes the chooser listed wherever the local encoding
        // round-trips.
        const std::string name = item->text().toLocal8Bit().toStdString();
        m_bbr.chooseReport(name);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { m_bbr.cancelClick(); });
    connect(deleteAll, &QPushButton::clicked, this, [this] { m_bbr.deleteAllClick(); });
    resize(420, 300);
}

void ReportChooserWindow::draw() {
    const ReportChooser& c = m_bbr.chooser();
    // The list is emptied and refilled on every draw, so no selection survives a redraw; a single
    // click is the whole choice.
    m_list->clear();
    for (const std::string& f : c.files()) m_list->addItem(QString::fromLocal8Bit(f.data(), qsizetype(f.size())));
    m_prompt->setText(QtOperator::toQt(c.prompt()));
    m_autoSend->setVisible(c.autoSendShown());
}

void ReportChooserWindow::closedByOperator() {
    // Closing a window whose chooser the model has already hidden sends no Cancel.
    if (m_bbr.chooser().visible()) m_bbr.cancelClick();
}

void ReportChooserWindow::keyPressEvent(QKeyEvent* e) {
    // Escape is consumed here and never reaches ModelWindow, so it cancels even when the chooser
    // is already hidden.
    if (e->key() == Qt::Key_Escape) {
        m_bbr.cancelClick();
        return;
    }
    ModelWindow::keyPressEvent(e);
}

}  // namespace tavolk
