// SPDX-License-Identifier: GPL-3.0-or-later
// The languages an RTF document declares reach its text as stretches.
#include "platform/richtext/DocumentLanguages.h"
#include "platform/richtext/RtfReader.h"

#include <QTest>
#include <QTextDocument>

class TestDocumentLanguages : public QObject {
    Q_OBJECT
private slots:
    void declared_data();
    void declared();
};

void TestDocumentLanguages::declared_data() {
    QTest::addColumn<QByteArray>("rtf");
    // Offsets count characters of the document's text, and each paragraph end counts as one.
    QTest::addColumn<QString>("expected"); // "start:language ..."; a gap is undeclared
    QTest::newRow("document default")
        << QByteArray(R"({\rtf1\deflang1036 Bonjour.\par Merci.})") << QStringLiteral("0:fr");
    QTest::newRow("a group in another language")
        << QByteArray(R"({\rtf1\deflang1033 Hello {\lang1031 Hallo} world})")
        << QStringLiteral("0:en-us 6:de 11:en-us");
    // \plain returns to the \deflang language, so "merci" at 6 is French again.
    QTest::newRow("plain goes back to the default")
        << QByteArray(R"({\rtf1\deflang1036\lang1031 Hallo \plain merci})")
        << QStringLiteral("0:de 6:fr");
    // There is no default, so "One." is undeclared; "One." and its paragraph end take 5
    // characters, Italian runs from 5 to 10, and \lang1024 leaves the third paragraph undeclared.
    QTest::newRow("a paragraph of its own")
        << QByteArray(R"({\rtf1 One.\par\lang1040 Due.\par\lang1024 Three.})")
        << QStringLiteral("0: 5:it 10:");
    // Out-of-range, negative and zero codes give no stretches at all, not even undeclared ones.
    QTest::newRow("unknown and odd numbers declare nothing")
        << QByteArray(R"({\rtf1\deflang99999\lang-3 Text\lang0  more})") << QString();
    QTest::newRow("nothing declared") << QByteArray(R"({\rtf1 Plain text.})") << QString();
}

void TestDocumentLanguages::declared() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QTextDocument document;
    QVERIFY(RtfReader::Read(rtf, document));
    QStringList parts;
    for (const LanguageStretch& stretch : DocumentLanguages::Declared(document))
        parts << QString::number(stretch.start) + u':' + stretch.language;
    QCOMPARE(parts.join(u' '), expected);
}

QTEST_MAIN(TestDocumentLanguages)
#include "tst_document_languages.moc"
