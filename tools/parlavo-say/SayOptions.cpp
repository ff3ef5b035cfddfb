// SPDX-License-Identifier: GPL-3.0-or-later
#include "SayOptions.h"

#include "platform/speech/TTTS.h"

namespace {

// Takes the whole text as a base-10 number, so "12x" or an empty string gives no value instead of
// 0.
std::optional<int> Number(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// The list of modes is filled in from the engine's mode names each time the text is built.
QString SayOptions::Usage() {
    return QStringLiteral(
               "usage: parlavo-say [--mode NAME] [--speed WPM] [--pitch HZ] [--wav FILE] "
               "[--words] [--engine flite|espeak-ng] [--list-voices]\n"
               "                   [--default-speed WPM]\n"
               "                   [--lang auto|CODE] [--list-languages]\n"
               "                   [--out FILE [--subtitles srt|vtt|lrc]] [FILE|-]\n"
               "Speaks a text file (UTF-8), or standard input, through the sound device.\n"
               "  --mode NAME   engine mode: %1\n"
               "  --speed WPM   words per minute\n"
               "  --pitch HZ    pitch in hertz\n"
               "  --default-speed WPM the character's default speed, where a natural voice\n"
               "                speaks at its own pace (without it: the mode's voice's own)\n"
               "  --wav FILE    write the sound to a WAV file instead\n"
               "  --words       print each word as it is heard: offset, length, ms, word\n"
               "  --out FILE    save the sound as FILE: .ogg, .mp3, .opus, .flac or .wav\n"
               "  --subtitles K with --out, subtitles beside it: srt, vtt or lrc\n"
               "  --engine E    flite: the natural voices (the default); espeak-ng: the "
               "compact ones\n"
               "  --list-voices print each mode's natural and compact voice\n"
               "  --lang L      auto (the default): each paragraph in the language found in "
               "it;\n"
               "                CODE: all in that language; with --words, each word's "
               "language too\n"
               "  --list-languages print the languages of the compact voices\n")
        .arg(TTTS::ModeNames().join(QStringLiteral(", ")));
}

// Reads the arguments left to right and stops at the first problem, leaving its message in error
// and returning no options. A repeated option overwrites the earlier value, so "--speed 150
// --speed 200" keeps 200.
std::optional<SayOptions> SayOptions::Parse(const QStringList& arguments, QString& error) {
    SayOptions options;
    bool haveInput = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Takes the next argument as this option's value by advancing i, so the loop does not read
        // it again. The value is not checked for dashes: "--speed --pitch" takes "--pitch" as the
        // speed and then fails as not a whole number.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("%1 needs a value").arg(argument);
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (argument == u"--mode") {
            const auto name = value();
            if (!name)
                return std::nullopt;
            // The name must match one of the engine's mode names exactly, case included.
            if (!TTTS::ModeNames().contains(*name)) {
                error = QStringLiteral("unknown mode \"%1\" (modes: %2)")
                            .arg(*name, TTTS::ModeNames().join(QStringLiteral(", ")));
                return std::nullopt;
            }
            options.mode = *name;
        } else if (argument == u"--speed" || argument == u"--pitch" ||
                   argument == u"--default-speed") {
            const auto text = value();
            if (!text)
                return std::nullopt;
            const std::optional<int> number = Number(*text);
            if (!number) {
                error = QStringLiteral("%1 needs a whole number, not \"%2\"").arg(argument, *text);
                return std::nullopt;
            }
            (argument == u"--speed"   ? options.speed
             : argument == u"--pitch" ? options.pitch
                                      : options.defaultSpeed) = number;
        } else if (argument == u"--wav") {
            const auto file = value();
            if (!file)
                return std::nullopt;
            // An empty argument passes value() but is still refused as a file name.
            if (file->isEmpty()) {
                error = QStringLiteral("--wav needs a file name");
                return std::nullopt;
            }
            options.wavFile = *file;
        } else if (argument == u"--out" || argument == u"--subtitles") {
            const auto text = value();
            if (!text)
                return std::nullopt;
            if (text->isEmpty()) {
                error = QStringLiteral("%1 needs a value").arg(argument);
                return std::nullopt;
            }
            (argument == u"--out" ? options.outFile : options.subtitles) = *text;
        } else if (argument == u"--words") {
            options.words = true;
        } else if (argument == u"--list-voices") {
            options.listVoices = true;
        } else if (argument == u"--list-languages") {
            options.listLanguages = true;
        } else if (argument == u"--lang") {
            const auto language = value();
            if (!language)
                return std::nullopt;
            options.languageGiven = true;
            // languageGiven tells an explicit "--lang auto" apart from no --lang at all, since
            // both leave language empty. Only the exact lowercase "auto" is special: "AUTO"
            // becomes the code "auto".
            options.language = *language == u"auto" ? QString() : language->toLower();
        } else if (argument == u"--engine") {
            const auto engine = value();
            if (!engine)
                return std::nullopt;
            if (*engine != u"flite" && *engine != u"espeak-ng") {
                error = QStringLiteral("unknown engine \"%1\" (engines: flite, espeak-ng)")
                            .arg(*engine);
                return std::nullopt;
            }
            // flite leaves compact false; only espeak-ng sets it, and the last --engine given
            // wins.
            options.compact = *engine == u"espeak-ng";
        } else if (argument.startsWith(u"--") || (argument.startsWith(u'-') && argument != u"-")) {
            error = QStringLiteral("unknown option %1").arg(argument);
            return std::nullopt;
        } else if (haveInput) {
            error = QStringLiteral("only one text file can be spoken");
            return std::nullopt;
        } else {
            options.input = argument;
            haveInput = true;
        }
    }
    // These checks come after the loop, so they hold whatever order the options were given in.
    if (!options.outFile.isEmpty() && !options.wavFile.isEmpty()) {
        error = QStringLiteral("--wav and --out cannot be used together");
        return std::nullopt;
    }
    if (!options.subtitles.isEmpty() && options.outFile.isEmpty()) {
        error = QStringLiteral("--subtitles needs --out");
        return std::nullopt;
    }
    // The subtitle kind is compared case-sensitively, so "SRT" is refused.
    if (!options.subtitles.isEmpty() && options.subtitles != u"srt" &&
        options.subtitles != u"vtt" && options.subtitles != u"lrc") {
        error =
            QStringLiteral("--subtitles takes srt, vtt or lrc, not \"%1\"").arg(options.subtitles);
        return std::nullopt;
    }
    return options;
}
