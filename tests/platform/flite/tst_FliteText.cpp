// SPDX-License-Identifier: GPL-3.0-or-later
// How text is cut for the natural voices.
#include "platform/flite/FliteText.h"

#include <QtTest>

namespace {

// Utterances as "N[word offsets](tokens)" or "F[word offsets]", each token
// "pre|name|punctuation@word".
QString Show(const std::vector<FliteUtterance>& utterances) {
    // The parts are joined with single spaces, so no utterances give an empty QString, which is
    // what the "nothing to say" row expects.
    QStringList parts;
    for (const FliteUtterance& u : utterances) {
        QStringList words;
        for (int w : u.words)
            words << QString::number(w);
        QString part =
            (u.foreign ? QStringLiteral("F[") : QStringLiteral("N[")) + words.join(u',') + u']';
        // Foreign utterances carry only word offsets; their tokens are not shown.
        if (!u.foreign) {
            QStringList tokens;
            for (const FliteToken& t : u.tokens)
                tokens << QString::fromLatin1(t.prepunctuation + '|' + t.name + '|' +
                                              t.punctuation) +
                              u'@' + QString::number(t.word);
            part += u'(' + tokens.join(u' ') + u')';
        }
        parts << part;
    }
    return parts.join(u' ');
}

} // namespace

class TestFliteText : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void longWordsAreCutIntoBoundedPieces();
    void anyTextGivesTokensOfPlainAscii();
    void aForeignStretchMarksTheWordsToSay();
};

void TestFliteText::split_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Word offsets index the original QString, so "Go" after "Hi there. " sits at 10.
    QTest::newRow("sentence ends part utterances")
        << QStringLiteral("Hi there. Go!")
        << QStringLiteral("N[0,3](|Hi|@0 |there|.@3) N[10](|Go|!@10)");
    // Per the expected string, the comma ends an utterance only in the first line; "three, four"
    // stays one utterance.
    QTest::newRow("a line end parts them, a comma only in the first")
        << QStringLiteral("one, two\nthree, four")
        << QStringLiteral("N[0](|one|,@0) N[5](|two|@5) N[9,16](|three|,@9 |four|@16)");
    QTest::newRow("quotes and brackets come off")
        << QStringLiteral("\u201cSo\u201d (he) said")
        << QStringLiteral("N[0,5,10](\"|So|\"@0 (|he|)@5 |said|@10)");
    // "--" becomes a token of its own at offset 4 but is not listed among the words, while "..."
    // attaches as punctuation to "no".
    QTest::newRow("punctuation alone joins the word before")
        << QStringLiteral("yes -- no ... end")
        << QStringLiteral("N[0,7](|yes|@0 |--|@4 |no|...@7) N[14](|end|@14)");
    QTest::newRow("accents, ligatures and other digits become ASCII")
        << QStringLiteral("Caf\u00e9 \ufb01ne \u0663\u0664")
        << QStringLiteral("N[0,5,9](|Cafe|@0 |fine|@5 |34|@9)");
    QTest::newRow("a tab or a control character parts tokens of one word")
        << QStringLiteral("a\tb\u0001c d") << QStringLiteral("N[0,6](|a|@0 |b|@0 |c|@0 |d|@6)");
    QTest::newRow("other scripts go to the compact voice, runs of them together")
        << QStringLiteral("Hi \u043c\u0438\u0440 \u6771\u4eac ok")
        << QStringLiteral("N[0](|Hi|@0) F[3,7] N[10](|ok|@10)");
    QTest::newRow("an emoji is a word the compact voice names")
        << QStringLiteral("Smile \U0001F600 now")
        << QStringLiteral("N[0](|Smile|@0) F[6] N[9](|now|@9)");
    QTest::newRow("markup is words like any other")
        << QStringLiteral("<b>x</b>") << QStringLiteral("N[0](|<b>x</b>|@0)");
    QTest::newRow("nothing to say") << QStringLiteral(" \n\r\u00a0 ") << QString();
}

void TestFliteText::split() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Show(FliteText::Split(text, 0, text.size())), expected);
}

void TestFliteText::longWordsAreCutIntoBoundedPieces() {
    // The digits form one 5000-character word at offset 3, and "end" starts at 5004.
    const QString text = QStringLiteral("Go ") + QString(5000, u'9') + QStringLiteral(" end.");
    const auto utterances = FliteText::Split(text, 0, text.size());
    qsizetype digits = 0;
    for (const FliteUtterance& u : utterances) {
        qsizetype size = 0;
        for (const FliteToken& t : u.tokens) {
            QVERIFY(t.name.size() <= FliteText::kMaxToken);
            size += t.name.size();
            if (t.name.startsWith('9')) {
                QCOMPARE(t.word, 3);
                digits += t.name.size();
            }
        }
        // An utterance may pass kMaxUtterance by at most one token.
        QVERIFY(size <= FliteText::kMaxUtterance + FliteText::kMaxToken);
    }
    // The pieces add back to 5000, so cutting loses no digit.
    QCOMPARE(digits, 5000);
    // The words, each once in each utterance it is in, in order.
    QCOMPARE(utterances.front().words, (std::vector<int>{0, 3}));
    QCOMPARE(utterances.back().words, (std::vector<int>{3, 5004}));
    // Split from inside the word: its words still start where the word does.
    const auto tail = FliteText::Split(text, 2000, text.size());
    QCOMPARE(tail.front().tokens.front().word, 3);
}

void TestFliteText::anyTextGivesTokensOfPlainAscii() {
    QString text;
    // This samples every seventh code unit below 0x3000, covering controls, Latin, symbols and
    // many scripts.
    for (char16_t c = 1; c < 0x3000; c += 7)
        text += QChar(c);
    for (const FliteUtterance& u : FliteText::Split(text, 0, text.size())) {
        for (const FliteToken& t : u.tokens) {
            QVERIFY(!t.name.isEmpty());
            for (char c : QByteArray(t.prepunctuation + t.name + t.punctuation))
                QVERIFY2(c > 0x20 && c < 0x7f, t.name.constData());
        }
    }
}

// Text in another language goes whole to the compact engine; its words are
// those it says something for, a word cut by the stretch's start where it
// starts.
void TestFliteText::aForeignStretchMarksTheWordsToSay() {
    // Offsets: "Oui" 0, "c'est" 7, emoji 13 (two units), "fini" 16; "--" is not a word here.
    const QString text = QStringLiteral("Oui -- c'est \U0001F600 fini.");
    const FliteUtterance whole = FliteText::Foreign(text, 0, text.size());
    QVERIFY(whole.foreign);
    QCOMPARE(whole.start, 0);
    QCOMPARE(whole.end, text.size());
    QCOMPARE(whole.words, (std::vector<int>{0, 7, 13, 16}));
    // Starting at 9, inside "c'est", still reports that word at 7.
    const FliteUtterance cut = FliteText::Foreign(text, 9, text.size());
    QCOMPARE(cut.start, 9);
    QCOMPARE(cut.words, (std::vector<int>{7, 13, 16}));
}

QTEST_GUILESS_MAIN(TestFliteText)
#include "tst_FliteText.moc"
