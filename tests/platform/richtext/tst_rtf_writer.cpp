// SPDX-License-Identifier: GPL-3.0-or-later
// The RTF writer: the shape of what it writes, round trips of every format it
// writes, and what other programs read from its files.

#include "RichTextSupport.h"
#include "platform/richtext/DocumentFile.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "support/BuildPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

using namespace Qt::StringLiterals;

using RichTextSupport::Describe;

namespace {

// Same corpus folder as the reader tests, resolved through BuildPaths.
QString CorpusDir() {
    return BuildPaths::Source(u"tests/platform/richtext/corpus");
}

// Writes `doc` and reads it back.
void RoundTrip(const QTextDocument& doc, QTextDocument& back) {
    // QVERIFY inside this void helper returns only from the helper. The caller goes on to compare
    // with the failure already recorded.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(RtfWriter::Write(doc, buffer));
    QVERIFY(RtfReader::Read(buffer.data(), back));
}

// A document of three paragraphs: plain, the formatted text, plain.
void Build(QTextDocument& doc, const QTextCharFormat& format, const QTextBlockFormat& block,
           const QString& text) {
    // Every run shares one family and size, so only the row's format tells the formatted text
    // apart. merge lays the row's properties over plain.
    QTextCharFormat plain;
    plain.setFontFamilies({u"Arial"_s});
    plain.setFontPointSize(12);
    QTextCursor c(&doc);
    c.insertText(u"before "_s, plain);
    QTextCharFormat merged = plain;
    merged.merge(format);
    c.insertText(text, merged);
    c.insertText(u" after"_s, plain);
    // The second paragraph takes the row's block format and holds "middle" in the merged format.
    // The third paragraph uses a default block, so a block format must not spill into the next
    // paragraph.
    c.insertBlock(block, plain);
    c.insertText(u"middle"_s, merged);
    c.insertBlock(QTextBlockFormat(), plain);
    c.insertText(u"last"_s, plain);
}

// Unicode properties make \w match non-ASCII letters. Comparing word lists ignores the spacing,
// punctuation and breaks that other programs render differently.
QStringList Words(const QString& text) {
    static const QRegularExpression word(u"\\w+"_s, QRegularExpression::UseUnicodePropertiesOption);
    QStringList words;
    for (const auto& m : word.globalMatch(text))
        words << m.captured();
    return words;
}

} // namespace

class TestRtfWriter : public QObject {
    Q_OBJECT

private slots:
    void shape();
    void characters_data();
    void characters();
    void roundTrip_data();
    void roundTrip();
    void corpusRoundTrip_data();
    void corpusRoundTrip();
    void failingDevice();
    void fontNamesSaveTheSameTwice_data();
    void fontNamesSaveTheSameTwice();
    void interop_data();
    void interop();
};

