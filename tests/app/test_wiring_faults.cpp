// SPDX-License-Identifier: GPL-3.0-or-later
// A control wired before it was built (renamed, or forgotten by its builder)
// would be a dead button: the wiring says so, and stops the program where
// wiring is strict (debug builds and the tests' main windows).
#include "platform/shell/ErrorReport.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <cstring>

namespace {

// The child run: strict wiring meets a missing sender.
int WireMissingSenderStrictly() {
    ErrorReport::SetStrictWiring(true);
    QObject context;
    ErrorReport::Wire(&context, static_cast<QPushButton*>(nullptr), &QPushButton::clicked, [] {});
    return 0; // not reached
}

} // namespace

class TestWiringFaults : public QObject {
    Q_OBJECT

private slots:
    void missingSenderIsReported() {
        ErrorReport::SetStrictWiring(false);
        QObject context;
        QTest::ignoreMessage(QtCriticalMsg,
                             "Wiring fault: a signal of a QPushButton that was never built; it "
                             "stays unconnected");
        bool ran = false;
        ErrorReport::Wire(&context, static_cast<QPushButton*>(nullptr), &QPushButton::clicked,
                          [&ran] { ran = true; });
        QVERIFY(!ran);
    }

    void missingSenderStopsStrictWiring() {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--strict-child")});
        QVERIFY(child.waitForFinished(30000));
        QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
        QVERIFY2(child.readAllStandardError().contains(
                     "Wiring fault: a signal of a QPushButton that was never built"),
                 "the fault is named");
    }

    void presentSenderIsConnected() {
        ErrorReport::SetStrictWiring(true);
        QObject context;
        QPushButton button;
        int clicks = 0;
        ErrorReport::Wire(&context, &button, &QPushButton::clicked, [&clicks] { ++clicks; });
        button.click();
        QCOMPARE(clicks, 1);
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--strict-child") == 0)
        return WireMissingSenderStrictly();
    QApplication app(argc, argv);
    TestWiringFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_wiring_faults.moc"
