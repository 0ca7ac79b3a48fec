/*
 * Draws a ThumbnailBrowser's page as a grid of slot widgets and passes the operator's clicks,
 * hovers, paging and folder choices back to it as single calls. The browser's background work goes
 * to this window's BackgroundQueue through hooks.runAside, which the destructor clears again.
 * Which controls exist depends on the browser's kind, fixed at construction, so draw() null-checks
 * each control before updating it. A slot widget converts a picture to a QImage only when the
 * slot's picture object changes, and draw() refills the file list only when its names differ.
 */
#include "ui/thumbnail_window.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/background_queue.h"
#include "ui/qt_operator.h"

namespace tavolk {

namespace {

QString q(const std::string& s) { return QtOperator::toQt(s); }

// Height in pixels of the name line under each thumbnail box.
constexpr int kCaptionHeight = 16;

// rgb holds width × height pixels, row after row, so row y starts at index y × width. In a
// 100-wide bitmap, row 2 starts at index 200.
QImage toImage(const Bitmap& b) {
    const std::vector<std::uint32_t> rgb = b.toRgb32();
    QImage image(b.width, b.height, QImage::Format_RGB32);
    for (int y = 0; y < b.height; ++y)
        std::copy_n(rgb.data() + std::size_t(y) * std::size_t(b.width), b.width,
                    reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
    return image;
}

}  // namespace

// ---------------------------------------------------------------- one slot

ThumbnailSlotWidget::ThumbnailSlotWidget(QWidget* parent) : QWidget(parent) {
    // Tracking lets the widget see moves with no button pressed. The widget accepts those moves
    // itself, so they do not reach the window.
    setMouseTracking(true);
    setFixedSize(sizeHint());
}

QSize ThumbnailSlotWidget::sizeHint() const {
    // The thumbnail box plus 2 pixels on each side, plus the caption line: kThumbWidth + 4 wide
    // and kThumbHeight + 4 + 16 high.
    return {ThumbnailBrowser::kThumbWidth + 4, ThumbnailBrowser::kThumbHeight + 4 + kCaptionHeight};
}

void ThumbnailSlotWidget::display(const ThumbnailBrowser::Slot& slot) {
    m_caption = q(slot.caption());
    m_loading = slot.state == ThumbnailBrowser::Slot::State::Loading;
    m_texts = slot.texts;
    // Only a Ready slot's picture counts; a slot that is loading, or in any other state, shows no
    // image. Comparing the picture object's address keeps the conversion to one per new picture.
    const void* picture = slot.state == ThumbnailBrowser::Slot::State::Ready ? slot.picture.get() : nullptr;
    if (picture != m_shown) {
        m_shown = picture;
        m_image = picture ? toImage(*slot.picture) : QImage();
    }
    setToolTip(m_caption);
    update();
}

void ThumbnailSlotWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect box(2, 2, ThumbnailBrowser::kThumbWidth, ThumbnailBrowser::kThumbHeight);
    p.fillRect(box, palette().color(QPalette::Base));
    if (!m_image.isNull()) {
        // The image is centred in the box at its own size, without scaling.
        QRect at(QPoint(0, 0), m_image.size());
        at.moveCenter(box.center());
        p.drawImage(at, m_image);
    } else if (m_loading) {
        // The placeholder while the picture is made.
        p.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DashLine));
        p.drawRect(box.adjusted(6, 6, -7, -7));
    }
    p.setPen(palette().color(QPalette::Text));
    // Each written line is placed relative to the box's top-left corner, and t.y is the text's
    // baseline.
    for (const auto& t : m_texts) p.drawText(box.left() + t.x, box.top() + t.y, q(t.text));
    p.setPen(palette().color(QPalette::WindowText));
    const QRect captionBox(0, box.bottom() + 2, width(), kCaptionHeight);
    // A long name loses its middle to an ellipsis, so it fits within the slot's width less 2
    // pixels.
    p.drawText(captionBox, Qt::AlignHCenter | Qt::AlignVCenter,
               fontMetrics().elidedText(m_caption, Qt::ElideMiddle, width() - 2));
}

void ThumbnailSlotWidget::enterEvent(QEnterEvent*) { emit entered(); }

