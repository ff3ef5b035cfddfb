// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/FindDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The grid puts the label and text box in its first row, the direction box under the text box, and
// Find Next above Cancel in a column spanning both rows.
FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("findDialog"));
    setWindowTitle(QStringLiteral("Find"));
    // Modeless so that the editor stays usable between presses of Find Next.
    setModal(false);
    setAccessibleName(QStringLiteral("Find"));

    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("findText"));
    m_text->setAccessibleName(QStringLiteral("Find what"));
    // The buddy lets Alt+N, from the label's "&n", move the focus into the text box.
    label->setBuddy(m_text);

    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    direction->setAccessibleName(QStringLiteral("Direction"));
    m_up = new QRadioButton(QStringLiteral("&Up"), direction);
    m_up->setAccessibleName(QStringLiteral("Up"));
    m_down = new QRadioButton(QStringLiteral("&Down"), direction);
    m_down->setAccessibleName(QStringLiteral("Down"));
    // Down starts checked; Up and Down exclude each other because they share the group box as
    // parent.
    m_down->setChecked(true);
    auto* directionRow = new QHBoxLayout(direction);
    directionRow->addWidget(m_up);
    directionRow->addWidget(m_down);

    m_findNext = new QPushButton(QStringLiteral("&Find Next"), this);
    m_findNext->setObjectName(QStringLiteral("findNext"));
    m_findNext->setAccessibleName(QStringLiteral("Find Next"));
    // As the default button, Enter in the text box presses it; it starts disabled because the text
    // box starts empty.
    m_findNext->setDefault(true);
    m_findNext->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAccessibleName(QStringLiteral("Cancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_text, 0, 1);
    grid->addWidget(direction, 1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_findNext);
    buttons->addWidget(cancel);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 2, 1);

    connect(m_text, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_findNext->setEnabled(!text.isEmpty()); });
    // The press is forwarded straight to the Find signal; the searching is left to whoever
    // connects to it.
    connect(m_findNext, &QPushButton::clicked, this, &FindDialog::Find);
    // Hiding rather than closing keeps the text and direction for the next show.
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

QString FindDialog::FindText() const {
    return m_text->text();
}

void FindDialog::SetFindText(const QString& text) {
    m_text->setText(text);
}

bool FindDialog::Down() const {
    return m_down->isChecked();
}

// Checking one radio button unchecks the other, so only the chosen one is set.
void FindDialog::SetDown(bool down) {
    (down ? m_down : m_up)->setChecked(true);
}
