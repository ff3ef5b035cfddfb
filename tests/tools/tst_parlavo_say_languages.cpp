// SPDX-License-Identifier: GPL-3.0-or-later
// parlavo-say speaks each paragraph in its language, with the compact voices
// and with the natural ones (which hand what is not English to the compact
// ones): every word is reported once, at its offset, in its paragraph's
// language.
#include "support/BuildPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Outcome of one run of the tool. If the run does not finish in time, it stays default-built:
// status -1, no lines, and a sound size of 0.
struct Said {
    int status = -1;
    QStringList lines; // standard output
    QString error;
    qint64 soundBytes = 0;
};

// Runs the tool with `arguments` and its `--wav` option pointed at a file in a fresh temporary
// directory. It writes `text` as UTF-8 to the tool's standard input and waits up to 60 s. The
// sound file's size is read inside the return statement, before the directory is removed. A
// missing file gives size 0.
Said Say(QStringList arguments, const QString& text) {
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("out.wav"));
    arguments << QStringLiteral("--wav") << wav;
    QProcess p;
    p.start(BuildPaths::App(u"" PV_PARLAVO_SAY), arguments);
    p.write(text.toUtf8());
    // Closing standard input marks the end of the text the tool receives.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitCode(),
            QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
            QString::fromLocal8Bit(p.readAllStandardError()).trimmed(), QFile(wav).size()};
}

// "offset:language" of every word: what the tool says, and what it should.
QString Reported(const QStringList& lines) {
    QStringList words;
    for (const QString& line : lines) {
        // A word line must have five tab-separated fields: field 0 is the offset and field 4 the
        // language. Any other line becomes "bad line: …", so the comparison fails and shows it.
        const QStringList fields = line.split(u'\t');
        words << (fields.size() == 5 ? QString(fields[0] + u':' + fields[4])
                                     : QString(u"bad line: "_s + line));
    }
    return words.join(u' ');
}

// A word starts at a non-space whose predecessor is a space or the paragraph start. Only ' '
// separates words here. Offsets count UTF-16 units across paragraphs joined by one '\n'. So "ab
// c","d" with en, fr gives "0:en 3:en 5:fr", and the emoji in "42 😀 1999" takes two units, putting
// 1999 at 6.
QString Expected(const QStringList& paragraphs, const QStringList& languages) {
    QStringList words;
    qsizetype at = 0;
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const QString& text = paragraphs[p];
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i] != u' ' && (i == 0 || text[i - 1] == u' '))
                words << QString::number(at + i) + u':' + languages[p];
        at += text.size() + 1;
    }
    return words.join(u' ');
}

} // namespace

class TestSayLanguages : public QObject {
    Q_OBJECT
private slots:
    void words_in_their_paragraphs_languages_data();
    void words_in_their_paragraphs_languages();
    void languages_listed_and_unknown_refused();
};

// `lang` is passed to `--lang`; `languages` holds the language expected for each paragraph, in
// order.
void TestSayLanguages::words_in_their_paragraphs_languages_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("languages");
    const QStringList mixed{
        QStringLiteral("The weather was fine this morning, so we walked along the river."),
        QStringLiteral("Il faisait beau ce matin, alors nous avons marché le long de la rivière."),
        QStringLiteral(
            "Das Wetter war heute Morgen schön, also sind wir am Fluss entlang gegangen."),
    };
    for (const QString& engine : {u"espeak-ng"_s, u"flite"_s}) {
        QTest::addRow("%s, auto", qPrintable(engine))
            << engine << mixed << QStringLiteral("auto") << QStringList{u"en"_s, u"fr"_s, u"de"_s};
        // An explicit `--lang fr` makes every paragraph French, the English and German ones
        // included.
        QTest::addRow("%s, chosen", qPrintable(engine))
            << engine << mixed << QStringLiteral("fr") << QStringList{u"fr"_s, u"fr"_s, u"fr"_s};
        // Digits, emoji and a word of two scripts: spoken, in the language
        // before them.
        QTest::addRow("%s, odd paragraphs", qPrintable(engine))
            << engine
            << QStringList{mixed[1], QStringLiteral("42 \U0001F600 1999"),
                           QStringLiteral("Straßeдом ja"), mixed[2]}
            << QStringLiteral("auto") << QStringList{u"fr"_s, u"fr"_s, u"fr"_s, u"de"_s};
    }
}

void TestSayLanguages::words_in_their_paragraphs_languages() {
    QFETCH(QString, engine);
    QFETCH(QStringList, paragraphs);
    QFETCH(QString, lang);
    QFETCH(QStringList, languages);
    const Said said =
        Say({u"--engine"_s, engine, u"--words"_s, u"--lang"_s, lang}, paragraphs.join(u'\n'));
    QCOMPARE(said.status, 0);
    QCOMPARE(Reported(said.lines), Expected(paragraphs, languages));
}

void TestSayLanguages::languages_listed_and_unknown_refused() {
    QProcess list;
    list.start(BuildPaths::App(u"" PV_PARLAVO_SAY), {u"--list-languages"_s});
    QVERIFY(list.waitForFinished(30000));
    QCOMPARE(list.exitCode(), 0);
    const QString languages = QString::fromUtf8(list.readAllStandardOutput());
    // The leading '\n' means each code must start a line after the first line of the list. For
    // en-us, only the code and tab are checked.
    for (const char* line : {"\nde\tGerman\n", "\nfr-fr\tFrench (France)\n", "\nen-us\t"})
        QVERIFY2(languages.contains(QLatin1StringView(line)), qPrintable(languages));

    // An unknown code ends the run with status 2, and the error quotes the code.
    const Said refused = Say({u"--lang"_s, u"xx"_s}, u"Hello."_s);
    QCOMPARE(refused.status, 2);
    QVERIFY2(refused.error.contains(u"\"xx\""), qPrintable(refused.error));

    // The voice really changes: the French paragraph spoken as French is not
    // the same sound as spoken with the English voice.
    const QString french =
        u"Il faisait beau ce matin, alors nous avons marché le long de la rivière."_s;
    const Said asFrench = Say({u"--engine"_s, u"espeak-ng"_s, u"--lang"_s, u"auto"_s}, french);
    const Said asEnglish = Say({u"--engine"_s, u"espeak-ng"_s, u"--lang"_s, u"en"_s}, french);
    // Both sound files must be larger than 44 bytes before their sizes are compared.
    QVERIFY(asFrench.soundBytes > 44 && asEnglish.soundBytes > 44);
    // Only the sizes are compared, so two different sounds of equal length would fail this check.
    QVERIFY(asFrench.soundBytes != asEnglish.soundBytes);
}

// The tests need no widgets, so they run without a GUI application.
QTEST_GUILESS_MAIN(TestSayLanguages)
#include "tst_parlavo_say_languages.moc"
