#include "ui/com_port_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/com_port_setup.h"

namespace tavolk {

ComPortDialog::ComPortDialog(ComPortSetup& setup, QWidget* parent) : QDialog(parent), m_setup(setup) {
    setWindowTitle(QStringLiteral("Select Com Port:"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select Com Port:"), this));
    m_list = new QListWidget(this);
    layout->addWidget(m_list);
    m_disabled = new QCheckBox(QStringLiteral("Disabled"), this);
    layout->addWidget(m_disabled);
    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_list, &QListWidget::currentTextChanged, this, [this](const QString& name) {
        if (m_updating || name.isEmpty()) return;
        m_setup.dialogSelect(name.toStdString());
        showState();
    });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_setup.dialogSelect(item->text().toStdString());
        showState();
    });
    connect(m_disabled, &QCheckBox::toggled, this, [this](bool on) {
        if (m_updating) return;
        m_setup.dialogDisabled(on);
        showState();
    });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_setup.dialogOk();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &ComPortDialog::reject);
}

void ComPortDialog::run() {
    m_setup.showDialog();
    showState();
    exec();
}

void ComPortDialog::reject() {
    if (m_setup.dialog().visible) m_setup.dialogCancel();
    QDialog::reject();
}

void ComPortDialog::showState() {
    const auto& d = m_setup.dialog();
    m_updating = true;
    m_list->clear();
    for (const auto& p : d.ports) m_list->addItem(QString::fromStdString(p));
    const auto found = m_list->findItems(QString::fromStdString(d.selected), Qt::MatchExactly);
    if (!found.isEmpty()) m_list->setCurrentItem(found.front());
    m_disabled->setChecked(d.disabled);
    m_ok->setEnabled(d.okEnabled);
    m_updating = false;
}

}  // namespace tavolk
