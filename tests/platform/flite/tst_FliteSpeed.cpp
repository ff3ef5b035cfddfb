// SPDX-License-Identifier: GPL-3.0-or-later
// How a speed in words per minute becomes a natural voice's duration stretch.
#include "platform/flite/FliteVoices.h"
#include "platform/speech/VoiceModes.h"
#include "support/BuildPaths.h"

#include <QSettings>
#include <QtTest>

namespace {

double StretchFor(const QString& modeName, int wpm, int ownSpeed) {
    const VoiceMode* mode = VoiceModes::Find(modeName);
    const NaturalVoice* voice = mode ? FliteVoices::ForMode(*mode) : nullptr;
    if (!voice)
        qFatal("no natural voice for %s", qPrintable(modeName));
    return FliteVoices::Stretch(*voice, wpm, ownSpeed);
}

} // namespace

class TestFliteSpeed : public QObject {
    Q_OBJECT
private slots:
    void stretch_data();
    void stretch();
    void share_data();
    void share();
    void shippedDefaultsAreTheVoicesOwnPace_data();
    void shippedDefaultsAreTheVoicesOwnPace();
};

void TestFliteSpeed::stretch_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("wpm");
    QTest::addColumn<int>("ownSpeed"); // the character's default speed; 0: none given
    QTest::addColumn<double>("expected");
    const QString mary = QStringLiteral("Mary");
    const QString mike = QStringLiteral("Mike");
    const QString sam = QStringLiteral("Sam");
    QTest::newRow("Mary's default") << mary << 170 << 170 << 1.0;
    QTest::newRow("twice Mary's") << mary << 340 << 170 << 0.5;
    QTest::newRow("Mike's default") << mike << 200 << 200 << 1.0;
    QTest::newRow("twice Mike's") << mike << 400 << 200 << 0.5;
    QTest::newRow("Sam's default") << sam << 140 << 140 << 1.0;
    QTest::newRow("Marilyn's default, Mary's voice at its pace") << mary << 115 << 115 << 1.0;
    QTest::newRow("twice Marilyn's") << mary << 230 << 115 << 0.5;
    QTest::newRow("Mary's voice, no default given: slt's pace") << mary << 115 << 0 << 170.0 / 115;
    QTest::newRow("Mike's voice, no default given: rms's pace") << mike << 400 << 0 << 0.5;
    QTest::newRow("the default mode's voice") << QStringLiteral("Default") << 350 << 0 << 0.5;
    QTest::newRow("fastest of Mary's range, held") << mary << 400 << 170 << 0.45;
    QTest::newRow("fastest of Marilyn's range, held") << mary << 280 << 115 << 0.45;
    QTest::newRow("slowest, held") << mike << 50 << 200 << 3.0;
    QTest::newRow("no speed at all") << mary << 0 << 170 << 3.0;
}

void TestFliteSpeed::stretch() {
    QFETCH(QString, mode);
    QFETCH(int, wpm);
    QFETCH(int, ownSpeed);
    QFETCH(double, expected);
    QCOMPARE(StretchFor(mode, wpm, ownSpeed), expected);
}

void TestFliteSpeed::share_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<double>("stretch");
    QTest::addColumn<double>("phones");
    QTest::addColumn<double>("pauses");
    const QString mary = QStringLiteral("Mary");
    QTest::newRow("slt at twice its pace: phones held, pauses an eighth")
        << mary << 0.5 << 0.6 << 0.125;
    QTest::newRow("slt at its pace") << mary << 1.0 << 1.0 << 1.0;
    QTest::newRow("slt slower, evenly") << mary << 1.5 << 1.5 << 1.5;
    QTest::newRow("rms takes its speed evenly") << QStringLiteral("Mike") << 0.5 << 0.5 << 0.5;
}

void TestFliteSpeed::share() {
    QFETCH(QString, mode);
    QFETCH(double, stretch);
    QFETCH(double, phones);
    QFETCH(double, pauses);
    const NaturalVoice* voice = FliteVoices::ForMode(*VoiceModes::Find(mode));
    QVERIFY(voice);
    const FliteVoices::Stretches shared = FliteVoices::Share(*voice, stretch);
    QCOMPARE(shared.phones, phones);
    QCOMPARE(shared.pauses, pauses);
    // Every step faster still shortens both.
    for (double faster = stretch - 0.05; faster >= FliteVoices::kFastestStretch; faster -= 0.05) {
        const FliteVoices::Stretches next = FliteVoices::Share(*voice, faster);
        QVERIFY(next.phones < shared.phones && next.pauses < shared.pauses);
    }
}

// The characters as shipped speak their natural voice at its own pace by
// default, and twice as fast at twice their speed.
void TestFliteSpeed::shippedDefaultsAreTheVoicesOwnPace_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("mode");
    for (const char* name : {"Mary", "Mike", "Sam"})
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(name);
    QTest::newRow("Marilyn") << QStringLiteral("Marilyn") << QStringLiteral("Mary");
}

void TestFliteSpeed::shippedDefaultsAreTheVoicesOwnPace() {
    QFETCH(QString, character);
    QFETCH(QString, mode);
    QSettings ini(BuildPaths::Shipped(u"pv.ini"), QSettings::IniFormat);
    const int speed = ini.value(character + QStringLiteral("/DefSpeed"), 0).toInt();
    QVERIFY(speed > 0);
    QCOMPARE(StretchFor(mode, speed, speed), 1.0);
    QCOMPARE(StretchFor(mode, 2 * speed, speed), 0.5);
}

QTEST_GUILESS_MAIN(TestFliteSpeed)
#include "tst_FliteSpeed.moc"
