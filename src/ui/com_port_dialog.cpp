/*
 * Builds a vertical window with a caption, the port list, the Disabled box and an OK and Cancel
 * row, and turns each operator action into a call on the port setup. The widgets keep no state of
 * their own. draw() copies the setup's selector model into them. m_updating marks those copies so
 * the signals they raise are not sent back to the setup. The window's close, Escape and the Cancel
 * button all end in dialogCancel().
 */
#include "ui/com_port_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/com_port_setup.h"

namespace tavolk {

namespace {
QString qt(const char* s) { return QString::fromUtf8(s); }
}  // namespace

ComPortDialog::ComPortDialog(ComPortSetup& setup, QWidget* parent)
    : ModelWindow(setup.dialog(), parent, Qt::Dialog), m_setup(setup) {
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(qt(ComPortSelector::kCaption), this));
    m_list = new QListWidget(this);
    layout->addWidget(m_list);
    m_disabled = new QCheckBox(qt(ComPortSelector::kDisabledText), this);
    layout->addWidget(m_disabled);
    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(qt(ComPortSelector::kOkText), this);
    auto* cancel = new QPushButton(qt(ComPortSelector::kCancelText), this);
    // With auto-default off, Enter does not press OK or Cancel behind the operator's back.
    m_ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Clearing the list reports an empty current text, which is skipped here.
    connect(m_list, &QListWidget::currentTextChanged, this, [this](const QString& name) {
        if (m_updating || name.isEmpty()) return;
        m_setup.dialogSelect(name.toStdString());
    });
    // A click on the item that is already current changes no text, so only this connection reports
    // it.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (m_updating) return;
        m_setup.dialogSelect(item->text().toStdString());
    });
    connect(m_disabled, &QCheckBox::toggled, this, [this](bool on) {
        if (m_updating) return;
        m_setup.dialogDisabled(on);
    });
    connect(m_ok, &QPushButton::clicked, this, [this] { m_setup.dialogOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { m_setup.dialogCancel(); });
}

void ComPortDialog::closedByOperator() {
    // Checked so that a window the setup has already hidden, after OK or Cancel, is not cancelled
    // a second time.
    if (m_setup.dialog().visible()) m_setup.dialogCancel();
}

void ComPortDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        m_setup.dialogCancel();
        return;
    }
    ModelWindow::keyPressEvent(e);
}

void ComPortDialog::draw() {
    const ComPortSelector& d = m_setup.dialog();
    // setCurrentItem and setChecked below raise the same signals the operator does; the flag keeps
    // them from calling back into the setup.
    m_updating = true;
    // The list is rebuilt only when the ports differ, so a click is not
    // answered by a list that replaces the item under the mouse.
    bool same = m_list->count() == int(d.ports().size());
    for (int i = 0; same && i < m_list->count(); ++i)
        same = m_list->item(i)->text() == QString::fromStdString(d.ports()[std::size_t(i)]);
    if (!same) {
        m_list->clear();
        for (const auto& p : d.ports()) m_list->addItem(QString::fromStdString(p));
    }
    // If the selected name is not in the list, the current item is left as it was.
    const auto found = m_list->findItems(QString::fromStdString(d.selected()), Qt::MatchExactly);
    if (!found.isEmpty()) m_list->setCurrentItem(found.front());
    m_disabled->setChecked(d.disabled());
    m_ok->setEnabled(d.okEnabled());
    m_updating = false;
}

}  // namespace tavolk
