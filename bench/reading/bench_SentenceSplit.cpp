// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting a text into sentences: prose with abbreviations, decimals and
// ellipses, and one long line without punctuation, from 1 MB to 20 MB. The
// time per byte must stay the same as the text grows (linear), and 20 MB
// must split in under half a second.
#include "reading/SentenceSplitter.h"

#include <QString>

#include <benchmark/benchmark.h>

namespace {

QString Text(qsizetype bytes, bool prose) {
    const QString piece =
        prose ? QStringLiteral("Dr. Brown read 3.5 pages, e.g. the first... Then he slept! Did "
                               "he dream? Yes.\n")
              : QStringLiteral("words without any stop at all go on and on ");
    QString text;
    text.reserve(bytes + piece.size());
    while (text.size() < bytes)
        text += piece;
    text.truncate(bytes);
    return text;
}

void Split(benchmark::State& state, bool prose) {
    const QString text = Text(state.range(0) << 20, prose);
    std::size_t sentences = 0;
    for (auto _ : state) {
        const std::vector<Sentence> split = SentenceSplitter::Split(text);
        sentences = split.size();
        benchmark::DoNotOptimize(split.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
    state.counters["sentences"] = static_cast<double>(sentences);
}

} // namespace

BENCHMARK_CAPTURE(Split, Prose, true)->Arg(1)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Split, OneLineNoStops, false)
    ->Arg(1)
    ->Arg(4)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
