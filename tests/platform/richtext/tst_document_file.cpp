// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's document files: the load rule (RTF, else plain text) and
// saving as RTF, with the program's failure messages.

#include "RichTextSupport.h"
#include "platform/base/Failure.h"
#include "platform/richtext/DocumentFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QTextCursor>
#include <QTextDocument>
#include <functional>

#include <unistd.h>

using namespace Qt::StringLiterals;

using RichTextSupport::Describe;
using RichTextSupport::EditorText;
using RichTextSupport::TextWithoutDocument;

namespace {

// Returns an empty array when the file cannot be opened, so to its callers a missing file and an
// empty one look the same.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opens and every byte goes out; a short write counts as a failure.
bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Runs the action and gives back the message of the Failure it throws, or an empty string when it
// throws none, so comparing against an expected message also fails when the action succeeds.
// Exceptions of other types are not caught here.
QString FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& f) {
        return f.message();
    }
    return QString();
}

} // namespace

class TestDocumentFile : public QObject {
    Q_OBJECT

private slots:
    void loadRule_data();
    void loadRule();
    void plainTextRule_data();
    void plainTextRule();
    void loadReplacesEverything();
    void saveAndLoadAgain();
    void saveReplacesExistingFile();
    void loadFailures();
    void saveFailures();
    void unwritableFileKeepsItsContent();
};

// Each row gives the bytes of a file and the document described by Describe(doc, true). Plain-text
// rows come out with the editor's font, {f=Arial,px=12}, in front of every paragraph; the RTF row
// shows only its own bold.
void TestDocumentFile::loadRule_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("rtf") << QByteArray("{\\rtf1 {\\b bold}}") << "{b}bold";
    QTest::newRow("ascii text in the editor's font")
        << QByteArray("plain") << "{f=Arial,px=12}plain";
    QTest::newRow("utf-8 text") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC")
                                << QString::fromUtf8("{f=Arial,px=12}café €");
    QTest::newRow("utf-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBFx") << "{f=Arial,px=12}x";
    // The lone \xE9 is not UTF-8, so the whole file is read as Windows-1252. That also turns \x80
    // into € and \x93 and \x94 into curly quotes.
    QTest::newRow("invalid utf-8 is windows-1252")
        << QByteArray("caf\xE9 \x80 \x93q\x94") << QString::fromUtf8("{f=Arial,px=12}café € “q”");
    // CR LF, LF and a lone CR each end one paragraph, giving four paragraphs, each with the font
    // in front.
    QTest::newRow("line ends of every kind")
        << QByteArray("a\r\nb\nc\rd")
        << "{f=Arial,px=12}a\n{f=Arial,px=12}b\n{f=Arial,px=12}c\n{f=Arial,px=12}d";
    // The length is given because the literal holds a NUL, and the array would otherwise end at
    // it.
    QTest::newRow("nul characters dropped") << QByteArray("a\0b", 3) << "{f=Arial,px=12}ab";
    // An empty file leaves nothing to describe, not even the font.
    QTest::newRow("empty file") << QByteArray() << "";
    // One character before the RTF opening makes the whole file plain text, braces and all.
    QTest::newRow("rtf-like text with junk first")
        << QByteArray("x{\\rtf1 a}") << "{f=Arial,px=12}x{\\rtf1 a}";
}

void TestDocumentFile::loadRule() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QTextDocument doc;
    DocumentFile::LoadBytes(bytes, doc);
    QCOMPARE(Describe(doc, true), expected);
}

