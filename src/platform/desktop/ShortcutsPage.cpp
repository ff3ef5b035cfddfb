// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/ShortcutsPage.h"

#include "platform/desktop/GlobalShortcuts.h"
#include "platform/shell/ErrorReport.h"
#include "settings/KrIni.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

const QString kSection = u"Shortcuts"_s;
const QString kSelectionKey = u"ReadSelection"_s;
const QString kClipboardKey = u"ReadClipboard"_s;
const QKeySequence kSuggestedSelection(u"Ctrl+Alt+R"_s);
const QKeySequence kSuggestedClipboard(u"Ctrl+Alt+C"_s);

// The edit gets an object name to be found by and the same accessible name on itself and on its
// inner line edit.
QKeySequenceEdit* KeyEdit(QWidget* parent, const QString& name, const QString& accessible) {
    auto* edit = new QKeySequenceEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(accessible);
    // The edit shows its key in a line edit of its own, which a screen
    // reader reaches too.
    if (auto* line = edit->findChild<QLineEdit*>())
        line->setAccessibleName(accessible);
    return edit;
}

// Word-wrapped, so a long state message stays within the page's width.
QLabel* StateLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

} // namespace

const QString ShortcutsPage::SelectionId = u"read-selection"_s;
const QString ShortcutsPage::ClipboardId = u"read-clipboard"_s;

// The page adds itself to the tabs with both boxes unticked and the suggested keys filled in;
// Restore then loads what pv.ini holds.
ShortcutsPage::ShortcutsPage(Parts parts)
    : m_tabs(parts.tabs), m_ini(parts.ini), m_shortcuts(parts.shortcuts) {
    setObjectName(u"tabShortcuts"_s);
    chkSelection = new QCheckBox(u"Read the selection with"_s, this);
    chkSelection->setObjectName(u"chkShortcutSelection"_s);
    chkSelection->setAccessibleName(u"Read the selection with a key"_s);
    keySelection = KeyEdit(this, u"keyShortcutSelection"_s, u"Key that reads the selection"_s);
    lblSelectionState = StateLabel(this, u"lblShortcutSelectionState"_s);
    chkClipboard = new QCheckBox(u"Read the clipboard with"_s, this);
    chkClipboard->setObjectName(u"chkShortcutClipboard"_s);
    chkClipboard->setAccessibleName(u"Read the clipboard with a key"_s);
    keyClipboard = KeyEdit(this, u"keyShortcutClipboard"_s, u"Key that reads the clipboard"_s);
    lblClipboardState = StateLabel(this, u"lblShortcutClipboardState"_s);
    lblWay = StateLabel(this, u"lblShortcutWay"_s);

    auto* grid = new QGridLayout(this);
    auto* intro = new QLabel(u"Keys that work in every program:"_s, this);
    intro->setWordWrap(true);
    grid->addWidget(intro, 0, 0, 1, 2);
    grid->addWidget(chkSelection, 1, 0);
    grid->addWidget(keySelection, 1, 1);
    grid->addWidget(lblSelectionState, 2, 0, 1, 2);
    grid->addWidget(chkClipboard, 3, 0);
    grid->addWidget(keyClipboard, 3, 1);
    grid->addWidget(lblClipboardState, 4, 0, 1, 2);
    grid->addWidget(lblWay, 5, 0, 1, 2);
    grid->setRowStretch(6, 1);
    m_tabs.addTab(this, u"Shortcuts"_s);

    // With the suggestions filled in, ticking a box alone gives a key; Restore replaces them only
    // with a stored key.
    keySelection->setKeySequence(kSuggestedSelection);
    keyClipboard->setKeySequence(kSuggestedClipboard);
    // While Restore sets the boxes, each toggled signal would run Apply; m_restoring holds those
    // off so Apply runs once, at the end.
    const auto changed = [this] {
        if (!m_restoring)
            Apply();
    };
    ErrorReport::Wire(this, chkSelection, &QCheckBox::toggled, changed);
    ErrorReport::Wire(this, chkClipboard, &QCheckBox::toggled, changed);
    // editingFinished rather than keySequenceChanged, so a key is applied once its typing is over,
    // not on each key pressed.
    ErrorReport::Wire(this, keySelection, &QKeySequenceEdit::editingFinished, changed);
    ErrorReport::Wire(this, keyClipboard, &QKeySequenceEdit::editingFinished, changed);
    // The labels follow every change GlobalShortcuts reports, such as a binding's outcome that
    // arrives later.
    connect(&m_shortcuts, &GlobalShortcuts::Changed, this, &ShortcutsPage::ShowState);
    ShowState();
}

// A missing or empty key unticks the box and leaves the edit's key as it is, so the suggestion
// stays for a later tick.
void ShortcutsPage::Restore() {
    m_restoring = true;
    const auto restore = [this](const QString& key, QCheckBox* box, QKeySequenceEdit* edit) {
        const QKeySequence keys = QKeySequence::fromString(
            m_ini.ReadString(kSection, key, QString()), QKeySequence::PortableText);
        box->setChecked(!keys.isEmpty());
        if (!keys.isEmpty())
            edit->setKeySequence(keys);
    };
    restore(kSelectionKey, chkSelection, keySelection);
    restore(kClipboardKey, chkClipboard, keyClipboard);
    m_restoring = false;
    // The values just read come back unchanged, e.g. "Ctrl+Alt+R" writes "Ctrl+Alt+R" and a
    // missing key writes "", so store writes nothing here.
    Apply();
}

void ShortcutsPage::Apply() {
    // An unticked box or an empty edit gives an empty sequence, which turns that shortcut off.
    const auto chosen = [](QCheckBox* box, QKeySequenceEdit* edit) {
        if (!box->isChecked() || edit->keySequence().isEmpty())
            return QKeySequence();
        // For example, "Ctrl+K, Ctrl+R" keeps only Ctrl+K.
        return QKeySequence(edit->keySequence()[0]); // one key, not a sequence
    };
    const QKeySequence selection = chosen(chkSelection, keySelection);
    const QKeySequence clipboard = chosen(chkClipboard, keyClipboard);
    // Only a change is written: an untouched pv.ini keeps no keys.
    const auto store = [this](const QString& key, const QKeySequence& keys) {
        const QString text = keys.toString(QKeySequence::PortableText);
        if (m_ini.ReadString(kSection, key, QString()) != text)
            m_ini.WriteString(kSection, key, text);
    };
    if (!m_restoring) {
        store(kSelectionKey, selection);
        store(kClipboardKey, clipboard);
    }
    // Both shortcuts are always handed over, one that is off with an empty key, so Set sees the
    // whole choice each time.
    m_shortcuts.Set({{SelectionId, u"Read the selection aloud"_s, selection},
                     {ClipboardId, u"Read the clipboard aloud"_s, clipboard}});
}

void ShortcutsPage::ShowState() {
    // Rerun on each Changed, so the way and the states shown are GlobalShortcuts' latest.
    lblWay->setText(u"Global shortcuts: "_s + GlobalShortcuts::WayName(m_shortcuts.InUse()));
    lblSelectionState->setText(m_shortcuts.State(SelectionId));
    lblClipboardState->setText(m_shortcuts.State(ClipboardId));
}

void ShortcutsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Which way would be used is worth knowing before a key is chosen.
    m_shortcuts.FindWay();
}
