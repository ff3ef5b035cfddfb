// SPDX-License-Identifier: GPL-3.0-or-later
// Printing through the desktop's printing system for real: a private CUPS
// scheduler of the test's own, on a local socket, with one queue whose
// backend keeps each job's data and title in a folder.
#include "app/MainControls.h"
#include "app/TfrmMain.h"
#include "platform/shell/Dialogs.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A CUPS scheduler over a configuration of its own in a temporary folder.
class PrivateCups {
public:
    bool Start(QString& why) {
        const QString cupsd = QStringLiteral("/usr/sbin/cupsd");
        if (!QFileInfo::exists(cupsd)) {
            why = QStringLiteral("cupsd is not installed (tools/setup.sh installs it)");
            return false;
        }
        if (::geteuid() != 0) {
            why = QStringLiteral("a private cupsd needs root");
            return false;
        }
        const QString d = m_dir.path();
        // The scheduler runs backends as "lp": they must reach their files.
        QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                     QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                     QFile::ExeOther);
        for (const char* sub : {"spool", "cache", "state", "log", "ppd", "bin/backend", "out"})
            QDir(d).mkpath(QString::fromLatin1(sub));
        ::chmod(QFile::encodeName(Out()).constData(), 01777);
        // The system's filters and helpers, and a backend of our own.
        const QDir system(QStringLiteral("/usr/lib/cups"));
        for (const QString& sub : system.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (sub != QLatin1String("backend"))
                QFile::link(system.filePath(sub), d + QStringLiteral("/bin/") + sub);
        const QString backend = d + QStringLiteral("/bin/backend/keep");
        Write(backend, "#!/bin/sh\n"
                       "[ $# -eq 0 ] && exit 0\n"
                       "dir=${DEVICE_URI#keep:}\n"
                       "if [ $# -ge 6 ]; then cat \"$6\"; else cat; fi > \"$dir/job-$1.part\" "
                       "|| exit 1\n"
                       "printf '%s' \"$3\" > \"$dir/job-$1.title\"\n"
                       "mv \"$dir/job-$1.part\" \"$dir/job-$1.out\"\n");
        QFile::setPermissions(backend, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther);
        Write(d + QStringLiteral("/cups-files.conf"),
              QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/spool\n"
                             "CacheDir %1/cache\nStateDir %1/state\nServerBin %1/bin\n"
                             "DataDir /usr/share/cups\nAccessLog %1/log/access_log\n"
                             "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\n"
                             "User lp\nGroup lp\nSystemGroup root\n")
                  .arg(d)
                  .toUtf8());
        Write(d + QStringLiteral("/cupsd.conf"),
              QStringLiteral("Listen %1\nBrowsing No\nWebInterface No\nLogLevel warn\n"
                             "DefaultAuthType None\n"
                             "<Location />\n Order allow,deny\n Allow all\n</Location>\n"
                             "<Policy default>\n <Limit All>\n  Order allow,deny\n"
                             "  Allow all\n </Limit>\n</Policy>\n")
                  .arg(Socket())
                  .toUtf8());
        m_cupsd.setProcessChannelMode(QProcess::ForwardedChannels);
        m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"),
                              d + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"),
                              d + QStringLiteral("/cups-files.conf")});
        if (!m_cupsd.waitForStarted() ||
            !QTest::qWaitFor([&] { return QFileInfo::exists(Socket()); }, 20000)) {
            why = QStringLiteral("cupsd did not start");
            return false;
        }
        return true;
    }

    ~PrivateCups() {
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(10000))
                m_cupsd.kill();
        }
    }

    // Adds the queue and makes it the default.
    bool AddDefaultQueue() {
        return Admin({QStringLiteral("-p"), QStringLiteral("Parlavo"), QStringLiteral("-E"),
                      QStringLiteral("-v"), QStringLiteral("keep:") + Out()}) &&
               Admin({QStringLiteral("-d"), QStringLiteral("Parlavo")});
    }

    QString Socket() const { return m_dir.path() + QStringLiteral("/cups.sock"); }
    QString Out() const { return m_dir.path() + QStringLiteral("/out"); }

private:
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    bool Admin(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("lpadmin"), QStringList{QStringLiteral("-h"), Socket()} + args);
        return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    QProcess m_cupsd;
};

QString PdfInfo(const QString& path, const QString& field) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished(20000))
        return {};
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

// The smallest distance, in points, from any word of the PDF's first page to
// the paper's edge; -1 when the page holds no word.
qreal InsetOfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
    if (!p.waitForFinished(20000))
        return -1;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpressionMatch page =
        QRegularExpression(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)")re"))
            .match(html);
    if (!page.hasMatch())
        return -1;
    const qreal width = page.captured(1).toDouble();
    const qreal height = page.captured(2).toDouble();
    qreal inset = -1;
    const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)")re"));
    for (const QRegularExpressionMatch& m : word.globalMatch(html)) {
        const qreal least =
            std::min({m.captured(1).toDouble(), m.captured(2).toDouble(),
                      width - m.captured(3).toDouble(), height - m.captured(4).toDouble()});
        inset = inset < 0 ? least : std::min(inset, least);
    }
    return inset;
}

// The one job the queue has kept once it has arrived; empty after a minute.
QString WaitForJob(const QString& folder) {
    const QDir out(folder);
    if (!QTest::qWaitFor(
            [&] { return !out.entryList({QStringLiteral("*.out")}, QDir::Files).isEmpty(); },
            60000))
        return {};
    return out.filePath(out.entryList({QStringLiteral("*.out")}).first());
}

