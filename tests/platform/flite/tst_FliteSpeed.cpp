// SPDX-License-Identifier: GPL-3.0-or-later
// How a speed in words per minute becomes a natural voice's duration stretch.
#include "platform/flite/FliteVoices.h"
#include "platform/speech/VoiceModes.h"

#include <QSettings>
#include <QtTest>

namespace {

double StretchFor(const QString& modeName, int wpm) {
    const VoiceMode* mode = VoiceModes::Find(modeName);
    const NaturalVoice* voice = mode ? FliteVoices::ForMode(*mode) : nullptr;
    if (!voice)
        qFatal("no natural voice for %s", qPrintable(modeName));
    return FliteVoices::Stretch(*voice, wpm);
}

} // namespace

class TestFliteSpeed : public QObject {
    Q_OBJECT
private slots:
    void stretch_data();
    void stretch();
    void shippedDefaultsAreTheVoicesOwnPace_data();
    void shippedDefaultsAreTheVoicesOwnPace();
};

void TestFliteSpeed::stretch_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("wpm");
    QTest::addColumn<double>("expected");
    const QString mary = QStringLiteral("Mary");
    const QString mike = QStringLiteral("Mike");
    const QString sam = QStringLiteral("Sam");
    QTest::newRow("Mary's default") << mary << 170 << 1.0;
    QTest::newRow("twice Mary's") << mary << 340 << 0.5;
    QTest::newRow("Mike's default") << mike << 200 << 1.0;
    QTest::newRow("twice Mike's") << mike << 400 << 0.5;
    QTest::newRow("Sam's default") << sam << 140 << 1.0;
    QTest::newRow("twice Sam's") << sam << 280 << 0.5;
    QTest::newRow("Marilyn's default, Mary's voice drawn out") << mary << 115 << 170.0 / 115;
    QTest::newRow("the default mode's voice") << QStringLiteral("Default") << 350 << 0.5;
    QTest::newRow("fastest of Mary's range, held") << mary << 400 << 0.45;
    QTest::newRow("fastest of Sam's range, held") << sam << 380 << 0.45;
    QTest::newRow("slowest, held") << mike << 50 << 3.0;
    QTest::newRow("no speed at all") << mary << 0 << 3.0;
}

void TestFliteSpeed::stretch() {
    QFETCH(QString, mode);
    QFETCH(int, wpm);
    QFETCH(double, expected);
    QCOMPARE(StretchFor(mode, wpm), expected);
}

// The characters as shipped speak their natural voice at its own pace by
// default, and twice as fast at twice their speed.
void TestFliteSpeed::shippedDefaultsAreTheVoicesOwnPace_data() {
    QTest::addColumn<QString>("character");
    for (const char* name : {"Mary", "Mike", "Sam"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestFliteSpeed::shippedDefaultsAreTheVoicesOwnPace() {
    QFETCH(QString, character);
    QSettings ini(QStringLiteral(PV_SHIPPED_DIR "/pv.ini"), QSettings::IniFormat);
    const int speed = ini.value(character + QStringLiteral("/DefSpeed"), 0).toInt();
    QVERIFY(speed > 0);
    QCOMPARE(StretchFor(character, speed), 1.0);
    QCOMPARE(StretchFor(character, 2 * speed), 0.5);
}

QTEST_GUILESS_MAIN(TestFliteSpeed)
#include "tst_FliteSpeed.moc"
