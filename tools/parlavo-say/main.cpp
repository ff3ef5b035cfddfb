// SPDX-License-Identifier: GPL-3.0-or-later
// parlavo-say: speaks a text file or standard input with Parlavo's speech
// component, through the sound device or into a WAV file.

#include "SayExport.h"
#include "SayOptions.h"

#include "platform/base/DurableFile.h"
#include "platform/base/Failure.h"
#include "platform/flite/FliteEngine.h"
#include "platform/flite/FliteVoices.h"
#include "platform/language/LanguageDetector.h"
#include "platform/richtext/DocumentFile.h"
#include "platform/speech/EngineModule.h"
#include "platform/speech/TTTS.h"
#include "platform/speech/VoiceModes.h"
#include "platform/speech/engine/EspeakEngine.h"
#include "platform/speech/engine/LanguageSwitch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTextStream>
#include <QTimer>
#include <QtEndian>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Reads the whole input, up to the limit of the documents the program opens.
bool ReadText(const QString& input, QString& text, QString& error) {
    const bool stdIn = input == u"-";
    const int fd =
        stdIn ? STDIN_FILENO : ::open(QFile::encodeName(input).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = QStringLiteral("cannot read %1: %2").arg(input, SystemReason(errno));
        return false;
    }
    QByteArray bytes;
    const auto result = DurableFile::ReadStream(fd, DocumentFile::kMaxLoadBytes, bytes);
    const int readError = errno;
    if (!stdIn)
        ::close(fd);
    if (result == DurableFile::StreamResult::TooLarge) {
        error = QStringLiteral("cannot read %1: larger than %2 MiB")
                    .arg(input)
                    .arg(DocumentFile::kMaxLoadBytes / (qint64{1024} * 1024));
        return false;
    }
    if (result == DurableFile::StreamResult::Failed) {
        error = QStringLiteral("cannot read %1: %2").arg(input, SystemReason(readError));
        return false;
    }
    text = QString::fromUtf8(bytes);
    return true;
}

// Whether the file at `path` is a whole 16-bit WAV file as the speech
// component writes it: a header whose sizes agree with the file's.
bool IsWholeWav(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(44);
    const qint64 size = file.size();
    if (head.size() < 44 || !head.startsWith("RIFF") || head.mid(8, 8) != "WAVEfmt " ||
        head.mid(36, 4) != "data")
        return false;
    const quint32 riff = qFromLittleEndian<quint32>(head.constData() + 4);
    const quint32 data = qFromLittleEndian<quint32>(head.constData() + 40);
    return qint64(data) + 44 == size && qint64(riff) + 8 == size;
}

// A device or a pipe: it takes the sound as a stream, not as a file replaced
// whole.
bool IsStream(const QString& target) {
    struct stat st {};
    return ::stat(QFile::encodeName(target).constData(), &st) == 0 && !S_ISREG(st.st_mode) &&
           !S_ISDIR(st.st_mode);
}

// Copies the finished sound to a device or pipe, block by block.
bool CopyToStream(const QString& sound, const QString& target, QString& error) {
    QFile in(sound);
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC);
    bool written = fd >= 0 && in.open(QIODevice::ReadOnly);
    QByteArray block(qsizetype{256} * 1024, Qt::Uninitialized);
    while (written) {
        const qint64 n = in.read(block.data(), block.size());
        if (n <= 0) {
            written = n == 0;
            break;
        }
        const char* p = block.constData();
        for (qint64 left = n; written && left > 0;) {
            const ssize_t put = ::write(fd, p, size_t(left));
            if (put < 0 && errno == EINTR)
                continue;
            written = put > 0;
            p += put;
            left -= put;
        }
    }
    const int writeError = errno;
    if (fd >= 0 && ::close(fd) != 0 && written)
        written = false;
    if (!written)
        error = QStringLiteral("cannot write %1: %2").arg(target, SystemReason(writeError));
    return written;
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
        if (std::strcmp(argv[i], "--wav") == 0 || std::strcmp(argv[i], "--out") == 0)
            return true;
    }
    return false;
}

// The value of `option` in the arguments, or `otherwise`.
const char* ValueOf(int argc, char* argv[], const char* option, const char* otherwise) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0)
            return argv[i + 1];
    }
    return otherwise;
}

