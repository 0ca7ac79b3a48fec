/*
 * Shows the core's MapMaker in a window. The constructor builds a title with the folder label, a
 * row of buttons and four read-only text pages in a stack, and sends each button's click to the
 * MapMaker. draw reads the MapMaker's view and shows either the repair or the OK button. It
 * appends only the lines each page gained since the last draw, and clears all pages when the
 * view's cleared counter changes. Closing through the window frame reaches the MapMaker as Close
 * does, but only while the MapMaker still counts the window visible.
 */
#include "ui/map_maker_window.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

#include "repair/map_maker.h"
#include "ui/qt_operator.h"

namespace tavolk {

MapMakerWindow::MapMakerWindow(MapMaker& mapMaker, QWidget* parent)
    : ModelWindow(mapMaker, parent, Qt::Window), m_mapMaker(mapMaker) {
    auto* grid = new QGridLayout(this);
    auto* title = new QLabel(QStringLiteral("Map Maker"), this);
    QFont big = title->font();
    // The title is six points larger than the default and bold, and spans two columns.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    grid->addWidget(title, 0, 0, 1, 2);
    m_folder = new QLabel(this);
    grid->addWidget(m_folder, 0, 2, 1, 2);

    // "TRY TO REPAIR !" and "OK !" share one place; one shows at a time.
    m_repair = new QPushButton(QStringLiteral("TRY TO REPAIR !"), this);
    m_ok = new QPushButton(QStringLiteral("OK !"), this);
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    auto* quit = new QPushButton(QStringLiteral("Close"), this);
    auto* switchPages = new QPushButton(QStringLiteral("Switch Report Pages"), this);
    grid->addWidget(m_repair, 1, 0);
    // Both buttons sit in cell (1,0); draw hides one of them so they never show together.
    grid->addWidget(m_ok, 1, 0);
    grid->addWidget(help, 1, 1);
    grid->addWidget(quit, 1, 2);
    grid->addWidget(switchPages, 1, 3);

    m_pages = new QStackedWidget(this);
    // There is one page for each slot of m_pageText, four in all, in the order that v.pages and
    // v.page index them.
    for (std::size_t i = 0; i < m_pageText.size(); ++i) {
        auto* page = new QPlainTextEdit(this);
        page->setReadOnly(true);
        // No wrapping and no block limit (0 means unlimited), so long log lines stay whole and no
        // line is dropped.
        page->setLineWrapMode(QPlainTextEdit::NoWrap);
        page->setMaximumBlockCount(0);
        // The pages quote the decoder log, whose columns line up.
        page->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        m_pageText[i] = page;
        m_pages->addWidget(page);
    }
    grid->addWidget(m_pages, 2, 0, 1, 4);

    connect(m_repair, &QPushButton::clicked, this, [this] { m_mapMaker.tryToRepair(); });
    // OK and Close both send closeClick.
    connect(m_ok, &QPushButton::clicked, this, [this] { m_mapMaker.closeClick(); });
    connect(help, &QPushButton::clicked, this, [this] { m_mapMaker.showHelp(); });
    connect(quit, &QPushButton::clicked, this, [this] { m_mapMaker.closeClick(); });
    connect(switchPages, &QPushButton::clicked, this, [this] { m_mapMaker.switchReportPage(); });
    resize(620, 440);
}

void MapMakerWindow::draw() {
    const MapMaker::View& v = m_mapMaker.view();
    m_folder->setText(QtOperator::toQt(v.folderLabel));
    m_repair->setVisible(v.repairShown);
    m_ok->setVisible(!v.repairShown);
    // Pages only grow between loads (a repair adds a line per byte): append
    // what is new, and start again after the core cleared them.
    if (v.cleared != m_cleared) {
        m_cleared = v.cleared;
        for (std::size_t i = 0; i < m_pageText.size(); ++i) {
            m_pageText[i]->clear();
            m_linesShown[i] = 0;
        }
    }
    for (std::size_t i = 0; i < m_pageText.size(); ++i) {
        const auto& lines = v.pages[i];
        if (lines.size() == m_linesShown[i]) continue;
        QStringList added;
        for (std::size_t k = m_linesShown[i]; k < lines.size(); ++k) added << QtOperator::toQt(lines[k]);
        m_pageText[i]->appendPlainText(added.join(QLatin1Char('\n')));
        m_linesShown[i] = lines.size();
    }
    m_pages->setCurrentIndex(v.page);
}

// Called from closeEvent. The visible test keeps closeClick from going to a MapMaker that has
// already hidden the window.
void MapMakerWindow::closedByOperator() {
    if (m_mapMaker.visible()) m_mapMaker.closeClick();
}

}  // namespace tavolk
