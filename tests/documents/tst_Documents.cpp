// SPDX-License-Identifier: GPL-3.0-or-later
// The document commands as a user reaches them: the File and Edit menus, the
// editor's pop-up menu and the find dialog, over a fresh program folder, with
// the file dialogs answered through the dialog seam.
#include "app/MainControls.h"
#include "app/TfrmMain.h"
#include "documents/DocumentArea.h"
#include "documents/FindDialog.h"
#include "platform/richtext/DocumentFile.h"
#include "platform/shell/Dialogs.h"
#include "platform/speech/TTTS.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>

using TestSupport::ReadAll;
using TestSupport::WriteAll;

class tst_Documents : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::MainWindowFixture> m_fixture;

    TfrmMain& frm() { return m_fixture->frm(); }
    MainControls& c() { return frm().Controls(); }
    DocumentArea& docs() { return frm().Documents(); }
    QTextEdit& memo() { return *c().Memo1; }
    QString readings(const QString& name) const {
        return m_fixture->folder().file(QStringLiteral("MyReadings/") + name);
    }
    QString text() { return DocumentFile::PlainText(*memo().document()); }
    QStringList critical() {
        QStringList texts;
        for (const Dialogs::Message& m : Dialogs::Shown())
            if (m.kind == QLatin1String("critical"))
                texts << m.text;
        return texts;
    }
    // Types `text` with one bold word, "bold", in it.
    void typeWithBoldWord() {
        memo().setPlainText(QStringLiteral("plain bold end"));
        QTextCursor cursor(memo().document());
        cursor.setPosition(6);
        cursor.setPosition(10, QTextCursor::KeepAnchor);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.mergeCharFormat(bold);
    }
    bool boldAt(int position) {
        QTextCursor cursor(memo().document());
        cursor.setPosition(position);
        return cursor.charFormat().fontWeight() == QFont::Bold;
    }
    void open(const QString& path) {
        Dialogs::AnswerNextFileName(path);
        c().mnuFileOpen->trigger();
    }
    void select(int start, int end) {
        QTextCursor cursor(memo().document());
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        memo().setTextCursor(cursor);
    }

