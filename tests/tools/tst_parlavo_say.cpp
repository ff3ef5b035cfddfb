// SPDX-License-Identifier: GPL-3.0-or-later
// parlavo-say from outside: what it makes of its input and where its sound
// goes when the destination cannot take it.

#include "support/BuildPaths.h"
#include "support/PrivateSoundServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int status = -1;
    QString error;
    QString all; // the whole of standard error
};

// Runs parlavo-say; `fileLimit` bytes, when set, is the most any file it
// writes may grow to, as on a disk that fills up. `environment` adds to the
// test's own.
Run Say(const QStringList& arguments, const QByteArray& input, qint64 fileLimit = -1,
        const QStringList& environment = {}) {
    QProcess p;
    // The macro is a string literal joined onto u"" so that it becomes a UTF-16 literal, the form
    // BuildPaths::App takes.
    p.setProgram(BuildPaths::App(u"" PV_PARLAVO_SAY));
    // The given entries are appended after the test's own environment, so a test can add variables
    // such as PULSE_SERVER or LD_DEBUG without rebuilding the rest.
    p.setEnvironment(QProcess::systemEnvironment() + environment);
    p.setArguments(arguments);
    if (fileLimit >= 0) {
        // This runs in the child between fork and exec. SIGXFSZ is ignored there, so a write past
        // the limit fails with EFBIG instead of killing the tool. Soft and hard limits are both
        // set, so the tool cannot raise the soft one back.
        p.setChildProcessModifier([fileLimit] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{rlim_t(fileLimit), rlim_t(fileLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    p.start();
    // All input is written before the write channel closes, so the tool sees its end of input and
    // can finish; otherwise it would wait on standard input.
    p.write(input);
    p.closeWriteChannel();
    // On timeout the default Run comes back: status -1 and empty strings.
    if (!p.waitForFinished(60000))
        return {};
    // Libraries below the tool may print lines of their own first.
    const QStringList lines =
        QString::fromLocal8Bit(p.readAllStandardError()).trimmed().split(u'\n');
    // An empty standard error trims and splits to one empty line, so the error comes back empty. A
    // crash gives status -1 whatever the exit code.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, lines.last(),
            lines.join(u'\n')};
}

// This assumes the canonical 44-byte header, whose data chunk size sits at offset 40. For example,
// 32000 bytes of samples make a 32044-byte file whose field reads 32000. A header with no samples
// after it is not counted as whole.
bool IsWholeWav(const QByteArray& bytes) {
    return bytes.size() > 44 && bytes.startsWith("RIFF") &&
           qFromLittleEndian<quint32>(bytes.constData() + 40) + 44 == quint32(bytes.size());
}

} // namespace

// Each private slot is a test case; a slot ending in _data supplies the rows that its namesake
// fetches with QFETCH.
class TestParlavoSay : public QObject {
    Q_OBJECT

private slots:
    void wavDestinations_data();
    void wavDestinations();
    void inputLargerThanADocumentIsRefused();
    void wavFileNeedsNoSoundServer();
    void soundServerLostMidReading_data();
    void soundServerLostMidReading();
    void soundServerThatNeverAnswers();
    void soundFileDestinations_data();
    void soundFileDestinations();
    void progressOnlyOnATerminal();
    void enginesListedAndChosen();
    void loadsOnlyTheVoiceItSpeaksWith_data();
    void loadsOnlyTheVoiceItSpeaksWith();
};

// A %1 in an expected error stands for the temporary folder and is filled in by the test.
void TestParlavoSay::wavDestinations_data() {
    QTest::addColumn<QString>("target"); // relative names lie in a fresh folder
    QTest::addColumn<qint64>("fileLimit");
    QTest::addColumn<QString>("error");    // empty: success
    QTest::addColumn<bool>("readOnlyOld"); // a read-only file is there already

    QTest::newRow("file") << "out.wav" << qint64(-1) << "" << false;
    // The 20000-byte limit lets the file be created but stops the sound before it is written
    // whole.
    QTest::newRow("full disk") << "out.wav" << qint64(20000)
                               << "Cannot create file %1/out.wav: the sound could not be "
                                  "written whole (is the disk full?)"
                               << false;
    QTest::newRow("read-only file")
        << "out.wav" << qint64(-1) << "Cannot create file %1/out.wav" << true;
    // An absolute target stays as it is under absoluteFilePath, so the device paths are used
    // directly and skip the leftover checks below.
    QTest::newRow("device that takes everything") << "/dev/null" << qint64(-1) << "" << false;
    QTest::newRow("device that is full")
        << "/dev/full" << qint64(-1) << "cannot write /dev/full: No space left on device" << false;
}

// The sound reaches its destination whole, or the tool says why and fails,
// leaving nothing half-written under the given name.
void TestParlavoSay::wavDestinations() {
    QFETCH(QString, target);
    QFETCH(qint64, fileLimit);
    QFETCH(QString, error);
    QFETCH(bool, readOnlyOld);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).absoluteFilePath(target);
    if (readOnlyOld) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        QVERIFY(old.setPermissions(QFile::ReadOwner));
    }

    const Run run = Say({QStringLiteral("--wav"), path}, "Hello there, this is a test.", fileLimit);

    // A row with an error expects that exact last line, prefixed with the tool's name; a row with
    // none expects an empty last line.
    QCOMPARE(run.error, error.isEmpty()
                            ? QString()
                            : QString(QStringLiteral("parlavo-say: ") + error.arg(dir.path())));
    QCOMPARE(run.status, error.isEmpty() ? 0 : 1);
    // Only destinations inside the temporary folder are checked for what they hold and for
    // leftovers.
    if (path.startsWith(dir.path())) {
        QFile file(path);
        if (error.isEmpty())
            QVERIFY(file.open(QIODevice::ReadOnly) && IsWholeWav(file.readAll()));
        else if (readOnlyOld)
            QVERIFY(file.open(QIODevice::ReadOnly) && file.readAll() == "old");
        else
            QVERIFY(!file.exists());
        // Nothing is left beside it: the sound was made there first.
        const QStringList kept = error.isEmpty() || readOnlyOld
                                     ? QStringList{QFileInfo(path).fileName()}
                                     : QStringList();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), kept);
    }
}

