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
// uses: the desktop-entry validator and GLib's launcher.
class TestAutoRun : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_config;

    QString autostart() const { return m_config->path() + QStringLiteral("/autostart"); }
    QString entry() const { return autostart() + QStringLiteral("/Parlavo2000.desktop"); }

    static void makeRun(TAMAutoRun& run, const QString& program) {
        run.SetAppItemName(QStringLiteral("Parlavo2000"));
        run.SetDisplayName(QStringLiteral("Parlavo 2000"));
        run.SetProgramPath(program);
    }

private slots:
    void init() {
        m_config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    }
    void cleanup() {
        qunsetenv("XDG_CONFIG_HOME");
        m_config.reset();
    }

    void entryStartsTheProgramByItsFullPath_data() {
        QTest::addColumn<QString>("name");
        // GLib looks for the program before it expands "%%", so it refuses
        // an entry whose program path holds a percent sign: that one is only
        // validated.
        QTest::addColumn<bool>("launch");
        QTest::newRow("plain") << QStringLiteral("bin/parlavo") << true;
        QTest::newRow("spaces") << QStringLiteral("My Programs/Parlavo 2000/parlavo") << true;
        QTest::newRow("shell characters")
            << QStringLiteral("a \"quoted\" $HOME `x` 'y' & (z); #1/run!") << true;
        QTest::newRow("backslashes") << QStringLiteral("back\\slash/\\run\\") << true;
        QTest::newRow("percent") << QStringLiteral("100%f done/parlavo") << false;
        QTest::newRow("non-ASCII") << QStringLiteral("Lecture à voix haute/parlavo") << true;
    }

    // Written, it passes the validator; launched as the session would, it
    // runs exactly that file.
    void entryStartsTheProgramByItsFullPath() {
        QFETCH(QString, name);
        QFETCH(bool, launch);
        QTemporaryDir programs;
        const QString program = programs.path() + QLatin1Char('/') + name;
        QVERIFY(QDir().mkpath(QFileInfo(program).path()));
        QVERIFY(TestSupport::WriteAll(program, "#!/bin/sh\necho ran > \"$0.ran\"\n"));
        QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        TAMAutoRun run;
        makeRun(run, program);
        QVERIFY(run.Register());
        QCOMPARE(run.EntryFile(), entry());

        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed");
        QProcess validate;
        validate.start(validator, {entry()});
        QVERIFY(validate.waitForFinished());
        QVERIFY2(validate.exitCode() == 0 && validate.readAll().trimmed().isEmpty(),
                 qPrintable(QString::fromUtf8(TestSupport::ReadAll(entry()))));

        const QString gio = QStandardPaths::findExecutable("gio");
        if (!launch)
            return;
        if (gio.isEmpty())
            QSKIP("gio is not installed");
        QProcess launcher;
        launcher.start(gio, {QStringLiteral("launch"), entry()});
        QVERIFY(launcher.waitForFinished());
        QCOMPARE(launcher.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(program + QStringLiteral(".ran")), 20000);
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
