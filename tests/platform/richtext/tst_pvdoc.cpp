// SPDX-License-Identifier: GPL-3.0-or-later
// The pvdoc command-line tool: text output, conversion, and its exit codes.

#include "support/BuildPaths.h"
#include "support/Pvdoc.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using TestSupport::Pvdoc;
using TestSupport::Run;

// Files of the test corpus in the source tree, named as in the corpus folder.
QString Corpus(const char* name) {
    return BuildPaths::Source(u"tests/platform/richtext/corpus/") + QString::fromUtf8(name);
}

} // namespace

// Each test runs the tool as its own process through Pvdoc. Exit code 0 means success, 1 a wrong
// command line, and 2 a file that cannot be read or written.
class TestPvdoc : public QObject {
    Q_OBJECT

private slots:
    void text();
    void convertAndReadBack();
    void saveAsTheEditorDoes_data();
    void saveAsTheEditorDoes();
    void unreadableAndUnwritable();
    void usage();
};

// Each paragraph, the last one included, ends with "\n"; the line break inside the second
// paragraph also comes out as one.
void TestPvdoc::text() {
    const Run r = Pvdoc({u"text"_s, Corpus("rtfjs__paragraphs_wordpad7.rtf")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.out),
             QString::fromUtf8("This is a simple five paragraph document.\n"
                               "This is the second paragraph with a\n"
                               "line break and it is centered.\n"
                               "This is the third paragraph.\n"
                               "This is the fourth paragraph and it is right aligned.\n"
                               "And this paragraph is left aligned again.\n"));
}

// The source is in code page 1251 and the output says \ansicpg1252, yet the Cyrillic text reads
// back unchanged, so characters outside Windows-1252 survive the conversion.
void TestPvdoc::convertAndReadBack() {
    QTemporaryDir dir;
    const QString out = dir.filePath(u"out.txt"_s);
    const QString in = Corpus("striprtf__bytes_cp1251.rtf");
    QCOMPARE(Pvdoc({u"rtf"_s, in, out}).exitCode, 0);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    const Run original = Pvdoc({u"text"_s, in});
    const Run converted = Pvdoc({u"text"_s, out});
    QCOMPARE(converted.exitCode, 0);
    QCOMPARE(converted.out, original.out);
    QVERIFY(QString::fromUtf8(converted.out).contains(QString::fromUtf8("Верховний Суд")));
}

// `save` writes what the editor's Open and Save As would: plain text keeps
// its bytes under a ".txt" name, a document of RTF or one saved under a
// ".pvs" or ".rtf" name becomes RTF.
void TestPvdoc::saveAsTheEditorDoes_data() {
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QString>("out");
    // An empty expected value means only the RTF opening is checked.
    QTest::addColumn<QByteArray>("expected"); // empty: RTF
    QTest::newRow("windows-1252 text stays")
        << QByteArray("caf\xe9\r\nend") << "o.txt" << QByteArray("caf\xe9\r\nend");
    // The extension is matched without regard to case.
    QTest::newRow("utf-8 with a mark stays")
        << QByteArray("\xef\xbb\xbf\xe2\x82\xac 5\n") << "o.TXT"
        << QByteArray("\xef\xbb\xbf\xe2\x82\xac 5\n");
    // RTF saved under ".txt" becomes its text in UTF-8, with the bold dropped.
    QTest::newRow("rtf to text") << QByteArray("{\\rtf1\\ansi caf\\'e9 {\\b bold}}") << "o.txt"
                                 << QByteArray("caf\xc3\xa9 bold");
    QTest::newRow("text to own document") << QByteArray("words") << "o.pvs" << QByteArray();
    QTest::newRow("text to rich text") << QByteArray("words") << "o.rtf" << QByteArray();
}

void TestPvdoc::saveAsTheEditorDoes() {
    QFETCH(QByteArray, in);
    QFETCH(QString, out);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    QFile source(dir.filePath(u"in.txt"_s));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write(in);
    source.close();
    // The source is always named in.txt, so the output name alone decides the form.
    QCOMPARE(Pvdoc({u"save"_s, source.fileName(), dir.filePath(out)}).exitCode, 0);
    QFile f(dir.filePath(out));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    if (expected.isEmpty())
        QVERIFY2(written.startsWith("{\\rtf1"), written.constData());
    else
        QCOMPARE(written, expected);
    // Whatever form is written, its text must read the same as the source's.
    QCOMPARE(Pvdoc({u"text"_s, dir.filePath(out)}).out, Pvdoc({u"text"_s, source.fileName()}).out);
}

void TestPvdoc::unreadableAndUnwritable() {
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"missing.rtf"_s);
    Run r = Pvdoc({u"text"_s, missing});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(QByteArray("Cannot open file " + missing.toUtf8())), r.err.constData());

    // Named by its full path, however it was given.
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    // The run is made from the temporary folder, and the message names the cleaned absolute path,
    // without "./", "..", or doubled slashes.
    r = Pvdoc({u"text"_s, u"./sub/../sub//missing.rtf"_s}, dir.path());
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.err,
             "pvdoc: Cannot open file " + dir.filePath(u"sub/missing.rtf"_s).toUtf8() + "\n");

    // Only regular files are read.
    r = Pvdoc({u"text"_s, dir.path()});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(QByteArray("Cannot open file " + dir.path().toUtf8())),
             r.err.constData());

    const QString noFolder = dir.filePath(u"no/folder/out.rtf"_s);
    r = Pvdoc({u"rtf"_s, Corpus("rtfpipe__minimal.rtf"), noFolder});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(QByteArray("Cannot create file " + noFolder.toUtf8())),
             r.err.constData());
    // The failed save leaves no file behind and creates no folders.
    QVERIFY(!QFile::exists(noFolder));
}

// No command, a missing FILE, an unknown command, an extra argument, or rtf without OUT each exit
// with 1. The last also ends its error output with the three usage lines.
void TestPvdoc::usage() {
    QCOMPARE(Pvdoc({}).exitCode, 1);
    QCOMPARE(Pvdoc({u"text"_s}).exitCode, 1);
    QCOMPARE(Pvdoc({u"html"_s, Corpus("rtfpipe__minimal.rtf")}).exitCode, 1);
    QCOMPARE(Pvdoc({u"text"_s, Corpus("rtfpipe__minimal.rtf"), u"more"_s}).exitCode, 1);
    const Run r = Pvdoc({u"rtf"_s, Corpus("rtfpipe__minimal.rtf")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.endsWith("usage: pvdoc text FILE\n       pvdoc rtf FILE OUT\n"
                            "       pvdoc save FILE OUT\n"),
             r.err);
}

QTEST_GUILESS_MAIN(TestPvdoc)
#include "tst_pvdoc.moc"