void TestParlavoSay::inputLargerThanADocumentIsRefused() {
    // /dev/zero is given as the input file and never ends, so the size cap has to stop the read;
    // the empty standard input is not used.
    const Run run = Say(
        {QStringLiteral("--wav"), QStringLiteral("/dev/null"), QStringLiteral("/dev/zero")}, {});
    QCOMPARE(run.status, 2);
    QCOMPARE(run.error, QStringLiteral("parlavo-say: cannot read /dev/zero: larger than 256 MiB"));
}

// Writing a WAV file leaves the sound server alone: a server that takes
// connections but never answers sees none, and the tool does not wait for it.
void TestParlavoSay::wavFileNeedsNoSoundServer() {
    QTemporaryDir dir;
    const QByteArray socketPath = QFile::encodeName(dir.filePath(QStringLiteral("native")));
    // The socket is non-blocking, so the accept below returns at once when no client is queued
    // instead of hanging the test.
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    QVERIFY(server >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()) + 1);
    QVERIFY(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    QVERIFY(::listen(server, 8) == 0);

    const QString wav = dir.filePath(QStringLiteral("out.wav"));
    const Run run =
        Say({QStringLiteral("--wav"), wav}, "Nobody needs to hear this.", -1,
            {QString(QStringLiteral("PULSE_SERVER=unix:") + QFile::decodeName(socketPath))});

    QCOMPARE(run.status, 0);
    // Any connection the tool made waits in the listen backlog even after the tool has exited, so
    // one accept after the run finds it.
    const int peer = ::accept(server, nullptr, nullptr);
    const bool connected = peer >= 0;
    if (connected)
        ::close(peer);
    ::close(server);
    QVERIFY(!connected);
    QFile file(wav);
    QVERIFY(file.open(QIODevice::ReadOnly) && IsWholeWav(file.readAll()));
}