// A text of `lines` lines long enough to reach both sides of the paper.
QString LongLines(int lines) {
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("Line %1 runs on with plenty of words so that it wraps at the "
                               "right edge of the page and fills it from side to side")
                    .arg(i);
    return text.join(QLatin1Char('\n'));
}

} // namespace

class tst_DocumentPrinter : public QObject {
    Q_OBJECT

    PrivateCups m_cups;

private slots:
    void initTestCase() {
        QString why;
        if (!m_cups.Start(why))
            QSKIP(qPrintable(why));
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdfinfo and pdftotext are not installed (tools/setup.sh installs them)");
        // This process's printing goes to the private scheduler only.
        qputenv("CUPS_SERVER", m_cups.Socket().toUtf8());
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
    }

    // With no default printer Print says so; with one, the whole document
    // goes out as one job titled "Parlavo Print", one page after another.
    void printsOnTheDefaultPrinter() {
        TestSupport::MainWindowFixture fixture;
        MainControls& c = fixture.frm().Controls();
        QTextEdit& memo = *c.Memo1;
        memo.setPlainText(QStringLiteral("first page"));
        QTextCursor cursor(memo.document());
        cursor.movePosition(QTextCursor::End);
        QTextBlockFormat newPage;
        newPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.insertBlock(newPage);
        cursor.insertText(QStringLiteral("second page"));
        cursor.insertBlock(newPage);
        cursor.insertText(QStringLiteral("third page"));

        c.mnuFilePrint->trigger();
        QCOMPARE(Dialogs::Shown().size(), 1);
        QCOMPARE(Dialogs::Shown().first().text,
                 QStringLiteral("There is no default printer currently selected."));
        QCOMPARE(QDir(m_cups.Out()).entryList(QDir::Files), QStringList());

        QVERIFY(m_cups.AddDefaultQueue());
        Dialogs::Shown().clear();
        c.mnuFilePrint->trigger();
        QCOMPARE(Dialogs::Shown().size(), 0);
        const QString job = WaitForJob(m_cups.Out());
        QVERIFY(!job.isEmpty());
        QString title = job;
        title.replace(QStringLiteral(".out"), QStringLiteral(".title"));
        QCOMPARE(TestSupport::ReadAll(title), QByteArray("Parlavo Print"));
        QVERIFY(TestSupport::ReadAll(job).startsWith("%PDF"));
        QCOMPARE(PdfInfo(job, QStringLiteral("Pages")), QStringLiteral("3"));
        QCOMPARE(PdfInfo(job, QStringLiteral("Title")), QStringLiteral("Parlavo Print"));
        QFile::remove(job);
    }

    // The text keeps a margin on every side of the paper: a page full of long
    // lines, printed at once and through the print dialog, has no word nearer
    // than 15 mm to the paper's edge (the margin is 20 mm; the glyphs' boxes
    // reach a little beyond the lines).
    void textKeepsAMargin_data() {
        QTest::addColumn<bool>("dialog");
        QTest::newRow("at once") << false;
        QTest::newRow("through the dialog") << true;
    }
    void textKeepsAMargin() {
        QFETCH(bool, dialog);
        QVERIFY(m_cups.AddDefaultQueue());
        TestSupport::MainWindowFixture fixture;
        MainControls& c = fixture.frm().Controls();
        c.Memo1->setPlainText(LongLines(150));
        if (dialog) {
            QTimer::singleShot(0, [] {
                QWidget* shown = QApplication::activeModalWidget();
                if (shown && shown->inherits("QPrintDialog"))
                    qobject_cast<QDialog*>(shown)->accept();
            });
            c.mnuFilePrintDialog->trigger();
        } else {
            c.mnuFilePrint->trigger();
        }
        QCOMPARE(Dialogs::Shown().size(), 0);
        const QString job = WaitForJob(m_cups.Out());
        QVERIFY(!job.isEmpty());
        QVERIFY(PdfInfo(job, QStringLiteral("Pages")).toInt() >= 2);
        const qreal inset = InsetOfText(job);
        QVERIFY2(inset >= 15 / 25.4 * 72, qPrintable(QString::number(inset)));
        QFile::remove(job);
    }

    // Print... shows the system's print dialog over the main window; a
    // cancelled dialog prints nothing and reports nothing.
    void cancelledDialogPrintsNothing() {
        QVERIFY(m_cups.AddDefaultQueue());
        TestSupport::MainWindowFixture fixture;
        MainControls& c = fixture.frm().Controls();
        c.Memo1->setPlainText(QStringLiteral("not to be printed"));
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            seen =
                shown && shown->inherits("QPrintDialog") && shown->parentWidget() == &fixture.frm();
            if (auto* box = qobject_cast<QDialog*>(shown))
                box->reject();
        });
        c.mnuFilePrintDialog->trigger();
        QVERIFY(seen);
        QCOMPARE(Dialogs::Shown().size(), 0);
        QTest::qWait(2000); // a job would be with the backend by now
        QCOMPARE(QDir(m_cups.Out()).entryList({QStringLiteral("*.out")}, QDir::Files),
                 QStringList());
    }
};

QTEST_MAIN(tst_DocumentPrinter)
#include "tst_DocumentPrinter.moc"
