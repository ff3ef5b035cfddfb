// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/AppPlaces.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// Where the user's files go: beside a program folder the user can write,
// in the XDG folders beside one the user cannot.
class TestAppPlaces : public QObject {
    Q_OBJECT

private slots:
    // A program folder the test user owns and can write: Decide makes the places portable and puts
    // the settings, the readings and the received file straight inside it, since each expected
    // path is the folder with the name appended.
    void writableProgramFolderIsPortable() {
        TestSupport::TempAppFolder app;
        const AppPlaces places = AppPlaces::Decide(app.path());
        QVERIFY(places.Portable());
        QCOMPARE(places.ProgramFolder(), app.folder());
        QCOMPARE(places.IniFile(), app.folder() + QStringLiteral("pv.ini"));
        QCOMPARE(places.ReadingsFolder(), app.folder() + QStringLiteral("MyReadings"));
        QCOMPARE(places.ReceiveFile(), app.folder() + QStringLiteral("pvURLFile.pvs"));
    }

    void readOnlyProgramFolderKeepsTheUsersFilesInXdgFolders() {
        // The superuser can write the folder whatever its bits say, so it would be judged writable
        // and this case would not arise.
        if (::geteuid() == 0)
            QSKIP("root may write any folder");
        TestSupport::TempAppFolder app;
        QTemporaryDir home;
        // Read before the folder is locked, to compare later with the copy Decide seeds into the
        // user's settings folder.
        const QByteArray shipped = TestSupport::ReadAll(app.file(QStringLiteral("pv.ini")));
        // Owner read and execute only: the folder cannot be written, but its files can still be
        // read, which seeding pv.ini needs.
        QFile(app.path()).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        // Both XDG variables point into the temporary home, so the test neither reads nor changes
        // the real user's folders.
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
        QVERIFY(QDir().mkpath(home.path() + QStringLiteral("/config")));
        // The documents folder, with a space in its name, is where the readings folder is expected
        // to sit.
        QVERIFY(TestSupport::WriteAll(home.path() + QStringLiteral("/config/user-dirs.dirs"),
                                      "XDG_DOCUMENTS_DIR=\"" + home.path().toUtf8() +
                                          "/My Documents\"\n"));

        const AppPlaces places = AppPlaces::Decide(app.path());
        // Permissions and variables are put back before any check, since a failing check returns
        // at once and would leave a folder that cannot be removed and variables that reach the
        // next tests.
        QFile(app.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");

        QVERIFY(!places.Portable());
        QCOMPARE(places.ProgramFolder(), app.folder());
        QCOMPARE(places.IniFile(), home.path() + QStringLiteral("/config/Parlavo2000/pv.ini"));
        QCOMPARE(places.ReceiveFile(),
                 home.path() + QStringLiteral("/data/Parlavo2000/pvURLFile.pvs"));
        // The user's documents where the file manager shows them, in a
        // folder made when a dialog first opens there.
        QCOMPARE(places.ReadingsFolder(), home.path() + QStringLiteral("/My Documents/Parlavo"));
        // Deciding the places creates neither the readings folder nor a MyReadings folder in the
        // data folder.
        QVERIFY(!QFileInfo::exists(places.ReadingsFolder()));
        QVERIFY(!QFileInfo::exists(home.path() + QStringLiteral("/data/Parlavo2000/MyReadings")));
        // Seeded from the shipped settings, and the user's from then on.
        QCOMPARE(TestSupport::ReadAll(places.IniFile()), shipped);
        TestSupport::WriteAll(places.IniFile(), "[Current]\r\ncName=Sam\r\n");
        // A second Decide finds the user's settings already there and keeps them instead of
        // seeding them again.
        AppPlaces::Decide(app.path());
        QCOMPARE(TestSupport::ReadAll(places.IniFile()), QByteArray("[Current]\r\ncName=Sam\r\n"));
    }

    // The installed program's documents folder follows the user's
    // documents folder, wherever the desktop's settings put it.
    void userReadingsFolderIsInTheDocumentsFolder_data() {
        // The expected folder uses HOME as a placeholder for the temporary home, replaced before
        // the comparison; the first row's $HOME is left for the code that reads user-dirs.dirs to
        // expand.
        QTest::addColumn<QByteArray>("userDirs");
        QTest::addColumn<QString>("folder");
        QTest::newRow("below home") << QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n")
                                    << QStringLiteral("HOME/Papers/Parlavo");
        // A trailing slash on the documents folder is not doubled when the program's folder name
        // is appended.
        QTest::newRow("elsewhere") << QByteArray("XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n")
                                   << QStringLiteral("/srv/docs/Parlavo");
        // With no user-dirs.dirs the documents folder falls back to Documents in the home folder.
        QTest::newRow("not set") << QByteArray() << QStringLiteral("HOME/Documents/Parlavo");
    }
    void userReadingsFolderIsInTheDocumentsFolder() {
        QFETCH(QByteArray, userDirs);
        QFETCH(QString, folder);
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        // HOME is redirected so that both $HOME and the fallback resolve inside the temporary
        // home; the old value goes back before the comparison.
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
        QVERIFY(QDir().mkpath(home.path() + QStringLiteral("/config")));
        if (!userDirs.isEmpty())
            QVERIFY(TestSupport::WriteAll(home.path() + QStringLiteral("/config/user-dirs.dirs"),
                                          userDirs));
        const QString got = AppPlaces::UserReadingsFolder();
        qputenv("HOME", oldHome);
        qunsetenv("XDG_CONFIG_HOME");
        // replace changes folder in place: with a home of /tmp/h, HOME/Papers/Parlavo becomes
        // /tmp/h/Papers/Parlavo.
        QCOMPARE(got, folder.replace(QStringLiteral("HOME"), home.path()));
        // Asking makes nothing.
        QVERIFY(!QFileInfo::exists(got));
    }

    // A program folder that other users can change too is not portable:
    // the user's files go to the user's own folders, and the program
    // folder's are left alone.
    void programFolderOthersMayChange_data() {
        QTest::addColumn<bool>("allMayWrite");
        QTest::addColumn<bool>("othersOwn");
        QTest::newRow("writable by all") << true << false;
        QTest::newRow("another user's, writable by this one") << false << true;
    }
    void programFolderOthersMayChange() {
        QFETCH(bool, allMayWrite);
        QFETCH(bool, othersOwn);
        // Handing the folder to another user needs the superuser, so that row runs only as root.
        if (othersOwn && ::geteuid() != 0)
            QSKIP("needs a folder of another user: checked when the tests run as root");
        TestSupport::TempAppFolder app;
        QTemporaryDir home;
        const QByteArray folder = QFile::encodeName(app.path());
        const QByteArray shipped = TestSupport::ReadAll(app.file(QStringLiteral("pv.ini")));
        // 0777 lets every user write; 0755 lets only the owner write, another user once chowned,
        // which the superuser running the test is not stopped by.
        QVERIFY(::chmod(folder.constData(), allMayWrite ? 0777 : 0755) == 0);
        if (othersOwn)
            QVERIFY(::chown(folder.constData(), 65534, 65534) == 0);
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());

        const AppPlaces places = AppPlaces::Decide(app.path());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        // The folder goes back to this user and to 0700 so that its temporary folder can be
        // removed; a failed chown is accepted when the folder was never handed away.
        QVERIFY(::chown(folder.constData(), ::geteuid(), ::getegid()) == 0 || !othersOwn);
        QVERIFY(::chmod(folder.constData(), 0700) == 0);

        QVERIFY(!places.Portable());
        QCOMPARE(places.IniFile(), home.path() + QStringLiteral("/config/Parlavo2000/pv.ini"));
        QCOMPARE(places.ReceiveFile(),
                 home.path() + QStringLiteral("/data/Parlavo2000/pvURLFile.pvs"));
        QCOMPARE(TestSupport::ReadAll(places.IniFile()), shipped);
    }
};

QTEST_GUILESS_MAIN(TestAppPlaces)
#include "tst_app_places.moc"