void TestParlavoSay::soundServerLostMidReading_data() {
    QTest::addColumn<QString>("how");
    // One row per way of breaking the server, tagged by its name.
    for (const QString& how : TestSupport::PrivateSoundServer::Breaks())
        QTest::newRow(qPrintable(how)) << how;
}

// Reading aloud, the tool ends with the reason and status 1 when the sound
// server goes away, instead of waiting for it for ever.
void TestParlavoSay::soundServerLostMidReading() {
    QFETCH(QString, how);
    if (!TestSupport::PrivateSoundServer::Installed())
        QSKIP("PulseAudio is not installed");
    TestSupport::PrivateSoundServer server;
    QVERIFY(server.Start());
    QProcess say;
    say.setProcessEnvironment(server.Environment());
    // "-" makes the tool read standard input; with --words it prints a line on standard output for
    // each word as it is spoken.
    say.start(BuildPaths::App(u"" PV_PARLAVO_SAY),
              {QStringLiteral("--words"), QStringLiteral("-")});
    QStringList words;
    // Forty sentences keep the reading going long after the break, so ending early can only come
    // from the tool noticing the loss.
    for (int i = 0; i < 40; ++i)
        words << QStringLiteral("Reading on and on until the server goes away.");
    say.write(words.join(u' ').toUtf8());
    say.closeWriteChannel();
    QByteArray heard;
    // Waiting for three printed lines makes sure the sound is flowing before the server is broken.
    QVERIFY(QTest::qWaitFor(
        [&] {
            say.waitForReadyRead(50);
            heard += say.readAllStandardOutput();
            return heard.count('\n') >= 3;
        },
        30000));

    QVERIFY(server.Break(how));
    QElapsedTimer clock;
    clock.start();
    // The elapsed time is logged for every row, so a slow detection shows up even when it stays
    // within the 20 s bound.
    const bool ended = say.waitForFinished(20000);
    qInfo("%s: parlavo-say ended %lld ms after the server was %s", QTest::currentDataTag(),
          qint64(clock.elapsed()), qPrintable(how));
    // The tool is killed before failing, so no reader outlives the test.
    if (!ended) {
        say.kill();
        say.waitForFinished();
        QFAIL("parlavo-say went on waiting for the sound server");
    }
    QCOMPARE(say.exitStatus(), QProcess::NormalExit);
    QCOMPARE(say.exitCode(), 1);
    const QStringList errors =
        QString::fromLocal8Bit(say.readAllStandardError()).trimmed().split(u'\n');
    QCOMPARE(errors.last(), QStringLiteral("parlavo-say: The sound server went away"));
}

// A server that takes the connection and never answers gets the tool's
// reason, not a wait.
void TestParlavoSay::soundServerThatNeverAnswers() {
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("native"));
    // Mute binds and listens but never accepts; PULSE_SERVER below points the tool at it. With no
    // arguments the tool reads aloud rather than writing a file.
    const TestSupport::PrivateSoundServer::Mute mute(socket);
    QVERIFY(mute.Listening());
    const Run run =
        Say({}, "Nobody hears this.", -1, {QString(QStringLiteral("PULSE_SERVER=unix:") + socket)});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.error, QStringLiteral("parlavo-say: The sound server does not answer"));
}