// The text of plain files, through the document and without one (pvdoc text).
void TestDocumentFile::plainTextRule_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QByteArray bom("\xEF\xBB\xBF");
    QTest::newRow("byte-order mark dropped") << bom + "a"
                                             << "a";
    // Both marks go, not only the first.
    QTest::newRow("doubled byte-order mark dropped") << bom + bom + "a"
                                                     << "a";
    // The invalid byte makes the whole file Windows-1252, so the mark's three bytes stay in the
    // text as three characters.
    QTest::newRow("byte-order mark before invalid utf-8 is windows-1252 too")
        << bom + "caf\xE9" << QString::fromUtf8("ï»¿café");
    // Bytes that Windows-1252 leaves undefined come through as the control characters of the same
    // value.
    QTest::newRow("undefined windows-1252 bytes are C1 controls")
        << QByteArray("\x81\x8D\x8F\x90\x9D")
        << QString::fromUtf8("\u0081\u008D\u008F\u0090\u009D");
    QTest::newRow("four-byte utf-8") << QByteArray("\xF0\x9F\x98\x80!") << QString::fromUtf8("😀!");
    // A sequence cut short by the end of the file makes the whole file invalid UTF-8.
    QTest::newRow("utf-8 cut off at the end is windows-1252")
        << QByteArray("a\xE2\x82") << QString::fromUtf8("aâ‚");
    QTest::newRow("overlong utf-8 is windows-1252")
        << QByteArray("\xC0\xAF") << QString::fromUtf8("À¯");
    // Read as Windows-1252, the \xA0 byte becomes a no-break space.
    QTest::newRow("utf-8 of a surrogate is windows-1252")
        << QByteArray("\xED\xA0\x80") << QString::fromUtf8("í\u00A0€");
    // A CR straight after another CR, or after an LF, starts a new line end, so "d\r\r\ne" gives
    // d, an empty line, then e, and "e\n\rf" does the same.
    QTest::newRow("CR, LF, CR LF, CR CR LF, LF CR")
        << QByteArray("a\rb\nc\r\nd\r\r\ne\n\rf") << "a\nb\nc\nd\n\ne\n\nf";
    // The NULs are dropped and the final CR LF stays as one \n, so the five bytes give "a\n".
    QTest::newRow("final line end and NULs") << QByteArray("\0a\0\r\n", 5) << "a\n";
    // The literal is split after each mark because a hex escape would swallow the letter after it
    // (\xA9b would be read as one escape). Here the last mark disappears, joining d and e.
    QTest::newRow("paragraph, line and frame marks break lines; object marks go")
        << QByteArray("a\xE2\x80\xA9"
                      "b\xE2\x80\xA8"
                      "c\xEF\xB7\x90"
                      "d\xEF\xBF\xBC"
                      "e")
        << "a\nb\nc\nde";
}

// The same bytes go through the document and through the text-only path, and the two must agree,
// so they cannot drift apart.
void TestDocumentFile::plainTextRule() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(EditorText(bytes), text);
    QCOMPARE(TextWithoutDocument(bytes), text);
}

// The document first holds two paragraphs, one centred and at 40 points. After a load, none of
// that text or format is left.
void TestDocumentFile::loadReplacesEverything() {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    QTextCharFormat big;
    big.setFontPointSize(40);
    c.insertText(u"old one"_s, big);
    c.insertBlock();
    c.insertText(u"old two"_s);

    DocumentFile::LoadBytes("new", doc);
    QCOMPARE(Describe(doc, true), u"{f=Arial,px=12}new"_s);
    // An RTF load replaces the plain text in turn.
    DocumentFile::LoadBytes("{\\rtf1 newer}", doc);
    QCOMPARE(Describe(doc), u"newer"_s);
}

// A document saved as RTF (the form Save writes unless told otherwise) holds
// RTF under any extension and opens with its formats.
void TestDocumentFile::saveAndLoadAgain() {
    QTemporaryDir dir;
    QTextDocument doc;
    DocumentFile::LoadBytes(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\qc {\\b bold} and {\\i italic}\\par next}", doc);
    // The extension does not choose the form: all three names get RTF.
    for (const QString& name : {u"a.txt"_s, u"b.pvs"_s, u"c.rtf"_s}) {
        const QString path = dir.filePath(name);
        DocumentFile::Save(doc, path);
        QVERIFY(ReadAll(path).startsWith("{\\rtf1\\ansi\\ansicpg1252"));
        QTextDocument back;
        DocumentFile::Load(path, back);
        QCOMPARE(Describe(back, true), Describe(doc, true));
    }
    // Plain text saved becomes RTF with the same text.
    QTextDocument plain;
    // A plain-text document saved and loaded back keeps its line break as "\n".
    DocumentFile::LoadBytes("line one\nline two", plain);
    DocumentFile::Save(plain, dir.filePath(u"plain.txt"_s));
    QTextDocument back;
    DocumentFile::Load(dir.filePath(u"plain.txt"_s), back);
    QCOMPARE(DocumentFile::PlainText(back), u"line one\nline two"_s);
}

