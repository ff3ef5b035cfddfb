// SPDX-License-Identifier: GPL-3.0-or-later
// The language of each stretch of a text: declared, detected, carried over
// from the paragraph before, or the character's own.
#include "platform/language/LanguageDetector.h"
#include "platform/language/LanguagePlan.h"
#include "platform/language/WindowsLanguages.h"

#include <QTest>

namespace {

// These sentences are long enough for the detector to name their language. The plan rows join them
// with Para, so each paragraph's start offset is the length of everything before it plus one
// newline per earlier paragraph.
const QString kEnglish =
    QStringLiteral("The weather was fine this morning, so we walked along the river.");
const QString kFrench =
    QStringLiteral("Il faisait beau ce matin, alors nous avons marché le long de la rivière.");
const QString kGerman =
    QStringLiteral("Das Wetter war heute Morgen schön, also sind wir am Fluss entlang gegangen.");

// "0:en 66:fr": each stretch's start and language.
QString Show(const LanguagePlan& plan) {
    QStringList parts;
    // Stretches print in the plan's own order. An empty plan joins to an empty string, which the
    // last check of From relies on.
    for (const LanguageStretch& stretch : plan)
        parts << QString::number(stretch.start) + u':' + stretch.language;
    return parts.join(u' ');
}

// Joins paragraphs with one '\n' and adds none at the end, so the offsets in the expected strings
// count exactly one separator character between paragraphs.
QString Para(std::initializer_list<QString> paragraphs) {
    QStringList list(paragraphs);
    return list.join(u'\n');
}

} // namespace

// Each slot is run by QTest. Every `_data` slot fills a table that the slot of the same name reads
// row by row through QFETCH.
class TestLanguages : public QObject {
    Q_OBJECT
private slots:
    void plan_data();
    void plan();
    void detects_long_paragraphs_and_refuses_short_ones_data();
    void detects_long_paragraphs_and_refuses_short_ones();
    void windows_language_numbers();
    void at_finds_the_stretch_holding_an_offset();
    void from_counts_the_plan_from_an_offset();
};

void TestLanguages::plan_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("declared"); // "start:code ..." or empty
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QString>("noVoice"); // a language without a voice
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("unspeakable");

    // For example, if the English sentence has n characters, French starts at n + 1. German starts
    // after French's own length plus its newline.
    const qsizetype fr = kEnglish.size() + 1;
    const qsizetype de = fr + kFrench.size() + 1;
    const QString three = Para({kEnglish, kFrench, kGerman});
    QTest::newRow("detected per paragraph")
        << three << QString() << QString() << QString()
        << QStringLiteral("0:en %1:fr %2:de").arg(fr).arg(de) << QString();
    // German starts at kFrench.size() + 1 + 4 ("Oui.") + 1, which is kFrench.size() + 6. The
    // French stretch runs on over the short middle paragraph.
    QTest::newRow("a short paragraph keeps the one before")
        << Para({kFrench, QStringLiteral("Oui."), kGerman}) << QString() << QString() << QString()
        << QStringLiteral("0:fr %1:de").arg(kFrench.size() + 6) << QString();
    // Each emoji is two UTF-16 units in QString::size(), and the offsets below count units.
    const QString symbols = QStringLiteral("123 456 \U0001F600\U0001F600 7,89");
    QTest::newRow("digits and emoji keep the one before")
        << Para({kGerman, symbols, kEnglish}) << QString() << QString() << QString()
        << QStringLiteral("0:de %1:en").arg(kGerman.size() + symbols.size() + 2) << QString();
    // "42" and its newline take three units, so French starts at 3. The undetectable first
    // paragraph expects en.
    QTest::newRow("a short first paragraph takes the character's language")
        << Para({QStringLiteral("42"), kFrench}) << QString() << QString() << QString()
        << QStringLiteral("0:en 3:fr") << QString();
    QTest::newRow("the document's word over detection")
        << three << QStringLiteral("0:de") << QString() << QString() << QStringLiteral("0:de")
        << QString();
    // A declared change at offset 4, in the middle of a detectable paragraph, stays as declared
    // with no detection added after it.
    QTest::newRow("declared inside a paragraph")
        << kEnglish << QStringLiteral("0:en 4:it") << QString() << QString()
        << QStringLiteral("0:en 4:it") << QString();
    // The speakable callback rejects xx, so the plan is built as if nothing were declared. xx is
    // also listed in the result's unspeakable names.
    QTest::newRow("a declared language without a voice falls to detection")
        << three << QStringLiteral("0:xx") << QString() << QStringLiteral("xx")
        << QStringLiteral("0:en %1:fr %2:de").arg(fr).arg(de) << QStringLiteral("xx");
    // "Ja." is too short to detect, so after the unspeakable declaration the only stretch left is
    // en.
    QTest::newRow("then to the character's language")
        << QStringLiteral("Ja.") << QStringLiteral("0:xx") << QString() << QStringLiteral("xx")
        << QStringLiteral("0:en") << QStringLiteral("xx");
    // French is detected but rejected, so the English stretch carries on until German. No name is
    // expected in the unspeakable list for this row.
    QTest::newRow("a detected language without a voice keeps the one before")
        << three << QString() << QString() << QStringLiteral("fr")
        << QStringLiteral("0:en %1:de").arg(de) << QString();
    // A fixed language outranks both the declaration (fr) and detection: one de stretch covers the
    // whole text.
    QTest::newRow("the character's chosen language for everything")
        << three << QStringLiteral("0:fr") << QStringLiteral("de") << QString()
        << QStringLiteral("0:de") << QString();
    // Even with no text, the plan still holds one stretch at offset 0.
    QTest::newRow("empty text") << QString() << QString() << QString() << QString()
                                << QStringLiteral("0:en") << QString();
}