void TestParlavoSay::soundFileDestinations_data() {
    // Every %1 in the arguments and the expected error is replaced with the temporary folder.
    QTest::addColumn<QStringList>("arguments"); // %1: a fresh folder
    QTest::addColumn<qint64>("fileLimit");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error"); // a line of standard error, empty: none
    // Expected names are given in the name order of entryList's default sorting, so "walk.lrc"
    // precedes "walk.mp3".
    QTest::addColumn<QStringList>("files");

    const QString out = QStringLiteral("--out");
    const QString subs = QStringLiteral("--subtitles");
    QTest::newRow("ogg with srt") << QStringList{out, u"%1/walk.ogg"_s, subs, u"srt"_s}
                                  << qint64(-1) << 0 << ""
                                  << QStringList{u"walk.ogg"_s, u"walk.srt"_s};
    QTest::newRow("mp3 with lrc") << QStringList{out, u"%1/walk.mp3"_s, subs, u"lrc"_s}
                                  << qint64(-1) << 0 << ""
                                  << QStringList{u"walk.lrc"_s, u"walk.mp3"_s};
    QTest::newRow("unknown kind") << QStringList{out, u"%1/walk.aac"_s} << qint64(-1) << 2
                                  << "parlavo-say: Cannot save \"walk.aac\" as audio"
                                  << QStringList{};
    // A 12000-byte limit with the eight-fold text (see below) lets the FLAC file outgrow the limit
    // partway through.
    QTest::newRow("full disk") << QStringList{out, u"%1/walk.flac"_s, subs, u"vtt"_s}
                               << qint64(12000) << 1
                               << "parlavo-say: Cannot create file %1/walk.flac: the sound"
                               << QStringList{};
    QTest::newRow("wav and out") << QStringList{u"--wav"_s, u"%1/a.wav"_s, out, u"%1/walk.ogg"_s}
                                 << qint64(-1) << 2
                                 << "parlavo-say: --wav and --out cannot be used together"
                                 << QStringList{};
    QTest::newRow("subtitles alone") << QStringList{subs, u"srt"_s} << qint64(-1) << 2
                                     << "parlavo-say: --subtitles needs --out" << QStringList{};
    QTest::newRow("unknown subtitles")
        << QStringList{out, u"%1/walk.ogg"_s, subs, u"ass"_s} << qint64(-1) << 2
        << "parlavo-say: --subtitles takes srt, vtt or lrc" << QStringList{};
}

// The sound file and its subtitles appear whole under their names, or the
// tool says why and leaves nothing.
void TestParlavoSay::soundFileDestinations() {
    QFETCH(QStringList, arguments);
    QFETCH(qint64, fileLimit);
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(QStringList, files);
    QTemporaryDir dir;
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("%1"), dir.path());
    // With a limit, the text is repeated eight times so the output surely passes it; otherwise the
    // two sentences once.
    const QByteArray text = QByteArray("The walk begins at the gate. It ends by the river. ")
                                .repeated(fileLimit >= 0 ? 8 : 1);
    const Run run = Say(arguments, text, fileLimit);
    QCOMPARE(run.status, status);
    // Other libraries may print lines too, so an expected error may be any line of standard error,
    // matched as a prefix at the start of a line. With no error expected, only the last line is
    // checked for the tool's own prefix.
    if (error.isEmpty())
        QVERIFY2(!run.error.startsWith(u"parlavo-say:"), qPrintable(run.error));
    else
        QVERIFY2(
            run.all.contains(u'\n' + QString(error).replace(QStringLiteral("%1"), dir.path())) ||
                run.all.startsWith(QString(error).replace(QStringLiteral("%1"), dir.path())),
            qPrintable(run.all));
    // This runs before any decoding, so the x.wav that lame writes never counts among the files.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), files);
    for (const QString& name : files) {
        // Another reader takes the sound; the subtitles hold both sentences.
        const QString path = dir.filePath(name);
        // Ogg must decode in soxi to a duration over 2 seconds. MP3 must decode in lame. Any other
        // file is subtitles, holding each sentence followed by a line feed.
        if (name.endsWith(u".ogg")) {
            QProcess soxi;
            soxi.start(QStringLiteral("soxi"), {QStringLiteral("-D"), path});
            QVERIFY(soxi.waitForFinished() && soxi.exitCode() == 0);
            QVERIFY(soxi.readAll().trimmed().toDouble() > 2);
        } else if (name.endsWith(u".mp3")) {
            QProcess lame;
            lame.start(QStringLiteral("lame"),
                       {QStringLiteral("--decode"), path, dir.filePath(QStringLiteral("x.wav"))});
            QVERIFY(lame.waitForFinished() && lame.exitCode() == 0);
            QFile::remove(dir.filePath(QStringLiteral("x.wav")));
        } else {
            QFile subtitles(path);
            QVERIFY(subtitles.open(QIODevice::ReadOnly));
            const QByteArray content = subtitles.readAll();
            QVERIFY(content.contains("The walk begins at the gate.\n"));
            QVERIFY(content.contains("It ends by the river.\n"));
        }
    }
}

