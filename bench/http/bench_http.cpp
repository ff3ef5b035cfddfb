// SPDX-License-Identifier: GPL-3.0-or-later
// Fetches a large body from a local server into a file: throughput, and the
// process's peak memory, which must stay flat whatever the body's size.

#include "platform/http/THttpCli.h"
#include "support/BenchMain.h"
#include "support/LocalServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using BenchSupport::BodyServer;
using BenchSupport::ResetPeak;
using BenchSupport::StatusKiB;

// Each iteration truncates the file, points the client at it and fetches the whole body; resetting
// the peak and reading the resident size are paused out of the time.
void BM_FetchIntoFile(benchmark::State& state) {
    const long long size = state.range(0);
    BodyServer server;
    server.SetBodySize(size);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pvURLFile.pvs"));
    THttpCli client;
    client.SetURL(QStringLiteral("http://127.0.0.1:%1/big.txt").arg(server.Port()));

    long long peak = 0;
    long long before = 0;
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        client.SetRcvdStream(&file);
        state.PauseTiming();
        ResetPeak();
        before = StatusKiB("VmRSS");
        state.ResumeTiming();
        client.Get();
        file.close();
        // The peak kept is the highest over all iterations.
        peak = std::max(peak, StatusKiB("VmHWM"));
        // A body short in the client's count or on disk ends the run with an error instead of a
        // throughput for less data.
        if (client.RcvdCount() != size || file.size() != size) {
            state.SkipWithError("short body");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["rss_before_MiB"] = static_cast<double>(before) / 1024.0;
    state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024.0;
    // Growth compares that highest peak with the resident size before the last fetch only, since
    // `before` is overwritten each iteration.
    state.counters["peak_growth_MiB"] = static_cast<double>(peak - before) / 1024.0;
}

// 5 << 20 is 5,242,880 bytes; comparing growth at 5 and 50 MiB shows whether memory stays flat as
// the body grows.
BENCHMARK(BM_FetchIntoFile)
    ->Arg(5LL << 20)
    ->Arg(50LL << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
