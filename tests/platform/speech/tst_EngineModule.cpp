// SPDX-License-Identifier: GPL-3.0-or-later
// The speech engine lives in a module the component loads from the program's
// folder the first time it needs the engine. Each case runs in a process of
// its own (this program, started again with "--probe"), since a process
// loads the module once.
#include "platform/base/Failure.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/speech/TTTS.h"
#include "support/BuildPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Whether the process has the engine library and the module mapped.
QString Mapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QByteArray text = maps.readAll();
    return QLatin1String(text.contains("libespeak-ng") ? "E" : "-") +
           QLatin1String(
               text.contains("parlavo-speech.so") || text.contains("parlavo-flite.so") ? "M" : "-");
}

// Builds a component the way the program does at start, then does `first`,
// then speaks; prints what was mapped and heard along the way.
int Probe(const QString& first) {
    int argc = 1;
    char name[] = "probe";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    TTTS tts;
    tts.SetOutput(TTTS::Output::SilentFast);
    tts.SetModeName(QStringLiteral("Mary"));
    tts.SetSpeed(170);
    tts.SetVolume(200);
    const QString versionBefore = TTTS::EngineVersion();
    const QString atStart = Mapped();
    bool refused = false;
    if (first == u"activate") {
        // Active as far as the settings go: the mode's range holds.
        tts.SetActive(true);
        tts.SetSpeed(160);
        try {
            tts.SetSpeed(5);
        } catch (const Failure&) {
            refused = true;
        }
    } else if (first == u"ensure") {
        tts.EnsureActive();
    } else if (first == u"ask") {
        tts.EnsureActive();
        if (!tts.Active())
            return 1;
    } else if (first == u"speak") {
        tts.EnsureActive();
        try {
            tts.Speak(QStringLiteral("Hello."));
        } catch (const Failure&) {
            // no engine: checked below
        }
    } else if (first == u"prepare") {
        TTTS::Prepare(TTTS::Output::SilentFast);
    } else if (first == u"why") {
        // What the user is told when Play finds no engine.
        tts.EnsureActive();
        try {
            tts.AudioReset();
        } catch (const Failure& failure) {
            std::printf("%s\n", qPrintable(failure.message()));
        }
        return 0;
    } else if (first == u"mode") {
        try {
            tts.SetModeName(QStringLiteral("Nobody"));
        } catch (const Failure&) {
            refused = true;
        }
    }
    const QString afterFirst = Mapped();
    tts.SetActive(false);
    tts.SetActive(true);
    QString speech = QStringLiteral("inactive");
    if (tts.Active()) {
        bool stopped = false;
        QObject::connect(&tts, &TTTS::OnAudioStopEvent, [&stopped] { stopped = true; });
        tts.Speak(QStringLiteral("One two three."));
        QDeadlineTimer deadline(10000);
        while (!stopped && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        speech = stopped ? QStringLiteral("spoke") : QStringLiteral("silent");
    } else {
        try {
            tts.Speak(QStringLiteral("One two three."));
        } catch (const Failure&) {
            speech = QStringLiteral("refused");
        }
    }
    std::printf("%s %s %s %s %s %s %s\n", qPrintable(atStart), qPrintable(afterFirst),
                refused ? "refused" : "-", qPrintable(speech), qPrintable(Mapped()),
                qPrintable(versionBefore), qPrintable(TTTS::EngineVersion()));
    return 0;
}

// Speaks into a WAV file twice, each time in a new activation; prints the
// notices raised, the file's sample rate and the words heard.
int NoticeProbe(const QString& wavPath) {
    int argc = 1;
    char name[] = "probe";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    TTTS tts;
    tts.SetOutput(TTTS::Output::WavFile);
    tts.SetWavFile(wavPath);
    tts.SetModeName(QStringLiteral("Mary"));
    QStringList notices;
    int words = 0;
    QObject::connect(&tts, &TTTS::OnNotice, [&notices](const QString& text) { notices << text; });
    QObject::connect(&tts, &TTTS::OnWordPositionEvent, [&words] { ++words; });
    for (int round = 0; round < 2; ++round) {
        tts.SetActive(true);
        bool stopped = false;
        const auto connection =
            QObject::connect(&tts, &TTTS::OnAudioStopEvent, [&stopped] { stopped = true; });
        tts.Speak(QStringLiteral("One two three."));
        QDeadlineTimer deadline(10000);
        while (!stopped && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QObject::disconnect(connection);
        tts.SetActive(false);
    }
    QCoreApplication::processEvents();
    QFile wav(wavPath);
    quint32 rate = 0;
    if (wav.open(QIODevice::ReadOnly) && wav.size() > 44)
        rate = qFromLittleEndian<quint32>(wav.read(28).constData() + 24);
    std::printf("%s|%u|%d\n", qPrintable(notices.join(u'/')), rate, words);
    return 0;
}

} // namespace

class TestEngineModule : public QObject {
    Q_OBJECT
private slots:
    void loadsOnFirstNeed_data();
    void loadsOnFirstNeed();
    void missingModuleLeavesSpeechInactive();
    void naturalVoicesMissingSpeakCompact();
    void unusableModuleSaysWhy_data();
    void unusableModuleSaysWhy();
    void engineStartsWithoutTheSoundServer();
};

QString
RunProbe(const QString& program, const QString& first, QString* standardError = nullptr,
         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(program, {QStringLiteral("--probe"), first});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return QStringLiteral("probe failed: ") +
               QString::fromLocal8Bit(probe.readAllStandardError());
    if (standardError)
        *standardError = QString::fromLocal8Bit(probe.readAllStandardError());
    return QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed();
}

void TestEngineModule::loadsOnFirstNeed_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("afterFirst"); // mapped after it
    QTest::addColumn<QString>("refused");    // whether the first step refused a value
    const auto row = [](const char* first, const char* afterFirst, const char* refused) {
        QTest::newRow(first) << QString::fromLatin1(first) << QString::fromLatin1(afterFirst)
                             << QString::fromLatin1(refused);
    };
    // Building the component, its settings, a valid mode name, the version
    // and activating it load nothing; what needs the engine loads it: the
    // first words, asking whether it could be activated, preparing it and a
    // mode name only the engine can refuse.
    row("nothing", "--", "-");
    row("activate", "--", "refused");
    row("ensure", "--", "-");
    row("ask", "EM", "-");
    row("speak", "EM", "-");
    row("prepare", "EM", "-");
    row("mode", "EM", "refused");
}

