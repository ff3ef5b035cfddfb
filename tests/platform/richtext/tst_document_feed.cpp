// SPDX-License-Identifier: GPL-3.0-or-later
// Big plain text goes into the editor piece by piece: the document ends up as
// a load all at once makes it, the text to read is whole from the start, and
// the event loop keeps turning while 20 MB go in.

#include "platform/richtext/DocumentFeed.h"
#include "platform/richtext/DocumentFile.h"
#include "support/Prose.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <malloc.h>

namespace {

using TestSupport::Prose;

// A format by its properties, so formats of two documents compare.
QString Key(const QTextFormat& format) {
    QStringList out;
    const auto properties = format.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        const QVariant& value = it.value();
        out << QString::number(it.key()) + QLatin1Char('=') +
                   (value.canConvert<QStringList>() ? value.toStringList().join(u',')
                                                    : value.toString());
    }
    return out.join(u' ');
}

// Every block's text, block format, paragraph character format and each
// fragment's text and format, so two documents compare run by run.
QStringList Structure(const QTextDocument& doc) {
    QStringList out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QString line = Key(block.blockFormat()) + QLatin1Char('/') + Key(block.charFormat()) +
                       QLatin1Char(':');
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            line +=
                QLatin1Char('<') + Key(fragment.charFormat()) + QLatin1Char('>') + fragment.text();
        }
        out << line;
    }
    return out;
}

void WaitUntilFed(const QTextDocument& doc) {
    QTRY_VERIFY_WITH_TIMEOUT(!DocumentFeed::Running(doc), 120000);
}

} // namespace

