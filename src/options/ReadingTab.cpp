// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/ReadingTab.h"

#include "areas/ReadingLook.h"
#include "options/ReadingColours.h"
#include "platform/shell/ErrorReport.h"
#include "settings/KrIni.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// These are the [Reading] section and its three keys. Restore reads the choices under these exact
// names and Apply writes them, so renaming one loses the choices already saved.
const QString kSection = QStringLiteral("Reading");
const QString kSentenceKey = QStringLiteral("SentenceHighlight");
const QString kSentenceColourKey = QStringLiteral("SentenceColour");
const QString kWordColourKey = QStringLiteral("WordColour");

// Adds one item for each choice, in the span's order, so an item's index is its Choice's index in
// that span; RefreshReadable, ShowLook and Apply all rely on this. A choice with a valid
// background gets a 16 by 16 swatch filled with it. A choice with an invalid background (the
// editor's own) gets its name only.
QComboBox* ColourList(QWidget* parent, std::span<const ReadingColours::Choice> choices) {
    auto* list = new QComboBox(parent);
    for (const ReadingColours::Choice& c : choices) {
        if (c.background.isValid()) {
            QPixmap swatch(16, 16);
            swatch.fill(c.background);
            list->addItem(QIcon(swatch), c.name);
        } else {
            list->addItem(c.name);
        }
    }
    return list;
}

// Greys out or restores one item through the list's standard item model. A list whose model is not
// a QStandardItemModel is left as it is. The index must lie inside the list.
void EnableItem(QComboBox* list, int index, bool enabled) {
    if (auto* model = qobject_cast<QStandardItemModel*>(list->model()))
        model->item(index)->setEnabled(enabled);
}

} // namespace

// The check box is checked before the handlers are wired, so this first setting runs no Apply.
// After wiring, every change of the box or of either list runs Apply, unless Restore has set
// m_restoring.
ReadingTab::ReadingTab(Parts parts)
    : m_tabs(parts.tabs), m_ini(parts.ini), m_look(parts.look), m_memo(parts.memo) {
    setObjectName(QStringLiteral("tabReading"));
    chkSentence = new QCheckBox(QStringLiteral("Light the sentence being read"), this);
    chkSentence->setObjectName(QStringLiteral("chkSentenceHighlight"));
    chkSentence->setAccessibleName(QStringLiteral("Light the sentence being read"));
    cmbSentenceColour = ColourList(this, ReadingColours::SentenceChoices());
    cmbSentenceColour->setObjectName(QStringLiteral("cmbSentenceColour"));
    cmbSentenceColour->setAccessibleName(QStringLiteral("Sentence colour"));
    cmbSentenceColour->view()->setAccessibleName(QStringLiteral("Sentence colours"));
    cmbWordColour = ColourList(this, ReadingColours::WordChoices());
    cmbWordColour->setObjectName(QStringLiteral("cmbWordColour"));
    cmbWordColour->setAccessibleName(QStringLiteral("Word colour"));
    cmbWordColour->view()->setAccessibleName(QStringLiteral("Word colours"));

    auto* form = new QFormLayout(this);
    form->addRow(chkSentence);
    form->addRow(QStringLiteral("Sentence:"), cmbSentenceColour);
    form->addRow(QStringLiteral("Word:"), cmbWordColour);
    m_tabs.addTab(this, QStringLiteral("Reading"));

    chkSentence->setChecked(true);
    const auto changed = [this] {
        if (!m_restoring)
            Apply();
    };
    ErrorReport::Wire(this, chkSentence, &QCheckBox::toggled, changed);
    ErrorReport::Wire(this, cmbSentenceColour, &QComboBox::currentIndexChanged, changed);
    ErrorReport::Wire(this, cmbWordColour, &QComboBox::currentIndexChanged, changed);
    // Greys out the unreadable colours from the start, before the page is first shown or restored.
    RefreshReadable();
}