void TestEngineModule::loadsOnFirstNeed() {
    QFETCH(QString, first);
    QFETCH(QString, afterFirst);
    QFETCH(QString, refused);
    const QString version = QStringLiteral(PV_ESPEAK_VERSION);
    QCOMPARE(RunProbe(QCoreApplication::applicationFilePath(), first),
             QStringList({u"--"_s, afterFirst, refused, u"spoke"_s, u"EM"_s, version, version})
                 .join(u' '));
}

// Without the module beside the program, the component behaves as with an
// engine that cannot start: never active, nothing refused, nothing spoken.
void TestEngineModule::missingModuleLeavesSpeechInactive() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("probe"));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    const QString version = QStringLiteral(PV_ESPEAK_VERSION);
    for (const char* first : {"ensure", "mode", "prepare", "speak"}) {
        QCOMPARE(RunProbe(copy, QLatin1String(first)),
                 QStringList({u"--"_s, u"--"_s, u"-"_s, u"refused"_s, u"--"_s, version, version})
                     .join(u' '));
    }
}

// Without the natural-voice module, or with one that cannot be loaded (its
// library missing), the compact voices speak and the component says why,
// once.
void TestEngineModule::naturalVoicesMissingSpeakCompact() {
    const QString beside = QCoreApplication::applicationDirPath();
    const QString why = QStringLiteral(
        "The natural voices could not be loaded, so Parlavo speaks with its compact voices");
    const struct {
        const char* name;
        const char* natural; // what lies beside the program as the natural-voice module
        QString expected;
    } cases[] = {
        {"absent", nullptr, why + QStringLiteral("|22050|6")},
        {"unloadable", "not a shared object", why + QStringLiteral("|22050|6")},
        {"present", "", QStringLiteral("|16000|6")},
    };
    for (const auto& c : cases) {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString copy = folder.filePath(QStringLiteral("probe"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        QVERIFY(QFile::copy(beside + QStringLiteral("/parlavo-speech.so"),
                            folder.filePath(QStringLiteral("parlavo-speech.so"))));
        const QString natural = folder.filePath(QStringLiteral("parlavo-flite.so"));
        if (c.natural && !*c.natural) {
            QVERIFY(QFile::copy(beside + QStringLiteral("/parlavo-flite.so"), natural));
        } else if (c.natural) {
            QFile file(natural);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(c.natural);
        }
        QProcess probe;
        probe.start(copy, {QStringLiteral("--notice"), folder.filePath(QStringLiteral("out.wav"))});
        QVERIFY(probe.waitForFinished(60000));
        QCOMPARE(QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed(), c.expected);
    }
}

// A module missing, or left from another version of the program: the
// component's message goes on to say why speech is unavailable, and so does
// standard error.
void TestEngineModule::unusableModuleSaysWhy_data() {
    QTest::addColumn<QString>("module"); // copied beside the program as the speech module
    QTest::addColumn<QString>("reason"); // %1: the module's path, %2: its folder
    QTest::newRow("missing") << QString()
                             << "parlavo-speech.so is missing from %2. Reinstall Parlavo 2000.";
    QTest::newRow("an older version")
        << BuildPaths::Build(u"" PV_STALE_SPEECH_MODULE)
        << QStringLiteral("%1 is from another version of Parlavo 2000 (it serves version 0 of "
                          "parlavo.speech-engine, this program needs version %3). Reinstall "
                          "Parlavo 2000.")
               .replace(QStringLiteral("%3"), QString::number(SpeechEngine::kModuleVersion));
}

void TestEngineModule::unusableModuleSaysWhy() {
    QFETCH(QString, module);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("probe"));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    const QString path = folder.filePath(QStringLiteral("parlavo-speech.so"));
    if (!module.isEmpty())
        QVERIFY(QFile::copy(module, path));
    const QString why =
        QStringLiteral("Speech is unavailable: ") +
        reason.replace(QStringLiteral("%1"), path).replace(QStringLiteral("%2"), folder.path());
    QString said;
    QCOMPARE(RunProbe(copy, QStringLiteral("why"), &said),
             QStringLiteral("The Active property must be TRUE before the AudioReset method can "
                            "be called.\n") +
                 why);
    // The natural-voice module is looked for first, and is missing too.
    const QString natural = QStringLiteral("Parlavo 2000: The natural voices are unavailable: "
                                           "parlavo-flite.so is missing from %1. Reinstall "
                                           "Parlavo 2000.\n")
                                .arg(folder.path());
    QCOMPARE(said, natural + QStringLiteral("Parlavo 2000: ") + why + u'\n');
}

// The engine, loaded through the module, starts and speaks to a silent
// output without connecting to the sound server: its own sound device is
// never made (AudioDeviceStandIn.cpp).
void TestEngineModule::engineStartsWithoutTheSoundServer() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QLocalServer server;
    QVERIFY(server.listen(folder.filePath(QStringLiteral("native"))));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"),
                       QStringLiteral("unix:") + server.fullServerName());
    const QString version = QStringLiteral(PV_ESPEAK_VERSION);
    QCOMPARE(
        RunProbe(QCoreApplication::applicationFilePath(), QStringLiteral("prepare"), nullptr,
                 environment),
        QStringList({u"--"_s, u"EM"_s, u"-"_s, u"spoke"_s, u"EM"_s, version, version}).join(u' '));
    QVERIFY(!server.waitForNewConnection(0));
}

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--notice") == 0)
        return NoticeProbe(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--probe") == 0)
        return Probe(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestEngineModule test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_EngineModule.moc"
