// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Program.h"
#include "app/TfrmMain.h"
#include "help/TAboutBox.h"
#include "help/TfrmSplash.h"
#include "platform/base/AppFiles.h"
#include "platform/shell/Dialogs.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

class TestStartUp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Dialogs::SetTestMode(true); }

    // Splash first, then the title, then the main window and the about box;
    // before the event loop everything is hidden and the splash is gone; the
    // loop's first task shows the main window.
    void startsInOrder() {
        TestSupport::TempAppFolder folder;
        AppFiles::SetProgramFolder(folder.path());
        QApplication::setApplicationName(QStringLiteral("test_start_up"));
        {
            StartUp start;
            QVERIFY(start.SplashVisibleAtMainWindow());
            QCOMPARE(start.TitleAtMainWindow(), QStringLiteral("Parlavo 2000"));
            QVERIFY(start.SplashGone());
            QVERIFY(!QApplication::topLevelWidgets().isEmpty());
            for (QWidget* w : QApplication::topLevelWidgets())
                QVERIFY2(!qobject_cast<TfrmSplash*>(w), "the splash is freed");
            QVERIFY(start.MainWindow().isHidden());
            QVERIFY(start.AboutBox().isHidden());
            QVERIFY(!QApplication::quitOnLastWindowClosed());

            start.ScheduleFirstShow();
            QTRY_VERIFY(start.MainWindow().isVisible());
            QVERIFY(!start.MainWindow().AllowClose);
        }
        AppFiles::SetProgramFolder(QString());
    }

    // Terminate ends the event loop even though the window is hidden first.
    void terminateEndsTheEventLoop() {
        TestSupport::TempAppFolder folder;
        AppFiles::SetProgramFolder(folder.path());
        {
            StartUp start;
            start.ScheduleFirstShow();
            QTimer::singleShot(0, &start.MainWindow(), [&start] {
                start.MainWindow().mnuFileExitClick(); // to the tray first
                start.MainWindow().Terminate1Click();
            });
            // Guard against a loop that never ends: fail instead of hanging.
            QTimer::singleShot(30000, qApp, [] { QCoreApplication::exit(1); });
            QCOMPARE(QApplication::exec(), 0);
        }
        AppFiles::SetProgramFolder(QString());
    }
};

QTEST_MAIN(TestStartUp)
#include "test_start_up.moc"