void ThumbnailSlotWidget::mousePressEvent(QMouseEvent* e) {
    // entered goes out before clicked, so the browser has hovered this slot before it handles the
    // click.
    emit entered();
    emit clicked(e->button());
}

// ---------------------------------------------------------------- the window

ThumbnailWindow::ThumbnailWindow(ThumbnailBrowser& browser, QWidget* parent)
    : ModelWindow(browser, parent, Qt::Window), m_t(browser), m_background(new BackgroundQueue(this)) {
    // The browser's background work runs on this window's queue. The destructor clears the hook,
    // so it does not outlive the window.
    m_t.hooks.runAside = [this](std::function<void()> work, std::function<void()> done) {
        m_background->run(std::move(work), std::move(done));
    };
    setMouseTracking(true);
    auto* outer = new QVBoxLayout(this);
    const ThumbnailBrowser::Kind kind = m_t.kind();

    // The paging controls.
    if (kind != ThumbnailBrowser::Kind::TxHistory) {
        auto* bar = new QHBoxLayout;
        m_page = new QSpinBox(this);
        m_page->setMinimumWidth(60);
        // draw() sets the value with signals blocked. The position check also drops any value
        // equal to the browser's current page.
        connect(m_page, &QSpinBox::valueChanged, this, [this](int v) {
            if (v != m_t.paging().position) m_t.upDownClick(v);
        });
        m_pageText = new QLabel(this);
        m_count = new QLabel(this);
        if (kind == ThumbnailBrowser::Kind::RxHistory) {
            m_first = new QToolButton(this);
            m_first->setText(QStringLiteral("|<"));
            m_first->setToolTip(QStringLiteral("First page"));
            m_last = new QToolButton(this);
            m_last->setText(QStringLiteral(">|"));
            m_last->setToolTip(QStringLiteral("Last page"));
            connect(m_first, &QToolButton::clicked, this, [this] { m_t.firstPage(); });
            connect(m_last, &QToolButton::clicked, this, [this] { m_t.lastPage(); });
            bar->addWidget(m_first);
            bar->addWidget(m_page);
            bar->addWidget(m_last);
            bar->addSpacing(12);
            bar->addWidget(m_pageText);
        } else {
            m_chooseFolder = new QPushButton(QStringLiteral("Folder..."), this);
            connect(m_chooseFolder, &QPushButton::clicked, this, [this] {
                const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Folder"),
                                                                      QString::fromStdString(m_t.folder().string()));
                if (!dir.isEmpty()) m_t.chooseFolder(dir.toStdString());
            });
            m_folder = new QLabel(this);
            m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
            m_pageCount = new QLabel(this);
            bar->addWidget(m_chooseFolder);
            bar->addWidget(m_folder, 1);
            bar->addWidget(new QLabel(QStringLiteral("Page"), this));
            bar->addWidget(m_page);
            bar->addWidget(m_pageText);
            bar->addWidget(new QLabel(QStringLiteral("of"), this));
            bar->addWidget(m_pageCount);
        }
        bar->addStretch(1);
        bar->addWidget(m_count);
        outer->addLayout(bar);
    }

    auto* body = new QHBoxLayout;
    if (kind == ThumbnailBrowser::Kind::AnyFolder) {
        m_list = new QListWidget(this);
        m_list->setFixedWidth(170);
        connect(m_list, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { m_t.fileListClick(std::size_t(m_list->row(item))); });
        body->addWidget(m_list);
    }
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    // Slot i goes to row i / columns and column i % columns; with 5 columns, slot 7 lands in row
    // 1, column 2.
    const int columns = kind == ThumbnailBrowser::Kind::AnyFolder ? 4 : 5;
    for (std::size_t i = 0; i < m_t.slotsPerPage(); ++i) {
        auto* slot = new ThumbnailSlotWidget(this);
        grid->addWidget(slot, int(i) / columns, int(i) % columns);
        // The slot's index is captured, so the browser sees positions on the page, not files.
        connect(slot, &ThumbnailSlotWidget::entered, this, [this, i] { slotEntered(i); });
        connect(slot, &ThumbnailSlotWidget::clicked, this, [this, i](Qt::MouseButton b) {
            if (b == Qt::LeftButton) m_t.clickSlot(i);
            if (b == Qt::RightButton) {
                // A new menu is built from the browser's current state on every right click.
                QMenu* menu = makePopupMenu();
                menu->popup(QCursor::pos());
            }
        });
        m_slotWidgets.push_back(slot);
    }
    body->addLayout(grid);
    outer->addLayout(body);
    outer->addStretch(1);
    setFixedSize(sizeHint());
}

