// SPDX-License-Identifier: GPL-3.0-or-later
// A 20 MB document fetched from a server on 127.0.0.1 into a shown editor,
// the way the options panel's Test button fetches it, beside curl writing
// the same answer to a file, in alternating rounds:
//
//   fetch_progress [MEGABYTES] [ROUNDS] [text|rtf|html ...]
//
// For each kind of answer (a plain text, an RTF, an HTML page) and round:
// curl's wall time and CPU; the fetch's time to the first text of the
// document in the editor, to the last block of the body, to the fetch's
// return, to all of the document in the editor; the CPU of the program's threads (the server's
// thread left out); and the gaps between the ticks of a 10 ms timer on the
// window's thread from the start until all is in (worst and 95th
// percentile). Medians of the rounds. FETCH_STALLS=1 lists every gap over
// 50 ms. Run with QT_QPA_PLATFORM=offscreen.

#include "platform/richtext/DocumentFeed.h"
#include "support/FetchEditor.h"
#include "support/LocalServer.h"
#include "support/Prose.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double ProcessCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

struct Answer {
    QByteArray type;
    QByteArray body;
    QString firstWords; // the document's first words as the editor shows them
};

Answer MakeAnswer(const QString& kind, qsizetype bytes) {
    const QByteArray prose = TestSupport::Prose(bytes);
    if (kind == u"text")
        return {"text/plain", prose, QStringLiteral("The quick brown fox")};
    QByteArray body;
    body.reserve(bytes + bytes / 8);
    const QList<QByteArray> paragraphs = prose.split('\n');
    if (kind == u"rtf") {
        body = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
        for (qsizetype i = 0; i < paragraphs.size() && body.size() < bytes; ++i)
            body += (i % 5 == 0 ? "\\b Heading\\b0  " : "") + paragraphs[i] + "\\par\n";
        body += "}";
        return {"text/plain", body, QStringLiteral("Heading The quick")};
    }
    body = "<!DOCTYPE html><html><head><title>Long</title></head><body><nav><a "
           "href=/>Home</a></nav><article>\n";
    for (qsizetype i = 0; i < paragraphs.size() && body.size() < bytes; ++i)
        body += (i % 5 == 0 ? "<h2>Heading</h2>\n" : "") + ("<p>" + paragraphs[i] + "</p>\n");
    body += "</article></body></html>\n";
    return {"text/html", body, QStringLiteral("Heading")};
}

// The fetch into a shown editor.
struct Window : BenchSupport::FetchEditor {
    Window() : FetchEditor(800, 600) { window.show(); }
};

struct Figures {
    double wall = 0, cpu = 0;                                       // curl
    double first = -1, body = 0, transfer = 0, all = 0, ourCpu = 0; // the fetch
    double worst = 0, p95 = 0;                                      // gaps of the timer, ms
};

Figures Curl(const QString& curl, const QString& url, const QString& out) {
    const QByteArray program = curl.toLocal8Bit();
    const QByteArray target = url.toLatin1();
    const QByteArray file = out.toLocal8Bit();
    std::vector<char*> argv{const_cast<char*>(program.constData()),
                            const_cast<char*>("-s"),
                            const_cast<char*>("-o"),
                            const_cast<char*>(file.constData()),
                            const_cast<char*>(target.constData()),
                            nullptr};
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    Figures f;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return f;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    f.wall = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    f.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    return f;
}

