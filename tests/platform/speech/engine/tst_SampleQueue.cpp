// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/engine/SampleQueue.h"

#include <QtTest>
#include <thread>
#include <vector>

namespace {

// Counts up from `from`, wrapping at 30000 so each value fits an int16_t; with from 1 the samples
// read 1, 2, 3 and so on, so a sample lost, repeated or moved shows when the lists are compared.
std::vector<int16_t> Ramp(qsizetype count, int from = 0) {
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (qsizetype i = 0; i < count; ++i)
        samples[size_t(i)] = int16_t((from + i) % 30000);
    return samples;
}

} // namespace

// Each test drives one SampleQueue; a slot ending in _data feeds rows of sizes to the slot of the
// same name.
class TestSampleQueue : public QObject {
    Q_OBJECT
private slots:
    void blocksKeepTheirOrderAcrossTheRingsEnd_data();
    void blocksKeepTheirOrderAcrossTheRingsEnd();
    void marksPassWithTheirFirstSample();
    void threadsHandOverEverything_data();
    void threadsHandOverEverything();
    void clearStopsABlockedWriter();
};

void TestSampleQueue::blocksKeepTheirOrderAcrossTheRingsEnd_data() {
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("push");
    QTest::addColumn<int>("read");
    // With capacity 7, push 5 and read 3, the first read leaves 2 queued, so the next push of 5
    // fills positions 5 to 9 and crosses the ring's end at 7.
    QTest::newRow("reads smaller than pushes") << 7 << 5 << 3;
    QTest::newRow("reads larger than pushes") << 7 << 2 << 6;
    QTest::newRow("whole ring at a time") << 8 << 8 << 8;
    QTest::newRow("one at a time") << 3 << 1 << 1;
}

// Filling and draining in steps that do not divide the ring wraps every
// copy somewhere: what comes out must be what went in, silence included.
void TestSampleQueue::blocksKeepTheirOrderAcrossTheRingsEnd() {
    QFETCH(int, capacity);
    QFETCH(int, push);
    QFETCH(int, read);
    SampleQueue queue(capacity);
    const quint64 generation = queue.Generation();
    const std::vector<int16_t> source = Ramp(10 * capacity + 3, 1);
    std::vector<int16_t> expected, heard;
    std::vector<int16_t> buffer(static_cast<size_t>(read));
    size_t next = 0;
    bool silence = false;
    // Goes on until all the source has been pushed and everything pushed has been heard.
    while (next < source.size() || heard.size() < expected.size()) {
        // Room is the capacity less what is written but not yet read; pushing more would block
        // this single thread for good, as a full queue holds the writer in
        // clearStopsABlockedWriter.
        const qsizetype room = capacity - (queue.WritePosition() - queue.ReadPosition());
        const qsizetype n = std::min<qsizetype>({push, room, qsizetype(source.size() - next)});
        if (n > 0) {
            // Pushes alternate between silence and samples, so both kinds of copy wrap the ring.
            silence = !silence;
            if (silence) {
                QVERIFY(queue.PushSilence(n, generation));
                expected.insert(expected.end(), size_t(n), 0);
            } else {
                QVERIFY(queue.Push(source.data() + next, n, generation));
                expected.insert(expected.end(), source.begin() + qsizetype(next),
                                source.begin() + qsizetype(next) + n);
            }
            next += size_t(n);
        }
        const StreamRead got = queue.Read(buffer.data(), read);
        heard.insert(heard.end(), buffer.begin(), buffer.begin() + got.samples);
        // The position after each read is the count of samples read so far.
        QCOMPARE(got.position, qint64(heard.size()));
    }
    QCOMPARE(heard, expected);
}

