// SPDX-License-Identifier: GPL-3.0-or-later
// One settings write: a key of a 200-line pv.ini changed and the whole file
// stored durably (written beside, flushed to the disk, renamed, folder
// flushed). The file lives in the temporary folder ($TMPDIR), so point
// TMPDIR at the disk to be measured.

#include "settings/KrIni.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QByteArray TwoHundredLines() {
    QByteArray text;
    int lines = 0;
    for (int section = 0; lines < 200; ++section) {
        text += "[Section" + QByteArray::number(section) + "]\r\n";
        ++lines;
        for (int key = 0; key < 19 && lines < 200; ++key, ++lines)
            text += "Key" + QByteArray::number(key) + "=" + QByteArray::number(key * 37) + "\r\n";
    }
    return text;
}

void BM_WriteKeyDurably(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pv.ini"));
    QFile file(path);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(TwoHundredLines()) < 0) {
        state.SkipWithError("cannot prepare pv.ini");
        return;
    }
    file.close();

    KrIni ini(path);
    int value = 0;
    for (auto _ : state)
        ini.WriteInteger(QStringLiteral("Section5"), QStringLiteral("Key7"), ++value);
    state.counters["file_bytes"] = static_cast<double>(QFile(path).size());
}
BENCHMARK(BM_WriteKeyDurably)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
