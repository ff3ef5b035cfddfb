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

// The first sample louder than a tenth of the loudest.
size_t Onset(const std::vector<int16_t>& s) {
    int loudest = 0;
    for (int16_t v : s)
        loudest = std::max(loudest, std::abs(int(v)));
    for (size_t i = 0; i < s.size(); ++i)
        if (std::abs(int(s[i])) > loudest / 10)
            return i;
    return s.size();
}

} // namespace

class TestPitchShift : public QObject {
    Q_OBJECT
private slots:
    void movesThePitchAndKeepsTheTime_data();
    void movesThePitchAndKeepsTheTime();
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

QTEST_GUILESS_MAIN(TestPitchShift)
#include "tst_PitchShift.moc"
