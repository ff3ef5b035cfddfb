// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/VoiceModes.h"
#include "platform/speech/engine/Espeak.h"
#include "platform/speech/engine/LanguageSwitch.h"

#include <QtTest>

namespace {

// Paragraphs in English, French and German, with paragraphs too short to
// tell (they keep the language before them).
const QString kText = QStringLiteral(
    "The committee met on Tuesday to discuss the new budget for the library, and after a long "
    "debate the members agreed to buy more books for the children's room.\n"
    "Le comité s'est réuni mardi pour discuter du nouveau budget de la bibliothèque, et après un "
    "long débat les membres ont décidé d'acheter plus de livres.\n"
    "OK.\n"
    "Der Ausschuss traf sich am Dienstag, um über den neuen Haushalt der Bibliothek zu sprechen, "
    "und nach einer langen Debatte beschlossen die Mitglieder, mehr Bücher zu kaufen.\r\n"
    "1234.\n"
    "Then the meeting ended and everybody went home through the rain, talking about the books.");

// The plans of two parts, one after the other, as one plan.
LanguagePlan Joined(LanguagePlan first, const LanguagePlan& second) {
    for (const LanguageStretch& stretch : second)
        if (first.empty() || first.back().language != stretch.language)
            first.push_back(stretch);
    return first;
}

} // namespace

Q_DECLARE_METATYPE(LanguagePlan)

class TestLanguageSwitch : public QObject {
    Q_OBJECT
private slots:
    void partsGetTheWholeTextsPlan_data();
    void partsGetTheWholeTextsPlan();
};

void TestLanguageSwitch::partsGetTheWholeTextsPlan_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<LanguagePlan>("declared");
    QTest::newRow("detected") << QString() << LanguagePlan{};
    const qsizetype french = kText.indexOf(u"Le comité");
    const qsizetype german = kText.indexOf(u"Der Ausschuss");
    QTest::newRow("declared over the cuts") << QString()
                                            << LanguagePlan{{0, QStringLiteral("en")},
                                                            {french + 10, QStringLiteral("fr")},
                                                            {german, QStringLiteral("de")}};
    QTest::newRow("chosen") << QStringLiteral("de") << LanguagePlan{};
}

// A long text is planned a part at a time, each part ending after a
// paragraph end: wherever it is cut, the plan is the whole text's.
void TestLanguageSwitch::partsGetTheWholeTextsPlan() {
    QFETCH(QString, chosen);
    QFETCH(LanguagePlan, declared);
    QVERIFY(Espeak::Available());
    std::lock_guard engine(Espeak::Lock());
    LanguageSwitch languages(VoiceModes::Default());
    languages.SetChosen(chosen);
    languages.Begin(kText, 0, kText.size(), declared);
    const LanguagePlan whole = languages.Plan();
    QVERIFY(whole.size() > (chosen.isEmpty() ? 2u : 0u));
    for (qsizetype cut = 0; cut < kText.size(); ++cut) {
        if (kText[cut] != u'\n' && kText[cut] != u'\r')
            continue;
        languages.Begin(kText, 0, cut + 1, declared);
        const LanguagePlan first = languages.Plan();
        languages.Begin(kText, cut + 1, kText.size(), declared);
        QCOMPARE(Joined(first, languages.Plan()), whole);
    }
}

QTEST_GUILESS_MAIN(TestLanguageSwitch)
#include "tst_LanguageSwitch.moc"
