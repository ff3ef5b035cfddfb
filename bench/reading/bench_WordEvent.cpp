// SPDX-License-Identifier: GPL-3.0-or-later
// Time to handle one word event (select the word, scroll it into view) in a
// small and in a large document: the cost must not grow with the document.
// WhileLoading: the same with the reading aids lighting the sentence, while
// a 20 MB text still arrives in pieces (a piece goes in before each event).
#include "platform/richtext/DocumentFeed.h"
#include "reading/ReadingAids.h"
#include "support/BenchMain.h"
#include "support/ReadingRig.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace {

// About `bytes` characters of prose in paragraphs of about 600 characters.
QString Document(int bytes) {
    static const QString sentence =
        QStringLiteral("The quick reader follows every word\tas the voice reaches it, line by "
                       "line. ");
    QString text;
    text.reserve(bytes + sentence.size());
    while (text.size() < bytes) {
        text += sentence;
        if (text.size() % 600 < sentence.size())
            text += QLatin1Char('\n');
    }
    text.truncate(bytes);
    return text;
}

QList<int> WordStarts(const QString& text) {
    QList<int> starts;
    for (int i = 0; i < text.size(); ++i)
        if (!text[i].isSpace() && (i == 0 || text[i - 1].isSpace()))
            starts << i;
    return starts;
}

// One word event: the handler alone (select the word, scroll it into view),
// or with the editor's repaint of the moved selection that follows it.
void WordEvent(benchmark::State& state, bool repaint) {
    BenchSupport::ReadingRig rig(TTTS::Output::SilentFast);
    QTextEdit* memo = rig.memo;
    memo->setGeometry(0, 0, 360, 265);
    rig.scanner->setGeometry(0, 270, 100, 10);
    ReadingController& reading = rig.reading;

    const QString text = Document(int(state.range(0)));
    memo->setPlainText(text);
    // Read from the middle of the document on, as a reading in progress.
    const QList<int> starts = WordStarts(text);
    const qsizetype first = starts.size() / 2;
    qsizetype next = first;
    // The editor lays a long document out in steps while the program idles;
    // let it finish before measuring.
    reading.TTS1WordPositionEvent(0, starts[next]);
    int lastHeight = -1;
    for (int still = 0; still < 20;) {
        QApplication::processEvents();
        const int height = memo->verticalScrollBar()->maximum();
        still = height == lastHeight ? still + 1 : 0;
        lastHeight = height;
    }
    for (auto _ : state) {
        next = next + 1 < starts.size() ? next + 1 : first;
        reading.TTS1WordPositionEvent(0, starts[next]);
        if (repaint)
            QApplication::processEvents();
    }
    state.SetLabel(QStringLiteral("%1 bytes").arg(text.size()).toStdString());
}

// Word events of a reading from the top while the rest of a big document
// goes in, one piece before each event (not timed).
void WhileLoading(benchmark::State& state) {
    BenchSupport::ReadingRig rig(TTTS::Output::SilentFast);
    QTextEdit* memo = rig.memo;
    TKITTScanner* scanner = rig.scanner;
    memo->setGeometry(0, 0, 360, 265);
    scanner->setGeometry(0, 270, 100, 10);
    TTTS& tts = rig.tts;
    Highlighting& highlighting = rig.highlighting;
    ReadingController& reading = rig.reading;
    QMenu editorMenu;
    QMenu trayMenu;
    ReadingAids aids({tts,
                      reading,
                      *memo,
                      highlighting,
                      editorMenu,
                      nullptr,
                      trayMenu,
                      nullptr,
                      {},
                      {},
                      {},
                      scanner});

    const QString text = Document(int(state.range(0)));
    const QList<int> starts = WordStarts(text.first(64 * 1024));
    DocumentFeed& feed = DocumentFeed::Start(*memo->document(), QTextCharFormat());
    feed.Append(text);
    feed.End();
    qsizetype next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QApplication::processEvents(); // the next piece
        state.ResumeTiming();
        next = (next + 1) % starts.size();
        reading.TTS1WordPositionEvent(0, starts[next]);
        aids.WordHeard(starts[next]);
    }
    state.SetLabel(QStringLiteral("%1 of %2 characters in")
                       .arg(memo->document()->characterCount())
                       .arg(text.size())
                       .toStdString());
    DocumentFeed::Finish(*memo->document());
}

} // namespace

BENCHMARK(WhileLoading)->Arg(20 * 1000 * 1000)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WordEvent, Handler, false)
    ->Arg(1024)
    ->Arg(1024 * 1024)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WordEvent, HandlerAndRepaint, true)
    ->Arg(1024)
    ->Arg(1024 * 1024)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return RunBenchmarks<QApplication>(argc, argv);
}
