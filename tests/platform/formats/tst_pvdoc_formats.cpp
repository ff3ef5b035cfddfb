// SPDX-License-Identifier: GPL-3.0-or-later
// pvdoc with documents of other kinds: `text` prints what the editor holds
// after opening them (a PDF's every page, not only the first), `rtf` saves
// the whole document, and text that merely starts like markup or a heading
// keeps the load rule.

#include "platform/formats/DocumentFormats.h"
#include "platform/formats/Readers.h"
#include "support/BuildPaths.h"
#include "support/Pvdoc.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using TestSupport::Pvdoc;
using TestSupport::Run;

QString Fixture(const QString& name) {
    return BuildPaths::Source(u"tests/platform/formats/fixtures/") + name;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestPvdocFormats : public QObject {
    Q_OBJECT

private slots:
    void textOfEveryKind_data() {
        QTest::addColumn<QString>("file");
        for (const char* name : {"pages.pdf", "rivers.pdf", "rivers.epub", "rivers.docx",
                                 "rivers.odt", "rivers-pandoc.odt", "rivers.html", "rivers.md"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void textOfEveryKind() {
        QFETCH(QString, file);
        const QByteArray bytes = ReadAll(Fixture(file));
        const QString expected =
            FlowText::PlainText(Readers::Read(DocumentFormats::Sniff(bytes, file), bytes));
        const Run r = Pvdoc({QStringLiteral("text"), Fixture(file)});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QString::fromUtf8(r.out), expected + u'\n');
    }

    // Text that starts with "<" or "#" but is neither HTML nor Markdown.
    void textThatOnlyLooksLikeAnotherKind_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a comparison") << QByteArray("< 3 apples\nand more\n");
        QTest::newRow("a number sign") << QByteArray("#5 on the list\nplain\n");
    }
    void textThatOnlyLooksLikeAnotherKind() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("note.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const Run r = Pvdoc({QStringLiteral("text"), path});
        QCOMPARE(r.exitCode, 0);
        // As for any plain text: the text, then a line end.
        QCOMPARE(r.out, bytes + '\n');
    }

    void unreadable() {
        const Run r = Pvdoc({QStringLiteral("text"), Fixture(QStringLiteral("locked.pdf"))});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains("the PDF document is protected by a password"));
        QVERIFY(r.out.isEmpty());
    }

    // Saving a PDF keeps every page, not only the first one read.
    void savesTheWholePdf() {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("pages.rtf"));
        QCOMPARE(Pvdoc({QStringLiteral("rtf"), Fixture(QStringLiteral("pages.pdf")), out}).exitCode,
                 0);
        const Run r = Pvdoc({QStringLiteral("text"), out});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains("an example that"));
        QVERIFY(r.out.endsWith("Page 20 holds one short paragraph.\n"));
    }
};

QTEST_MAIN(TestPvdocFormats)
#include "tst_pvdoc_formats.moc"
