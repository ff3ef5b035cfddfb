// SPDX-License-Identifier: GPL-3.0-or-later
// Documents of other kinds in the editor: File > Open and a file dropped
// onto the editor read them; such a document has no name to save over, so
// Save asks for one and the original file is never written; one that cannot
// be read leaves the editor and the name as they were.
#include "app/MainControls.h"
#include "app/TfrmMain.h"
#include "documents/DocumentArea.h"
#include "platform/richtext/DocumentFile.h"
#include "platform/shell/Dialogs.h"
#include "platform/speech/TTTS.h"
#include "support/BuildPaths.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

#include <memory>

namespace {

QString Fixture(const QString& name) {
    return BuildPaths::Source(u"tests/platform/formats/fixtures/") + name;
}

} // namespace

class TestDocumentFormats : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::MainWindowFixture> m_fixture;

    TfrmMain& frm() { return m_fixture->frm(); }
    MainControls& c() { return frm().Controls(); }
    DocumentArea& docs() { return frm().Documents(); }
    QString text() { return DocumentFile::PlainText(*c().Memo1->document()); }
    QString copyOf(const QString& name) {
        const QString path = m_fixture->folder().file(QStringLiteral("MyReadings/") + name);
        QFile::remove(path);
        QFile::copy(Fixture(name), path);
        return path;
    }
    QStringList critical() {
        QStringList texts;
        for (const Dialogs::Message& m : Dialogs::Shown())
            if (m.kind == QLatin1String("critical"))
                texts << m.text;
        return texts;
    }
    // Drops `path` onto the editor as a file manager does.
    bool drop(const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QWidget* target = c().Memo1->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }

private slots:
    void init() {
        m_fixture = std::make_unique<TestSupport::MainWindowFixture>();
        frm().TTS1->SetOutput(TTTS::Output::SilentFast);
        docs().SetUntitled();
        Dialogs::Shown().clear();
        Dialogs::FileRequests().clear();
    }
    void cleanup() { m_fixture.reset(); }

    void openedThenSaved_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("pdf through File > Open") << "rivers.pdf" << false;
        QTest::newRow("epub dropped onto the editor") << "rivers.epub" << true;
        QTest::newRow("docx through File > Open") << "rivers.docx" << false;
        QTest::newRow("markdown dropped onto the editor") << "rivers.md" << true;
    }
    void openedThenSaved() {
        QFETCH(QString, file);
        QFETCH(bool, dropped);
        const QString path = copyOf(file);
        const QByteArray original = TestSupport::ReadAll(path);
        if (dropped) {
            QVERIFY(drop(path));
        } else {
            Dialogs::AnswerNextFileName(path);
            c().mnuFileOpen->trigger();
        }
        QVERIFY2(critical().isEmpty(), qPrintable(critical().join(u'\n')));
        QVERIFY2(text().contains(QStringLiteral("The Danube flows through ten countries")),
                 qPrintable(text()));
        QCOMPARE(c().StatusBar1Text->text(), path);
        QCOMPARE(docs().CurrentFileName(), QString());

        // Save asks for a name; cancelled, nothing is written.
        c().mnuFileSave->trigger();
        QCOMPARE(Dialogs::FileRequests().size(), dropped ? 1 : 2);
        QCOMPARE(Dialogs::FileRequests().last().kind, QStringLiteral("save"));
        QCOMPARE(TestSupport::ReadAll(path), original);

        // Given a name, it is saved there as RTF and becomes the current file.
        const QString saved = m_fixture->folder().file(QStringLiteral("MyReadings/rivers.pvs"));
        Dialogs::AnswerNextFileName(saved);
        c().mnuFileSave->trigger();
        QCOMPARE(docs().CurrentFileName(), saved);
        QVERIFY(TestSupport::ReadAll(saved).startsWith("{\\rtf"));
        QCOMPARE(TestSupport::ReadAll(path), original);
    }

    // A document that cannot be read: the reason, with the path; the editor
    // and the current file stay.
    void unreadableKeepsTheEditor_data() {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("File > Open") << false;
        QTest::newRow("dropped") << true;
    }
    void unreadableKeepsTheEditor() {
        QFETCH(bool, dropped);
        const QString named = m_fixture->folder().file(QStringLiteral("MyReadings/named.txt"));
        QVERIFY(TestSupport::WriteAll(named, "kept text"));
        Dialogs::AnswerNextFileName(named);
        c().mnuFileOpen->trigger();
        const QString locked = copyOf(QStringLiteral("locked.pdf"));
        if (dropped) {
            QVERIFY(drop(locked));
        } else {
            Dialogs::AnswerNextFileName(locked);
            c().mnuFileOpen->trigger();
        }
        QCOMPARE(critical(), QStringList{QStringLiteral("Cannot open file %1: the PDF document is "
                                                        "protected by a password.")
                                             .arg(locked)});
        QCOMPARE(text(), QStringLiteral("kept text"));
        QCOMPARE(docs().CurrentFileName(), named);
        QCOMPARE(c().StatusBar1Text->text(), named);
    }

    // A drop that carries no file (text from another program) is the
    // editor's own business, as before.
    void textDropIsNotAFile() {
        QMimeData data;
        data.setText(QStringLiteral("words"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c().Memo1->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c().Memo1->viewport(), &dropped);
        QVERIFY(text().contains(QStringLiteral("words")));
        QCOMPARE(c().StatusBar1Text->text(), QStringLiteral("Untitled"));
    }
};

QTEST_MAIN(TestDocumentFormats)
#include "tst_document_formats.moc"