// What a rich-edit control writes: header, tables of what is used, toggles.
void TestRtfWriter::shape() {
    QTextDocument doc;
    QTextCharFormat plain;
    plain.setFontFamilies({u"Arial"_s});
    plain.setFontPointSize(10);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(255, 0, 0));
    QTextCursor c(&doc);
    c.insertText(u"a "_s, plain);
    c.insertText(u"b"_s, bold);
    c.insertText(u" c"_s, plain);
    c.insertBlock();
    c.insertText(u"d"_s, plain);

    // After the header, the body must switch bold and colour on just before "b" and off after it
    // with \b0\cf0. Of the two blanks before "c", one is the delimiter of \cf0 and the other is
    // the text's own space. Each paragraph ends with \par and CRLF.
    const QByteArray rtf = RtfWriter::ToRtf(doc);
    QVERIFY2(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"), rtf.constData());
    QVERIFY(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"));
    QVERIFY(rtf.contains("{\\colortbl ;\\red255\\green0\\blue0;}"));
    QVERIFY(rtf.contains("\\viewkind4\\uc1"));
    QVERIFY(rtf.contains("\\pard\\f0\\fs20 a \\b\\cf1 b\\b0\\cf0  c\\par\r\nd\\par\r\n}"));
    QVERIFY(rtf.endsWith("}\r\n"));
}

void TestRtfWriter::characters_data() {
    QTest::addColumn<QString>("text");
    // rtf is the exact bytes expected right after \fs24, the 12 pt of the format given in half
    // points.
    QTest::addColumn<QByteArray>("rtf");
    // The leading blank is the delimiter after \fs24.
    QTest::newRow("ascii") << "Hello" << QByteArray(" Hello\\par");
    QTest::newRow("escapes") << "a{b}c\\d" << QByteArray(" a\\{b\\}c\\\\d\\par");
    QTest::newRow("windows-1252 as hex")
        << QString::fromUtf8("café €") << QByteArray(" caf\\'e9 \\'80\\par");
    QTest::newRow("other characters as unicode")
        << QString::fromUtf8("Ωж") << QByteArray("\\u937?\\u1078?\\par");
    // 0xF0B7 is 61623, above 32767, so it is written as 61623 - 65536 = -3913.
    QTest::newRow("above 32767 negative") << QString(QChar(0xF0B7)) << QByteArray("\\u-3913?\\par");
    QTest::newRow("beyond the BMP as a pair")
        << QString::fromUtf8("😀") << QByteArray("\\u-10179?\\u-8704?\\par");
    QTest::newRow("tab and line") << u"a\tb"_s + QChar(0x2028) + u"c"_s
                                  << QByteArray(" a\\tab b\\line c\\par");
    QTest::newRow("letter after unicode as hex")
        << QString::fromUtf8("Ωmega Ω x") << QByteArray("\\u937?\\'6dega \\u937? x\\par");
    QTest::newRow("C1 control not as hex") << QString(QChar(0x81)) << QByteArray("\\u129?\\par");
}

void TestRtfWriter::characters() {
    QFETCH(QString, text);
    QFETCH(QByteArray, rtf);
    QTextDocument doc;
    QTextCharFormat f;
    f.setFontPointSize(12);
    QTextCursor(&doc).insertText(text, f);
    const QByteArray out = RtfWriter::ToRtf(doc);
    // \fs24 anchors the fragment at the start of the text run. The failure message prints the
    // whole output.
    QVERIFY2(out.contains(QByteArray("\\fs24" + rtf)), out.constData());
    QTextDocument back;
    QVERIFY(RtfReader::Read(out, back));
    // toRawText compares the characters as stored, including the line separator.
    QCOMPARE(back.toRawText(), text);
}

void TestRtfWriter::roundTrip_data() {
    QTest::addColumn<QTextCharFormat>("format");
    QTest::addColumn<QTextBlockFormat>("block");
    QTest::addColumn<QString>("text");

    // chr and para build a format from a setter lambda, so each row states only its own
    // properties.
    auto chr = [](auto setter) {
        QTextCharFormat f;
        setter(f);
        return f;
    };
    auto para = [](auto setter) {
        QTextBlockFormat f;
        setter(f);
        return f;
    };
    const QTextBlockFormat noBlock;
    const QTextCharFormat noChar;
    QTest::newRow("bold") << chr([](auto& f) { f.setFontWeight(QFont::Bold); }) << noBlock << "x";
    QTest::newRow("italic") << chr([](auto& f) { f.setFontItalic(true); }) << noBlock << "x";
    QTest::newRow("underline") << chr([](auto& f) { f.setFontUnderline(true); }) << noBlock << "x";
    QTest::newRow("strike") << chr([](auto& f) { f.setFontStrikeOut(true); }) << noBlock << "x";
    QTest::newRow("all four") << chr([](auto& f) {
        f.setFontWeight(QFont::Bold);
        f.setFontItalic(true);
        f.setFontUnderline(true);
        f.setFontStrikeOut(true);
    }) << noBlock << "x";
    // 27.5 pt is 55 half points, so a half-point size must survive the round trip.
    QTest::newRow("size") << chr([](auto& f) { f.setFontPointSize(27.5); }) << noBlock << "x";
    QTest::newRow("font") << chr([](auto& f) { f.setFontFamilies({u"Times New Roman"_s}); })
                          << noBlock << "x";
    QTest::newRow("font with non-ascii name")
        << chr([](auto& f) { f.setFontFamilies({QString::fromUtf8("宋体")}); }) << noBlock << "x";
    QTest::newRow("colour") << chr([](auto& f) { f.setForeground(QColor(1, 2, 3)); }) << noBlock
                            << "x";
    QTest::newRow("background") << chr([](auto& f) { f.setBackground(QColor(250, 251, 252)); })
                                << noBlock << "x";
    QTest::newRow("superscript") << chr([](auto& f) {
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    }) << noBlock << "x";
    QTest::newRow("subscript") << chr([](auto& f) {
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    }) << noBlock << "x";
    QTest::newRow("centred") << noChar << para([](auto& f) { f.setAlignment(Qt::AlignHCenter); })
                             << "x";
    QTest::newRow("right") << noChar << para([](auto& f) { f.setAlignment(Qt::AlignRight); })
                           << "x";
    QTest::newRow("justified") << noChar << para([](auto& f) { f.setAlignment(Qt::AlignJustify); })
                               << "x";
    QTest::newRow("indents") << noChar << para([](auto& f) {
        f.setLeftMargin(48);
        f.setRightMargin(24);
        f.setTextIndent(-12);
    }) << "x";
    QTest::newRow("special characters")
        << noChar << noBlock << QString::fromUtf8("{\\} é€ Ωж 😀 \t") + QChar(0x2028) + QChar(0xA0);
    // The formatted run is empty, but "middle" in the second paragraph still carries the bold
    // format.
    QTest::newRow("empty formatted run")
        << chr([](auto& f) { f.setFontWeight(QFont::Bold); }) << noBlock << "";
    // After \i, a digit would be read as the word's parameter and a single blank would be taken as
    // its delimiter. Leading blanks and digits must therefore be delimited correctly to come back
    // unchanged.
    QTest::newRow("text starting with digit and blank after toggles")
        << chr([](auto& f) { f.setFontItalic(true); }) << noBlock << " 12 -3 ";
}

void TestRtfWriter::roundTrip() {
    QFETCH(QTextCharFormat, format);
    QFETCH(QTextBlockFormat, block);
    QFETCH(QString, text);
    QTextDocument doc;
    Build(doc, format, block, text);
    QTextDocument back;
    RoundTrip(doc, back);
    // Fonts are included, so every property set by a row must come back exactly.
    QCOMPARE(Describe(back, true), Describe(doc, true));
}

// Every corpus file, written and read again, keeps its text and formats.
void TestRtfWriter::corpusRoundTrip_data() {
    QTest::addColumn<QString>("file");
    for (const QString& f : QDir(CorpusDir()).entryList({u"*.rtf"_s}, QDir::Files, QDir::Name)) {
        QFile file(CorpusDir() + u"/"_s + f);
        // Only files that IsRtf accepts become rows, so the corpus's plain-text files are left
        // out.
        if (file.open(QIODevice::ReadOnly) && RtfReader::IsRtf(file.readAll()))
            QTest::newRow(qPrintable(f)) << f;
    }
}

void TestRtfWriter::corpusRoundTrip() {
    QFETCH(QString, file);
    QTextDocument doc;
    DocumentFile::Load(CorpusDir() + u"/"_s + file, doc);
    QTextDocument back;
    RoundTrip(doc, back);
    // Runs without a font take the document's default font when written, so
    // font names are compared by the table above, not here.
    QCOMPARE(Describe(back), Describe(doc));
}

void TestRtfWriter::failingDevice() {
    QTextDocument doc;
    doc.setPlainText(u"text"_s);
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // A buffer open only for reading cannot take output, so Write must report failure.
    QVERIFY(!RtfWriter::Write(doc, readOnly));
}

// What the writer produces opens in other programs with the same words.
void TestRtfWriter::interop_data() {
    QTest::addColumn<QString>("program");
    QTest::newRow("unrtf") << "unrtf";
    QTest::newRow("libreoffice") << "soffice";
}

void TestRtfWriter::interop() {
    QFETCH(QString, program);
    const QString exe = QStandardPaths::findExecutable(program);
    // findExecutable searches PATH. A missing program skips the row instead of failing it.
    if (exe.isEmpty())
        QSKIP(qPrintable(program + u" is not installed; interop not checked"_s));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The text mixes non-cp1252 letters, bold, italic, colour, a second font, a centred paragraph,
    // a tab, a line separator, braces and a backslash. The other program must parse every escape
    // the writer uses to produce the same words.
    QTextDocument doc;
    QTextCharFormat plain;
    plain.setFontFamilies({u"Arial"_s});
    plain.setFontPointSize(12);
    QTextCharFormat fancy = plain;
    fancy.setFontWeight(QFont::Bold);
    fancy.setFontItalic(true);
    fancy.setForeground(QColor(200, 0, 0));
    fancy.setFontFamilies({u"Times New Roman"_s});
    QTextCursor c(&doc);
    c.insertText(u"Plain words then "_s, plain);
    c.insertText(QString::fromUtf8("fancy café words"), fancy);
    c.insertText(QString::fromUtf8(" and Ωmega žluť"), plain);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred);
    c.insertText(u"Second\tparagraph"_s, plain);
    c.insertText(QString(QChar(0x2028)) + u"after break {braces} back\\slash"_s, plain);
    const QString path = dir.filePath(u"doc.rtf"_s);
    DocumentFile::Save(doc, path);

    QProcess p;
    QString text;
    if (program == u"unrtf"_s) {
        // Its text output is 7-bit; its HTML output keeps every character.
        p.start(exe, {u"--html"_s, u"--nopict"_s, path});
        QVERIFY(p.waitForFinished(60000));
        text = QTextDocumentFragment::fromHtml(QString::fromUtf8(p.readAllStandardOutput()))
                   .toPlainText();
    } else {
        // A fresh user profile inside the temporary folder keeps the converter away from any
        // existing profile, and the profile is deleted along with the folder.
        const QString profile = QUrl::fromLocalFile(dir.filePath(u"profile"_s)).toString();
        p.start(exe, {u"-env:UserInstallation="_s + profile, u"--headless"_s, u"--convert-to"_s,
                      u"txt:Text (encoded):UTF8"_s, u"--outdir"_s, dir.path(), path});
        QVERIFY(p.waitForFinished(180000));
        QFile out(dir.filePath(u"doc.txt"_s));
        // If the converter produced no .txt file, the failure shows its standard error.
        QVERIFY2(out.open(QIODevice::ReadOnly), p.readAllStandardError().constData());
        text = QString::fromUtf8(out.readAll());
    }
    QCOMPARE(Words(text), Words(DocumentFile::PlainText(doc)));
}

