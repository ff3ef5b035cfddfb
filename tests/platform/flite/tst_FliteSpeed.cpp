// SPDX-License-Identifier: GPL-3.0-or-later
// How a speed in words per minute becomes a natural voice's duration stretch.
#include "platform/flite/FliteVoices.h"
#include "platform/speech/VoiceModes.h"
#include "support/BuildPaths.h"

#include <QSettings>
#include <QtTest>

namespace {

// Resolves the mode by name, then its natural voice, and stops the whole run with qFatal if either
// is missing, so a data row naming an unknown mode cannot pass by accident; otherwise returns
// whatever FliteVoices::Stretch gives for that voice, speed and own speed.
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
    void fit_data();
    void fit();
    void drawnInOnlyPastItsOwnStretch();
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
    // With no own speed, the voice's own pace counts as 170, so 115 wpm gives about 1.478, which
    // is slower than the voice's pace.
    QTest::newRow("Mary's voice, no default given: slt's pace") << mary << 115 << 0 << 170.0 / 115;
    // With no own speed, 400 wpm giving 0.5 means this voice's own pace is counted as 200.
    QTest::newRow("Mike's voice, no default given: rms's pace") << mike << 400 << 0 << 0.5;
    // The mode named Default resolves to a voice whose pace counts as 175, since 350 wpm gives
    // 0.5.
    QTest::newRow("the default mode's voice") << QStringLiteral("Default") << 350 << 0 << 0.5;
    // 170 over 400 would be 0.425, which is faster than allowed, so it is held at 0.45; in the
    // next row, 115 over 280 is about 0.41 and is held the same way.
    QTest::newRow("fastest of Mary's range, held") << mary << 400 << 170 << 0.45;
    QTest::newRow("fastest of Marilyn's range, held") << mary << 280 << 115 << 0.45;
    // 200 over 50 would be 4.0, so it is held at the slowest stretch, 3.0.
    QTest::newRow("slowest, held") << mike << 50 << 200 << 3.0;
    // A speed of zero yields the slowest stretch rather than a division by zero.
    QTest::newRow("no speed at all") << mary << 0 << 170 << 3.0;
}

void TestFliteSpeed::stretch() {
    QFETCH(QString, mode);
    QFETCH(int, wpm);
    QFETCH(int, ownSpeed);
    QFETCH(double, expected);
    // QCOMPARE on doubles compares fuzzily, so a quotient like 170.0/115 matches the value the
    // code computes.
    QCOMPARE(StretchFor(mode, wpm, ownSpeed), expected);
}

// Share splits one stretch into separate stretches for phones and pauses. Mary's voice is split
// unevenly only when faster than its pace: at 0.5 the phones get 0.6 and the pauses get 0.125.
// Slower stretches, and every stretch for Mike's voice, pass through to both unchanged.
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

// An utterance's sounds fitted into less time: the whole is exactly the
// share asked for, the pauses give their share, no phone goes under the
// floor (or its own length), and those above it shorten in one proportion.
void TestFliteSpeed::fit_data() {
    // A negative length marks a pause; Fit receives the absolute length and a pause flag.
    QTest::addColumn<QList<double>>("lengths"); // negative: a pause
    QTest::addColumn<double>("share");
    QTest::addColumn<double>("floor");
    QTest::addColumn<double>("pauses");
    QTest::addColumn<QList<double>>("expected");
    QTest::newRow("no floor: evenly")
        << QList<double>{100, 50, 30} << 0.5 << 0.0 << 1.0 << QList<double>{50, 25, 15};
    // Trace: the total is 360 and half of it is 180. The 40 stays at the floor and the 20 stays
    // whole because it is below the floor. That leaves 120 for 200 and 100 in one proportion,
    // giving 80 and 40.
    QTest::newRow("short phones held at the floor, or whole below it")
        << QList<double>{200, 40, 20, 100} << 0.5 << 40.0 << 1.0 << QList<double>{80, 40, 20, 40};
    // The total is 400 and the target is 200. Each pause shrinks to a tenth, 10, and the two
    // phones share the remaining 180 as 90 each.
    QTest::newRow("pauses shrink to their share, phones take the rest")
        << QList<double>{-100, 100, 100, -100} << 0.5 << 0.0 << 0.1
        << QList<double>{-10, 90, 90, -10};
    // The target is 108 of 120. The phones would take 98 after the pause's 10, but a phone never
    // exceeds its own length, so they stay at 10 each and the pause keeps 88.
    QTest::newRow("pauses keep what the phones cannot use")
        << QList<double>{-100, 10, 10} << 0.9 << 0.0 << 0.1 << QList<double>{-88, 10, 10};
    // The target is 50 of 125, but the floors alone would need 125. Every phone therefore shrinks
    // by the same 0.4: 20, 20 and 10.
    QTest::newRow("floors past the time allowed give way alike")
        << QList<double>{50, 50, 25} << 0.4 << 50.0 << 1.0 << QList<double>{20, 20, 10};
}

