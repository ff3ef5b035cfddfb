// SPDX-License-Identifier: GPL-3.0-or-later
// The modules beside the program are loaded through their table: each built
// module hands out its interface to the program, and a file that is missing,
// damaged, from another build or another program is refused with a message
// in plain words, on standard error too, and nothing of it is called.
#include "documents/PrintJob.h"
#include "platform/base/ProgramModule.h"
#include "platform/http/web/HttpClient.h"
#include "platform/speech/SpeechEngine.h"
#include "support/BuildPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// The interface the probe modules are measured against.
struct Probe {
    // A module must serve both: the stale probe serves version 0 of this interface and the
    // stranger another interface, as the expected messages show.
    static constexpr char kModuleInterface[] = "parlavo.probe";
    static constexpr std::uint32_t kModuleVersion = 1;
};

// The first words of every refusal message the tests expect, followed by a colon.
const QString kUnavailable = QStringLiteral("Probing is unavailable");

// What a call wrote to standard error.
template <class Call> QString StandardErrorOf(Call&& call) {
    // Standard error is captured by pointing descriptor 2 at a temporary file for the length of
    // the call.
    QTemporaryFile capture;
    // Without a file the call is not made, and the returned text matches no expected output, so
    // the comparison fails.
    if (!capture.open())
        return QStringLiteral("(no capture)");
    // Flushed first so that output buffered before the call does not land in the capture.
    std::fflush(stderr);
    // The real standard error is kept in a duplicate to put back afterwards.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(capture.handle(), STDERR_FILENO);
    call();
    // Flushed again so the call's buffered output reaches the file before descriptor 2 is
    // restored.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // Reading starts again from the beginning of what the call wrote.
    capture.seek(0);
    return QString::fromLocal8Bit(capture.readAll());
}

// Resolves a module name through ProgramModule::PathOf, as the program does.
QString InTests(const QString& name) {
    return ProgramModule::PathOf(name);
}

} // namespace

// Loads real and probe modules through ProgramModule and checks each refusal message, both as
// returned and as written to standard error.
class TestModuleContract : public QObject {
    Q_OBJECT

private slots:
    // The modules as built, loaded the way the program loads them.
    void builtModulesServeTheirInterfaces() {
        QString message;
        // Each Load is given the module's file, the words that open a refusal and where to put the
        // message; a null result is a refusal.
        SpeechEngine* engine = ProgramModule::Load<SpeechEngine>(
            InTests(QStringLiteral("parlavo-speech.so")), kUnavailable, &message);
        QVERIFY2(engine, qPrintable(message));
        // The engine reports the eSpeak version the build was made with.
        QCOMPARE(engine->Version(), QStringLiteral(PV_ESPEAK_VERSION));

        const std::unique_ptr<HttpClient> client(ProgramModule::Load<HttpClient>(
            InTests(QStringLiteral("parlavo-http.so")), kUnavailable, &message));
        QVERIFY2(client, qPrintable(message));
        // An address on the local machine is set, but no request is started: the client is idle
        // and has no status yet.
        client->SetURL(QStringLiteral("http://127.0.0.1:9/"));
        QVERIFY(!client->Busy());
        QCOMPARE(client->StatusCode(), 0);

        QVERIFY2(ProgramModule::Load<PrintService>(InTests(QStringLiteral("parlavo-print.so")),
                                                   kUnavailable, &message),
                 qPrintable(message));
        // Three successful loads leave the message empty.
        QVERIFY(message.isEmpty());
    }

