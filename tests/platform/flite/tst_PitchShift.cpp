// SPDX-License-Identifier: GPL-3.0-or-later
// The pitch shift of voices that keep their own melody: the pitch moves by
// the factor, the length stays, and a sound stays where it was.
#include "platform/flite/PitchShift.h"

#include <QtTest>
#include <cmath>
#include <numbers>

namespace {

constexpr int kRate = 16000;

// Silence, then a voice-like tone (a 100 Hz fundamental with falling
// harmonics) from `onset` on.
std::vector<int16_t> Voiced(size_t count, size_t onset) {
    std::vector<int16_t> samples(count, 0);
    for (size_t i = onset; i < count; ++i) {
        double v = 0;
        for (int h = 1; h <= 8; ++h)
            v += std::sin(2 * std::numbers::pi * 100.0 * h * double(i) / kRate) / h;
        samples[i] = int16_t(std::lround(6000 * v));
    }
    return samples;
}

// The shortest period between 2.5 and 20 ms about as strong as the
// strongest (not one of its multiples), by autocorrelation, in Hz.
double Pitch(const std::vector<int16_t>& s, size_t from, size_t n) {
    std::vector<double> r;
    const size_t shortest = kRate / 400;
    for (size_t lag = shortest; lag <= kRate / 50; ++lag) {
        double sum = 0, e = 0;
        for (size_t i = from; i < from + n; ++i) {
            sum += double(s[i]) * s[i + lag];
            e += double(s[i + lag]) * s[i + lag];
        }
        r.push_back(sum / (std::sqrt(e) + 1e-9));
    }
    const double best = *std::max_element(r.begin(), r.end());
    size_t i = 0;
    while (r[i] < 0.95 * best || (i + 1 < r.size() && r[i + 1] > r[i]))
        ++i;
    return double(kRate) / double(shortest + i);
}

// The first sample from `from` on louder than a tenth of the loudest.
size_t Onset(const std::vector<int16_t>& s, size_t from = 0) {
    int loudest = 0;
    for (int16_t v : s)
        loudest = std::max(loudest, std::abs(int(v)));
    for (size_t i = from; i < s.size(); ++i)
        if (std::abs(int(s[i])) > loudest / 10)
            return i;
    return s.size();
}

// The first sample from `from` on of at least 50 ms of silence.
size_t Silence(const std::vector<int16_t>& s, size_t from) {
    size_t quiet = 0;
    for (size_t i = from; i < s.size(); ++i) {
        quiet = std::abs(int(s[i])) < 300 ? quiet + 1 : 0;
        if (quiet == kRate / 20)
            return i + 1 - quiet;
    }
    return s.size();
}

} // namespace

class TestPitchShift : public QObject {
    Q_OBJECT
private slots:
    void movesThePitchAndKeepsTheTime_data();
    void movesThePitchAndKeepsTheTime();
    void warpPutsEachSoundWhereTheMapSays_data();
    void warpPutsEachSoundWhereTheMapSays();
};

void TestPitchShift::movesThePitchAndKeepsTheTime_data() {
    QTest::addColumn<double>("factor");
    // Mike's range around his voice's own pitch, and no shift at all.
    for (const double factor : {0.7, 1.0, 1.25, 1.7})
        QTest::addRow("%.2f", factor) << factor;
}

void TestPitchShift::movesThePitchAndKeepsTheTime() {
    QFETCH(double, factor);
    const size_t onset = kRate / 2;
    const std::vector<int16_t> in = Voiced(kRate * 2, onset);
    const std::vector<int16_t> out = PitchShift::Shift(in.data(), in.size(), factor, kRate);
    QCOMPARE(out.size(), in.size());
    const double heard = Pitch(out, kRate, kRate / 4);
    QVERIFY2(std::abs(heard - 100 * factor) < 100 * factor * 0.03,
             qPrintable(QStringLiteral("asked %1 Hz, heard %2 Hz").arg(100 * factor).arg(heard)));
    // The tone starts where it did, to within 10 ms.
    const auto moved = qint64(Onset(out)) - qint64(onset);
    QVERIFY2(std::abs(moved) <= kRate / 100, qPrintable(QString::number(moved)));
}

// Tones parted by silences, drawn in unevenly (as a voice's phones and
// pauses are): each tone starts and ends where the map puts it, at its own
// pitch, and the sound lasts as long as the map says.
void TestPitchShift::warpPutsEachSoundWhereTheMapSays_data() {
    QTest::addColumn<QList<double>>("outs"); // where the map puts each edge, in ms
    // Edges at 0, 200, 400 (tone), 700, 800 (tone), 1200 and 1300 ms of the
    // sound; tones 200-400 and 700-1200.
    QTest::newRow("evenly, to half") << QList<double>{0, 100, 200, 350, 400, 600, 650};
    QTest::newRow("silences shrunk, tones kept") << QList<double>{0, 60, 260, 320, 370, 770, 830};
    QTest::newRow("the second tone drawn in most")
        << QList<double>{0, 150, 320, 500, 560, 720, 780};
    QTest::newRow("as it was") << QList<double>{0, 200, 400, 700, 800, 1200, 1300};
}

void TestPitchShift::warpPutsEachSoundWhereTheMapSays() {
    QFETCH(QList<double>, outs);
    const QList<double> ins{0, 200, 400, 700, 800, 1200, 1300};
    const auto ms = [](double v) { return v * kRate / 1000; };
    std::vector<int16_t> in = Voiced(size_t(ms(1300)), 0);
    for (size_t i = 0; i < in.size(); ++i)
        if (const double x = double(i);
            !((x >= ms(200) && x < ms(400)) || (x >= ms(700) && x < ms(1200))))
            in[i] = 0;
    std::vector<PitchShift::Knot> map;
    for (qsizetype i = 0; i < ins.size(); ++i)
        map.push_back({ms(ins[i]), ms(outs[i])});
    const std::vector<int16_t> out = PitchShift::Warp(in.data(), in.size(), map, kRate);
    QCOMPARE(double(out.size()), ms(outs.last()));
    // Each edge where At() tells, to within 10 ms (6 ms of WSOLA's and the
    // rise of its window).
    const size_t first = Onset(out);
    const size_t firstEnd = Silence(out, first);
    const size_t second = Onset(out, firstEnd);
    const size_t secondEnd = Silence(out, second);
    const std::pair<size_t, double> edges[] = {
        {first, 200}, {firstEnd, 400}, {second, 700}, {secondEnd, 1200}};
    for (const auto& [heard, at] : edges) {
        const double expected = PitchShift::At(map, ms(at));
        QCOMPARE(expected, ms(outs[ins.indexOf(at)]));
        QVERIFY2(std::abs(double(heard) - expected) <= ms(10),
                 qPrintable(QStringLiteral("edge at %1 ms: heard at %2 ms, expected %3 ms")
                                .arg(at)
                                .arg(double(heard) * 1000 / kRate)
                                .arg(expected * 1000 / kRate)));
    }
    // Drawn in, a tone keeps its pitch.
    const size_t middle = (second + secondEnd) / 2;
    QVERIFY(secondEnd - second > kRate / 20);
    const double heard = Pitch(out, middle - kRate / 40, kRate / 40);
    QVERIFY2(std::abs(heard - 100) < 3, qPrintable(QString::number(heard)));
}

QTEST_GUILESS_MAIN(TestPitchShift)
#include "tst_PitchShift.moc"