// Whether the arguments ask for espeak-ng's voices.
bool WantsCompact(int argc, char* argv[]) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--engine") == 0 && std::strcmp(argv[i + 1], "espeak-ng") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    // The engine is linked in rather than loaded from the speech module: the
    // tool speaks at once. It and the sound server connection start up while
    // the rest of the program does.
    // espeak-ng's engine alone when its voices are asked for: the natural
    // voices' engine would make the sound server ready at their own rate.
    const bool compact = WantsCompact(argc, argv);
    EngineModule::Link(compact ? EspeakEngine::Instance() : FliteEngine::Instance());
    // The languages of the text are found unless one is given.
    const QString asked = QString::fromLocal8Bit(ValueOf(argc, argv, "--lang", "auto"));
    const bool automatic = asked == u"auto";
    if (automatic)
        LanguageDetector::LoadAhead();
    // The mode's own natural voice alone is opened, and at once; none for
    // another language (the natural voices speak English only).
    const VoiceMode* mode =
        VoiceModes::Find(QString::fromLocal8Bit(ValueOf(argc, argv, "--mode", "Default")));
    const bool english = automatic || asked.startsWith(u"en", Qt::CaseInsensitive);
    if (!compact)
        FliteVoices::LoadAhead(mode && english ? FliteVoices::ForMode(*mode) : nullptr, false);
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
    if (options->listVoices) {
        for (const QString& line : FliteVoices::Describe())
            std::fputs(qPrintable(line + u'\n'), stdout);
        return 0;
    }
    // The voices' table is read on the engine's thread as it starts up: only
    // a listing or a language asked for waits for it here (LanguageSwitch::Has
    // takes the table read, under the engine's lock, by List).
    if (options->listLanguages || !options->language.isEmpty()) {
        const std::vector<LanguageSwitch::Language> languages = LanguageSwitch::List();
        if (options->listLanguages) {
            for (const LanguageSwitch::Language& language : languages)
                std::fputs(qPrintable(language.code + u'\t' + language.name + u'\n'), stdout);
            return 0;
        }
        if (!LanguageSwitch::Has(options->language))
            return Fail(kBadUse, QStringLiteral("no voice speaks the language \"%1\" (see "
                                                "--list-languages)")
                                     .arg(options->language));
    }
    QString text;
    if (!ReadText(options->input, text, error))
        return Fail(kBadUse, error);
    if (!options->outFile.isEmpty())
        return SaveAsSound(*options, text);

    const bool toFile = !options->wavFile.isEmpty();
    // The sound goes into a file of its own first: the given name gets it
    // only when it is whole. For a file that is a new file beside it, which
    // then takes its name; a device or pipe is fed from a temporary file.
    const bool toStream = toFile && IsStream(options->wavFile);
    QTemporaryFile streamed(QDir::tempPath() + QStringLiteral("/parlavo-say-XXXXXX.wav"));
    QString sound;
    if (toStream) {
        if (!streamed.open())
            return Fail(
                kNoSound,
                QStringLiteral("cannot create a temporary file: %1").arg(streamed.errorString()));
        sound = streamed.fileName();
    } else if (toFile) {
        try {
            sound = DurableFile::NewSibling(options->wavFile);
        } catch (const Failure& failure) {
            return Fail(kNoSound, failure.message());
        }
    }
    // A sound that does not reach its name does not stay beside it.
    QString unadopted = toStream ? QString() : sound;
    const auto removeUnadopted = qScopeGuard([&] {
        if (!unadopted.isEmpty())
            DurableFile::Discard(unadopted);
    });
    tts.SetOutput(toFile ? TTTS::Output::WavFile : TTTS::Output::Device);
    tts.SetWavFile(sound);
    tts.SetModeName(options->mode);
    tts.SetVoices(options->compact ? TTTS::Voices::Compact : TTTS::Voices::Natural);
    tts.SetLanguage(options->language);
    tts.SetDefaultSpeed(options->defaultSpeed.value_or(0));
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
    auto finish = [&]() -> int {
        tts.SetActive(false);
        if (!toFile)
            return 0;
        if (!IsWholeWav(sound))
            return Fail(kNoSound, QStringLiteral("%1: the sound could not be written whole (is "
                                                 "the disk full?)")
                                      .arg(Failure::CannotCreateFile(
                                               QFileInfo(options->wavFile).absoluteFilePath())
                                               .message()));
        if (toStream) {
            QString failure;
            return CopyToStream(sound, options->wavFile, failure) ? 0 : Fail(kNoSound, failure);
        }
        unadopted.clear(); // adopted, or removed by Adopt when it fails
        try {
            DurableFile::Adopt(sound, options->wavFile);
        } catch (const Failure& failure) {
            return Fail(kNoSound, failure.message());
        }
        return 0;
    };
    if (text.trimmed().isEmpty())
        return finish();

    QElapsedTimer clock;
    QTextStream out(stdout);
    // The language of each word, as the engine says it speaks it; the
    // natural voices hand what is not English to the compact ones and say so.
    QString language = QStringLiteral("en");
    QObject::connect(&tts, &TTTS::OnLanguageEvent, &app,
                     [&](qint64, int, const QString& spoken) { language = spoken; });
    if (options->words) {
        QObject::connect(&tts, &TTTS::OnWordPositionEvent, &app, [&](qint64, int offset) {
            const qsizetype length = WordLength(text, offset);
            out << offset << '\t' << length << '\t' << clock.elapsed() << '\t'
                << text.mid(offset, length);
            if (options->languageGiven)
                out << '\t' << language;
            out << Qt::endl;
        });
    }
    QObject::connect(&tts, &TTTS::OnAudioStopEvent, &app, [&](qint64) {
        if (tts.AudioPaused())
            return;
        QTimer::singleShot(toFile ? 0 : kDrainMs, &app, [&] { app.quit(); });
    });
    // A sound server that goes away, stops or never answers ends the reading.
    QString lost;
    QObject::connect(&tts, &TTTS::OnOutputLost, &app, [&](const QString& reason) {
        lost = reason;
        app.quit();
    });
    clock.start();
    tts.Speak(text);
    app.exec();
    if (!lost.isEmpty())
        return Fail(kNoSound, lost);
    return finish();
}