Figures Fetch(Window& w, const BenchSupport::BodyServer& server, const Answer& answer) {
    QTextDocument& doc = *w.memo->document();
    w.memo->setPlainText(QStringLiteral("small"));
    QTest::qWait(200);
    Figures f;
    std::vector<double> gaps;
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        const qint64 now = clock.nsecsElapsed();
        gaps.push_back(static_cast<double>(now - last) / 1e6);
        if (qEnvironmentVariableIsSet("FETCH_STALLS") && now - last > 50'000'000)
            std::printf("  gap %.0f ms at %.0f ms\n", static_cast<double>(now - last) / 1e6,
                        static_cast<double>(now) / 1e6);
        last = now;
        // The window's thread is free again: what the document holds can
        // be painted.
        if (f.first < 0 && doc.firstBlock().text().startsWith(answer.firstWords))
            f.first = static_cast<double>(now) / 1e9;
    });
    QMetaObject::Connection blocks =
        QObject::connect(&w.fetch.HttpCli1(), &WebClient::OnDocData, &tick,
                         [&] { f.body = static_cast<double>(clock.nsecsElapsed()) / 1e9; });
    const double cpu = ProcessCpu();
    const double serverCpu = server.Cpu();
    clock.start();
    tick.start();
    w.fetch.FetchWebDocument(WebFetch::Variant::Test);
    f.transfer = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    while (DocumentFeed::Running(doc))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    f.all = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    // One tick more: the gap since the last one counts too.
    for (const size_t ticks = gaps.size(); gaps.size() == ticks;)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    tick.stop();
    QObject::disconnect(blocks);
    f.ourCpu = ProcessCpu() - cpu - (server.Cpu() - serverCpu);
    std::sort(gaps.begin(), gaps.end());
    if (!gaps.empty()) {
        f.worst = gaps.back();
        f.p95 = gaps[static_cast<size_t>(0.95 * static_cast<double>(gaps.size() - 1))];
    }
    if (doc.characterCount() < answer.body.size() / 4)
        std::printf("  the document did not arrive: %s\n",
                    qPrintable(w.memo->toPlainText().left(200)));
    return f;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Load() {
    double load = 0;
    getloadavg(&load, 1);
    return load;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype megabytes = args.size() > 1 ? args[1].toLongLong() : 20;
    const int rounds = args.size() > 2 ? args[2].toInt() : 3;
    QStringList kinds = args.mid(3);
    if (kinds.isEmpty())
        kinds = {QStringLiteral("text"), QStringLiteral("rtf"), QStringLiteral("html")};
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        std::fprintf(stderr, "curl is needed\n");
        return 1;
    }

    BenchSupport::BodyServer server;
    Window w;
    const QString url = QStringLiteral("http://127.0.0.1:%1/doc").arg(server.Port());
    w.options.url = url;
    std::printf("%lld MB, %d rounds, load %.1f at the start\n", static_cast<long long>(megabytes),
                rounds, Load());
    for (const QString& kind : kinds) {
        const Answer answer = MakeAnswer(kind, megabytes << 20);
        server.SetType(answer.type);
        server.SetBody(answer.body);
        std::map<std::string, std::vector<double>> figures;
        for (int round = 0; round < rounds; ++round) {
            const Figures c = Curl(curl, url, w.folder.filePath(QStringLiteral("curl.out")));
            const Figures p = Fetch(w, server, answer);
            std::printf("  %s round %d: curl %.3f s; first %.3f s, body %.3f s, returned %.3f s, "
                        "all %.3f s, CPU %.2f s, gaps worst %.0f ms p95 %.0f ms, load %.1f\n",
                        qPrintable(kind), round + 1, c.wall, p.first, p.body, p.transfer, p.all,
                        p.ourCpu, p.worst, p.p95, Load());
            figures["curl"].push_back(c.wall);
            figures["curl_cpu"].push_back(c.cpu);
            figures["first"].push_back(p.first);
            figures["body"].push_back(p.body);
            figures["transfer"].push_back(p.transfer);
            figures["all"].push_back(p.all);
            figures["cpu"].push_back(p.ourCpu);
            figures["worst"].push_back(p.worst);
            figures["p95"].push_back(p.p95);
        }
        std::printf("%s (%.1f MB): curl %.3f s (CPU %.2f s) | first text %.3f s, body %.3f s, "
                    "returned %.3f s, all in %.3f s (%.1fx curl), CPU %.2f s | gaps worst %.0f ms, "
                    "p95 %.0f ms\n",
                    qPrintable(kind), static_cast<double>(answer.body.size()) / (1 << 20),
                    Median(figures["curl"]), Median(figures["curl_cpu"]), Median(figures["first"]),
                    Median(figures["body"]), Median(figures["transfer"]), Median(figures["all"]),
                    Median(figures["all"]) / Median(figures["curl"]), Median(figures["cpu"]),
                    Median(figures["worst"]), Median(figures["p95"]));
        std::fflush(stdout);
    }
    std::printf("load %.1f at the end\n", Load());
    return 0;
}