// A sentence colour is enabled when the editor's current text colour reaches MinimumContrast on
// its background. For example, black text (luminance 0) on a background of luminance 0.8 gives
// 0.85 / 0.05 = 17. A word colour is tested with its own text colour instead. The word choice with
// an invalid background, the editor's own selection, is always enabled. The current index is not
// touched, so a chosen colour stays chosen even when it is greyed out.
void ReadingTab::RefreshReadable() {
    const QColor text = m_memo.palette().color(QPalette::Text);
    const auto sentences = ReadingColours::SentenceChoices();
    for (int i = 0; i < int(sentences.size()); ++i)
        EnableItem(cmbSentenceColour, i,
                   ReadingColours::Readable(text, sentences[size_t(i)].background));
    const auto words = ReadingColours::WordChoices();
    for (int i = 0; i < int(words.size()); ++i) {
        const ReadingColours::Choice& c = words[size_t(i)];
        EnableItem(cmbWordColour, i,
                   !c.background.isValid() || ReadingColours::Readable(c.text, c.background));
    }
}

// Tests the colours again on each showing, so that a change to the editor's text colour since the
// last test is taken into account.
void ReadingTab::showEvent(QShowEvent* event) {
    RefreshReadable();
    QWidget::showEvent(event);
}

// The items are refreshed first because pick refuses a disabled one. m_restoring stays true around
// the three setters, so their signals do not run Apply and write pv.ini back piece by piece.
// ShowLook then applies the restored look once, without writing.
void ReadingTab::Restore() {
    RefreshReadable();
    m_restoring = true;
    // A missing key reads as 1, so the sentence is lit by default, and any non-zero value counts
    // as on.
    chkSentence->setChecked(m_ini.ReadInteger(kSection, kSentenceKey, 1) != 0);
    // A name not in the list, or a colour that cannot be read on now, keeps
    // the default.
    const auto pick = [](QComboBox* list, const QString& name) {
        // For example, a saved name found at index 3 whose item is disabled selects index 0, the
        // default. So does a name findText does not find (-1).
        const int index = list->findText(name);
        const auto* model = qobject_cast<QStandardItemModel*>(list->model());
        list->setCurrentIndex(index >= 0 && model && model->item(index)->isEnabled() ? index : 0);
    };
    pick(cmbSentenceColour, m_ini.ReadString(kSection, kSentenceColourKey, QString()));
    pick(cmbWordColour, m_ini.ReadString(kSection, kWordColourKey, QString()));
    m_restoring = false;
    ShowLook();
}

// Takes the Choice behind each list's current index; this matches because ColourList added the
// items in span order. The lit flag, the sentence background, and the word's background and text
// go to the ReadingLook as they are, invalid colours included.
void ReadingTab::ShowLook() {
    const ReadingColours::Choice& sentence =
        ReadingColours::SentenceChoices()[size_t(cmbSentenceColour->currentIndex())];
    const ReadingColours::Choice& word =
        ReadingColours::WordChoices()[size_t(cmbWordColour->currentIndex())];
    m_look.SetSentenceHighlight(chkSentence->isChecked());
    m_look.SetSentenceColour(sentence.background);
    m_look.SetWordColours(word.background, word.text);
}

// Shows the look first, then saves the box as 1 or 0 and each colour by its name rather than its
// index. Restore finds colours by name with findText, so a saved choice follows its colour even if
// the list order changes.
void ReadingTab::Apply() {
    ShowLook();
    const ReadingColours::Choice& sentence =
        ReadingColours::SentenceChoices()[size_t(cmbSentenceColour->currentIndex())];
    const ReadingColours::Choice& word =
        ReadingColours::WordChoices()[size_t(cmbWordColour->currentIndex())];
    m_ini.WriteInteger(kSection, kSentenceKey, chkSentence->isChecked() ? 1 : 0);
    m_ini.WriteString(kSection, kSentenceColourKey, sentence.name);
    m_ini.WriteString(kSection, kWordColourKey, word.name);
}
