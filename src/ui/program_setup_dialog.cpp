/*
 * Modal window that edits one program launcher. The constructor builds a group with name and path
 * fields, a Search button and a suspend box, plus Clear, Assign and Cancel buttons, and sends
 * every edit and click straight to ProgramLaunchers. draw() copies the launchers' dialog state
 * back into the widgets with m_updating set. This keeps the textChanged and toggled signals that
 * draw() raises from being passed back to the model as edits by the operator. Escape and closing
 * the window both lead to cancelClick.
 */
#include "ui/program_setup_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/program_launchers.h"

namespace tavolk {

namespace {
// Shorthand that turns the launchers' UTF-8 captions into QStrings.
QString qt(const char* s) { return QString::fromUtf8(s); }
}  // namespace

ProgramSetupDialog::ProgramSetupDialog(ProgramLaunchers& launchers, QWidget* parent)
    : ModelWindow(launchers, parent, Qt::Dialog), m_launchers(launchers) {
    using L = ProgramLaunchers;
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);

    m_group = new QGroupBox(this);
    auto* grid = new QGridLayout(m_group);
    grid->addWidget(new QLabel(qt(L::kNameLabel), m_group), 0, 0);
    m_edit1 = new QLineEdit(m_group);
    grid->addWidget(m_edit1, 0, 1);
    grid->addWidget(new QLabel(qt(L::kNameExample), m_group), 0, 2);
    m_pathLabel = new QLabel(qt(L::kPathLabel), m_group);
    // The path label spans all three columns, and the path field below it spans two, with Search
    // in the third.
    grid->addWidget(m_pathLabel, 1, 0, 1, 3);
    m_edit2 = new QLineEdit(m_group);
    m_edit2->setMinimumWidth(360);
    grid->addWidget(m_edit2, 2, 0, 1, 2);
    m_search = new QPushButton(qt(L::kSearchText), m_group);
    grid->addWidget(m_search, 2, 2);
    m_cbsus = new QCheckBox(qt(L::kSuspendText), m_group);
    grid->addWidget(m_cbsus, 3, 0, 1, 3);
    layout->addWidget(m_group);

    auto* buttons = new QHBoxLayout;
    auto* clear = new QPushButton(qt(L::kClearText), this);
    auto* assign = new QPushButton(qt(L::kAssignText), this);
    auto* cancel = new QPushButton(qt(L::kCancelText), this);
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(assign);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // No button is an auto default, so pressing Enter in a field does not press any of them.
    assign->setAutoDefault(false);
    cancel->setAutoDefault(false);
    clear->setAutoDefault(false);
    m_search->setAutoDefault(false);

    connect(m_edit1, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Set while draw() writes the fields, so changes driven by the model do not return as
        // edits.
        if (m_updating) return;
        m_launchers.nameEdited(text.toStdString());
    });
    connect(m_edit2, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_updating) return;
        m_launchers.pathEdited(text.toStdString());
    });
    connect(m_cbsus, &QCheckBox::toggled, this, [this](bool on) {
        if (m_updating) return;
        m_launchers.suspendTicked(on);
    });
    connect(m_search, &QPushButton::clicked, this, [this] { m_launchers.searchClick(); });
    connect(clear, &QPushButton::clicked, this, [this] { m_launchers.clearClick(); });
    connect(assign, &QPushButton::clicked, this, [this] { m_launchers.assignClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { m_launchers.cancelClick(); });
}

void ProgramSetupDialog::showEvent(QShowEvent* e) {
    ModelWindow::showEvent(e);
    // The name field takes the focus each time the dialog appears.
    m_edit1->setFocus();
}

void ProgramSetupDialog::closedByOperator() {
    // The check skips Cancel when the model already reports the dialog hidden.
    if (m_launchers.visible()) m_launchers.cancelClick();
}

void ProgramSetupDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Escape means Cancel and is not passed on to the base handler.
        m_launchers.cancelClick();
        return;
    }
    ModelWindow::keyPressEvent(e);
}

void ProgramSetupDialog::draw() {
    const auto& d = m_launchers.dialog();
    m_updating = true;
    m_group->setTitle(QString::fromStdString(d.groupCaption));
    // Only replace text that differs, so the caret stays where the operator types.
    const QString e1 = QString::fromStdString(d.Edit1);
    const QString e2 = QString::fromStdString(d.Edit2);
    if (m_edit1->text() != e1) m_edit1->setText(e1);
    if (m_edit2->text() != e2) m_edit2->setText(e2);
    // Under m_updating, so a changed tick from the model is not sent back as suspendTicked.
    m_cbsus->setChecked(d.cbsus);
    m_pathLabel->setText(QString::fromStdString(d.pathLabel));
    m_search->setEnabled(d.searchEnabled);
    m_updating = false;
}

}  // namespace tavolk
