// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/VoiceModes.h"
#include "platform/speech/engine/Espeak.h"
#include "platform/speech/engine/LanguageSwitch.h"
#include "platform/speech/engine/SampleQueue.h"
#include "platform/speech/synthesis/SynthesisWorker.h"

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
    void marksTellEachChangeOnceWhereverTheTextIsCut();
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

// The marks a text spoken in parts, cut after the paragraph ending at `cut`
// (-1: whole), tells whoever follows the words, as "language@offset".
QStringList MarksOf(LanguageSwitch& languages, const LanguagePlan& declared, qsizetype cut) {
    SampleQueue queue(1024);
    const SynthesisJob job{kText, queue.Generation(), true, declared};
    const qsizetype end = cut < 0 ? kText.size() : cut + 1;
    for (const auto& [from, to] : {std::pair{qsizetype{0}, end}, std::pair{end, kText.size()}}) {
        if (from == to)
            continue;
        languages.Begin(kText, from, to, declared);
        if (!languages.MarkUnspeakable(queue, job))
            return {};
        const SpeechStep part{SpeechStep::Kind::Text, from, to - from};
        LanguageSwitch::ForEachStretch(languages.Plan(), part,
                                       [&](qsizetype at, qsizetype, const QString& language) {
                                           return languages.MarkLanguage(queue, job, at, language);
                                       });
    }
    queue.PushSilence(1, job.generation);
    int16_t sample = 0;
    QStringList marks;
    for (const StreamMark& mark : queue.Read(&sample, 1).marks)
        marks << (mark.kind == StreamMark::Kind::Unspeakable ? QStringLiteral("no voice: ")
                                                             : QString()) +
                     mark.language + u'@' + QString::number(mark.offset);
    return marks;
}

// Each language is marked where it takes over, and each declared language
// no voice speaks once, however the text is cut into parts: no mark is
// repeated where a part begins.
void TestLanguageSwitch::marksTellEachChangeOnceWhereverTheTextIsCut() {
    QVERIFY(Espeak::Available());
    std::lock_guard engine(Espeak::Lock());
    LanguageSwitch languages(VoiceModes::Default());
    const qsizetype german = kText.indexOf(u"Der Ausschuss");
    const qsizetype last = kText.indexOf(u"Then the meeting");
    const LanguagePlan declared{
        {0, QStringLiteral("tlh")}, {german, QStringLiteral("de")}, {last, QString()}};
    const QStringList whole = MarksOf(languages, declared, -1);
    QCOMPARE(whole,
             QStringList({QStringLiteral("no voice: tlh@0"), QStringLiteral("en@0"),
                          QStringLiteral("fr@%1").arg(kText.indexOf(u"Le comité")),
                          QStringLiteral("de@%1").arg(german), QStringLiteral("en@%1").arg(last)}));
    for (qsizetype cut = 0; cut < kText.size(); ++cut) {
        if (kText[cut] == u'\n')
            QCOMPARE(MarksOf(languages, declared, cut), whole);
    }
}

QTEST_GUILESS_MAIN(TestLanguageSwitch)
#include "tst_LanguageSwitch.moc"
