// SPDX-License-Identifier: GPL-3.0-or-later
// Big plain text goes into the editor piece by piece: the document ends up as
// a load all at once makes it, the text to read is whole from the start, and
// the event loop keeps turning while 20 MB go in.

#include "platform/base/Failure.h"
#include "platform/richtext/DocumentFeed.h"
#include "platform/richtext/DocumentFile.h"
#include "platform/richtext/DocumentLanguages.h"
#include "support/Prose.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <functional>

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

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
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

    // A big file is opened on the window's thread and read, checked and
    // decoded on another: the whole file's form comes afterwards, and the
    // text is decoded by it from the first line on (here Windows-1252, told
    // by a byte far past the first piece).
    void bigFileFormComesWithTheWholeFile() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("big.txt"));
        QByteArray bytes = "caf\xC3\xA9\r\n" + Prose(2 * 1000 * 1000) + "na\xEFve\r\n";
        WriteFile(path, bytes);
        QTextDocument expected;
        const DocumentFile::Form whole = DocumentFile::LoadBytes(bytes, expected);
        QCOMPARE(whole.plain.encoding, DocumentText::PlainForm::Encoding::Windows1252);
        QCOMPARE(whole.plain.lineEnd, std::string("\r\n"));

        QTextEdit editor;
        QTextDocument& doc = *editor.document();
        QList<DocumentFile::Form> found;
        QStringList failures;
        DocumentFile::Load(path, doc, false, true, {},
                           [&](const DocumentFile::Form& form, const QString& failure) {
                               found << form;
                               failures << failure;
                           });
        QVERIFY(DocumentFeed::Running(doc));
        QCOMPARE(DocumentFeed::PlainText(doc), expected.toPlainText());
        QCOMPARE(found, QList<DocumentFile::Form>{whole});
        QCOMPARE(failures, QStringList{QString()});
        WaitUntilFed(doc);
        QCOMPARE(Structure(doc), Structure(expected));
        QCOMPARE(found.size(), 1);

        // A file that cannot be read: raised at once, the document as it was.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        if (QFile(path).open(QIODevice::ReadOnly))
            return; // root reads it all the same
        bool raised = false;
        try {
            DocumentFile::Load(path, doc, false, true);
        } catch (const Failure&) {
            raised = true;
        }
        QVERIFY(raised);
        QCOMPARE(doc.toPlainText(), expected.toPlainText());
    }

    // A big RTF file is parsed on another thread and put in a part at a
    // time: the document ends up as a load all at once makes it (every
    // paragraph's and run's format), and the text to read is whole as soon
    // as the parse is done.
    void bigRtfMakesTheSameDocument() {
        QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New "
                         "Roman;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n";
        for (int n = 0; rtf.size() < 1500 * 1000; ++n) {
            rtf += "\\pard\\qc\\li300\\fi-200{\\b Heading " + QByteArray::number(n) +
                   "}\\par\n\\pard\\qj\\ri120 {\\i italic} plain {\\f1\\fs32 big} {\\cf1 red}"
                   "{\\cb2 back}{\\ul under}{\\strike gone}{\\super up} caf\\'e9 "
                   "\\u1087?\\u1088? {\\lang1036 fran\\'e7ais}\\line next~line\\tab tab\\par\n";
        }
        rtf += "\\pard last}";
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("big.rtf"));
        WriteFile(path, rtf);
        QTextDocument once;
        QCOMPARE(DocumentFile::Load(path, once), DocumentFile::Form{});

        QTextEdit editor;
        editor.resize(600, 400);
        editor.show();
        QTextDocument& doc = *editor.document();
        QCOMPARE(DocumentFile::Load(path, doc, false, true), DocumentFile::Form{});
        QVERIFY(DocumentFeed::Running(doc));
        QCOMPARE(DocumentFeed::PlainText(doc), once.toPlainText());
        QVERIFY(doc.characterCount() < once.characterCount());
        WaitUntilFed(doc);
        QCOMPARE(doc.toPlainText(), once.toPlainText());
        QCOMPARE(Structure(doc), Structure(once));
        QCOMPARE(DocumentLanguages::Declared(doc), DocumentLanguages::Declared(once));
        QVERIFY(doc.isUndoRedoEnabled());
    }

    // The plain text kept as the pieces go in follows every other change:
    // an edit, an undo, in an editor's document and in one no editor shows
    // (which tells of its changes less).
    void keptPlainTextFollowsEdits_data() {
        QTest::addColumn<bool>("shown");
        QTest::newRow("in an editor") << true;
        QTest::newRow("no editor") << false;
    }

    void keptPlainTextFollowsEdits() {
        QFETCH(bool, shown);
        QTextEdit editor;
        QTextDocument bare;
        QTextDocument& doc = shown ? *editor.document() : bare;
        QByteArray bytes = Prose(DocumentFeed::kPieceChars * 5);
        bytes += "non\xC2\xA0"
                 "breaking\xE2\x80\xA9next\r\nline";
        QTextDocument once;
        DocumentFile::LoadBytes(bytes, once);
        DocumentFile::LoadBytes(bytes, doc, true);
        QCOMPARE(DocumentFeed::PlainText(doc), once.toPlainText());
        WaitUntilFed(doc);
        QCOMPARE(DocumentFeed::PlainText(doc), doc.toPlainText());
        const std::function<void(QTextCursor&)> edits[] = {
            [](QTextCursor& c) { c.insertText(QStringLiteral("typed\u00A0here")); },
            [](QTextCursor& c) { c.insertBlock(); },
            [](QTextCursor& c) {
                c.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor, 3);
                c.removeSelectedText();
            },
        };
        for (const auto& edit : edits) {
            QTextCursor cursor(&doc);
            cursor.setPosition(1000);
            edit(cursor);
            QCOMPARE(DocumentFeed::PlainText(doc), doc.toPlainText());
        }
        doc.undo();
        QCOMPARE(DocumentFeed::PlainText(doc), doc.toPlainText());
    }

    // While 20 MB go into a shown editor from a file, as File > Open opens
    // it, the event loop keeps turning: a timer every 10 ms never waits
    // long. Reading the file, checking it is UTF-8 and decoding it take
    // hundreds of milliseconds; they happen on another thread. How quickly
    // the window answers is measured by bench/richtext/big_load (gaps of
    // 80-180 ms at worst on two cores shared by a dozen busy processes; the
    // bound leaves room for such a machine). Then the text to read and its
    // languages are at hand, as Play asks for them.
    void eventsKeepFlowingWhileTwentyMegabytesLoad() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("big.txt"));
        const QByteArray bytes = Prose(20 * 1000 * 1000);
        WriteFile(path, bytes);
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
        // The load begins from the event loop, as a menu command does, and
        // the text is asked for, as Play does.
        QTimer::singleShot(0, &editor, [&] {
            last = clock.elapsed();
            DocumentFile::Load(path, *editor.document(), false, true);
            // As the editor does after a load.
            DocumentFeed::Running(*editor.document())->OnFirstText([&editor] {
                editor.moveCursor(QTextCursor::Start);
            });
        });
        QTRY_VERIFY(DocumentFeed::Running(*editor.document()));
        WaitUntilFed(*editor.document());
        bool asked = false;
        QTimer::singleShot(0, &editor, [&] {
            QCOMPARE(DocumentFeed::PlainText(*editor.document()).size(), bytes.size());
            QVERIFY(DocumentLanguages::Declared(*editor.document()).empty());
            asked = true;
        });
        QTRY_VERIFY(asked);
        QTest::qWait(50);
        tick.stop();
        QCOMPARE(editor.document()->characterCount() - 1, bytes.size());
        QVERIFY2(longestGap <= 400,
                 qPrintable(QStringLiteral("events stood still for %1 ms").arg(longestGap)));
    }
};

QTEST_MAIN(TestDocumentFeed)
#include "tst_document_feed.moc"
