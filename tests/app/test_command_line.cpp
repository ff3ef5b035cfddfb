// SPDX-License-Identifier: GPL-3.0-or-later
// The command line read when the main window is created: what is loaded,
// which launch mode is kept for the first activation, what is reported.
#include "app/CommandLine.h"
#include "app/TfrmMain.h"
#include "documents/DocumentArea.h"
#include "platform/shell/Dialogs.h"
#include "support/MainWindowFixture.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace Qt::StringLiterals;

// Each row sets the command line, builds the main window and checks its launch mode, editor text
// and messages.
class TestCommandLine : public QObject {
    Q_OBJECT

    QTemporaryDir m_docs;

    // "{docs}" in an argument stands for the documents' folder.
    QStringList Expand(const QStringList& arguments) const {
        // The loop variable is a copy, so `arguments` stays unchanged.
        QStringList out;
        for (QString a : arguments)
            out << a.replace(QStringLiteral("{docs}"), m_docs.path());
        return out;
    }

private slots:
    // Three files whose text names them: a plain name, a name with spaces and a name with ".exe"
    // in its middle.
    void initTestCase() {
        QVERIFY(m_docs.isValid());
        for (const QString& name : {QStringLiteral("plain.txt"), QStringLiteral("my long file.txt"),
                                    QStringLiteral("report.exe.txt")}) {
            QVERIFY(TestSupport::WriteAll(m_docs.filePath(name), "Text of " + name.toUtf8()));
        }
    }
    // Clears the arguments after each row, so the next window does not read this row's command
    // line.
    void cleanup() { CommandLine::SetArguments({}); }

    void atCreation_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("message");

        // A null string stands for no launch mode, an empty editor or no message.
        const QString none;
        QTest::newRow("nothing") << QStringList{} << none << none << none;
        // -clip wins over a file in either order, and the file is not loaded.
        QTest::newRow("-clip") << QStringList{u"-clip"_s} << u"clip"_s << none << none;
        QTest::newRow("-clip then a file")
            << QStringList{u"-clip"_s, u"{docs}/plain.txt"_s} << u"clip"_s << none << none;
        QTest::newRow("a file then -clip")
            << QStringList{u"{docs}/plain.txt"_s, u"-clip"_s} << u"clip"_s << none << none;
        QTest::newRow("-sel") << QStringList{u"-sel"_s} << u"sel"_s << none << none;
        QTest::newRow("-sel then a file")
            << QStringList{u"-sel"_s, u"{docs}/plain.txt"_s} << u"sel"_s << none << none;
        QTest::newRow("a file") << QStringList{u"{docs}/plain.txt"_s} << u"File"_s
                                << u"Text of plain.txt"_s << none;
        // The switch is case-sensitive: "-CLIP" is taken as a file name relative to the working
        // directory.
        QTest::newRow("-CLIP is a file name")
            << QStringList{u"-CLIP"_s} << none << none << u"Cannot open file {cwd}/-CLIP."_s;
        // An unquoted path is split at its spaces (runs of them too) and
        // joined again with one space.
        QTest::newRow("unquoted path with spaces")
            << QStringList{u"{docs}/my"_s, u"long"_s, u"file.txt"_s} << u"File"_s
            << u"Text of my long file.txt"_s << none;
        // Arguments up to the program's own path, found by its ".Exe" ending in any case, are
        // dropped.
        QTest::newRow("after the program's own path")
            << QStringList{u"x"_s, u"/opt/parlavo/Parlavo2000.Exe"_s, u"{docs}/plain.txt"_s}
            << u"File"_s << u"Text of plain.txt"_s << none;
        // The name is cut at ".exe", so nothing is loaded and no message is shown.
        QTest::newRow(".exe anywhere in a name drops it")
            << QStringList{u"{docs}/report.exe.txt"_s} << none << none << none;
        QTest::newRow("-clip before the program's path still counts")
            << QStringList{u"-clip"_s, u"PARLAVO.EXE"_s, u"{docs}/plain.txt"_s} << u"clip"_s << none
            << none;
        // Arguments of spaces only give no file and no message.
        QTest::newRow("only spaces") << QStringList{u" "_s, u"   "_s} << none << none << none;
        QTest::newRow("missing file") << QStringList{u"{docs}/gone.txt"_s} << none << none
                                      << u"Cannot open file {docs}/gone.txt."_s;
    }

    // The arguments must be set before the fixture, since the window reads them when it is
    // created.
    void atCreation() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, mode);
        QFETCH(QString, editor);
        QFETCH(QString, message);
        message.replace(QStringLiteral("{docs}"), m_docs.path());
        message.replace(QStringLiteral("{cwd}"), QDir::currentPath());

        CommandLine::SetArguments(Expand(arguments));
        TestSupport::MainWindowFixture fixture;
        TfrmMain& frm = fixture.frm();

        QCOMPARE(frm.LaunchMode().Mode(), mode);
        QCOMPARE(frm.Controls().Memo1->toPlainText(), editor);
        QStringList shown;
        // Collects the text of every message shown during creation.
        for (const Dialogs::Message& m : Dialogs::Shown())
            shown << m.text;
        // An empty expected message means no message at all.
        QCOMPARE(shown, message.isEmpty() ? QStringList{} : QStringList{message});
        // A launch file is not the current document.
        QVERIFY(frm.Documents().CurrentFileName().isEmpty());
    }

    // The text a second launch hands over, before trimming.
    void text_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("clip");
        // Every argument, the switch included, is followed by one space.
        QTest::newRow("each argument and a space")
            << QStringList{u"-clip"_s, u"a"_s} << u"-clip a "_s << true;
        // The upper-case form does not count as the switch.
        QTest::newRow("upper-case -CLIP") << QStringList{u"-CLIP"_s} << u"-CLIP "_s << false;
        // Text starts after the last argument ending in ".exe" in any case: C.EXE is the last, so
        // only "d " is left.
        QTest::newRow("up to the last .exe")
            << QStringList{u"a.exe"_s, u"b"_s, u"C.EXE"_s, u"d"_s} << u"d "_s << false;
        QTest::newRow("nothing") << QStringList{} << "" << false;
    }
    void text() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, text);
        QFETCH(bool, clip);
        // Starts as the opposite of the expectation, so the compare proves that Text set the flag.
        bool sawClip = !clip;
        QCOMPARE(CommandLine::Text(arguments, &sawClip), text);
        QCOMPARE(sawClip, clip);
    }
};

// Creates the application object and runs every private slot, the data rows included.
QTEST_MAIN(TestCommandLine)
#include "test_command_line.moc"
