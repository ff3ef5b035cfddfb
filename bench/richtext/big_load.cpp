// SPDX-License-Identifier: GPL-3.0-or-later
// A 20 MB plain text into a shown editor, all at once as before and in
// pieces as the program loads it now, side by side in one run:
//
//   big_load [MEGABYTES] [ROUNDS]
//
// For each way and round: how long the load call keeps the event loop, when
// the first text is in the editor, when all of it is, the longest stall of a
// 10 ms timer until then, and the resident memory after a 1 KB text has
// replaced the big one against the memory before the big one came.
// Goals: no stall over 50 ms, first text within 0.5 s, memory back within
// 1.2x.

#include "platform/richtext/DocumentFeed.h"
#include "platform/richtext/DocumentFile.h"
#include "support/Prose.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include <malloc.h>

namespace {

using TestSupport::Prose;

qint64 ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

struct Round {
    qint64 call = 0, first = -1, all = 0, stall = 0, residentBefore = 0, residentAfter = 0;
};

Round Load(QTextEdit& editor, const QByteArray& bytes, bool inPieces) {
    QTextDocument& doc = *editor.document();
    DocumentFile::LoadBytes("small", doc);
    QTest::qWait(200);
    Round r;
    r.residentBefore = ResidentKb();
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        const qint64 now = clock.elapsed();
        r.stall = std::max(r.stall, now - last);
        last = now;
        if (r.first < 0 && doc.characterCount() > 1)
            r.first = now;
    });
    clock.start();
    tick.start();
    DocumentFile::LoadBytes(bytes, doc, inPieces);
    editor.moveCursor(QTextCursor::Start);
    if (DocumentFeed* feed = DocumentFeed::Running(doc))
        feed->OnFirstText([&editor] { editor.moveCursor(QTextCursor::Start); });
    r.call = clock.elapsed();
    r.stall = std::max(r.stall, r.call);
    if (doc.characterCount() > 1)
        r.first = r.call;
    last = clock.elapsed();
    while (DocumentFeed::Running(doc))
        QTest::qWait(5);
    r.all = clock.elapsed();
    QTest::qWait(300);
    tick.stop();
    DocumentFile::LoadBytes(QByteArray(1024, 'x'), doc);
    QTest::qWait(200);
    r.residentAfter = ResidentKb();
    return r;
}

} // namespace

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024); // as the program sets it
    QApplication app(argc, argv);
    const qsizetype megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 20;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 3;
    const QByteArray bytes = Prose(megabytes * 1000 * 1000);
    QTextEdit editor;
    editor.resize(800, 600);
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        return 1;
    std::printf("%-9s %5s %9s %9s %8s %9s %13s\n", "way", "round", "call ms", "first ms", "all ms",
                "stall ms", "memory after");
    for (int round = 1; round <= rounds; ++round) {
        for (const bool inPieces : {false, true}) {
            const Round r = Load(editor, bytes, inPieces);
            std::printf("%-9s %5d %9lld %9lld %8lld %9lld %12.2fx\n",
                        inPieces ? "pieces" : "at once", round, static_cast<long long>(r.call),
                        static_cast<long long>(r.first), static_cast<long long>(r.all),
                        static_cast<long long>(r.stall),
                        static_cast<double>(r.residentAfter) /
                            static_cast<double>(std::max<qint64>(1, r.residentBefore)));
            std::fflush(stdout);
        }
    }
    return 0;
}
