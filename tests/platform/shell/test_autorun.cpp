// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/TAMAutoRun.h"

#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The start-with-the-desktop entry, checked by the tools the desktop itself
// uses: the desktop-entry validator, GLib's launcher and systemd's autostart
// generator.
class TestAutoRun : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<QTemporaryDir> m_data;

    QString autostart() const { return m_config->path() + QStringLiteral("/autostart"); }
    QString entry() const { return autostart() + QStringLiteral("/Parlavo2000.desktop"); }
    QString launcher() const {
        return m_data->path() + QStringLiteral("/Parlavo2000/autostart.sh");
    }

    // The generator that turns autostart entries into units of a systemd
    // session; empty when systemd is not installed.
    static QString systemdGenerator() {
        for (const char* lib : {"/usr/lib", "/lib"}) {
            const QString generator =
                QString::fromLatin1(lib) +
                QStringLiteral("/systemd/user-generators/systemd-xdg-autostart-generator");
            if (QFileInfo(generator).isExecutable())
                return generator;
        }
        return {};
    }

    static void makeRun(TAMAutoRun& run, const QString& program) {
        run.SetAppItemName(QStringLiteral("Parlavo2000"));
        run.SetDisplayName(QStringLiteral("Parlavo 2000"));
        run.SetCommandName(QStringLiteral("parlavo2000"));
        run.SetProgramPath(program);
    }

