// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/Failure.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/GuardedApplication.h"

#include <QTimer>
#include <QtTest>

class TestGuardedApplication : public QObject {
    Q_OBJECT
private slots:
    // A failure that nothing caught on its way (here a timer's) reaches the
    // event loop: it is shown in the error report's box, and the program
    // goes on with its next event.
    void uncaughtFailureIsShownAndTheLoopGoesOn() {
        Dialogs::SetTestMode(true);
        Dialogs::Reset();
        bool after = false;
        QTimer::singleShot(
            0, qApp, [] { throw Failure::CannotOpenFile(QStringLiteral("/nowhere/pv.ini")); });
        QTimer::singleShot(20, qApp, [&after] { after = true; });
        QVERIFY(QTest::qWaitFor([&after] { return after; }, 10000));
        QCOMPARE(Dialogs::Shown().size(), 1);
        QCOMPARE(Dialogs::Shown().constFirst().text,
                 QStringLiteral("Cannot open file /nowhere/pv.ini."));
    }
};

int main(int argc, char* argv[]) {
    GuardedApplication app(argc, argv);
    TestGuardedApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_guarded_application.moc"