// The declared column is parsed as space-separated "start:code" pairs into the request. The
// speakable lambda captures noVoice by reference, so with an empty noVoice every non-empty code
// counts as speakable.
void TestLanguages::plan() {
    QFETCH(QString, text);
    QFETCH(QString, declared);
    QFETCH(QString, fixed);
    QFETCH(QString, noVoice);
    QFETCH(QString, expected);
    QFETCH(QString, unspeakable);
    Languages::PlanRequest request;
    for (const QString& part : declared.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList pair = part.split(u':');
        request.declared.push_back(LanguageStretch{pair[0].toLongLong(), pair[1]});
    }
    request.fixed = fixed;
    request.speakable = [&](const QString& language) { return language != noVoice; };
    const Languages::PlanResult result = Languages::Plan(text, request);
    QCOMPARE(Show(result.plan), expected);
    QCOMPARE(result.unspeakable.join(u' '), unspeakable);
}

// The last four rows expect an empty string, meaning Detect declines to name a language.
void TestLanguages::detects_long_paragraphs_and_refuses_short_ones_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << kEnglish << QStringLiteral("en");
    QTest::newRow("fr") << kFrench << QStringLiteral("fr");
    QTest::newRow("de") << kGerman << QStringLiteral("de");
    QTest::newRow("es") << QStringLiteral(
                               "Hacía buen tiempo esta mañana, así que caminamos por el río.")
                        << QStringLiteral("es");
    QTest::newRow("it") << QStringLiteral(
                               "Stamattina faceva bello, così abbiamo camminato lungo il fiume.")
                        << QStringLiteral("it");
    QTest::newRow("ru") << QStringLiteral(
                               "Сегодня утром была хорошая погода, и мы гуляли вдоль реки.")
                        << QStringLiteral("ru");
    QTest::newRow("too few letters") << QStringLiteral("Oui, merci.") << QString();
    QTest::newRow("digits") << QStringLiteral("1234567890 1234567890 1234567890") << QString();
    QTest::newRow("emoji") << QStringLiteral("\U0001F600\U0001F601\U0001F602 \U0001F603 "
                                             "\U0001F604\U0001F605\U0001F606\U0001F607")
                           << QString();
    // Twenty copies of the same high surrogate with no low surrogate after any of them.
    QTest::newRow("lone surrogates") << QString(20, QChar(0xD800)) << QString();
}

void TestLanguages::detects_long_paragraphs_and_refuses_short_ones() {
    QFETCH(QString, text);
    QFETCH(QString, language);
    QCOMPARE(LanguageDetector::Detect(text), language);
}

// Both 1036 and 3084 give "fr", while 1033, 2057 and 1046 keep a region suffix. Zero, negative,
// oversized and unlisted numbers all give an empty code.
void TestLanguages::windows_language_numbers() {
    const std::pair<int, const char*> cases[] = {
        {1036, "fr"},    {1031, "de"}, {1033, "en-us"}, {2057, "en-gb"}, {3082, "es"},
        {1046, "pt-br"}, {2070, "pt"}, {1049, "ru"},    {3084, "fr"},    {1024, ""},
        {0, ""},         {-5, ""},     {99999, ""},     {0x7F, ""},      {0x04FF, ""},
    };
    for (const auto& [lcid, code] : cases)
        QCOMPARE(WindowsLanguages::Code(lcid), QString::fromLatin1(code));
}

// At returns the language of the last stretch whose start is not above the offset. Anything past
// the last start keeps that stretch's language; offsets before the first start, or an empty plan,
// give an empty string.
void TestLanguages::at_finds_the_stretch_holding_an_offset() {
    const LanguagePlan plan{{0, QStringLiteral("en")}, {10, QStringLiteral("fr")}};
    QCOMPARE(Languages::At(plan, 0), QStringLiteral("en"));
    QCOMPARE(Languages::At(plan, 9), QStringLiteral("en"));
    QCOMPARE(Languages::At(plan, 10), QStringLiteral("fr"));
    QCOMPARE(Languages::At(plan, 1000), QStringLiteral("fr"));
    QCOMPARE(Languages::At(plan, -1), QString());
    QCOMPARE(Languages::At({}, 3), QString());
}

// From drops the stretches that end at or before the offset and shifts the rest so starts count
// from it. At offset 5, fr at 10 becomes 5 and de at 20 becomes 15. At offset 10, fr starts
// exactly there, so en disappears.
void TestLanguages::from_counts_the_plan_from_an_offset() {
    const LanguagePlan plan{
        {0, QStringLiteral("en")}, {10, QStringLiteral("fr")}, {20, QStringLiteral("de")}};
    const std::pair<qsizetype, const char*> cases[] = {
        {0, "0:en 10:fr 20:de"}, {5, "0:en 5:fr 15:de"}, {10, "0:fr 10:de"},
        {15, "0:fr 5:de"},       {25, "0:de"},
    };
    for (const auto& [offset, expected] : cases)
        QCOMPARE(Show(Languages::From(plan, offset)), QString::fromLatin1(expected));
    // Text before the first declared stretch declares nothing.
    QCOMPARE(Show(Languages::From({{8, QStringLiteral("fr")}}, 3)), QStringLiteral("5:fr"));
    // An empty plan stays empty at any offset.
    QCOMPARE(Show(Languages::From({}, 3)), QString());
}

// Runs the tests without creating a GUI application. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestLanguages)
#include "tst_Languages.moc"
