// SPDX-License-Identifier: GPL-3.0-or-later
// A 20 MB text document fetched from a local server into the editor (waiting
// page, progress text per block, the received file loaded), against the same
// file loaded into the editor the way File > Open loads it. Time to the
// document shown, and the process's peak memory during each.

#include "platform/richtext/DocumentFeed.h"
#include "support/BenchMain.h"
#include "support/FetchEditor.h"
#include "support/LocalServer.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kDocumentBytes = 20LL << 20;

// Readable text: sentences of words, broken into paragraphs.
QByteArray MakeDocument(qint64 size) {
    static const char* const words[] = {"the",    "reader", "speaks", "every",    "word",
                                        "of",     "this",   "long",   "document", "aloud",
                                        "slowly", "and",    "clearly"};
    QByteArray text;
    text.reserve(size + 64);
    for (int i = 0; text.size() < size; ++i) {
        text.append(words[i % 13]);
        text.append(i % 97 == 96 ? ".\r\n" : " ");
    }
    text.truncate(size);
    return text;
}

using BenchSupport::BodyServer;
using BenchSupport::ResetPeak;
using BenchSupport::StatusKiB;

// The editor the fetch and Open work on, the fetch of `options.url` into it.
struct Editor : BenchSupport::FetchEditor {
    Editor() : FetchEditor(640, 440) {}
};

void Measure(benchmark::State& state, Editor& editor, const std::function<void()>& run) {
    long long peak = 0;
    long long before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editor.memo->clear();
        ResetPeak();
        before = StatusKiB("VmRSS");
        state.ResumeTiming();
        run();
        // A big document goes in while the event loop runs.
        while (DocumentFeed::Running(*editor.memo->document()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        peak = std::max(peak, StatusKiB("VmHWM"));
        if (editor.memo->document()->characterCount() < kDocumentBytes / 2) {
            state.SkipWithError("the document did not arrive");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kDocumentBytes);
    state.counters["rss_before_MiB"] = static_cast<double>(before) / 1024.0;
    state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["peak_growth_MiB"] = static_cast<double>(peak - before) / 1024.0;
}

void BM_FetchIntoEditor(benchmark::State& state) {
    Editor editor;
    BodyServer server;
    server.SetBody(MakeDocument(kDocumentBytes));
    const QString url = QStringLiteral("http://127.0.0.1:%1/big.txt").arg(server.Port());
    editor.options.url = url;
    Measure(state, editor, [&] { editor.fetch.FetchWebDocument(WebFetch::Variant::Test); });
}

void BM_OpenIntoEditor(benchmark::State& state) {
    Editor editor;
    const QString path = editor.appFolder + QStringLiteral("big.txt");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(MakeDocument(kDocumentBytes));
    }
    Measure(state, editor, [&] { editor.documents.LoadFile(path); });
}

// Each in a process of its own gives each its own peak: run them with
// --benchmark_filter (see fetch-vs-open.sh).
BENCHMARK(BM_FetchIntoEditor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OpenIntoEditor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks<QApplication>(argc, argv);
}