    void refusedFilesSayWhy_data() {
        QTest::addColumn<QByteArray>("content"); // written to the module's place
        QTest::addColumn<QString>("copyOf");     // else a copy of this module
        QTest::addColumn<QString>("reason");     // after "<path> "
        // A null content and no copy write nothing, so the file is absent; %1 stands for the
        // folder that was searched.
        QTest::newRow("missing") << QByteArray() << QString()
                                 << "is missing from %1. Reinstall Parlavo 2000.";
        // An empty but not null content creates a file of no bytes.
        QTest::newRow("empty") << QByteArray("") << QString()
                               << "is damaged or is not a module of this program. Reinstall "
                                  "Parlavo 2000.";
        // Bytes that begin like a shared object file yet are no library.
        QTest::newRow("garbage") << QByteArray("\x7f"
                                               "ELF garbage, not a module",
                                               25)
                                 << QString()
                                 << "is damaged or is not a module of this program. Reinstall "
                                    "Parlavo 2000.";
        // u"" before the build macro makes the joined literal UTF-16; the plain probe module is a
        // library with no contract table.
        QTest::newRow("a module without the table")
            << QByteArray() << BuildPaths::Build(u"" PV_PROBE_PLAIN)
            << "is not a module of this version of Parlavo 2000. Reinstall Parlavo 2000.";
        QTest::newRow("an older version")
            << QByteArray() << BuildPaths::Build(u"" PV_CONTRACT_STALE)
            << "is from another version of Parlavo 2000 (it serves version 0 of parlavo.probe, "
               "this program needs version 1). Reinstall Parlavo 2000.";
        QTest::newRow("another interface")
            << QByteArray() << BuildPaths::Build(u"" PV_CONTRACT_STRANGER)
            << "is not the module it should be (it serves another.program, not parlavo.probe). "
               "Reinstall Parlavo 2000.";
    }
    void refusedFilesSayWhy() {
        QFETCH(QByteArray, content);
        QFETCH(QString, copyOf);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("parlavo-probe.so"));
        if (!copyOf.isEmpty()) {
            QVERIFY(QFile::copy(copyOf, path));
        } else if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
        }

        QString message;
        const QString said = StandardErrorOf(
            [&] { QVERIFY(!ProgramModule::Load<Probe>(path, kUnavailable, &message)); });
        // A missing file is named by its file name alone, its folder being in the reason; every
        // other refusal names the full path.
        const QString subject = reason.startsWith(QStringLiteral("is missing"))
                                    ? QStringLiteral("parlavo-probe.so")
                                    : path;
        // For the empty row this gives: Probing is unavailable: <folder>/parlavo-probe.so is
        // damaged or is not a module of this program. Reinstall Parlavo 2000.
        const QString expected = kUnavailable + QStringLiteral(": ") + subject + u' ' +
                                 QString(reason).replace(QStringLiteral("%1"), folder.path());
        QCOMPARE(message, expected);
        // Standard error gets the same message with the program's name in front and a line end
        // after it.
        QCOMPARE(said, QStringLiteral("Parlavo 2000: ") + expected + u'\n');
    }

    // A library the module needs is named, and so is its package when known.
    void missingLibraryIsNamed() {
        QString message;
        // The probe built with the current contract loads, so the needy one's refusal comes from
        // its missing dependency alone.
        QVERIFY(ProgramModule::Load<Probe>(BuildPaths::Build(u"" PV_CONTRACT_CURRENT), kUnavailable,
                                           &message));
        QVERIFY(!ProgramModule::Load<Probe>(BuildPaths::Build(u"" PV_CONTRACT_NEEDY), kUnavailable,
                                            &message));
        // The message names the library, not the module's path.
        QCOMPARE(message, kUnavailable + QStringLiteral(": libpv_probe_dependency.so could not "
                                                        "be loaded. Install the package that "
                                                        "provides it, or reinstall Parlavo 2000."));
    }

    // The loader's own words, as glibc writes them, in plain words.
    void loaderWordsMadePlain_data() {
        QTest::addColumn<QString>("loaderError");
        QTest::addColumn<QString>("plain");
        const QString module = QStringLiteral("/opt/p/parlavo-speech.so");
        // Each missing library maps to the package named in its row; the loader's text after the
        // library name is dropped.
        QTest::newRow("the engine library")
            << "libespeak-ng.so.1: cannot open shared object file: No such file or directory"
            << "libespeak-ng.so.1 could not be loaded. Install the espeak-ng package.";
        QTest::newRow("the sound library")
            << "libpulse.so.0: cannot open shared object file: No such file or directory"
            << "libpulse.so.0 could not be loaded. Install the libpulse0 package.";
        QTest::newRow("Qt Network")
            << "libQt6Network.so.6: cannot open shared object file: No such file or directory"
            << "libQt6Network.so.6 could not be loaded. Install the libqt6network6 package.";
        // The documents' libraries, the natural voices', the sound files' and
        // the language detection's; Poppler's package is named by its version.
        QTest::newRow("Poppler")
            << "libpoppler.so.126: cannot open shared object file: No such file or directory"
            << "libpoppler.so.126 could not be loaded. Install the libpoppler126 package.";
        // The number after .so is carried into the package's name: libpoppler.so.134 gives
        // libpoppler134.
        QTest::newRow("Poppler, another version")
            << "libpoppler.so.134: cannot open shared object file: No such file or directory"
            << "libpoppler.so.134 could not be loaded. Install the libpoppler134 package.";
        QTest::newRow("libzip")
            << "libzip.so.4: cannot open shared object file: No such file or directory"
            << "libzip.so.4 could not be loaded. Install the libzip4 package.";
        QTest::newRow("libxml2")
            << "libxml2.so.2: cannot open shared object file: No such file or directory"
            << "libxml2.so.2 could not be loaded. Install the libxml2 package.";
        QTest::newRow("Flite's voice")
            << "libflite_cmu_us_slt.so.1: cannot open shared object file: No such file or "
               "directory"
            << "libflite_cmu_us_slt.so.1 could not be loaded. Install the libflite1 package.";
        QTest::newRow("libsndfile")
            << "libsndfile.so.1: cannot open shared object file: No such file or directory"
            << "libsndfile.so.1 could not be loaded. Install the libsndfile1 package.";
        QTest::newRow("libsamplerate")
            << "libsamplerate.so.0: cannot open shared object file: No such file or directory"
            << "libsamplerate.so.0 could not be loaded. Install the libsamplerate0 package.";
        QTest::newRow("libexttextcat")
            << "libexttextcat-2.0.so.0: cannot open shared object file: No such file or "
               "directory"
            << "libexttextcat-2.0.so.0 could not be loaded. Install the libexttextcat-2.0-0 "
               "package.";
        // When the module's own file cannot be read, its full path stays and the loader's reason
        // goes in parentheses.
        QTest::newRow("the module unreadable")
            << QString(module +
                       QStringLiteral(": cannot open shared object file: Permission denied"))
            << QString(module +
                       QStringLiteral(
                           " could not be read (Permission denied). Reinstall Parlavo 2000."));
        // An undefined symbol names the module by its file name only and keeps the loader's words
        // from undefined symbol on.
        QTest::newRow("a newer library needed")
            << QString(module + QStringLiteral(": undefined symbol: espeak_ng_Something"))
            << "parlavo-speech.so does not fit the libraries installed (undefined symbol: "
               "espeak_ng_Something). Reinstall Parlavo 2000.";
    }
    void loaderWordsMadePlain() {
        QFETCH(QString, loaderError);
        QFETCH(QString, plain);
        // PlainReason takes the module's path and the loader's text and returns the message alone,
        // without the opening words that Load puts in front.
        QCOMPARE(
            ProgramModule::PlainReason(QStringLiteral("/opt/p/parlavo-speech.so"), loaderError),
            plain);
    }
};

QTEST_GUILESS_MAIN(TestModuleContract)
#include "tst_module_contract.moc"
