// SPDX-License-Identifier: GPL-3.0-or-later
#include "voices/LanguageChoice.h"

#include "platform/shell/ErrorReport.h"
#include "platform/speech/TTTS.h"
#include "settings/KrIni.h"
#include "voices/VoiceTable.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFont>
#include <QLocale>
#include <map>
#include <utility>

namespace {

QString Key() {
    return QLatin1String(LanguageChoice::kKey);
}

// The choices as the tab holds them: read when it is built and kept with
// every change, so putting a character into the engine reads no more keys.
std::map<std::pair<const KrIni*, QString>, QString>& Chosen() {
    static std::map<std::pair<const KrIni*, QString>, QString> chosen;
    return chosen;
}

// "français (French)": the language's name in itself and in English, or the
// engine's name where the locale data lacks the language.
QString Describe(const QString& code, const QString& engineName) {
    const QLocale locale(code);
    if (locale.language() == QLocale::C)
        return engineName.isEmpty() ? code : engineName;
    const QString english = QLocale::languageToString(locale.language());
    const QString own = locale.nativeLanguageName();
    const QString both = own.isEmpty() || own == english ? english : own + u" (" + english + u')';
    return both + u" - " + code;
}

// A chooser that asks the engine for its languages when first opened, so
// the program's start loads no engine.
class LanguageBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override {
        if (!m_filled) {
            m_filled = true;
            const QString chosen = currentData().toString();
            for (const QString& line : TTTS::EngineLanguages()) {
                const QString code = line.section(u'\t', 0, 0);
                if (code != chosen)
                    addItem(Describe(code, line.section(u'\t', 1)), code);
            }
        }
        QComboBox::showPopup();
    }

private:
    bool m_filled = false;
};

} // namespace

namespace LanguageChoice {

QString Read(KrIni& ini, const QString& section) {
    return ini.ReadString(section, Key(), QString()).trimmed().toLower();
}

void Apply(KrIni& ini, TTTS& tts, const QString& character) {
    const int index = VoiceTable::IndexOf(character);
    if (index < 0)
        return;
    const QString section = VoiceTable::At(index).section;
    const auto kept = Chosen().find({&ini, section});
    tts.SetLanguage(kept != Chosen().end() ? kept->second : Read(ini, section));
}

void Build(QWidget* sheet, KrIni& ini) {
    for (int i = 0; i < VoiceTable::Count; ++i) {
        const VoiceTable::Character& who = VoiceTable::At(i);
        auto* box = new LanguageBox(sheet);
        box->setObjectName(QStringLiteral("cmb%1Language").arg(who.name));
        // Two by two between the test text and the engine voices.
        box->setGeometry(220 + (i % 2) * 68, 145 + (i / 2) * 24, 67, 22);
        QFont font = box->font();
        font.setPixelSize(10);
        box->setFont(font);
        box->view()->setMinimumWidth(240);
        box->addItem(QStringLiteral("%1: Automatic").arg(who.name), QString());
        const QString chosen = Read(ini, who.section);
        Chosen()[{&ini, who.section}] = chosen;
        if (!chosen.isEmpty()) {
            box->addItem(Describe(chosen, QString()), chosen);
            box->setCurrentIndex(1);
        }
        box->setAccessibleName(QStringLiteral("%1's language").arg(who.name));
        box->view()->setAccessibleName(QStringLiteral("%1's languages").arg(who.name));
        box->setToolTip(QStringLiteral("The language %1 reads in: Automatic (the document's, "
                                       "else the one found in each paragraph) or one chosen")
                            .arg(who.name));
        const QString section = who.section;
        QObject::connect(box, &QComboBox::activated, box,
                         ErrorReport::Guarded([box, &ini, section](int index) {
                             const QString language = box->itemData(index).toString();
                             ini.WriteString(section, Key(), language);
                             Chosen()[{&ini, section}] = language;
                         }));
    }
}

} // namespace LanguageChoice
