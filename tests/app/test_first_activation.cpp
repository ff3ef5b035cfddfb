// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FirstActivation.h"
#include "app/TfrmMain.h"
#include "platform/base/Failure.h"
#include "platform/widgets/TAbClock.h"
#include "support/MainWindowFixture.h"

#include <QLabel>
#include <QtTest>

#include <memory>

// The window's first activation restores the saved state once; every
// activation checks the date for the update notice.
class TestFirstActivation : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::MainWindowFixture> m_fixture;
    TfrmMain& frm() { return m_fixture->frm(); }

    void SetToday(const QDate& date) {
        frm().Controls().AbClock1->SetClock([date] { return QDateTime(date, QTime(12, 0)); });
    }

private slots:
    void init() { m_fixture = std::make_unique<TestSupport::MainWindowFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void updateNoticeFollowsTheYear_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("shown");
        QTest::newRow("1999") << QDate(1999, 12, 31) << false;
        QTest::newRow("2000") << QDate(2000, 1, 1) << true;
        QTest::newRow("today") << QDate::currentDate() << true;
    }
    void updateNoticeFollowsTheYear() {
        QFETCH(QDate, today);
        QFETCH(bool, shown);
        SetToday(today);
        frm().FormActivate();
        QCOMPARE(!frm().Controls().lblUpgrade->isHidden(), shown);
    }

    // Later activations (from the tray, from another program) repeat only
    // the date check.
    void restoresOnceAndChecksTheDateEveryTime() {
        QStringList ran;
        frm().Activation().SetSteps({{QStringLiteral("a"), [&] { ran << QStringLiteral("a"); }},
                                     {QStringLiteral("b"), [&] { ran << QStringLiteral("b"); }}});
        SetToday(QDate(1999, 5, 31));
        frm().FormActivate();
        QVERIFY(frm().ActivatedOnce);
        QCOMPARE(ran, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
        QVERIFY(frm().Controls().lblUpgrade->isHidden());

        SetToday(QDate(2000, 1, 1));
        frm().FormActivate();
        QCOMPARE(ran.size(), 2);
        QVERIFY(!frm().Controls().lblUpgrade->isHidden());
    }

    // A failing step ends the sequence there; it is not tried again.
    void aFailingStepStopsTheRest() {
        QStringList ran;
        frm().Activation().SetSteps(
            {{QStringLiteral("a"), [&] { ran << QStringLiteral("a"); }},
             {QStringLiteral("b"), [] { throw Failure(QStringLiteral("Cannot open file /x")); }},
             {QStringLiteral("c"), [&] { ran << QStringLiteral("c"); }}});
        QVERIFY_THROWS_EXCEPTION(Failure, frm().FormActivate());
        QCOMPARE(ran, QStringList({QStringLiteral("a")}));
        frm().FormActivate();
        QCOMPARE(ran, QStringList({QStringLiteral("a")}));
    }
};

QTEST_MAIN(TestFirstActivation)
#include "test_first_activation.moc"
