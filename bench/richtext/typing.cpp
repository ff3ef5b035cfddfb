// SPDX-License-Identifier: GPL-3.0-or-later
// Typing in a 5 MB document: key press to the end of the editor's repaint,
// in a shown editor holding the text as File > Open loads it (in pieces, in
// the editor's font) beside a bare QTextEdit holding the same text by
// setPlainText, one key at a time, alternating, in one run:
//
//   typing [MEGABYTES] [KEYS]
//
// Prints the median and the 90th percentile of each and their ratio (goal:
// the loaded one within 1.2x the bare one).

#include "platform/richtext/DocumentFeed.h"
#include "platform/richtext/DocumentFile.h"
#include "support/Prose.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using TestSupport::Prose;

bool LaidOut(const QTextEdit& editor) {
    return editor.document()->lastBlock().layout()->lineCount() > 0;
}

// One key typed in the middle of the text, through the event loop to the
// end of the repaint it asks for.
qint64 Type(QTextEdit& editor, char key) {
    QElapsedTimer clock;
    clock.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (key - 'a'), Qt::NoModifier,
                    QString(QLatin1Char(key)));
    QApplication::sendEvent(editor.viewport()->parentWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (key - 'a'), Qt::NoModifier,
                      QString(QLatin1Char(key)));
    QApplication::sendEvent(editor.viewport()->parentWidget(), &release);
    editor.viewport()->repaint();
    return clock.nsecsElapsed();
}

double Percentile(std::vector<qint64> values, double share) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(share * static_cast<double>(values.size() - 1));
    return static_cast<double>(values[at]) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qsizetype megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 5;
    const int keys = argc > 2 ? QByteArray(argv[2]).toInt() : 101;
    const QByteArray bytes = Prose(megabytes * 1000 * 1000);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("typing.txt"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) < 0)
            return 1;
    }
    QTextEdit loaded;
    QTextEdit bare;
    for (QTextEdit* editor : {&loaded, &bare}) {
        editor->resize(800, 600);
        editor->show();
        if (!QTest::qWaitForWindowExposed(editor))
            return 1;
    }
    DocumentFile::Load(file, *loaded.document(), false, true);
    bare.setPlainText(QString::fromUtf8(bytes));
    if (!QTest::qWaitFor(
            [&] {
                return !DocumentFeed::Running(*loaded.document()) && LaidOut(loaded) &&
                       LaidOut(bare);
            },
            600000))
        return 1;
    for (QTextEdit* editor : {&loaded, &bare}) {
        QTextCursor middle(editor->document());
        middle.setPosition(editor->document()->characterCount() / 2);
        editor->setTextCursor(middle);
        editor->ensureCursorVisible();
        editor->setFocus();
    }
    QTest::qWait(200);
    std::vector<qint64> mine;
    std::vector<qint64> theirs;
    for (int k = 0; k < keys; ++k) {
        const char key = static_cast<char>('a' + k % 26);
        mine.push_back(Type(loaded, key));
        theirs.push_back(Type(bare, key));
    }
    const double mineMedian = Percentile(mine, 0.5);
    const double theirsMedian = Percentile(theirs, 0.5);
    std::printf("%-8s %10s %10s\n", "editor", "median ms", "p90 ms");
    std::printf("%-8s %10.2f %10.2f\n", "loaded", mineMedian, Percentile(mine, 0.9));
    std::printf("%-8s %10.2f %10.2f\n", "bare", theirsMedian, Percentile(theirs, 0.9));
    std::printf("ratio of medians: %.2fx\n", mineMedian / theirsMedian);
    return 0;
}