ThumbnailWindow::~ThumbnailWindow() { m_t.hooks.runAside = nullptr; }

QMenu* ThumbnailWindow::makePopupMenu() {
    auto* menu = new QMenu(this);
    // Deleted on close, so a menu that has been popped up and dismissed does not stay behind as a
    // child of the window.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const ThumbnailBrowser::PopupMenu& state = m_t.popupMenu();
    // The first line names the file; "Cancel" on an empty slot does nothing.
    menu->addAction(q(state.fileLine));
    // The info line is shown greyed and cannot be chosen. Neither it nor the file line is
    // connected; only the item actions below call the browser.
    QAction* info = menu->addAction(q(state.infoLine));
    info->setEnabled(false);
    menu->addSeparator();
    // One action for each item the browser lists, in its order, enabled as the popup state says.
    for (ThumbnailBrowser::Item item : m_t.items()) {
        QAction* a = menu->addAction(QString::fromLatin1(ThumbnailBrowser::itemCaption(item)));
        a->setEnabled(state.isEnabled(item));
        connect(a, &QAction::triggered, this, [this, item] { m_t.menuClick(item); });
    }
    return menu;
}

void ThumbnailWindow::slotEntered(std::size_t i) {
    m_outside = false;
    // The hover is skipped only when this slot is already current, the popup's first line is not
    // "Cancel" and the slot is not empty. Any other entry calls hoverSlot again.
    if (m_t.currentSlot() == i && m_t.popupMenu().fileLine != "Cancel" && !m_t.pageSlots()[i].empty()) return;
    m_t.hoverSlot(i);
}

void ThumbnailWindow::mouseMoveEvent(QMouseEvent* e) {
    // Once per visit of the window outside the thumbnails.
    if (!m_outside) {
        m_outside = true;
        m_t.hoverOutside();
    }
    // Slot widgets accept their own moves, so this runs for moves over the window itself. Only the
    // first such move reaches hoverOutside, until a slot is entered again.
    ModelWindow::mouseMoveEvent(e);
}

void ThumbnailWindow::draw() {
    const auto& shown = m_t.pageSlots();
    // Only as many slots as both the widgets and the page have are updated; extra widgets keep
    // what they last showed.
    for (std::size_t i = 0; i < m_slotWidgets.size() && i < shown.size(); ++i) m_slotWidgets[i]->display(shown[i]);
    // Hourglass while the page's pictures are still being made.
    if (m_t.loading() > 0)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    const ThumbnailBrowser::Paging& p = m_t.paging();
    if (m_page) {
        // Blocked so that showing the browser's own page does not run the valueChanged handler.
        const QSignalBlocker block(m_page);
        // The upper bound is kept from falling below the lower one: a minimum of 1 and a maximum
        // of 0 give the range 1..1.
        m_page->setRange(p.minimum, std::max(p.minimum, p.maximum));
        m_page->setValue(p.position);
        m_page->setEnabled(p.upDownEnabled);
    }
    // Each of these controls was created only for some kinds in the constructor, hence the checks.
    if (m_first) m_first->setEnabled(p.firstEnabled);
    if (m_last) m_last->setEnabled(p.lastEnabled);
    if (m_pageText) m_pageText->setText(q(p.pageText));
    if (m_pageCount) m_pageCount->setText(q(p.pageCountText));
    if (m_count) m_count->setText(q(p.countText));
    if (m_folder) m_folder->setText(q(m_t.folderText()));
    if (m_list) {
        QStringList names;
        for (const auto& f : m_t.files()) names << q(f);
        // The list is rebuilt only when the names or their count differ, so a redraw leaves the
        // operator's selection and scroll position alone.
        bool same = m_list->count() == names.size();
        for (int i = 0; same && i < names.size(); ++i) same = m_list->item(i)->text() == names[i];
        if (!same) {
            m_list->clear();
            m_list->addItems(names);
        }
    }
}

}  // namespace tavolk