private slots:
    void init() {
        m_config = std::make_unique<QTemporaryDir>();
        m_data = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_data->path().toLocal8Bit());
    }
    void cleanup() {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        m_config.reset();
        m_data.reset();
    }

    void entryStartsTheProgram_data() {
        QTest::addColumn<QString>("name");
        // Whether the program is installed: a link to it on the PATH under
        // the command's name.
        QTest::addColumn<bool>("installed");
        // Whether the entry runs the program by its own path; else by a
        // path the session's launchers take as it is written.
        QTest::addColumn<bool>("direct");
        QTest::newRow("plain") << QStringLiteral("bin/parlavo") << false << true;
        QTest::newRow("spaces") << QStringLiteral("My Programs/Parlavo 2000/parlavo") << false
                                << true;
        QTest::newRow("shell characters")
            << QStringLiteral("a 'quoted' & (z); #1/run! <x>|*?~") << false << true;
        QTest::newRow("escaped shell characters")
            << QStringLiteral("a \"quoted\" $HOME `x` 'y'/run") << false << false;
        QTest::newRow("backslashes") << QStringLiteral("back\\slash/\\run\\") << false << false;
        QTest::newRow("percent") << QStringLiteral("100%f done/parlavo") << false << false;
        QTest::newRow("percent and backslash")
            << QStringLiteral("50% off\\it's \\n/%%u/parlavo") << false << false;
        QTest::newRow("non-ASCII")
            << QStringLiteral("Lecture à voix haute/parlavo") << false << true;
        QTest::newRow("installed") << QStringLiteral("lib%\\x/Parlavo2000") << true << false;
    }

    // Written, it passes the validator; launched as the session would, it
    // runs exactly that file. Cleared, it leaves nothing behind.
    void entryStartsTheProgram() {
        QFETCH(QString, name);
        QFETCH(bool, installed);
        QFETCH(bool, direct);
        QTemporaryDir programs;
        const QString program = programs.path() + QLatin1Char('/') + name;
        QVERIFY(QDir().mkpath(QFileInfo(program).path()));
        QVERIFY(TestSupport::WriteAll(program, "#!/bin/sh\necho ran > \"$0.ran\"\n"));
        QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        const QString bin = programs.path() + QStringLiteral("/bin");
        if (installed) {
            QVERIFY(QDir().mkpath(bin));
            QVERIFY(QFile::link(program, bin + QStringLiteral("/parlavo2000")));
            qputenv("PATH", (bin + QLatin1Char(':')).toLocal8Bit() + path);
        }

        TAMAutoRun run;
        makeRun(run, program);
        const bool registered = run.Register();
        qputenv("PATH", path);
        QVERIFY(registered);
        QCOMPARE(run.EntryFile(), entry());
        const QString start = installed ? bin + QStringLiteral("/parlavo2000")
                              : direct  ? program
                                        : launcher();
        QVERIFY2(TestSupport::ReadAll(entry()).contains(
                     QByteArray("\nExec=" + TAMAutoRun::ExecValue(start).toUtf8() + "\n")),
                 TestSupport::ReadAll(entry()).constData());
        QCOMPARE(QFileInfo::exists(launcher()), start == launcher());

        const QString validator =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed");
        QProcess validate;
        validate.start(validator, {entry()});
        QVERIFY(validate.waitForFinished());
        QVERIFY2(validate.exitCode() == 0 && validate.readAll().trimmed().isEmpty(),
                 qPrintable(QString::fromUtf8(TestSupport::ReadAll(entry()))));

        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        if (gio.isEmpty())
            QSKIP("gio is not installed");
        QProcess launcher;
        launcher.start(gio, {QStringLiteral("launch"), entry()});
        QVERIFY(launcher.waitForFinished());
        QVERIFY2(launcher.exitCode() == 0, launcher.readAllStandardError().constData());
        // The program notes the name it was run by: the link, or its path.
        const QString ran = (installed ? start : program) + QStringLiteral(".ran");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(ran), 20000);

        // systemd's generator makes the entry a unit of the session only when
        // it finds the program the entry names.
        const QString generator = systemdGenerator();
        if (!generator.isEmpty()) {
            QTemporaryDir units;
            QProcess generate;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_CONFIG_DIRS"),
                       m_config->path() + QStringLiteral("/none"));
            generate.setProcessEnvironment(env);
            generate.start(generator, {units.path(), units.path(), units.path()});
            QVERIFY(generate.waitForFinished());
            QVERIFY2(QFileInfo::exists(units.path() +
                                       QStringLiteral("/app-Parlavo2000@autostart.service")),
                     generate.readAllStandardError().constData());
        }

        QVERIFY(run.Unregister());
        QVERIFY(!QFileInfo::exists(entry()));
        QVERIFY(!QFileInfo::exists(this->launcher()));
    }

    void boxTickedWhenTheEntryExists_data() {
        QTest::addColumn<bool>("exists");
        QTest::newRow("entry") << true;
        QTest::newRow("no entry") << false;
    }
    void boxTickedWhenTheEntryExists() {
        QFETCH(bool, exists);
        if (exists) {
            QVERIFY(QDir().mkpath(autostart()));
            QVERIFY(TestSupport::WriteAll(entry(), "[Desktop Entry]\n"));
        }
        QCheckBox box;
        TAMAutoRun run;
        makeRun(run, QStringLiteral("/opt/parlavo"));
        run.SetCheckBox(&box);
        QCOMPARE(box.isChecked(), exists);
        // Nothing is written or deleted by looking.
        QCOMPARE(QFileInfo::exists(entry()), exists);
    }

    // Tick, clear, tick: the entry is there with the program's current
    // path; an entry that appeared meanwhile is left as it is.
    void boxKeepsTheEntryInStep() {
        QCheckBox box;
        TAMAutoRun run;
        makeRun(run, QStringLiteral("/opt/old place/parlavo"));
        run.SetCheckBox(&box);

        box.click();
        QVERIFY(QFileInfo::exists(entry()));
        box.click();
        QVERIFY(!QFileInfo::exists(entry()));
        run.SetProgramPath(QStringLiteral("/opt/new place/parlavo"));
        box.click();
        QVERIFY(TestSupport::ReadAll(entry()).contains("Exec=\"/opt/new place/parlavo\"\n"));

        box.click();
        QVERIFY(TestSupport::WriteAll(entry(), "[Desktop Entry]\nName=Mine\n"));
        box.click();
        QCOMPARE(TestSupport::ReadAll(entry()), QByteArray("[Desktop Entry]\nName=Mine\n"));
    }

    // An autostart folder that cannot be made: ticking writes nothing and
    // raises nothing, and the box keeps the user's tick.
    void unwritableFolderChangesNothing() {
        QVERIFY(TestSupport::WriteAll(autostart(), "not a folder"));
        QCheckBox box;
        TAMAutoRun run;
        makeRun(run, QStringLiteral("/opt/parlavo"));
        run.SetCheckBox(&box);
        box.click();
        QVERIFY(box.isChecked());
        QVERIFY(!run.Registered());
        QCOMPARE(TestSupport::ReadAll(autostart()), QByteArray("not a folder"));
        box.click();
        QVERIFY(!box.isChecked());
    }

    void folderFollowsTheEnvironment_data() {
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QString>("folder");
        const QString home = QDir::homePath() + QStringLiteral("/.config/autostart");
        QTest::newRow("set") << QByteArray("/srv/cfg/") << QStringLiteral("/srv/cfg/autostart");
        QTest::newRow("empty") << QByteArray() << home;
        QTest::newRow("relative") << QByteArray("cfg") << home;
    }
    void folderFollowsTheEnvironment() {
        QFETCH(QByteArray, configHome);
        QFETCH(QString, folder);
        qputenv("XDG_CONFIG_HOME", configHome);
        QCOMPARE(TAMAutoRun::AutostartFolder(), folder);
    }
};

QTEST_MAIN(TestAutoRun)
#include "test_autorun.moc"
