// SPDX-License-Identifier: GPL-3.0-or-later
// A 20 MB plain text file opened into a shown editor (as File > Open does),
// pieces as the program loads it now, side by side in one run:
//
//   big_load [MEGABYTES] [ROUNDS] [pieces] [cyrillic]
//
// For each way (only in pieces with "pieces") and round: how long the load
// call keeps the event loop, when the first text is in the editor, when all
// of it is, when the editor has laid all of it out, the longest stall of a
// 10 ms timer until then and the 95th percentile of its gaps, how long the
// text to read and its declared languages take once it is in (what Play
// asks for), how long a 1 KB text file opened over it keeps the event loop,
// and the resident memory after that against the program's at the start
// (before the first big document). "cyrillic" loads Russian
// prose (two bytes a letter in UTF-8) instead of English, "rtf" the English
// prose as RTF, a word of each sentence in bold.
// BIG_LOAD_STALLS=1 lists every stall over 50 ms.
// Goals: no stall over 50 ms, first text within 0.5 s, memory back within
// 1.2x.

#include "platform/richtext/DocumentFeed.h"
#include "platform/richtext/DocumentFile.h"
#include "platform/richtext/DocumentLanguages.h"
#include "support/Prose.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// At least `bytes` bytes of Russian prose in UTF-8, in lines as Prose has.
QByteArray RussianProse(qsizetype bytes) {
    return TestSupport::Prose(
        bytes,
        QStringLiteral(u"Съешь же ещё этих мягких французских булок да выпей чаю. ").toUtf8());
}

// The prose as RTF: each line a paragraph, "quick" in bold.
QByteArray AsRtf(const QByteArray& prose) {
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20\n";
    out.reserve(prose.size() * 11 / 10);
    for (const QByteArray& line : prose.split('\n'))
        out += QByteArray(line).replace("quick", "{\\b quick}") + "\\par\n";
    return out + '}';
}

struct Round {
    qint64 call = 0, first = -1, all = 0, laidOut = 0, stall = 0, p95 = 0, text = 0, replace = 0,
           residentAfter = 0;
};

Round Load(QTextEdit& editor, const QString& file, const QString& small, bool inPieces) {
    QTextDocument& doc = *editor.document();
    DocumentFile::LoadBytes("small", doc);
    QTest::qWait(200);
    Round r;
    QElapsedTimer clock;
    qint64 last = 0;
    std::vector<qint64> gaps;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        const qint64 now = clock.elapsed();
        r.stall = std::max(r.stall, now - last);
        gaps.push_back(now - last);
        if (qEnvironmentVariableIsSet("BIG_LOAD_STALLS") && now - last > 50)
            std::printf("  stall %lld ms at %lld ms%s\n", static_cast<long long>(now - last),
                        static_cast<long long>(now),
                        DocumentFeed::Running(doc) ? " (loading)" : "");
        last = now;
        if (r.first < 0 && doc.characterCount() > 1)
            r.first = now;
    });
    clock.start();
    tick.start();
    DocumentFile::Load(file, doc, false, inPieces);
    editor.moveCursor(QTextCursor::Start);
    if (DocumentFeed* feed = DocumentFeed::Running(doc))
        feed->OnFirstText([&editor] { editor.moveCursor(QTextCursor::Start); });
    r.call = clock.elapsed();
    r.stall = std::max(r.stall, r.call);
    gaps.push_back(r.call);
    if (doc.characterCount() > 1)
        r.first = r.call;
    last = clock.elapsed();
    while (DocumentFeed::Running(doc))
        QTest::qWait(5);
    r.all = clock.elapsed();
    // Then the editor lays the rest out while the window idles.
    (void)QTest::qWaitFor([&doc] { return doc.lastBlock().layout()->lineCount() > 0; }, 600000);
    r.laidOut = clock.elapsed();
    QTest::qWait(300);
    tick.stop();
    std::sort(gaps.begin(), gaps.end());
    r.p95 = gaps.empty() ? 0 : gaps[gaps.size() * 95 / 100];
    {
        // Let go before the memory is measured, as the reading does.
        QElapsedTimer asked;
        asked.start();
        const QString text = DocumentFeed::PlainText(doc);
        const LanguagePlan declared = DocumentLanguages::Declared(doc);
        r.text = asked.elapsed();
    }
    // Replaced as File > Open replaces it.
    QElapsedTimer replacing;
    replacing.start();
    DocumentFile::Load(small, doc, false, inPieces);
    r.replace = replacing.elapsed();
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
    bool onlyPieces = false;
    bool cyrillic = false;
    bool rtf = false;
    for (int i = 3; i < argc; ++i) {
        rtf = rtf || QByteArray(argv[i]) == "rtf";
        onlyPieces = onlyPieces || QByteArray(argv[i]) == "pieces";
        cyrillic = cyrillic || QByteArray(argv[i]) == "cyrillic";
    }
    QTemporaryDir folder;
    const QString file =
        folder.filePath(rtf ? QStringLiteral("big.rtf") : QStringLiteral("big.txt"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(cyrillic ? RussianProse(megabytes * 1000 * 1000)
                      : rtf    ? AsRtf(Prose(megabytes * 1000 * 1000))
                               : Prose(megabytes * 1000 * 1000)) < 0)
            return 1;
    }
    const QString small = folder.filePath(QStringLiteral("small.txt"));
    {
        QFile out(small);
        if (!out.open(QIODevice::WriteOnly) || out.write(Prose(1024).first(1024)) < 0)
            return 1;
    }
    QTextEdit editor;
    editor.resize(800, 600);
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        return 1;
    DocumentFile::Load(small, *editor.document());
    QTest::qWait(200);
    const qint64 fresh = ResidentKb();
    std::printf("%-9s %5s %9s %9s %8s %9s %9s %8s %8s %10s %13s\n", "way", "round", "call ms",
                "first ms", "all ms", "shown ms", "stall ms", "p95 ms", "text ms", "replace ms",
                "memory after");
    for (int round = 1; round <= rounds; ++round) {
        for (const bool inPieces : {false, true}) {
            if (onlyPieces && !inPieces)
                continue;
            const Round r = Load(editor, file, small, inPieces);
            std::printf("%-9s %5d %9lld %9lld %8lld %9lld %9lld %8lld %8lld %10lld %12.2fx\n",
                        inPieces ? "pieces" : "at once", round, static_cast<long long>(r.call),
                        static_cast<long long>(r.first), static_cast<long long>(r.all),
                        static_cast<long long>(r.laidOut), static_cast<long long>(r.stall),
                        static_cast<long long>(r.p95), static_cast<long long>(r.text),
                        static_cast<long long>(r.replace),
                        static_cast<double>(r.residentAfter) /
                            static_cast<double>(std::max<qint64>(1, fresh)));
            std::fflush(stdout);
        }
    }
    return 0;
}