void TestSampleQueue::marksPassWithTheirFirstSample() {
    SampleQueue queue(100);
    const quint64 generation = queue.Generation();
    const std::vector<int16_t> samples = Ramp(30);
    QVERIFY(queue.AddMark({StreamMark::Kind::Word, 0, 0}, generation));
    QVERIFY(queue.Push(samples.data(), 30, generation));
    // A mark may be added after the samples it points at; the one at sample 10 comes with
    // whichever read returns sample 10.
    QVERIFY(queue.AddMark({StreamMark::Kind::Word, 10, 4}, generation));
    QVERIFY(queue.AddMark({StreamMark::Kind::End, 30, 0}, generation));
    int16_t out[10];
    StreamRead read = queue.Read(out, 10); // samples 0..9
    QCOMPARE(read.marks.size(), size_t(1));
    QCOMPARE(read.marks[0].offset, 0);
    read = queue.Read(out, 1); // sample 10: the second word begins
    QCOMPARE(read.marks.size(), size_t(1));
    QCOMPARE(read.marks[0].offset, 4);
    // Samples 11 to 20 carry no mark.
    read = queue.Read(out, 10);
    QVERIFY(read.marks.empty());
    // Only 9 samples are left, and the End mark at 30 comes with the read that reaches position
    // 30.
    read = queue.Read(out, 10); // the rest, and with it the end
    QCOMPARE(read.position, qint64(30));
    QCOMPARE(read.marks.size(), size_t(1));
    QCOMPARE(read.marks[0].kind, StreamMark::Kind::End);
}

void TestSampleQueue::threadsHandOverEverything_data() {
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("push");
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("want");
    QTest::newRow("reader waits for half the queue") << 1000 << 441 << 1000 << 500;
    // Reads of 220 against pushes of 97, waiting for a single sample: the reader keeps up with the
    // writer.
    QTest::newRow("reader takes what there is") << 1000 << 97 << 220 << 1;
    // Waiting for 5000 samples in a ring of 64 can never be met, yet the reader must still go on.
    QTest::newRow("reader asks for more than fits") << 64 << 100 << 64 << 5000;
}

// A writer far ahead of a reader and a reader far ahead of a writer must
// both finish, with every sample in order: no wake-up may be lost.
void TestSampleQueue::threadsHandOverEverything() {
    QFETCH(int, capacity);
    QFETCH(int, push);
    QFETCH(int, read);
    QFETCH(int, want);
    SampleQueue queue(capacity);
    const quint64 generation = queue.Generation();
    // The 11 extra samples leave the last push short: with capacity 1000 and pushes of 441 that is
    // 200011 samples, 453 full pushes and one of 238.
    const std::vector<int16_t> source = Ramp(200 * capacity + 11);
    std::thread writer([&] {
        for (size_t at = 0; at < source.size(); at += size_t(push)) {
            const qsizetype n = std::min<qsizetype>(push, qsizetype(source.size() - at));
            if (!queue.Push(source.data() + at, n, generation))
                return;
        }
        // The End mark sits at the sample count, so it arrives with the last sample read.
        queue.AddMark({StreamMark::Kind::End, qint64(source.size()), 0}, generation);
    });
    std::vector<int16_t> heard;
    std::vector<int16_t> buffer(static_cast<size_t>(read));
    bool ended = false;
    QElapsedTimer clock;
    clock.start();
    // The 20-second limit turns a lost wake-up into a failure rather than a hang.
    while (!ended && clock.elapsed() < 20000) {
        const StreamRead got = queue.Read(buffer.data(), read);
        heard.insert(heard.end(), buffer.begin(), buffer.begin() + got.samples);
        for (const StreamMark& mark : got.marks)
            ended = ended || mark.kind == StreamMark::Kind::End;
        if (got.samples == 0 && !ended)
            queue.WaitReadable(1000, want);
    }
    // Close comes before join so that a writer still held in Push, when the reader gave up on the
    // clock, can return.
    queue.Close();
    writer.join();
    QVERIFY(ended);
    QCOMPARE(heard, source);
}

void TestSampleQueue::clearStopsABlockedWriter() {
    SampleQueue queue(16);
    const quint64 generation = queue.Generation();
    const std::vector<int16_t> samples = Ramp(64);
    std::atomic<int> result{-1};
    // Pushing 64 samples into a ring of 16 holds the writer once 16 are in.
    std::thread writer([&] { result = queue.Push(samples.data(), 64, generation) ? 1 : 0; });
    // Waits until the writer has filled the ring and so is held inside Push.
    QTRY_COMPARE(queue.WritePosition(), qint64(16));
    queue.Clear();
    writer.join();
    // Clear releases the held writer, and its Push reports false.
    QCOMPARE(result.load(), 0);
}

QTEST_GUILESS_MAIN(TestSampleQueue)
#include "tst_SampleQueue.moc"
