// SPDX-License-Identifier: GPL-3.0-or-later
#include "voices/EngineVoiceChoice.h"

#include "platform/flite/NaturalVoices.h"
#include "platform/shell/ErrorReport.h"
#include "platform/speech/VoiceModes.h"
#include "settings/KrIni.h"
#include "voices/LanguageChoice.h"
#include "voices/VoiceTable.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFont>

namespace {

const QString kNatural = QStringLiteral("Natural");
const QString kCompact = QStringLiteral("Compact");

QString Key() {
    return QLatin1String(EngineVoiceChoice::kKey);
}

} // namespace

namespace EngineVoiceChoice {

// Only the exact, case-sensitive value "Compact" gives Compact; a missing key, "compact" or any
// other text reads as Natural.
TTTS::Voices Read(KrIni& ini, const QString& section) {
    return ini.ReadString(section, Key(), kNatural) == kCompact ? TTTS::Voices::Compact
                                                                : TTTS::Voices::Natural;
}

void Apply(KrIni& ini, TTTS& tts, const QString& character) {
    const int index = VoiceTable::IndexOf(character);
    // An unknown name skips the engine voice and default speed but still reaches
    // LanguageChoice::Apply, which returns by itself for such a name.
    if (index >= 0) {
        const QString& section = VoiceTable::At(index).section;
        tts.SetVoices(Read(ini, section));
        // A missing DefSpeed key puts 0 as the default speed.
        tts.SetDefaultSpeed(ini.ReadInteger(section, QStringLiteral("DefSpeed"), 0));
    }
    // The character's language goes wherever its voice does.
    LanguageChoice::Apply(ini, tts, character);
}

void Build(QWidget* sheet, KrIni& ini) {
    for (int i = 0; i < VoiceTable::Count; ++i) {
        const VoiceTable::Character& who = VoiceTable::At(i);
        const QByteArray mode = who.mode.toLatin1();
        const VoiceMode* compact = VoiceModes::Find(who.mode);
        const char* natural = NaturalVoices::For(mode.constData());
        auto* box = new QComboBox(sheet);
        box->setObjectName(QStringLiteral("cmb%1Engine").arg(who.name));
        // Two by two below the test text, in the order of the rows.
        box->setGeometry(220 + (i % 2) * 68, 193 + (i / 2) * 24, 67, 22);
        QFont font = box->font();
        font.setPixelSize(10);
        box->setFont(font);
        // Item 0 is Natural and item 1 Compact, the order the current index set below relies on;
        // each item's data holds the bare word that is stored, not the shown "Name: Natural" text.
        box->addItem(QStringLiteral("%1: %2").arg(who.name, kNatural), kNatural);
        box->addItem(QStringLiteral("%1: %2").arg(who.name, kCompact), kCompact);
        // A mode with no voice in a lookup shows "-" in the tooltips rather than passing a null
        // pointer to QLatin1String.
        box->setItemData(0,
                         QStringLiteral("Flite's %1").arg(QLatin1String(natural ? natural : "-")),
                         Qt::ToolTipRole);
        box->setItemData(1,
                         QStringLiteral("espeak-ng's %1")
                             .arg(QLatin1String(compact ? compact->espeakVoice : "-")),
                         Qt::ToolTipRole);
        box->setAccessibleName(QStringLiteral("%1's engine voice").arg(who.name));
        // Its drop-down list is read out by name too.
        box->view()->setAccessibleName(QStringLiteral("%1's engine voices").arg(who.name));
        box->setToolTip(
            QStringLiteral("%1's voice: Natural (Flite's %2) or Compact (espeak-ng's %3)")
                .arg(who.name, QLatin1String(natural ? natural : "-"),
                     QLatin1String(compact ? compact->espeakVoice : "-")));
        box->setCurrentIndex(Read(ini, who.section) == TTTS::Voices::Compact ? 1 : 0);
        // The handler keeps its own copy of the section name but holds the KrIni by reference, so
        // the ini must outlive the boxes.
        const QString section = who.section;
        // activated fires only on a user's choice, so setting the index while building writes
        // nothing back.
        QObject::connect(box, &QComboBox::activated, box,
                         ErrorReport::Guarded([box, &ini, section](int index) {
                             ini.WriteString(section, Key(), box->itemData(index).toString());
                         }));
    }
}

} // namespace EngineVoiceChoice
