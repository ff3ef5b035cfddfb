// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/AppPlaces.h"
#include "support/TestSupport.h"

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
        if (::geteuid() == 0)
            QSKIP("root may write any folder");
        TestSupport::TempAppFolder app;
        QTemporaryDir home;
        const QByteArray shipped = TestSupport::ReadAll(app.file(QStringLiteral("pv.ini")));
        QFile(app.path()).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());

        const AppPlaces places = AppPlaces::Decide(app.path());
        QFile(app.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");

        QVERIFY(!places.Portable());
        QCOMPARE(places.ProgramFolder(), app.folder());
        QCOMPARE(places.IniFile(), home.path() + QStringLiteral("/config/Parlavo2000/pv.ini"));
        QCOMPARE(places.ReceiveFile(),
                 home.path() + QStringLiteral("/data/Parlavo2000/pvURLFile.pvs"));
        QVERIFY(QFileInfo(places.ReadingsFolder()).isDir());
        // Seeded from the shipped settings, and the user's from then on.
        QCOMPARE(TestSupport::ReadAll(places.IniFile()), shipped);
        TestSupport::WriteAll(places.IniFile(), "[Current]\r\ncName=Sam\r\n");
        AppPlaces::Decide(app.path());
        QCOMPARE(TestSupport::ReadAll(places.IniFile()), QByteArray("[Current]\r\ncName=Sam\r\n"));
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
        if (othersOwn && ::geteuid() != 0)
            QSKIP("needs a folder of another user: checked when the tests run as root");
        TestSupport::TempAppFolder app;
        QTemporaryDir home;
        const QByteArray folder = QFile::encodeName(app.path());
        const QByteArray shipped = TestSupport::ReadAll(app.file(QStringLiteral("pv.ini")));
        QVERIFY(::chmod(folder.constData(), allMayWrite ? 0777 : 0755) == 0);
        if (othersOwn)
            QVERIFY(::chown(folder.constData(), 65534, 65534) == 0);
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());

        const AppPlaces places = AppPlaces::Decide(app.path());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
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
