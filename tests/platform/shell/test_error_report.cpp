// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/Failure.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/ErrorReport.h"

#include <QtTest>
#include <stdexcept>

class TestErrorReport : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test: test mode records messages instead of opening real boxes, and Reset
    // empties the record, so each test's Shown() holds only its own messages.
    void init() {
        Dialogs::SetTestMode(true);
        Dialogs::Reset();
    }

    void fullStopRule_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Cannot open file /tmp/a b/x.rtx"
                                << "Cannot open file /tmp/a b/x.rtx.";
        QTest::newRow("digit") << "Error 42"
                               << "Error 42.";
        // '?' (0x3F) sorts after '.' (0x2E), so it gets a full stop too, while '!' (0x21), ')'
        // (0x29) and a space (0x20) sort before it and get none.
        QTest::newRow("question mark") << "Is the engine there?"
                                       << "Is the engine there?.";
        QTest::newRow("exclamation mark") << "No voice!"
                                          << "No voice!";
        QTest::newRow("full stop") << "Failed to Load Stream."
                                   << "Failed to Load Stream.";
        QTest::newRow("closing bracket") << "Bad value (x)"
                                         << "Bad value (x)";
        QTest::newRow("space") << "Trailing "
                               << "Trailing ";
        // With no last character, nothing is appended.
        QTest::newRow("empty") << ""
                               << "";
    }

    // A full stop is added exactly when the last character sorts after '.'.
    void fullStopRule() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorReport::MessageText(message), shown);
    }

    // A failure thrown by a wired handler ends the handler, is shown once in
    // a critical box titled with the program's name, and the program goes on.
    void guardedHandlerShowsTheFailureAndGoesOn() {
        int after = 0;
        auto handler = ErrorReport::Guarded([&](int value) {
            if (value == 1)
                throw Failure::CannotOpenFile(QStringLiteral("/nowhere/doc.rtf"));
            ++after;
        });
        // Call 1 throws before ++after and call 2 reaches it, so after ends at 1 and the throw
        // does not escape the guarded handler.
        handler(1);
        handler(2);
        QCOMPARE(after, 1);
        QCOMPARE(Dialogs::Shown().size(), 1);
        const Dialogs::Message m = Dialogs::Shown().constFirst();
        QCOMPARE(m.kind, QStringLiteral("critical"));
        QCOMPARE(m.title, QStringLiteral("Parlavo 2000"));
        // Only the start and the final full stop are checked, leaving the rest of the failure's
        // wording unfixed by this test.
        QVERIFY(m.text.startsWith(QStringLiteral("Cannot open file /nowhere/doc.rtf")));
        QVERIFY(m.text.endsWith(QLatin1Char('.')));
    }

    void standardExceptionsAreShownToo() {
        // 'l', the last character of "disk full", sorts after '.', so the shown text gains a full
        // stop.
        ErrorReport::Guard([] { throw std::runtime_error("disk full"); });
        QCOMPARE(Dialogs::Shown().size(), 1);
        QCOMPARE(Dialogs::Shown().constFirst().text, QStringLiteral("disk full."));
    }
};

QTEST_MAIN(TestErrorReport)
#include "test_error_report.moc"