private slots:
    void init() {
        m_fixture = std::make_unique<TestSupport::MainWindowFixture>();
        frm().TTS1->SetOutput(TTTS::Output::SilentFast);
        docs().SetUntitled();
    }
    void cleanup() { m_fixture.reset(); }

    // Save As writes RTF to ".pvs" and ".rtf" names, which open again with
    // their formatting, and plain UTF-8 to a ".txt" name or with the "Text
    // File" entry, so that other programs read the text.
    void saveAsPicksTheFormat_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("entry"); // the dialog's chosen entry; empty: the first
        QTest::addColumn<bool>("plain");
        QTest::newRow("own document") << "note.pvs"
                                      << "" << false;
        QTest::newRow("rich text") << "note.rtf"
                                   << "" << false;
        QTest::newRow("text file by name") << "note.txt"
                                           << "" << true;
        QTest::newRow("text file by name, upper case") << "NOTE.TXT"
                                                       << "" << true;
        QTest::newRow("text file entry") << "note"
                                         << "Text File (*.txt)" << true;
        QTest::newRow("own name wins over the entry") << "note.pvs"
                                                      << "Text File (*.txt)" << false;
        QTest::newRow("text name wins over the entry") << "note.txt"
                                                       << "Parlavo Speech(*.pvs)" << true;
    }
    void saveAsPicksTheFormat() {
        QFETCH(QString, name);
        QFETCH(QString, entry);
        QFETCH(bool, plain);
        const QString path = readings(name);
        typeWithBoldWord();
        QTextCursor(memo().document()).insertText(QStringLiteral("caf\u00e9 "));
        Dialogs::AnswerNextFileName(path, entry);
        c().Saveas1->trigger();
        QCOMPARE(critical(), QStringList());
        if (plain)
            QCOMPARE(ReadAll(path), QByteArray("caf\xc3\xa9 plain bold end"));
        else
            QVERIFY(ReadAll(path).startsWith("{\\rtf"));
        QCOMPARE(docs().CurrentFileName(), path);
        QCOMPARE(c().StatusBar1Text->text(), path);

        c().mnuFileNew->trigger();
        QCOMPARE(text(), QString());
        open(path);
        QCOMPARE(text(), QStringLiteral("caf\u00e9 plain bold end"));
        QCOMPARE(boldAt(14), !plain);
        QVERIFY(!boldAt(7));
        QCOMPARE(docs().CurrentFileName(), path);

        // Save writes the file again in the form it was opened in.
        memo().moveCursor(QTextCursor::End);
        memo().textCursor().insertText(QStringLiteral("!"));
        c().mnuFileSave->trigger();
        QCOMPARE(ReadAll(path).startsWith("{\\rtf"), !plain);
        c().mnuFileNew->trigger();
        open(path);
        QCOMPARE(text(), QStringLiteral("caf\u00e9 plain bold end!"));
    }

    // The dialogs as they are asked for: the open dialog's one entry with its
    // three patterns, the save dialog's three entries and default extension,
    // both in the readings folder; an unnamed document is proposed as
    // "Untitled" and stays unnamed when the dialog is cancelled.
    void dialogsAndACancelledSaveAs() {
        c().mnuFileOpen->trigger(); // cancelled
        c().mnuFileSave->trigger(); // unnamed: Save As, cancelled
        const QList<Dialogs::FileRequest> asked = Dialogs::FileRequests();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].kind, QStringLiteral("open"));
        QCOMPARE(asked[0].place, frm().ReadingsFolder);
        QCOMPARE(asked[0].filter.split(QStringLiteral(";;")),
                 QStringList({QStringLiteral("Text File (*.txt), Rich Text Format (*.rtf),"
                                             "Parlavo Speech(*.pvs) (*.txt *.rtf *pvs)"),
                              DocumentArea::DocumentsFilter}));
        QCOMPARE(asked[1].kind, QStringLiteral("save"));
        QCOMPARE(asked[1].place, frm().ReadingsFolder + QStringLiteral("/Untitled"));
        QCOMPARE(asked[1].filter.split(QStringLiteral(";;")),
                 QStringList({QStringLiteral("Parlavo Speech(*.pvs)"),
                              QStringLiteral("Text File (*.txt)"),
                              QStringLiteral("Rich Text Format (*.rtf)")}));
        QCOMPARE(asked[1].defaultSuffix, QStringLiteral("pvs"));

        QCOMPARE(docs().CurrentFileName(), QString());
        QCOMPARE(c().StatusBar1Text->text(), QStringLiteral("Untitled"));
        QCOMPARE(QDir(frm().ReadingsFolder).entryList(QDir::Files), QStringList());
        QVERIFY(!QFileInfo::exists(QStringLiteral("Untitled")));
    }

    // The documents folder is made when a dialog first opens in it, not
    // before: the dialog starts in the folder, which is then there.
    void dialogsMakeTheReadingsFolder_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("open") << QStringLiteral("open");
        QTest::newRow("save as") << QStringLiteral("save as");
    }
    void dialogsMakeTheReadingsFolder() {
        QFETCH(QString, command);
        const QString folder = frm().ReadingsFolder;
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(!QFileInfo::exists(folder));
        Dialogs::FileRequests().clear();
        (command == QLatin1String("open") ? c().mnuFileOpen : c().Saveas1)->trigger(); // cancelled
        const QList<Dialogs::FileRequest> asked = Dialogs::FileRequests();
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked[0].place.startsWith(folder));
        QVERIFY(QFileInfo(folder).isDir());
    }

    // Plain text opens in the editor's font, decoded as UTF-8 or, failing
    // that, as Windows-1252; Save writes it back as it was: the same bytes
    // when nothing changed, the same encoding, mark and line ends after an
    // edit.
    void plainTextSavesBackAsItWas_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QByteArray>("edited"); // after "+" is added at the end
        QTest::newRow("utf-8, CR LF") << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                                    "e \xe2\x82\xac\r\nzwei")
                                      << QStringLiteral("Grüße €\nzwei")
                                      << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                                    "e \xe2\x82\xac\r\nzwei+");
        QTest::newRow("utf-8 with a mark, line feeds")
            << QByteArray("\xef\xbb\xbfna\xc3\xafve\nend\n") << QStringLiteral("naïve\nend\n")
            << QByteArray("\xef\xbb\xbfna\xc3\xafve\nend\n+");
        QTest::newRow("windows-1252") << QByteArray("caf\xe9 \x80 \x93quoted\x94\r\nnext")
                                      << QStringLiteral("café € “quoted”\nnext")
                                      << QByteArray("caf\xe9 \x80 \x93quoted\x94\r\nnext+");
        QTest::newRow("windows-1252, undefined byte kept")
            << QByteArray("a\x81\xff\rb") << QStringLiteral("a\u0081ÿ\nb")
            << QByteArray("a\x81\xff\rb+");
        QTest::newRow("ascii") << QByteArray("just words") << QStringLiteral("just words")
                               << QByteArray("just words+");
    }
    void plainTextSavesBackAsItWas() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QFETCH(QByteArray, edited);
        const QString path = readings(QStringLiteral("plain.txt"));
        QVERIFY(WriteAll(path, bytes));
        open(path);
        QCOMPARE(text(), expected);
        QCOMPARE(memo().textCursor().position(), 0);
        QCOMPARE(QTextCursor(memo().document()).charFormat().fontFamilies().toStringList(),
                 QStringList{QStringLiteral("Arial")});
        QCOMPARE(c().StatusBar1Text->text(), path);

        // Save after Open writes back without a dialog, in the file's form.
        c().mnuFileSave->trigger();
        QCOMPARE(critical(), QStringList());
        QCOMPARE(Dialogs::FileRequests().size(), 1);
        QCOMPARE(ReadAll(path), bytes);
        memo().moveCursor(QTextCursor::End);
        memo().textCursor().insertText(QStringLiteral("+"));
        c().mnuFileSave->trigger();
        QCOMPARE(ReadAll(path), edited);
        QCOMPARE(c().StatusBar1Text->text(), path);
    }

    // A Windows-1252 file given a character the code page lacks is saved as
    // UTF-8, and the status bar says so; it stays UTF-8 from then on. Save As
    // to another text name keeps the file's own encoding.
    void windows1252FallsBackToUtf8() {
        const QString path = readings(QStringLiteral("old.txt"));
        QVERIFY(WriteAll(path, "caf\xe9\r\n"));
        open(path);
        const QString copy = readings(QStringLiteral("copy.txt"));
        Dialogs::AnswerNextFileName(copy);
        c().Saveas1->trigger();
        QCOMPARE(ReadAll(copy), QByteArray("caf\xe9\r\n"));
        QCOMPARE(c().StatusBar1Text->text(), copy);

        memo().moveCursor(QTextCursor::End);
        memo().textCursor().insertText(QStringLiteral("\u2192 \U0001F600"));
        c().mnuFileSave->trigger();
        QCOMPARE(critical(), QStringList());
        QCOMPARE(ReadAll(copy), QByteArray("caf\xc3\xa9\r\n\xe2\x86\x92 \xf0\x9f\x98\x80"));
        QCOMPARE(c().StatusBar1Text->text(), copy + DocumentArea::SavedAsUtf8Note);
        QVERIFY(docs().CurrentFileForm().plainText);
        memo().moveCursor(QTextCursor::End);
        memo().textCursor().insertText(QStringLiteral("!"));
        c().mnuFileSave->trigger();
        QVERIFY(ReadAll(copy).endsWith("\x80!"));
        QCOMPARE(ReadAll(path), QByteArray("caf\xe9\r\n"));
    }

    // A ".txt" file that holds RTF was loaded as RTF and is saved as RTF.
    void rtfUnderATextNameStaysRtf() {
        const QString path = readings(QStringLiteral("rich.txt"));
        QVERIFY(WriteAll(path, "{\\rtf1\\ansi plain {\\b bold}}"));
        open(path);
        QCOMPARE(text(), QStringLiteral("plain bold"));
        c().mnuFileSave->trigger();
        QVERIFY(ReadAll(path).startsWith("{\\rtf"));
        c().mnuFileNew->trigger();
        open(path);
        QVERIFY(boldAt(8));
    }

    // Save As onto an existing file replaces it without a question; New
    // leaves the document unnamed, so Save asks again.
    void saveAsReplacesAndNewForgetsTheName() {
        const QString path = readings(QStringLiteral("old.pvs"));
        QVERIFY(WriteAll(path, "old content"));
        memo().setPlainText(QStringLiteral("new words"));
        Dialogs::AnswerNextFileName(path);
        c().Saveas1->trigger();
        QVERIFY(ReadAll(path).startsWith("{\\rtf"));
        QVERIFY(ReadAll(path).contains("new words"));

        c().mnuFileNew->trigger();
        QCOMPARE(docs().CurrentFileName(), QString());
        QCOMPARE(c().StatusBar1Text->text(), QStringLiteral("Untitled"));
        memo().setPlainText(QStringLiteral("other"));
        c().mnuFileSave->trigger(); // asks, and is cancelled
        QCOMPARE(Dialogs::FileRequests().size(), 2);
        QCOMPARE(Dialogs::FileRequests().last().kind, QStringLiteral("save"));
        QVERIFY(ReadAll(path).contains("new words"));
    }

    // A shipped file loaded into the editor keeps the document's name.
    void loadDocumentKeepsTheName() {
        const QString path = readings(QStringLiteral("mine.txt"));
        QVERIFY(WriteAll(path, "mine"));
        open(path);
        docs().LoadDocument(QStringLiteral("Help\\pvClear.rtf"));
        QVERIFY(text() != QStringLiteral("mine"));
        QCOMPARE(docs().CurrentFileName(), path);
        QCOMPARE(c().StatusBar1Text->text(), path);
    }

    // Failures are reported with the path; the editor and the name stay.
    void failuresLeaveEditorAndName_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("open a typed name that does not exist") << "open"
                                                               << "MyReadings/nothing.txt"
                                                               << "Cannot open file %1.";
        QTest::newRow("save as into a missing folder") << "save as"
                                                       << "MyReadings/gone/x.pvs"
                                                       << "Cannot create file %1.";
    }
    void failuresLeaveEditorAndName() {
        QFETCH(QString, command);
        QFETCH(QString, path);
        QFETCH(QString, message);
        const QString named = readings(QStringLiteral("named.txt"));
        QVERIFY(WriteAll(named, "kept text"));
        open(named);
        const QString full = m_fixture->folder().file(path);
        Dialogs::AnswerNextFileName(full);
        (command == QLatin1String("open") ? c().mnuFileOpen : c().Saveas1)->trigger();
        QCOMPARE(critical(), QStringList{message.arg(full)});
        QCOMPARE(text(), QStringLiteral("kept text"));
        QCOMPARE(docs().CurrentFileName(), named);
        QCOMPARE(c().StatusBar1Text->text(), named);
        QVERIFY(!QFileInfo::exists(full));
    }

    // Find Next: forward from the end of the selection, ignoring case,
    // whatever direction the dialog shows; "Text not found" leaves the
    // selection as it was.
    void find_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QList<int>>("found"); // start of each press; -1 not found
        QTest::newRow("lower case finds capitals")
            << "One TWO three Two" << 0 << "two" << false << QList<int>{4, 14, -1};
        QTest::newRow("two equal letters in three, once")
            << "xaaay" << 0 << "aa" << false << QList<int>{1, -1};
        QTest::newRow("up still searches forward")
            << "two one two" << 5 << "two" << true << QList<int>{8, -1};
        QTest::newRow("from the caret, not from the start")
            << "word word" << 2 << "WORD" << false << QList<int>{5, -1};
        QTest::newRow("across paragraphs")
            << "first\nsecond line" << 0 << "d l" << false << QList<int>{11, -1};
        QTest::newRow("absent") << "nothing here" << 0 << "zzz" << false << QList<int>{-1};
    }
    void find() {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, what);
        QFETCH(bool, up);
        QFETCH(QList<int>, found);
        memo().setPlainText(text);
        select(caret, caret);
        c().mnuFind->trigger();
        FindDialog& dialog = docs().findDialog();
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.isModal());
        QVERIFY(dialog.Down());
        dialog.SetDown(!up);
        dialog.findEdit()->setText(what);
        int selectionStart = caret;
        int selectionEnd = caret;
        for (int expected : found) {
            Dialogs::Shown().clear();
            QTest::mouseClick(dialog.findNextButton(), Qt::LeftButton);
            const QTextCursor cursor = memo().textCursor();
            if (expected < 0) {
                QCOMPARE(Dialogs::Shown().size(), 1);
                QCOMPARE(Dialogs::Shown().first().kind, QStringLiteral("information"));
                QCOMPARE(Dialogs::Shown().first().text, QStringLiteral("Text not found"));
            } else {
                QCOMPARE(Dialogs::Shown().size(), 0);
                selectionStart = expected;
                selectionEnd = expected + static_cast<int>(what.size());
            }
            QCOMPARE(cursor.selectionStart(), selectionStart);
            QCOMPARE(cursor.selectionEnd(), selectionEnd);
        }
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.FindText(), what);
    }

    // The find dialog's controls can be found by a screen reader.
    void findDialogControlsAreNamed() {
        c().mnuFind->trigger();
        FindDialog& dialog = docs().findDialog();
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
        QVERIFY(!dialog.findNextButton()->isEnabled());
        dialog.findEdit()->setText(QStringLiteral("x"));
        QVERIFY(dialog.findNextButton()->isEnabled());
    }

    // Delete clears the whole document even with one word selected; the
    // name stays.
    void deleteClearsEverything_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("Edit menu") << "Delete1";
        QTest::newRow("pop-up menu") << "Delete2";
    }
    void deleteClearsEverything() {
        QFETCH(QString, item);
        const QString path = readings(QStringLiteral("d.txt"));
        QVERIFY(WriteAll(path, "one two three"));
        open(path);
        select(4, 7);
        (item == QLatin1String("Delete1") ? c().Delete1 : c().Delete2)->trigger();
        QCOMPARE(text(), QString());
        QCOMPARE(docs().CurrentFileName(), path);
        QCOMPARE(c().StatusBar1Text->text(), path);
    }

    // Cut, copy, paste and select all through both menus.
    void clipboardItems_data() {
        QTest::addColumn<bool>("popUp");
        QTest::newRow("Edit menu") << false;
        QTest::newRow("pop-up menu") << true;
    }
    void clipboardItems() {
        QFETCH(bool, popUp);
        QAction* cut = popUp ? c().popCut : c().mnuCut;
        QAction* copy = popUp ? c().popCopy : c().mnuCopy;
        QAction* paste = popUp ? c().popPaste : c().mnuPaste;
        QAction* selectAll = popUp ? c().SelectAll1 : c().SelectAllCtrlA1;
        memo().setPlainText(QStringLiteral("alpha beta"));
        select(0, 5);
        copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("alpha"));
        select(6, 10);
        cut->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("beta"));
        QCOMPARE(text(), QStringLiteral("alpha "));
        select(0, 0);
        paste->trigger();
        QCOMPARE(text(), QStringLiteral("betaalpha "));
        selectAll->trigger();
        QCOMPARE(memo().textCursor().selectedText(), QStringLiteral("betaalpha "));
    }

    // The title the media player shows and a saved reading is tagged with:
    // the file's name, or the first line with words of an untitled text.
    void titleNamesTheDocument_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("a file: its name") << "/home/u/Letters/ferry.times.txt"
                                          << "Dear Sir"
                                          << "ferry.times";
        QTest::newRow("untitled: the first line") << ""
                                                  << "Dear Sir,\nthe ferry"
                                                  << "Dear Sir,";
        QTest::newRow("empty lines and spaces before it") << ""
                                                          << "\n  \n\t Dear   Sir, \nthe ferry"
                                                          << "Dear Sir,";
        QTest::newRow("a line break inside a paragraph")
            << "" << QStringLiteral("\u2028Dear Sir,\u2028the ferry") << "Dear Sir,";
        QTest::newRow("a long line: its first 60 characters")
            << "" << QString(70, u'x') << QString(60, u'x');
        QTest::newRow("no words") << ""
                                  << " \n \n"
                                  << "";
    }
    void titleNamesTheDocument() {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QTextDocument document;
        document.setPlainText(text);
        QCOMPARE(DocumentArea::TitleOf(file, document), title);
        // The window's own document, untitled.
        memo().setPlainText(text);
        if (file.isEmpty())
            QCOMPARE(docs().Title(), title);
    }
};

QTEST_MAIN(tst_Documents)
#include "tst_Documents.moc"