// A progress line is drawn on a terminal only: run under a pseudo-terminal
// it shows, piped it does not.
void TestParlavoSay::progressOnlyOnATerminal() {
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("walk.txt"));
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("The walk begins at the gate. It ends by the river. ").repeated(20));
    file.close();
    // Each path is single-quoted, because script passes the command to a shell.
    const QString command = QStringLiteral("'%1' --out '%2' '%3'")
                                .arg(BuildPaths::App(u"" PV_PARLAVO_SAY),
                                     dir.filePath(QStringLiteral("walk.opus")), input);
    QProcess terminal;
    // script runs the command under a pseudo-terminal: -q drops its banner, -e returns the
    // command's exit code, and the typescript goes to /dev/null. What the terminal showed arrives
    // on script's standard output.
    terminal.start(QStringLiteral("script"),
                   {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
    QVERIFY(terminal.waitForFinished(60000));
    QCOMPARE(terminal.exitCode(), 0);
    const QByteArray shown = terminal.readAll();
    QVERIFY2(shown.contains("% done") && shown.contains("walk.opus"), shown.constData());

    // The input file is passed as an argument, so standard input stays empty. The same tool
    // writing through a pipe must leave standard error empty, progress line included.
    const Run piped =
        Say({QStringLiteral("--out"), dir.filePath(QStringLiteral("walk.ogg")), input}, {});
    QCOMPARE(piped.status, 0);
    QCOMPARE(piped.error, QString());
}

// The natural voices by default, the compact ones on request; both say the
// same words; the voices are listed; an unknown engine is refused.
void TestParlavoSay::enginesListedAndChosen() {
    QProcess list;
    list.start(BuildPaths::App(u"" PV_PARLAVO_SAY), {QStringLiteral("--list-voices")});
    QVERIFY(list.waitForFinished(30000));
    QCOMPARE(list.exitCode(), 0);
    const QString voices = QString::fromUtf8(list.readAllStandardOutput());
    // Each voice is one tab-separated line: its name, its flite voice, then its espeak-ng voice.
    for (const char* line :
         {"Mary\tflite slt\tespeak-ng en-us+f3", "Mike\tflite rms\tespeak-ng en-us+m3",
          "Sam\tflite awb\tespeak-ng en+m7"})
        QVERIFY2(voices.contains(QLatin1String(line)), qPrintable(voices));

    QTemporaryDir dir;
    const QByteArray text = "Read this, then 42 more words.";
    QStringList spoken;
    // An empty engine leaves the choice to the tool, which must behave as flite: 16000 Hz against
    // espeak-ng's 22050. The rate is read from offset 24 of the canonical header.
    for (const auto& [engine, rate] :
         {std::pair{"", 16000}, std::pair{"flite", 16000}, std::pair{"espeak-ng", 22050}}) {
        const QString wav = dir.filePath(QStringLiteral("out.wav"));
        QStringList arguments{QStringLiteral("--mode"), QStringLiteral("Mary"),
                              QStringLiteral("--words"), QStringLiteral("--wav"), wav};
        if (*engine)
            arguments << QStringLiteral("--engine") << QLatin1String(engine);
        QProcess say;
        say.start(BuildPaths::App(u"" PV_PARLAVO_SAY), arguments);
        say.write(text);
        say.closeWriteChannel();
        QVERIFY(say.waitForFinished(60000));
        QCOMPARE(say.exitCode(), 0);
        QStringList words;
        // Only four-field lines are word reports. Field 0 is the word's character offset and field
        // 3 its text, punctuation included.
        for (const QString& line : QString::fromUtf8(say.readAllStandardOutput()).split(u'\n'))
            if (const QStringList fields = line.split(u'\t'); fields.size() == 4)
                words << fields[0] + u' ' + fields[3];
        spoken << words.join(u',');
        QFile file(wav);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(IsWholeWav(bytes));
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 24), quint32(rate));
    }
    // In "Read this, then 42 more words." the words start at offsets 0, 5, 11, 16, 19 and 24, and
    // "this," keeps its comma, hence the doubled comma after joining.
    QCOMPARE(spoken[0], QStringLiteral("0 Read,5 this,,11 then,16 42,19 more,24 words."));
    QCOMPARE(spoken[1], spoken[0]);
    QCOMPARE(spoken[2], spoken[0]);

    // Refusing an unknown engine is a usage error, status 2, like the other bad-argument cases.
    const Run refused = Say({QStringLiteral("--engine"), QStringLiteral("festival")}, "Hi.");
    QCOMPARE(refused.status, 2);
}

