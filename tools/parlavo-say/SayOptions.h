// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The command line of parlavo-say.
struct SayOptions {
    QString mode = QStringLiteral("Default");
    std::optional<int> speed;
    std::optional<int> pitch;
    std::optional<int> defaultSpeed; // the character's default speed
    QString wavFile;                 // empty: the sound device
    bool words = false;
    QString outFile;                     // a sound file of the kind its extension names
    QString subtitles;                   // with --out: "srt", "vtt" or "lrc" beside it
    bool compact = false;                // --engine espeak-ng: the compact voices
    bool listVoices = false;             // --list-voices
    bool listLanguages = false;          // --list-languages
    QString language;                    // --lang CODE; empty: auto
    bool languageGiven = false;          // --lang given: --words adds each word's language
    QString input = QStringLiteral("-"); // a file, or "-" for standard input

    // Parses the arguments after the program name; on a mistake returns
    // nothing and sets `error`.
    static std::optional<SayOptions> Parse(const QStringList& arguments, QString& error);
    static QString Usage();
};
