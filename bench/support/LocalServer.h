// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the fetch benchmarks share: a plain HTTP server on 127.0.0.1 in a
// thread of its own, and the process's memory figures.

#include <QByteArray>
#include <arpa/inet.h>
#include <atomic>
#include <ctime>
#include <fstream>
#include <netinet/in.h>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace BenchSupport {

// Answers every connection with a 200, the Content-Type and a body, then
// closes: the bytes given to SetBody, or SetBodySize bytes of filler made
// block by block (so a body of gigabytes costs the server no memory). Its
// thread's CPU time is kept, to be told apart from the client's.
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
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
        pthread_getcpuclockid(m_thread.native_handle(), &m_clock);
    }
    ~BodyServer() {
        m_stop = true;
        shutdown(m_listener, SHUT_RDWR);
        close(m_listener);
        m_thread.join();
    }
    BodyServer(const BodyServer&) = delete;
    BodyServer& operator=(const BodyServer&) = delete;

    // Set before the first request: the server thread reads them unlocked.
    void SetBody(QByteArray body) { m_body = std::move(body); }
    void SetBodySize(long long size) { m_size = size; }
    void SetType(QByteArray type) { m_type = std::move(type); }
    int Port() const { return m_port; }
    // The server thread's CPU time, in seconds.
    double Cpu() const {
        timespec t{};
        clock_gettime(m_clock, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    }

private:
    void Serve() {
        const std::vector<char> filler(size_t{64} * 1024, 'p');
        while (!m_stop) {
            const int client = accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            std::string request;
            char buffer[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = read(client, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(n));
            }
            const QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: " + m_type + "\r\n\r\n";
            bool ok = write(client, head.data(), static_cast<size_t>(head.size())) == head.size();
            const bool filled = m_body.isEmpty();
            const long long total = filled ? m_size.load() : m_body.size();
            for (long long sent = 0; ok && sent < total;) {
                const size_t chunk =
                    static_cast<size_t>(std::min<long long>(total - sent, 64 * 1024));
                const char* data = filled ? filler.data() : m_body.constData() + sent;
                const ssize_t n = write(client, data, chunk);
                ok = n > 0;
                sent += n;
            }
            close(client);
        }
    }

    QByteArray m_body;
    QByteArray m_type = "text/plain";
    clockid_t m_clock{};
    int m_listener = -1;
    int m_port = 0;
    std::atomic<long long> m_size{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), -1 when missing.
inline long long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(key.size()));
    return -1;
}

// Starts a new peak-memory measurement (VmHWM restarts from the current RSS).
inline void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace BenchSupport
