// parlavo-say: speaks a text file or standard input with Parlavo's speech
// component, through the sound device or into a WAV file.

#include "SayOptions.h"

#include "platform/base/Failure.h"
#include "platform/speech/TTTS.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kBadUse = 2;
constexpr int kNoSound = 1;
// Audio stop comes when the last sound is heard; a little more lets the sound
// server finish with it.
constexpr int kDrainMs = 50;

int Fail(int status, const QString& message) {
    std::fprintf(stderr, "parlavo-say: %s\n", qPrintable(message));
    return status;
}

bool ReadText(const QString& input, QString& text, QString& error) {
    QFile file;
    const bool stdIn = input == u"-";
    const bool opened = stdIn ? file.open(stdin, QIODevice::ReadOnly)
                              : (file.setFileName(input), file.open(QIODevice::ReadOnly));
    if (!opened) {
        error = QStringLiteral("cannot read %1: %2").arg(input, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("cannot read %1: %2").arg(input, file.errorString());
        return false;
    }
    text = QString::fromUtf8(bytes);
    return true;
}

// Characters of the word starting at `offset`: up to a space, line break or
// the end of the text.
qsizetype WordLength(const QString& text, qsizetype offset) {
    qsizetype end = offset;
    while (end < text.size() && text[end] != u' ' && text[end] != u'\n' && text[end] != u'\r' &&
           text[end] != QChar(0))
        ++end;
    return end - offset;
}

// Whether the arguments ask for a WAV file rather than the sound device.
bool WantsFile(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wav") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    // The engine and the sound server connection start up while the rest of
    // the program does.
    TTTS::Prepare(WantsFile(argc, argv) ? TTTS::Output::WavFile : TTTS::Output::Device);
    QCoreApplication app(argc, argv);
    TTTS tts; // the engine starts up while the arguments are read
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    if (arguments.contains(u"--help") || arguments.contains(u"-h")) {
        std::fputs(qPrintable(SayOptions::Usage()), stdout);
        return 0;
    }
    QString error;
    const std::optional<SayOptions> options = SayOptions::Parse(arguments, error);
    if (!options)
        return Fail(kBadUse, error + QStringLiteral("\n") + SayOptions::Usage());
    QString text;
    if (!ReadText(options->input, text, error))
        return Fail(kBadUse, error);

    const bool toFile = !options->wavFile.isEmpty();
    tts.SetOutput(toFile ? TTTS::Output::WavFile : TTTS::Output::Device);
    tts.SetWavFile(options->wavFile);
    tts.SetModeName(options->mode);
    tts.SetActive(true);
    if (!tts.Active()) {
        if (toFile)
            return Fail(kBadUse, Failure::CannotCreateFile(options->wavFile).message());
        return Fail(kNoSound, QStringLiteral("no sound device could be opened"));
    }
    try {
        if (options->speed)
            tts.SetSpeed(*options->speed);
        if (options->pitch)
            tts.SetPitch(*options->pitch);
    } catch (const Failure& failure) {
        return Fail(kBadUse, failure.message());
    }
    if (text.trimmed().isEmpty())
        return 0;

    QElapsedTimer clock;
    QTextStream out(stdout);
    if (options->words) {
        QObject::connect(&tts, &TTTS::OnWordPositionEvent, &app, [&](qint64, int offset) {
            const qsizetype length = WordLength(text, offset);
            out << offset << '\t' << length << '\t' << clock.elapsed() << '\t'
                << text.mid(offset, length) << Qt::endl;
        });
    }
    QObject::connect(&tts, &TTTS::OnAudioStopEvent, &app, [&](qint64) {
        QTimer::singleShot(toFile ? 0 : kDrainMs, &app, [&] {
            tts.SetActive(false);
            app.quit();
        });
    });
    clock.start();
    tts.Speak(text);
    return app.exec();
}