void TestFliteSpeed::fit() {
    QFETCH(QList<double>, lengths);
    QFETCH(double, share);
    QFETCH(double, floor);
    QFETCH(double, pauses);
    QFETCH(QList<double>, expected);
    std::vector<FliteVoices::Sound> sounds;
    for (double length : lengths)
        sounds.push_back({std::abs(length), length < 0});
    const std::vector<double> fitted = FliteVoices::Fit(sounds, share, floor, pauses);
    // Both sizes are cast to qsizetype so that QCOMPARE sees one type.
    QCOMPARE(qsizetype(fitted.size()), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QVERIFY2(std::abs(fitted[size_t(i)] - std::abs(expected[i])) < 1e-6,
                 qPrintable(QStringLiteral("sound %1: %2, expected %3")
                                .arg(i)
                                .arg(fitted[size_t(i)])
                                .arg(expected[i])));
}

// A voice drawn in after it speaks is drawn in only faster than its own
// stretch allows, and then to exactly the length asked for; the others are
// never drawn in.
void TestFliteSpeed::drawnInOnlyPastItsOwnStretch() {
    const NaturalVoice* awb = FliteVoices::ForMode(*VoiceModes::Find(QStringLiteral("Sam")));
    // drawnFrom must lie between 0.5 and 1 so that the 0.5 case below is faster than the voice's
    // own limit.
    QVERIFY(awb && awb->drawnFrom > 0.5 && awb->drawnFrom < 1);
    // At drawnFrom or slower, nothing is drawn in: the share stays 1 and the voice speaks the
    // stretch itself.
    for (const double stretch : {3.0, 1.0, awb->drawnFrom}) {
        const FliteVoices::Drawing d = FliteVoices::Draw(*awb, stretch);
        QCOMPARE(d.share, 1.0);
        QCOMPARE(d.spoken.phones, stretch);
    }
    const FliteVoices::Drawing twice = FliteVoices::Draw(*awb, 0.5);
    // Faster than drawnFrom, the voice speaks at drawnFrom, and the share then shortens the result
    // so that the product is exactly the 0.5 asked for.
    QCOMPARE(twice.spoken.phones, awb->drawnFrom);
    QCOMPARE(twice.spoken.phones * twice.share, 0.5);
    QVERIFY(twice.pauses < twice.share && twice.floor > 0);
    // Mary's and Mike's voices keep a share of 1 even at 0.5.
    for (const char* mode : {"Mary", "Mike"}) {
        const NaturalVoice* voice =
            FliteVoices::ForMode(*VoiceModes::Find(QString::fromLatin1(mode)));
        QCOMPARE(FliteVoices::Draw(*voice, 0.5).share, 1.0);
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
    // This reads the pv.ini file as shipped; a character without DefSpeed reads as 0 and fails the
    // check that follows.
    QSettings ini(BuildPaths::Shipped(u"pv.ini"), QSettings::IniFormat);
    const int speed = ini.value(character + QStringLiteral("/DefSpeed"), 0).toInt();
    QVERIFY(speed > 0);
    QCOMPARE(StretchFor(mode, speed, speed), 1.0);
    QCOMPARE(StretchFor(mode, 2 * speed, speed), 0.5);
}

QTEST_GUILESS_MAIN(TestFliteSpeed)
#include "tst_FliteSpeed.moc"
