// SPDX-License-Identifier: GPL-3.0-or-later
// What both speech engines share: the text as espeak-ng is given it, and the
// worker that takes the texts in order.
#include "platform/speech/synthesis/SpeechWords.h"
#include "platform/speech/synthesis/SynthesisWorker.h"

#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <mutex>

class TestSynthesis : public QObject {
    Q_OBJECT
private slots:
    void engineText_data();
    void engineText();
    void workerSpeaksInOrderAndStopsWhileSpeaking();
    void workerTakesLiveChangesOnce();
};

void TestSynthesis::engineText_data() {
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qsizetype>>("starts");
    QTest::newRow("plain") << QStringLiteral("ab c") << QStringLiteral("ab c")
                           << QList<qsizetype>{0, 1, 2, 3};
    // Control and format characters would be skipped by the engine and shift
    // every position after them; tabs and line ends keep their meaning.
    QTest::newRow("controls") << QStringLiteral("a\u0007b\u200bc\td\ne")
                              << QStringLiteral("a b c\td\ne")
                              << QList<qsizetype>{0, 1, 2, 3, 4, 5, 6, 7, 8};
    // A character outside the basic plane is one code point in two units.
    QTest::newRow("wide") << QStringLiteral("x\U0001F600y") << QStringLiteral("x\U0001F600y")
                          << QList<qsizetype>{0, 1, 3};
    // A lone surrogate is no character at all.
    QTest::newRow("lone surrogate") << QStringLiteral("a") + QChar(0xd800) + QStringLiteral("b")
                                    << QStringLiteral("a b") << QList<qsizetype>{0, 1, 2};
    QTest::newRow("empty") << QString() << QString() << QList<qsizetype>{};
}

void TestSynthesis::engineText() {
    QFETCH(QString, run);
    QFETCH(QString, text);
    QFETCH(QList<qsizetype>, starts);
    std::vector<qsizetype> codePointStarts{42}; // whatever was there goes
    QCOMPARE(SpeechWords::EngineText(run, codePointStarts), text);
    QCOMPARE(QList<qsizetype>(codePointStarts.begin(), codePointStarts.end()), starts);
}

// Texts are spoken one after the other in the order queued, each with its
// generation, and the end is told once nothing waits. Going away while a
// text is being spoken wakes it (as a full sound queue would hold it) and
// drops the texts not yet begun.
void TestSynthesis::workerSpeaksInOrderAndStopsWhileSpeaking() {
    std::mutex mutex;
    std::condition_variable changed;
    QStringList spoken;
    QList<quint64> idle;
    bool interrupted = false;
    std::atomic<quint64> current{1};
    {
        SynthesisWorker worker({[&](const SynthesisJob& job) {
                                    std::unique_lock lock(mutex);
                                    spoken << job.text + u':' + QString::number(job.generation);
                                    changed.notify_all();
                                    if (job.text == u"hold")
                                        changed.wait(lock, [&] { return interrupted; });
                                },
                                [&](quint64 generation) {
                                    std::lock_guard lock(mutex);
                                    idle << generation;
                                    changed.notify_all();
                                },
                                [&] {
                                    std::lock_guard lock(mutex);
                                    interrupted = true;
                                    changed.notify_all();
                                },
                                [&] { return quint64(current); }},
                               100, 100);
        worker.Speak(QStringLiteral("one"));
        worker.Speak(QStringLiteral("two"), false);
        {
            std::unique_lock lock(mutex);
            QVERIFY(
                changed.wait_for(lock, std::chrono::seconds(10), [&] { return !idle.isEmpty(); }));
        }
        current = 2;
        worker.Speak(QStringLiteral("hold"));
        worker.Speak(QStringLiteral("never"));
        std::unique_lock lock(mutex);
        QVERIFY(
            changed.wait_for(lock, std::chrono::seconds(10), [&] { return spoken.size() == 3; }));
        lock.unlock();
    }
    QCOMPARE(spoken, (QStringList{QStringLiteral("one:1"), QStringLiteral("two:1"),
                                  QStringLiteral("hold:2")}));
    // The end is told after the first two (once or after each, as the
    // worker was quicker than the queuing), never for the one stopped.
    QVERIFY(!idle.isEmpty());
    QVERIFY(!idle.contains(2));
}

void TestSynthesis::workerTakesLiveChangesOnce() {
    SynthesisWorker worker(
        {[](const SynthesisJob&) {}, [](quint64) {}, [] {}, [] { return quint64(0); }}, 175, 120);
    QCOMPARE(worker.LiveSpeed(), 175);
    QVERIFY(!worker.TakeLiveChange());
    worker.SetSpeed(300);
    worker.SetPitch(90);
    QVERIFY(worker.TakeLiveChange());
    QVERIFY(!worker.TakeLiveChange());
    QCOMPARE(worker.LiveSpeed(), 300);
    QCOMPARE(worker.LivePitch(), 90);
    worker.SetPitch(95);
    worker.Settle();
    QVERIFY(!worker.TakeLiveChange());
}

QTEST_GUILESS_MAIN(TestSynthesis)
#include "tst_Synthesis.moc"
