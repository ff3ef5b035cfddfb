// Time to handle one word event (select the word, scroll it into view) in a
// small and in a large document: the cost must not grow with the document.
#include "platform/speech/TTTS.h"
#include "platform/widgets/TKITTScanner.h"
#include "reading/ReadingController.h"

#include <QApplication>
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

void WordEvent(benchmark::State& state) {
    QWidget window;
    auto* memo = new QTextEdit(&window);
    auto* scanner = new TKITTScanner(&window);
    memo->setGeometry(0, 0, 360, 265);
    scanner->setGeometry(0, 270, 100, 10);
    window.resize(400, 300);
    window.show();
    TTTS tts;
    tts.SetOutput(TTTS::Output::SilentFast);
    bool downloading = false;
    ReadingController reading({tts, *memo, *scanner, {}, downloading, {}, {}});

    const QString text = Document(int(state.range(0)));
    memo->setPlainText(text);
    // Read from the middle of the document on, as a reading in progress.
    const QList<int> starts = WordStarts(text);
    const qsizetype first = starts.size() / 2;
    qsizetype next = first;
    reading.TTS1WordPositionEvent(0, starts[next]); // lays the document out once
    QApplication::processEvents();
    for (auto _ : state) {
        next = next + 1 < starts.size() ? next + 1 : first;
        reading.TTS1WordPositionEvent(0, starts[next]);
        QApplication::processEvents(); // repaint of the moved selection
    }
    state.SetLabel(QStringLiteral("%1 bytes").arg(text.size()).toStdString());
}

} // namespace

BENCHMARK(WordEvent)->Arg(1024)->Arg(1024 * 1024)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