void TestRtfWriter::fontNamesSaveTheSameTwice_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("family");
    // Each row hides a control character, a separator or a semicolon inside a name that must read
    // back as plain "Arial". The last row keeps a letter beyond the code page.
    QTest::newRow("control character") << QByteArray("Ari\\u1?al") << "Arial";
    QTest::newRow("delete") << QByteArray("Ari\\u127?al") << "Arial";
    QTest::newRow("paragraph separator") << QByteArray("Ari\\u8233?al") << "Arial";
    QTest::newRow("line separator") << QByteArray("Ari\\u8232?al") << "Arial";
    QTest::newRow("semicolon as a character") << QByteArray("Ari\\u59?al") << "Arial";
    QTest::newRow("letters beyond the code page")
        << QByteArray("\\u937?mega") << QString::fromUtf8("Ωmega");
}

// What a font name holds after reading is what the writer can write, so the
// first save of a file is the same as the second.
void TestRtfWriter::fontNamesSaveTheSameTwice() {
    QFETCH(QByteArray, name);
    QFETCH(QString, family);
    QTextDocument doc;
    QVERIFY(
        RtfReader::Read(QByteArray("{\\rtf1{\\fonttbl{\\f0\\fnil " + name + ";}}\\f0 text}"), doc));
    QCOMPARE(
        QTextCursor(&doc).block().begin().fragment().charFormat().fontFamilies().toStringList(),
        QStringList{family});
    // Once read, a name must hold only what the writer can write. The second save must therefore
    // be byte-for-byte the first, and any character changed by writing would break that.
    const QByteArray first = RtfWriter::ToRtf(doc);
    QTextDocument again;
    QVERIFY(RtfReader::Read(first, again));
    QCOMPARE(RtfWriter::ToRtf(again), first);
}

QTEST_MAIN(TestRtfWriter)
#include "tst_rtf_writer.moc"