void TestParlavoSay::loadsOnlyTheVoiceItSpeaksWith_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("voice"); // the one natural voice opened, or none
    QTest::newRow("Mary") << QStringList{u"--mode"_s, u"Mary"_s} << u"slt"_s;
    QTest::newRow("Mike") << QStringList{u"--mode"_s, u"Mike"_s} << u"rms"_s;
    // With no mode the voice is kal16, a natural voice, so the default is checked too.
    QTest::newRow("no mode") << QStringList() << u"kal16"_s;
    QTest::newRow("compact voices")
        << QStringList{u"--mode"_s, u"Mary"_s, u"--engine"_s, u"espeak-ng"_s} << QString();
    QTest::newRow("a language of the compact voices")
        << QStringList{u"--mode"_s, u"Sam"_s, u"--lang"_s, u"fr"_s} << QString();
}

// A natural voice is a large library: only the one speaking is loaded, and
// the language statistics are read beside the start without a word on
// standard error.
void TestParlavoSay::loadsOnlyTheVoiceItSpeaksWith() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, voice);
    QTemporaryDir dir;
    const QString log = dir.filePath(u"loader"_s);
    // LD_DEBUG=files makes the glibc loader log every file it loads. LD_DEBUG_OUTPUT sends that
    // log to files named after the given path plus the process ID, hence the loader.* pattern
    // below.
    const Run run = Say(arguments << u"--wav"_s << dir.filePath(u"out.wav"_s),
                        "A sentence long enough to tell its language by.\n", -1,
                        {u"LD_DEBUG=files"_s, u"LD_DEBUG_OUTPUT="_s + log});
    QCOMPARE(run.status, 0);
    // The loader log goes to files, so standard error must be wholly empty: no warning from the
    // statistics read or anything else.
    QCOMPARE(run.all, QString());
    QString loaded;
    for (const QString& name : QDir(dir.path()).entryList({u"loader.*"_s})) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        loaded += QString::fromLocal8Bit(file.readAll());
    }
    // A log that names the Qt core library shows the loader really logged, so a missing voice is
    // not an empty log.
    QVERIFY(loaded.contains(u"file=libQt6Core"_s)); // the log is the loader's
    QStringList voices;
    // All four natural voice libraries are looked for, so loading an extra one fails the
    // comparison as much as loading the wrong one.
    for (const char* name : {"slt", "rms", "awb", "kal16"})
        if (loaded.contains(u"file=libflite_cmu_us_"_s + QLatin1StringView(name) + u".so"_s))
            voices << QLatin1StringView(name);
    QCOMPARE(voices.join(u','), voice);
}

// The test runs under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestParlavoSay)
#include "tst_parlavo_say.moc"