class TestDocumentFeed : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        mallopt(M_MMAP_THRESHOLD, 1024 * 1024); // as the program sets it
    }

    void piecesMakeTheSameDocument_data() {
        QTest::addColumn<QByteArray>("bytes");
        const qsizetype piece = DocumentFeed::kPieceChars;
        QTest::newRow("prose, many pieces") << Prose(piece * 5 + 123);
        // Paragraphs longer than a piece: cut mid-line.
        QTest::newRow("long lines")
            << QByteArray(piece * 3 + 7, 'a') + '\n' + QByteArray(piece * 2 + 3, 'e');
        // CR LF pairs and a character outside the BMP (a surrogate pair in
        // the editor) on a piece's edge.
        QByteArray edges(piece - 1, 'b');
        edges += "\xF0\x9F\x98\x80";
        edges += QByteArray(piece - 2, 'c') + "\r\n" + QByteArray(piece, 'd') + "\r\n\r\nend";
        QTest::newRow("pairs on the edges") << edges;
        // Characters the plain text shows otherwise: no-break spaces and
        // paragraph separators, and Windows-1252 bytes.
        QByteArray marks = Prose(piece * 2);
        marks += "non\xC2\xA0"
                 "breaking\xE2\x80\xA9next\xE2\x80\xA8line";
        QTest::newRow("marks") << marks;
        QTest::newRow("windows-1252") << Prose(piece * 2) + "caf\xE9 na\xEFve";
    }

    void piecesMakeTheSameDocument() {
        QFETCH(QByteArray, bytes);
        QTextDocument once;
        DocumentFile::LoadBytes(bytes, once);

        QTextEdit editor; // laid out as the window's editor is
        editor.resize(600, 400);
        editor.show();
        QTextDocument& fed = *editor.document();
        const DocumentFile::Form form = DocumentFile::LoadBytes(bytes, fed, true);
        QVERIFY(DocumentFeed::Running(fed));
        DocumentFeed::Running(fed)->OnFirstText(
            [&editor] { editor.moveCursor(QTextCursor::Start); });
        QCOMPARE(form, DocumentFile::LoadBytes(bytes, once));
        // The whole text to read is there before the document holds it all.
        QCOMPARE(DocumentFeed::PlainText(fed), once.toPlainText());
        QVERIFY(fed.characterCount() < once.characterCount());

        WaitUntilFed(fed);
        QCOMPARE(fed.toPlainText(), once.toPlainText());
        QCOMPARE(Structure(fed), Structure(once));
        QCOMPARE(DocumentFeed::PlainText(fed), once.toPlainText());
        QVERIFY(fed.isUndoRedoEnabled());
    }

    void finishPutsEverythingInAtOnce() {
        QTextDocument doc;
        const QByteArray bytes = Prose(DocumentFeed::kPieceChars * 4);
        DocumentFile::LoadBytes(bytes, doc, true);
        DocumentFeed::Finish(doc);
        QVERIFY(!DocumentFeed::Running(doc));
        QCOMPARE(doc.toPlainText(), QString::fromLatin1(bytes));
        QVERIFY(doc.isUndoRedoEnabled());
    }

    // The editor lays each piece out as it goes in, and what is left (after
    // a resize in the middle, which lays everything out afresh) in small
    // steps of its own: once all of it is laid out, every paragraph stands
    // where a load all at once puts it.
    void layoutEndsAsALoadAllAtOnce() {
        const QByteArray bytes = Prose(2 * 1000 * 1000);
        QTextEdit once;
        once.resize(500, 400);
        once.show();
        DocumentFile::LoadBytes(bytes, *once.document());
        QTextEdit fed;
        fed.resize(600, 400);
        fed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fed));
        QTextDocument& doc = *fed.document();
        DocumentFile::LoadBytes(bytes, doc, true);
        QTRY_VERIFY_WITH_TIMEOUT(doc.characterCount() > bytes.size() / 4, 60000);
        QVERIFY(DocumentFeed::Running(doc));
        fed.resize(500, 400);
        WaitUntilFed(doc);
        QTRY_VERIFY_WITH_TIMEOUT(doc.lastBlock().layout()->lineCount() > 0, 120000);
        QAbstractTextDocumentLayout& laidOut = *doc.documentLayout();
        QAbstractTextDocumentLayout& reference = *once.document()->documentLayout();
        QCOMPARE(laidOut.documentSize(), reference.documentSize());
        QTextBlock mine = doc.begin();
        QTextBlock theirs = once.document()->begin();
        for (int n = 0; mine.isValid() && theirs.isValid();
             ++n, mine = mine.next(), theirs = theirs.next())
            if (n % 97 == 0)
                QCOMPARE(laidOut.blockBoundingRect(mine), reference.blockBoundingRect(theirs));
        QCOMPARE(mine.isValid(), theirs.isValid());
    }

    // Closing the document or loading another stops the feed: nothing of
    // the old text comes in afterwards, and undo is back.
    void emptyingOrReloadingStopsTheFeed() {
        QTextEdit editor;
        QTextDocument& doc = *editor.document();
        const QByteArray big = Prose(DocumentFeed::kPieceChars * 8);

        DocumentFile::LoadBytes(big, doc, true);
        editor.clear(); // File > Close
        QVERIFY(!DocumentFeed::Running(doc));
        QTest::qWait(50);
        QCOMPARE(doc.toPlainText(), QString());
        QVERIFY(doc.isUndoRedoEnabled());

        DocumentFile::LoadBytes(big, doc, true);
        DocumentFile::LoadBytes("small", doc, true);
        QTest::qWait(50);
        QCOMPARE(doc.toPlainText(), QStringLiteral("small"));
        QVERIFY(doc.isUndoRedoEnabled());

        const QByteArray other = Prose(DocumentFeed::kPieceChars * 3) + "last";
        DocumentFile::LoadBytes(big, doc, true);
        DocumentFile::LoadBytes(other, doc, true);
        WaitUntilFed(doc);
        QCOMPARE(doc.toPlainText(), QString::fromLatin1(other));
        QVERIFY(doc.isUndoRedoEnabled());
    }

    // While 20 MB go into a shown editor the event loop keeps turning: a
    // timer every 10 ms never waits as long as a whole load would hold it.
    // Loading it all at once keeps the loop still for many seconds; pieces
    // hold it for a few hundred milliseconds at most on a loaded machine.
    // How quickly the window answers is measured by bench/richtext/big_load.
    void eventsKeepFlowingWhileTwentyMegabytesLoad() {
        const QByteArray bytes = Prose(20 * 1000 * 1000);
        QTextEdit editor;
        editor.resize(800, 600);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));

        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longestGap = 0;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
            const qint64 now = clock.elapsed();
            longestGap = std::max(longestGap, now - last);
            last = now;
        });
        clock.start();
        tick.start();
        // The load begins from the event loop, as a menu command does.
        QTimer::singleShot(0, &editor, [&] {
            last = clock.elapsed();
            DocumentFile::LoadBytes(bytes, *editor.document(), true);
            // As the editor does after a load.
            DocumentFeed::Running(*editor.document())->OnFirstText([&editor] {
                editor.moveCursor(QTextCursor::Start);
            });
        });
        QTRY_VERIFY(DocumentFeed::Running(*editor.document()));
        WaitUntilFed(*editor.document());
        tick.stop();
        QCOMPARE(editor.document()->characterCount() - 1, bytes.size());
        QVERIFY2(longestGap <= 2000,
                 qPrintable(QStringLiteral("events stood still for %1 ms").arg(longestGap)));
    }
};

QTEST_MAIN(TestDocumentFeed)
#include "tst_document_feed.moc"
