// SPDX-License-Identifier: GPL-3.0-or-later
// RTF reading and writing throughput, compared with unrtf in the same run.
//
//   bench_richtext [--benchmark_filter=...]
//
// BM_Read and BM_Write run in process on a generated 5 MB document with
// mixed formatting. BM_PvdocText and BM_UnrtfText run `pvdoc text` and
// `unrtf --text` on the same file as processes, so that the two programs are
// compared on equal terms (start-up included).

#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "support/BenchMain.h"
#include "support/BuildPaths.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <sys/resource.h>

namespace {

constexpr qsizetype kTargetBytes = 5 * 1024 * 1024;

// A document as a word processor writes it: font and colour tables, then
// paragraphs mixing plain text, toggles, size and colour changes, Windows-1252
// escapes, Unicode escapes, tabs, line breaks, a field and a skipped picture.
QByteArray MakeDocument() {
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033"
        "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset0 Times New Roman;}"
        "{\\f2\\fmodern\\fcharset0 Courier New;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue255;}\r\n"
        "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1 \r\n";
    rtf.reserve(kTargetBytes + 4096);
    int n = 0;
    while (rtf.size() < kTargetBytes) {
        ++n;
        rtf += (n % 7 == 0) ? "\\pard\\qc" : (n % 11 == 0) ? "\\pard\\qr" : "\\pard";
        rtf +=
            "\\f0\\fs24 Paragraph " + QByteArray::number(n) +
            " has plain words, then \\b bold\\b0 , \\i italic\\i0 , \\ul underlined\\ulnone  and "
            "\\strike struck\\strike0  text; \\cf1 red\\cf0 , \\cf2 green\\cf0  and "
            "\\highlight3 marked\\highlight0  words. Caf\\'e9 cr\\'e8me br\\'fbl\\'e9e \\'96 "
            "\\'93quoted\\'94. \\f1\\fs28 Larger serif text\\f0\\fs24  with \\u937?mega, "
            "\\u1046?\\u1091?\\u1082? and \\u-10179?\\u-8704? symbols.\\tab Tabbed\\line "
            "next line {\\field{\\*\\fldinst HYPERLINK \"https://example.org/\"}"
            "{\\fldrslt link text}} and {\\f2 monospace \\{braces\\}}.";
        if (n % 50 == 0)
            rtf += "{\\pict\\pngblip\\picw16\\pich16 " + QByteArray(400, 'a') + "}";
        rtf += "\\par\r\n";
    }
    rtf += "}\r\n";
    return rtf;
}

const QByteArray& Document() {
    static const QByteArray doc = MakeDocument();
    return doc;
}

QString DocumentFile() {
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("bench.rtf"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(Document());
    }
    return path;
}

void BM_Read(benchmark::State& state) {
    const QByteArray& rtf = Document();
    for (auto _ : state) {
        QTextDocument doc;
        RtfReader::Read(rtf, doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Write(benchmark::State& state) {
    QTextDocument doc;
    RtfReader::Read(Document(), doc);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray out = RtfWriter::ToRtf(doc);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond)->UseRealTime();

double ChildCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void RunProgram(benchmark::State& state, const QString& exe, const QStringList& args) {
    if (exe.isEmpty() || !QFile::exists(exe)) {
        state.SkipWithError("program not found");
        return;
    }
    // The machine may be busy: the child's own CPU time is the fair figure.
    const double before = ChildCpuSeconds();
    for (auto _ : state) {
        QProcess p;
        p.setWorkingDirectory(QFileInfo(DocumentFile()).path());
        p.start(exe, args);
        p.waitForFinished(-1);
        benchmark::DoNotOptimize(p.readAllStandardOutput().size());
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            state.SkipWithError("program failed");
            return;
        }
    }
    state.counters["child_cpu_ms"] =
        benchmark::Counter((ChildCpuSeconds() - before) * 1000 / double(state.iterations()));
    state.SetBytesProcessed(state.iterations() * Document().size());
}

void BM_PvdocText(benchmark::State& state) {
    RunProgram(state, BuildPaths::App(u"pvdoc"), {QStringLiteral("text"), DocumentFile()});
}
BENCHMARK(BM_PvdocText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnrtfText(benchmark::State& state) {
    RunProgram(state, QStandardPaths::findExecutable(QStringLiteral("unrtf")),
               {QStringLiteral("--text"), QStringLiteral("--nopict"), DocumentFile()});
}
BENCHMARK(BM_UnrtfText)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks<QGuiApplication>(argc, argv);
}
