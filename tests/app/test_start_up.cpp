// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Program.h"
#include "app/TfrmMain.h"
#include "help/TAboutBox.h"
#include "help/TfrmSplash.h"
#include "platform/base/AppFiles.h"
#include "platform/shell/Dialogs.h"
#include "platform/speech/TTTS.h"
#include "reading/ReadingController.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

namespace {

bool EngineMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libespeak-ng");
}

} // namespace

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
            QVERIFY(!start.MainWindow().CloseAllowed());
        }
        AppFiles::SetProgramFolder(QString());
    }

    // The speech engine is not there while the program starts and shows its
    // window, activated and restored; it comes with the first reading.
    void speechEngineComesWithTheFirstReading() {
        TestSupport::TempAppFolder folder;
        AppFiles::SetProgramFolder(folder.path());
        {
            StartUp start;
            TfrmMain& main = start.MainWindow();
            start.ScheduleFirstShow();
            QTRY_VERIFY(main.isVisible());
            main.FormActivate();
            QVERIFY(main.ActivatedOnce);
            QVERIFY(!TTTS::EngineVersion().isEmpty());
            QVERIFY2(!EngineMapped(), "the engine is loaded before anything is read");

            main.TTS1->SetOutput(TTTS::Output::SilentFast);
            main.Controls().Memo1->setPlainText(QStringLiteral("The first words."));
            QSignalSpy started(main.TTS1, &TTTS::OnAudioStartEvent);
            main.Reading().btnPlayClick();
            QVERIFY(started.wait(10000));
            QVERIFY(EngineMapped());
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
