/*
 * A modal dialog for the CAT rig: a search line, the filtered model list, a port field and a speed
 * box, with OK and Cancel. Each operator edit goes at once to ComPortSetup through catSearch,
 * catSelectModel, catPort and catSpeed. draw() then copies the rig selector's state back into the
 * widgets. m_updating is set for the whole of draw(), so signals fired while widgets are refilled
 * are not sent back as choices. Escape or closing the window calls catCancel, the same as the
 * Cancel button.
 */
#include "ui/rig_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/com_port_setup.h"

namespace tavolk {

namespace {
// C strings are read as UTF-8; std::string goes through fromStdString, which Qt also reads as
// UTF-8.
QString qt(const char* s) { return QString::fromUtf8(s); }
QString qt(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

RigDialog::RigDialog(ComPortSetup& setup, QWidget* parent)
    : ModelWindow(setup.rigDialog(), parent, Qt::Dialog), m_setup(setup) {
    setWindowModality(Qt::ApplicationModal);
    resize(420, 440);
    auto* layout = new QVBoxLayout(this);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(qt(RigSelector::kSearchText), this));
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("maker, model or number"));
    m_search->setClearButtonEnabled(true);
    search->addWidget(m_search);
    layout->addLayout(search);
    layout->addWidget(new QLabel(qt(RigSelector::kModelText), this));
    m_models = new QListWidget(this);
    layout->addWidget(m_models, 1);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(qt(RigSelector::kPortText), this), 0, 0, 1, 2);
    m_port = new QLineEdit(this);
    m_port->setPlaceholderText(QStringLiteral("/dev/ttyUSB0   or   localhost:4532"));
    grid->addWidget(m_port, 1, 0, 1, 2);
    grid->addWidget(new QLabel(qt(RigSelector::kSpeedText), this), 2, 0);
    m_speed = new QComboBox(this);
    // Each entry keeps its baud as item data; a 0 in kSpeeds is labelled as the rig's own speed
    // and is passed to catSpeed as 0.
    for (int baud : RigSelector::kSpeeds)
        m_speed->addItem(baud == 0 ? QStringLiteral("the rig's own") : QString::number(baud), baud);
    grid->addWidget(m_speed, 2, 1);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(qt(RigSelector::kOkText), this);
    auto* cancel = new QPushButton(qt(RigSelector::kCancelText), this);
    // Neither button is auto-default, so neither becomes the default button that Enter would
    // press.
    m_ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // textEdited fires only for typing, not for setText in draw(); the m_updating test guards
    // against any other path.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!m_updating) m_setup.catSearch(text.toStdString());
    });
    connect(m_models, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // A null item arrives when the list is cleared or the current item is set to none; both
        // happen inside draw(), and there m_updating already blocks them.
        if (m_updating || !item) return;
        // The hamlib model number is stored as item data, not taken from the row, because
        // filtering moves rows.
        m_setup.catSelectModel(item->data(Qt::UserRole).toInt());
    });
    connect(m_port, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!m_updating) m_setup.catPort(text.toStdString());
    });
    connect(m_speed, &QComboBox::activated, this, [this](int index) {
        if (!m_updating) m_setup.catSpeed(m_speed->itemData(index).toInt());
    });
    connect(m_ok, &QPushButton::clicked, this, [this] { m_setup.catOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { m_setup.catCancel(); });
}

void RigDialog::closedByOperator() {
    if (m_setup.rigDialog().visible()) m_setup.catCancel();
}

void RigDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        m_setup.catCancel();
        return;
    }
    ModelWindow::keyPressEvent(e);
}

void RigDialog::draw() {
    const RigSelector& d = m_setup.rigDialog();
    // From here until m_updating is false again, every programmatic change to a widget is ignored
    // by the handlers above.
    m_updating = true;
    // The text is replaced only when it differs, because setText moves the cursor to the end and
    // would disturb typing in the middle of the line.
    if (m_search->text() != qt(d.search())) m_search->setText(qt(d.search()));
    // The list is rebuilt only when the models shown differ, so a click is not
    // answered by a list that replaces the item under the mouse.
    bool same = m_models->count() == int(d.shown().size());
    for (int i = 0; same && i < m_models->count(); ++i)
        same = m_models->item(i)->data(Qt::UserRole).toInt() == d.shown()[std::size_t(i)].number;
    if (!same) {
        m_models->clear();
        for (const RigModel& m : d.shown()) {
            auto* item = new QListWidgetItem(qt(RigSelector::modelText(m)), m_models);
            item->setData(Qt::UserRole, m.number);
        }
    }
    // The current row is found by model number. If the chosen model is filtered out, chosen stays
    // null and setCurrentItem(nullptr) clears the highlight without changing the setup's model.
    QListWidgetItem* chosen = nullptr;
    for (int i = 0; i < m_models->count() && !chosen; ++i)
        if (m_models->item(i)->data(Qt::UserRole).toInt() == d.model()) chosen = m_models->item(i);
    m_models->setCurrentItem(chosen);
    if (chosen) m_models->scrollToItem(chosen);
    if (m_port->text() != qt(d.port())) m_port->setText(qt(d.port()));
    // findData matches the baud stored as item data. An appended speed stays in the box, so later
    // draws find it instead of appending it again.
    int index = m_speed->findData(d.speed());
    if (index < 0) {
        // A speed from the file that is not in the list is offered as it is.
        m_speed->addItem(QString::number(d.speed()), d.speed());
        index = m_speed->count() - 1;
    }
    m_speed->setCurrentIndex(index);
    // OK follows the selector's own rule for when the entries are complete.
    m_ok->setEnabled(d.okEnabled());
    m_updating = false;
}

}  // namespace tavolk