void TestDocumentFile::saveReplacesExistingFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"doc.pvs"_s);
    // The old file is far longer than what is saved over it, so any of its bytes left at the end
    // would show in the text read back.
    QVERIFY(WriteAll(path, QByteArray(100000, 'x')));
    QTextDocument doc;
    doc.setPlainText(u"short"_s);
    DocumentFile::Save(doc, path);
    QTextDocument back;
    DocumentFile::Load(path, back);
    QCOMPARE(DocumentFile::PlainText(back), u"short"_s);
    // Only the saved file is left in the folder, nothing beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"doc.pvs"_s});
}

// Each failed load must leave the document's text "kept" as it was.
void TestDocumentFile::loadFailures() {
    QTemporaryDir dir;
    QTextDocument doc;
    doc.setPlainText(u"kept"_s);
    const QString missing = dir.filePath(u"missing.rtf"_s);
    QCOMPARE(FailureOf([&] { DocumentFile::Load(missing, doc); }),
             u"Cannot open file "_s + missing);
    QCOMPARE(FailureOf([&] { DocumentFile::Load(dir.path(), doc); }),
             u"Cannot open file "_s + dir.path());
    // An endless device would fill the memory.
    const QString endless = dir.filePath(u"endless.rtf"_s);
    // A link to an endless device is refused with the same message as a missing file, instead of
    // being read to the end.
    QVERIFY(QFile::link(u"/dev/zero"_s, endless));
    QCOMPARE(FailureOf([&] { DocumentFile::Load(endless, doc); }),
             u"Cannot open file "_s + endless);
    QCOMPARE(doc.toPlainText(), u"kept"_s);
}

void TestDocumentFile::saveFailures() {
    QTemporaryDir dir;
    QTextDocument doc;
    doc.setPlainText(u"text"_s);
    // Missing folders on the way are not created.
    const QString noFolder = dir.filePath(u"no/such/folder/doc.pvs"_s);
    QCOMPARE(FailureOf([&] { DocumentFile::Save(doc, noFolder); }),
             u"Cannot create file "_s + noFolder);
    QCOMPARE(FailureOf([&] { DocumentFile::Save(doc, dir.path()); }),
             u"Cannot create file "_s + dir.path());
}

// A read-only file is not replaced, also by the superuser, and a read-only
// folder takes no new file.
void TestDocumentFile::unwritableFileKeepsItsContent() {
    // The file is made readable by its owner only; the save must fail and leave the old bytes.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"locked.pvs"_s);
    QVERIFY(WriteAll(path, "old content"));
    QFile::setPermissions(path, QFile::ReadOwner);
    QTextDocument doc;
    doc.setPlainText(u"new"_s);
    QCOMPARE(FailureOf([&] { DocumentFile::Save(doc, path); }), u"Cannot create file "_s + path);
    QCOMPARE(ReadAll(path), QByteArray("old content"));

    // Only the folder check is skipped for the superuser; the read-only file above must hold for
    // it as well.
    if (geteuid() == 0)
        QSKIP("the superuser may write into any folder");

    const QString folder = dir.filePath(u"ro"_s);
    QVERIFY(QDir().mkdir(folder));
    // The folder can still be listed and entered, but not written to.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    QCOMPARE(FailureOf([&] { DocumentFile::Save(doc, folder + u"/doc.pvs"_s); }),
             u"Cannot create file "_s + folder + u"/doc.pvs"_s);
    // Gives the folder back its write permission before the temporary folder is removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QTEST_MAIN(TestDocumentFile)
#include "tst_document_file.moc"
