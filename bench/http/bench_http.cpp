// SPDX-License-Identifier: GPL-3.0-or-later
// Fetches a large body from a local server into a file: throughput, and the
// process's peak memory, which must stay flat whatever the body's size.

#include "platform/http/THttpCli.h"
#include "support/BenchMain.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <fstream>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A plain server thread: answers every connection with a 200 and `size`
// bytes of body, then closes.
class BodyServer {
public:
    BodyServer() {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 4) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~BodyServer() {
        m_stop = true;
        shutdown(m_listener, SHUT_RDWR);
        close(m_listener);
        m_thread.join();
    }
    void SetBodySize(long long size) { m_size = size; }
    int Port() const { return m_port; }

private:
    void Serve() {
        std::vector<char> block(size_t{64} * 1024, 'p');
        while (!m_stop) {
            const int client = accept(m_listener, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            std::string request;
            char buffer[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = read(client, buffer, sizeof buffer);
                if (n <= 0) {
                    break;
                }
                request.append(buffer, static_cast<size_t>(n));
            }
            const std::string head = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
            bool ok = write(client, head.data(), head.size()) == static_cast<ssize_t>(head.size());
            for (long long left = m_size.load(); ok && left > 0;) {
                const size_t chunk = static_cast<size_t>(std::min<long long>(left, block.size()));
                const ssize_t n = write(client, block.data(), chunk);
                ok = n > 0;
                left -= n;
            }
            close(client);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<long long> m_size{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

long long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stoll(line.substr(key.size()));
        }
    }
    return -1;
}

// Starts a new peak-memory measurement (VmHWM restarts from the current RSS).
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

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
        peak = std::max(peak, StatusKiB("VmHWM"));
        if (client.RcvdCount() != size || file.size() != size) {
            state.SkipWithError("short body");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["rss_before_MiB"] = static_cast<double>(before) / 1024.0;
    state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["peak_growth_MiB"] = static_cast<double>(peak - before) / 1024.0;
}

BENCHMARK(BM_FetchIntoFile)
    ->Arg(5LL << 20)
    ->Arg(50LL << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
